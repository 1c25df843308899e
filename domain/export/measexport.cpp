/*
 * Exports a series of measurements to one file, as universal file datasets 58 or as CSV.
 * MeasurementsExport walks the entries, CExporter reads and decodes each, and the first accepted
 * one fixes the shape and the columns and opens the file. The bytes pass through CExportOut, which
 * gathers them for a temporary file and replaces the target only in Finish, so an earlier return
 * drops the copy. Scalar measurements bound for dataset 58 are collected during the walk and
 * written after it, one dataset per numeric column; the others are written as they are read.
 */
#include "domain/export/measexport.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "domain/database/meatypes.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/kinds613time.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/base/file.h"
#include "foundation/base/text.h"

namespace {

constexpr int32_t kChunkSize = 1 << 20;  // bytes handed to the file at a time
constexpr int32_t kRecordWidth = 80;
constexpr int32_t kLabelWidth = 20;
constexpr int32_t kEntityWidth = 10;
// Goes behind the complete target name: "a.csv" is first written as "a.csv~" in the same
// directory.
constexpr char kTempSuffix[] = "~";

// Function types, ordinate data type and the specific data types of dataset 58.
constexpr int32_t kFunctionGeneral = 0;
constexpr int32_t kFunctionTime = 1;
constexpr int32_t kFunctionSpectrum = 12;
constexpr int32_t kOrdinateRealDouble = 4;
constexpr int32_t kDataUnknown = 0;
constexpr int32_t kDataGeneral = 1;
constexpr int32_t kDataDisplacement = 8;
constexpr int32_t kDataVelocity = 11;
constexpr int32_t kDataAcceleration = 12;
constexpr int32_t kDataTime = 17;
constexpr int32_t kDataFrequency = 18;
constexpr int32_t kDataRpm = 19;

// The units the time signals and coasting runs store their values in (as the views label them), by
// quantity code, in the program's code page.
constexpr int32_t kQuantityCount = 3;
// The byte 0xB5 is the micro sign in code page 1250, so these texts must go through Utf8 before
// they reach a file; StoredUnit does that.
const char* const kStoredUnits[kQuantityCount] = {"m/s2", "mm/s", "\xB5m"};
// Parallel to kStoredUnits: both are indexed by the same quantity code, so a change of order in
// one needs the same change in the other.
const int32_t kQuantityData[kQuantityCount] = {kDataAcceleration, kDataVelocity, kDataDisplacement};

// Fixed names keep the date stamp independent of the locale. The index is the month minus 1.
const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Code page 1250 from 0x80 to 0xFF (0xFFFD: no character).
const uint16_t kCodePage1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The decimal point of the C library's current locale replaced by '.' (printf follows the locale).
void DecimalPointMend(char* text) {
  const struct lconv* conv = std::localeconv();
  const char point = conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
  if (point == '.') return;
  // Under a locale with a comma "1,50000E+00" becomes "1.50000E+00". One character replaces one
  // character, so the width of the field is kept.
  for (char* p = text; *p; ++p) {
    if (*p == point) *p = '.';
  }
}

// A value in Fortran's Ew.d field (C's %w.dE), right-aligned in width characters; "NaN" and "Inf" for
// the values that are no numbers.
void FieldE(double value, int32_t width, int32_t decimals, char* out, int32_t size) {
  // The values that are no numbers are sorted out first, because %E would print them in upper
  // case, as NAN and INF. They are right-aligned in the same width, so the columns that follow
  // stay in place.
  if (std::isnan(value)) {
    std::snprintf(out, static_cast<size_t>(size), "%*s", width, "NaN");
  } else if (std::isinf(value)) {
    std::snprintf(out, static_cast<size_t>(size), "%*s", width, value < 0 ? "-Inf" : "Inf");
  } else {
    // The width is only a minimum for printf, so width and decimals must fit together. With 13 and
    // 5, "-1.50000E-100" takes exactly 13 characters; with 20 and 12, a negative value with a
    // three-digit exponent takes exactly 20. Fewer columns or more decimals would let such values
    // run into their neighbours.
    std::snprintf(out, static_cast<size_t>(size), "%*.*E", width, decimals, value);
    DecimalPointMend(out);
  }
}

// The whole bytes of at most width of a UTF-8 text (never a character cut in two).
int32_t Utf8Cut(const char* text, int32_t width) {
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  if (n <= width) return n;
  // Starts at the first byte left out. While that is a continuation byte (10xxxxxx), its character
  // began earlier and the cut moves back. For 'a', 'b', 0xC2, 0xB5 and width 3, byte 3 is a
  // continuation, so the cut becomes 2 and the whole character goes.
  int32_t cut = width;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

// The program's texts are in code page 1250; the files get UTF-8.
std::string Utf8(const char* text) {
  CStr out(64);
  // A failed conversion and an empty source both give an empty string.
  if (!TextUtf8Append(text, out) || !out.text) return std::string();
  return std::string(out.text);
}

// The file being written: the bytes gathered in a chunk and handed over a megabyte at a time.
class CExportOut {
 public:
  // Every early return of the export relies on this to remove the incomplete copy. After Finish
  // the open flag is off and nothing happens.
  ~CExportOut() { Abandon(); }

  // Creates the file beside the target. 1; eExportNoMemory, eExportCreate.
  int32_t Open(const char* target) {
    m_target = target;
    m_temp = m_target + kTempSuffix;
    // Allocated without exceptions, so that a lack of memory comes back as a result code like the
    // other failures.
    m_chunk.reset(new (std::nothrow) char[kChunkSize]);
    if (!m_chunk) return eExportNoMemory;
    if (m_file.FileOpen(m_temp.c_str(), eFileModeWrite) != eFileOpened) {
      (void)m_file.FileClose();  // error path: nothing was written
      return eExportCreate;
    }
    // Set only once the file exists, so an Open that failed leaves Abandon nothing to close or
    // delete.
    m_open = true;
    return 1;
  }
  // Copies in pieces as the chunk has room: with 10 bytes free and 25 to write, 10 go in, the
  // chunk is flushed and 15 follow. A chunk that is exactly full waits for the next byte or for
  // Finish. After a failed write further data is dropped, so callers may write a whole measurement
  // and ask Failed afterwards.
  void Bytes(const char* data, int32_t n) {
    while (n > 0 && !m_failed) {
      if (m_used == kChunkSize && !Flush()) return;
      const int32_t take = n < kChunkSize - m_used ? n : kChunkSize - m_used;
      std::memcpy(m_chunk.get() + m_used, data, static_cast<size_t>(take));
      m_used += take;
      data += take;
      n -= take;
    }
  }
  void Text(const char* text) { Bytes(text, static_cast<int32_t>(std::strlen(text))); }
  void Text(const std::string& text) { Bytes(text.data(), static_cast<int32_t>(text.size())); }
  void Char(char c) { Bytes(&c, 1); }
  // A text cut to width bytes (whole UTF-8 characters) and padded with blanks to pad bytes (0: none).
  void Field(const std::string& text, int32_t width, int32_t pad) {
    // Both width and pad count bytes, not characters. A micrometre unit is three bytes in UTF-8,
    // so a pad of 20 adds 17 blanks although only two characters are seen.
    const int32_t n = Utf8Cut(text.c_str(), width);
    Bytes(text.data(), n);
    for (int32_t k = n; k < pad; ++k) Char(' ');
  }
  bool Failed() const { return m_failed; }

  // Puts the complete file in the target's place. 1; eExportWrite, eExportReplace, eExportNotDurable.
  int32_t Finish() {
    // The rest of the chunk goes out first, then the stream is committed and closed, and only then
    // is the target replaced. Each step needs the success of those before it; swapping them could
    // put an unfinished file in the target's place.
    if (!m_failed) Flush();
    int32_t result = m_failed ? eExportWrite : 1;
    if (result == 1 && m_file.StreamCommit() < 1) result = eExportWrite;
    // The file is closed after an earlier failure too, because the deletion below needs it closed
    // on Windows. A failed close counts only when nothing failed before, so the first error is the
    // one reported.
    if (m_file.FileClose() < 1 && result == 1) result = eExportWrite;
    // Cleared before the replacement, so the destructor neither closes the file twice nor deletes
    // anything later.
    m_open = false;
    if (result == 1) {
      const int32_t replaced = FileReplaceDurable(m_temp.c_str(), m_target.c_str());
      // A negative result returns at once and passes by the deletion below, while 0 counts as a
      // replacement that did not happen and drops the copy.
      if (replaced < 0) return eExportNotDurable;
      if (replaced == 0) result = eExportReplace;
    }
    if (result != 1) (void)FileDelete(m_temp.c_str());  // error path: the incomplete copy goes
    return result;
  }
  // Closes and removes the file beside the target (the target stays as it was).
  void Abandon() {
    // Makes the call harmless before Open, after Finish and when repeated.
    if (!m_open) return;
    (void)m_file.FileClose();  // error path: the copy is dropped
    (void)FileDelete(m_temp.c_str());
    m_open = false;
  }

 private:
  bool Flush() {
    // A short write counts as a failure just like none at all. With an empty chunk nothing is
    // written and the earlier state is reported.
    if (m_used > 0 && m_file.DataWrite(m_used, m_chunk.get(), 0) != m_used) m_failed = true;
    m_used = 0;
    return !m_failed;
  }

  CFile m_file;
  std::string m_target, m_temp;
  std::unique_ptr<char[]> m_chunk;
  // Bytes waiting in the chunk, from 0 to kChunkSize. Bytes flushes a full chunk before it copies
  // more, so the copy never runs past the end.
  int32_t m_used = 0;
  // Set by Flush and never cleared, so a single failed write makes Finish report eExportWrite.
  bool m_failed = false;
  // True from a successful Open until Finish or Abandon has closed the file.
  bool m_open = false;
};

// Year first and with leading zeros, as in 2024-03-05, so that the dates of a CSV column also sort
// correctly as text.
std::string DateText(const CDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", d.year, d.month, d.day);
  return text;
}
std::string TimeText(const CTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
  return text;
}
// One measurement as the export reads it.
struct structMeasurement {
  // Index in the series from 0. The texts in the file show it plus 1.
  int32_t entry = -1;
  // The next Read may decode into the same object, so its values hold only until then.
  CRVXMea* kind = nullptr;  // owned by the export's kind cache
  CDate date;
  CTime time;
  std::string comment;  // UTF-8
  std::string stamp;    // the CSV fields of the date and the time with their commas
};

// The description of one dataset 58.
struct structDataset {
  int32_t functionType = kFunctionGeneral;
  int32_t id = 0;      // function identification number: the datasets of the file counted from 1
  int32_t node = 0;    // response node: the channel or input, from 1
  std::string what;    // ID line 2
  std::string number;  // ID line 4; empty: "Measurement N" of the measurement
  int32_t count = 0;
  // 1: the x values follow from start and step, and only y is written. 0: each y is preceded by
  // its own x, and start and step are written as 0.
  int32_t even = 0;
  double start = 0.0, step = 0.0;
  int32_t xType = kDataUnknown, yType = kDataUnknown;
  std::string xLabel, xUnit, yLabel, yUnit;
};

// The shared part of both formats: the series, the file, the order of the measurements.
class CExporter {
 public:
  // Series and request are kept as references, so both must outlive the exporter.
  CExporter(CMeasurements& s, const structExportRequest& r) : series(s), request(r) {}

  CMeasurements& series;
  const structExportRequest& request;
  CExportOut out;
  CRVXMeaManager cache;
  CRVXTreeRecords::MeasurementStruct record;
  std::string path;  // UTF-8
  // Raised just before each dataset is filled in, so the identification numbers run from 1 without
  // gaps across all measurements of the file.
  int32_t datasets = 0;

  // The entries to write: request's, or every valid entry; the date range applied when reading.
  int32_t EntryCount() const { return request.entries ? request.entryCount : series.count; }
  int32_t EntryAt(int32_t k) const { return request.entries ? request.entries[k] : k; }
  // Reads entry e: 1 read and decoded; 0 left out (not valid, or outside the dates); eExportUnreadable.
  int32_t Read(int32_t e, structMeasurement& m) {
    const CBufferMeasurements::structEntry* entry = series.entries.EntryGet(e);
    if (!entry) return eExportUnreadable;
    // Only a walk over the whole series filters by this flag. An entry named in the request is
    // read in any case, and if that fails the result is an error, not an omission.
    if (!request.entries && !(entry->flags & kEntryValid)) return 0;
    if (series.MeaRead(e, nullptr, &record) < 1) return eExportUnreadable;
    m.entry = e;
    m.kind = cache.MeaGet(&record, series.type.typeCode);
    if (!m.kind) return eExportUnreadable;
    MeaDateTimeGet(m.kind, &m.date, &m.time);
    // By now m already holds the new entry, kind, date and time, so after a result of 0 its
    // content must not be used. The comment and the stamp are made only for measurements that pass
    // both limits.
    if (request.fromSet && !DateNotAfter(request.from, m.date)) return 0;
    if (request.toSet && !DateNotAfter(m.date, request.to)) return 0;
    m.comment = Utf8(record.comment.text);
    // Built once for each measurement because CSV repeats it on every row, for example
    // "2024-03-05,14:07:09,". The closing comma lets the first value follow directly.
    m.stamp = DateText(m.date) + "," + TimeText(m.time) + ",";
    return 1;
  }
};

// ID line 3 of dataset 58.
std::string StampText(const CDate& d, const CTime& t) {
  char text[32];
  // Gives for example "05-MAR-24 14:07:09". A month outside 1 to 12 would index past kMonths, so
  // it is written as JAN.
  std::snprintf(text, sizeof text, "%02u-%s-%02u %02u:%02u:%02u", d.day,
                d.month >= 1 && d.month <= 12 ? kMonths[d.month - 1] : "JAN", d.year % 100, t.hour, t.minute,
                t.second);
  return text;
}
std::string FirstLine(const std::string& text) {
  // The comment may have several lines, but an ID record is exactly one; a line break inside it
  // would push all later header records down. A text that starts with a break gives an empty
  // result, which UffLine writes as NONE.
  const size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// --- Dataset 58 ---

void UffLine(CExportOut& out, const std::string& text) {
  // Header records are recognised by their position, so an empty text still takes up its line,
  // with NONE in it.
  out.Field(text.empty() ? std::string("NONE") : text, kRecordWidth, 0);
  out.Char('\n');
}

void UffAxis(CExportOut& out, int32_t type, const std::string& label, const std::string& unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%10d%5d%5d%5d ", type, 0, 0, 0);
  out.Text(text);
  // The label is padded to its full width to keep the unit in its column. The unit ends the line
  // and needs no padding.
  out.Field(label.empty() ? std::string("NONE") : label, kLabelWidth, kLabelWidth);
  out.Char(' ');
  out.Field(unit.empty() ? std::string("NONE") : unit, kLabelWidth, 0);
  out.Char('\n');
}

// One dataset: the header records, then the values: value(i, &x, &y) for i from 0 to count - 1 (x only
// read for an uneven abscissa). false when a value cannot be read.
template <class TValue>
bool UffDataset(CExporter& x, const structMeasurement& m, const structDataset& d, TValue value) {
  // The fixed record order is what a reader goes by, so each header line must be written even when
  // it says nothing. The values come from the callback one at a time, and no array of the whole
  // curve is needed.
  CExportOut& out = x.out;
  char text[96];
  out.Text("    -1\n    58\n");
  UffLine(out, x.path);
  UffLine(out, d.what);
  UffLine(out, StampText(m.date, m.time));
  // Numbered from 1, as fallback for datasets that belong to one measurement. The scalar datasets
  // span many measurements and bring their own text in d.number.
  std::snprintf(text, sizeof text, "Measurement %d", m.entry + 1);
  UffLine(out, d.number.empty() ? std::string(text) : d.number);
  UffLine(out, FirstLine(m.comment));
  // Record 6: 2(I5,I10),2(1X,10A1,I10,I4).
  std::snprintf(text, sizeof text, "%5d%10d%5d%10d ", d.functionType, d.id, 0, 0);
  out.Text(text);
  out.Field("NONE", kEntityWidth, kEntityWidth);
  std::snprintf(text, sizeof text, "%10d%4d ", d.node, 0);
  out.Text(text);
  out.Field("NONE", kEntityWidth, kEntityWidth);
  std::snprintf(text, sizeof text, "%10d%4d\n", 0, 0);
  out.Text(text);
  // Record 7: 3I10,3E13.5.
  char start[24], step[24], z[24];
  // For uneven data start and step have no meaning and are written as 0, whatever the description
  // holds.
  FieldE(d.even ? d.start : 0.0, 13, 5, start, sizeof start);
  FieldE(d.even ? d.step : 0.0, 13, 5, step, sizeof step);
  FieldE(0.0, 13, 5, z, sizeof z);
  std::snprintf(text, sizeof text, "%10d%10d%10d", kOrdinateRealDouble, d.count, d.even ? 1 : 0);
  out.Text(text);
  out.Text(start);
  out.Text(step);
  out.Text(z);
  out.Char('\n');
  // Records 8 to 11: abscissa, ordinate, ordinate denominator, z axis.
  UffAxis(out, d.xType, d.xLabel, d.xUnit);
  UffAxis(out, d.yType, d.yLabel, d.yUnit);
  UffAxis(out, kDataUnknown, "NONE", "NONE");
  UffAxis(out, kDataUnknown, "NONE", "NONE");
  // Record 12: even 4E20.12; uneven 2(E13.5,E20.12).
  const int32_t perLine = d.even ? 4 : 2;
  // An even line holds 4 values of 20 characters, 80 in all; an uneven one holds 2 pairs of 13 and
  // 20 characters, 66 in all.
  for (int32_t i = 0; i < d.count; ++i) {
    double xv = 0.0, yv = 0.0;
    // Leaves a half-written dataset behind. That is harmless because the caller then gives up the
    // export and the temporary file is removed.
    if (!value(i, &xv, &yv)) return false;
    char field[32];
    if (!d.even) {
      FieldE(xv, 13, 5, field, sizeof field);
      out.Text(field);
    }
    FieldE(yv, 20, 12, field, sizeof field);
    out.Text(field);
    // The line ends when it is full or the values run out. Six even values break after i = 3 and i
    // = 5; with eight, i = 7 meets both conditions and still gives one break.
    if (i % perLine == perLine - 1 || i == d.count - 1) out.Char('\n');
  }
  out.Text("    -1\n");
  return true;
}

// --- CSV ---

void CsvField(CExportOut& out, const std::string& text) {
  // Only a text with a comma, a quote or a line break needs quoting. Inside the quotes each quote
  // is doubled, so 5 "A" becomes "5 ""A""".
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out.Text(text);
    return;
  }
  out.Char('"');
  for (const char c : text) {
    if (c == '"') out.Char('"');
    out.Char(c);
  }
  out.Char('"');
}
void CsvNumber(CExportOut& out, double v) {
  char text[40];
  out.Text(ExportNumberText(v, text, sizeof text));
}
void CsvEnd(CExportOut& out) {
  out.Text("\r\n");
}
std::string LabelWithUnit(const std::string& label, const std::string& unit) {
  // "Speed" with "RPM" gives "Speed [RPM]". Without a unit the brackets are left out.
  return unit.empty() ? label : label + " [" + unit + "]";
}

// --- The kinds of measurement ---

enum enumShape : int32_t {
  eShapeScalar = 0,
  eShapeSpectrum = 1,
  eShapeTiming = 2,
  eShapeCoasting = 3,
  eShapeRecording = 4,
};
int32_t ShapeOf(CRVXMea* kind) {
  // The first class that matches decides, and whatever matches none is a scalar. The static casts
  // behind each shape depend on these tests, so a shape must not be given to a kind of another
  // class.
  if (dynamic_cast<CRVXMeaFourierTransform*>(kind)) return eShapeSpectrum;
  if (dynamic_cast<CRVXMeaTiming*>(kind)) return eShapeTiming;
  if (dynamic_cast<CRVXMeaCoasting*>(kind)) return eShapeCoasting;
  if (dynamic_cast<CRVXMeaLTR*>(kind)) return eShapeRecording;
  return eShapeScalar;
}

// The quantity a time signal or a coasting run was measured in: the record's own quantity row (0
// acceleration, 1 velocity, 2 displacement); else the type's first parameter.
constexpr int32_t kTimingQuantityRow = 6;
constexpr int32_t kCoastingQuantityRow = 0;
int32_t MeasurementQuantity(const CMeasurements& s, CRVXMea* kind) {
  if (dynamic_cast<CRVXMea_D613_TIM*>(kind)) return kind->ParamIntGet(kTimingQuantityRow, 0);
  if (dynamic_cast<CRVXMea_D613_CSD*>(kind)) return kind->ParamIntGet(kCoastingQuantityRow, 0);
  // Without a type parameter the result is -1, which StoredUnit turns into an empty unit and
  // QuantityData into the general data type.
  return s.type.typeParams.used > 0 && s.type.typeParams.data ? s.type.typeParams.data[0] : -1;
}
std::string StoredUnit(int32_t quantity) {
  return quantity >= 0 && quantity < kQuantityCount ? Utf8(kStoredUnits[quantity]) : std::string();
}
int32_t QuantityData(int32_t quantity) {
  return quantity >= 0 && quantity < kQuantityCount ? kQuantityData[quantity] : kDataGeneral;
}
int32_t LetterData(const char* letter) {
  // Only the exact lower-case letters a, v and d are known. A null or any other name falls back to
  // the general type.
  if (!letter) return kDataGeneral;
  if (std::strcmp(letter, "a") == 0) return kDataAcceleration;
  if (std::strcmp(letter, "v") == 0) return kDataVelocity;
  if (std::strcmp(letter, "d") == 0) return kDataDisplacement;
  return kDataGeneral;
}

// The channels of a time signal: two for the two-channel model 613 kind.
int32_t TimingChannels(CRVXMea* kind) {
  auto* timing = dynamic_cast<CRVXMea_D613_TIM*>(kind);
  // A timing kind of another class makes the cast null and counts as one channel.
  return timing && timing->channelCount == 2 ? 2 : 1;
}

// The value of a results-table cell as a number: the text with its digit groups left out, when the
// whole of it reads as a finite number.
bool CellNumber(const char* text, std::string& cleaned, double* value) {
  // The cleaned text is a result of its own: CsvMeasurement passes no value pointer and writes the
  // text, so the digits of the cell are kept as they were shown. "1 234,5" becomes "1234.5".
  cleaned.clear();
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p != ' ') cleaned.push_back(*p);
  }
  // Needed because strtod stops at the end of an empty text as well, so an empty cell would pass
  // the test below as 0.
  if (cleaned.empty()) return false;
  for (char& c : cleaned) {
    if (c == ',') c = '.';
  }
  char* end = nullptr;
  const double v = std::strtod(cleaned.c_str(), &end);
  // The whole text must be used up: "12 mm" is cleaned to "12mm", strtod stops at the first m, and
  // the cell remains text. Infinite values and NaN are refused too.
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  // strtod follows the locale too: a text it read only up to a '.' is no number here.
  if (value) *value = v;
  return true;
}

// The value columns of a scalar type: the kind's shown rows.
struct structColumns {
  int32_t count = 0;
  std::unique_ptr<int32_t[]> rows;
};
bool ColumnsOf(CRVXMea* kind, structColumns& c) {
  // Maps column j to its parameter row. The export builds this once, from the first measurement,
  // and uses the same rows for all later ones.
  c.count = kind->ParamCountByFlags(kParamShown);
  c.rows.reset(new (std::nothrow) int32_t[c.count > 0 ? c.count : 1]);
  if (!c.rows) return false;
  for (int32_t j = 0; j < c.count; ++j) c.rows[j] = kind->ParamIndexByFlags(j, kParamShown);
  return true;
}

// The coasting datasets of one input: harmonic (0 1X, 1 the N-th), component (0 amplitude, 1 phase).
std::string CoastingWhat(int32_t input, int32_t harmonic, int32_t component, uint32_t order) {
  char text[64];
  // Harmonic 0 is always named 1X. Input 1, harmonic 1, component 1 and order 2 give "Input B,
  // phase 2X".
  std::snprintf(text, sizeof text, "Input %c, %s %uX", input ? 'B' : 'A', component ? "phase" : "amplitude",
                harmonic ? order : 1u);
  return text;
}
double CoastingComponent(int32_t component, double re, double im) {
  // Real part 3 and imaginary part 4 give the amplitude 5.
  if (component == 0) return std::sqrt(re * re + im * im);
  // atan2 gives -180 to 180 degrees, and negative angles are moved up by a full turn: 0 and -1
  // give -90, written as 270.
  const double degrees = std::atan2(im, re) * 180.0 / 3.14159265358979323846;
  return degrees < 0 ? degrees + 360.0 : degrees;
}

// The value codes series 0 of a recording offers, in its own order; their count.
int32_t RecordingValues(CRVXMeaLTR* ltr, int32_t (&codes)[CRVXMea_D613_LTR::eValueNone]) {
  // Follows the chain of codes, each call asking for the one after the last. It ends at a code
  // outside the range, at one already seen, since a chain that runs in a circle would never end
  // otherwise, or when the array is full.
  int32_t n = 0;
  int32_t v = ltr->SeriesValueNextGet(CRVXMea_D613_LTR::eValueNone, 0);
  while (v >= 0 && v < CRVXMea_D613_LTR::eValueNone && n < CRVXMea_D613_LTR::eValueNone) {
    bool seen = false;
    for (int32_t k = 0; k < n; ++k) seen = seen || codes[k] == v;
    if (seen) break;
    codes[n++] = v;
    v = ltr->SeriesValueNextGet(v, 0);
  }
  return n;
}
int32_t RecordingInputs(CRVXMeaLTR* ltr, int32_t (&inputs)[2]) {
  // Bit 0 stands for input A and bit 1 for input B. Mask 2 gives one input with index 1, so
  // positions in the array are not input numbers.
  const uint8_t mask = ltr->SeriesInputMaskGet(0);
  int32_t n = 0;
  if (mask & 1) inputs[n++] = 0;
  if (mask & 2) inputs[n++] = 1;
  return n;
}
std::string RecordingWhat(CRVXMeaLTR* ltr, int32_t input, int32_t code) {
  return std::string("Recording, input ") + (input ? "B" : "A") + ", " +
         Utf8(ltr->SeriesValueNameGet(code, 0));
}

// --- Writing one measurement ---

bool UffMeasurement(CExporter& x, const structMeasurement& m) {
  CRVXMea* kind = m.kind;
  // Each curve becomes a dataset of its own. A measurement without lines, samples or points adds
  // none and is not an error.
  switch (ShapeOf(kind)) {
    case eShapeSpectrum: {
      auto* fft = static_cast<CRVXMeaFourierTransform*>(kind);
      const int32_t n = fft->LineCountGet();
      if (n < 1) return true;
      // The line spacing is a by-product of looking up the first line's frequency; the result of
      // the lookup itself is not used.
      double spacing = 0.0;
      (void)fft->FrequencyToLine(fft->LineFrequencyGet(0), nullptr, nullptr, &spacing);
      for (int32_t c = 0; c < fft->channelCount; ++c) {
        structDataset d;
        d.functionType = kFunctionSpectrum;
        d.id = ++x.datasets;
        d.node = c + 1;
        d.what = "Spectrum, channel " + std::to_string(c + 1) + " of " + std::to_string(fft->channelCount);
        d.count = n;
        d.even = 1;
        d.start = fft->LineFrequencyGet(0);
        d.step = spacing;
        d.xType = kDataFrequency;
        d.xLabel = Utf8(fft->FrequencyNameGet());
        d.xUnit = "Hz";
        d.yType = LetterData(fft->AmplitudeNameGet());
        d.yLabel = Utf8(fft->AmplitudeNameGet());
        d.yUnit = Utf8(fft->AmplitudeUnitGet());
        // The callback refers to local variables. That is sound because UffDataset calls it only
        // while it runs. The x argument has no name here since an even dataset does not write it.
        if (!UffDataset(x, m, d, [&](int32_t i, double*, double* y) {
              *y = fft->LineAmplitudeGet(i, c);
              return true;
            }))
          return false;
      }
      return true;
    }
    case eShapeTiming: {
      auto* timing = static_cast<CRVXMeaTiming*>(kind);
      const int32_t n = timing->SampleCountGet();
      if (n < 1) return true;
      const int32_t channels = TimingChannels(kind);
      const int32_t quantity = MeasurementQuantity(x.series, kind);
      for (int32_t c = 0; c < channels; ++c) {
        structDataset d;
        d.functionType = kFunctionTime;
        d.id = ++x.datasets;
        d.node = c + 1;
        d.what = "Time signal, channel " + std::to_string(c + 1) + " of " + std::to_string(channels);
        d.count = n;
        d.even = 1;
        d.start = timing->SampleTimeGet(0);
        // The spacing of the first two samples stands for the whole signal, as the times of the
        // later ones are not written. A single sample has no spacing and gets 0.
        d.step = n > 1 ? timing->SampleTimeGet(1) - timing->SampleTimeGet(0) : 0.0;
        d.xType = kDataTime;
        d.xLabel = "Time";
        d.xUnit = "s";
        d.yType = QuantityData(quantity);
        d.yLabel = Utf8(MeaTypeName(x.series.type.typeCode));
        d.yUnit = StoredUnit(quantity);
        if (!UffDataset(x, m, d, [&](int32_t i, double*, double* y) {
              *y = timing->SampleGet(i, c);
              return true;
            }))
          return false;
      }
      return true;
    }
    case eShapeCoasting: {
      auto* run = static_cast<CRVXMeaCoasting*>(kind);
      const int32_t n = run->PointCountGet();
      if (n < 1) return true;
      const int32_t quantity = MeasurementQuantity(x.series, kind);
      // Each enabled input gives four datasets: amplitude and phase of the 1X, then amplitude and
      // phase of the N-th harmonic. The even flag stays 0, so every value carries its own speed.
      for (int32_t input = 0; input < 2; ++input) {
        if (!run->InputEnabledGet(input)) continue;
        for (int32_t harmonic = 0; harmonic < 2; ++harmonic) {
          for (int32_t component = 0; component < 2; ++component) {
            structDataset d;
            d.functionType = kFunctionGeneral;
            d.id = ++x.datasets;
            d.node = input + 1;
            d.what = CoastingWhat(input, harmonic, component, run->HarmonicOrderGet());
            d.count = n;
            d.xType = kDataRpm;
            d.xLabel = "Speed";
            d.xUnit = "RPM";
            d.yType = component ? kDataGeneral : QuantityData(quantity);
            d.yLabel = component ? "Phase" : "Amplitude";
            d.yUnit = component ? "deg" : StoredUnit(quantity);
            if (!UffDataset(x, m, d, [&](int32_t i, double* xv, double* y) {
                  // Speeds are read per second and written per minute: 25 becomes 1500 RPM.
                  double speed = 0.0, re = 0.0, im = 0.0;
                  if (run->PointSpeedGet(i, &speed) < 1 ||
                      run->PointValueGet(i, input, harmonic, &re, &im) < 1)
                    return false;
                  *xv = speed * 60.0;
                  *y = CoastingComponent(component, re, im);
                  return true;
                }))
              return false;
          }
        }
      }
      return true;
    }
    case eShapeRecording: {
      auto* ltr = static_cast<CRVXMeaLTR*>(kind);
      const int32_t n = ltr->SampleCountGet();
      if (n < 1) return true;
      int32_t inputs[2] = {0, 0};
      int32_t codes[CRVXMea_D613_LTR::eValueNone] = {};
      const int32_t inputCount = RecordingInputs(ltr, inputs);
      const int32_t codeCount = RecordingValues(ltr, codes);
      // Used as a quantity code for the data type. A code outside the table gives the general
      // type.
      const int32_t source = ltr->SeriesTypeGet(0);
      for (int32_t a = 0; a < inputCount; ++a) {
        for (int32_t b = 0; b < codeCount; ++b) {
          structDataset d;
          d.functionType = kFunctionTime;
          d.id = ++x.datasets;
          d.node = inputs[a] + 1;
          d.what = RecordingWhat(ltr, inputs[a], codes[b]);
          d.count = n;
          d.xType = kDataTime;
          d.xLabel = "Time";
          d.xUnit = "s";
          d.yType = source >= 0 && source < kQuantityCount ? kQuantityData[source] : kDataGeneral;
          d.yLabel = Utf8(ltr->SeriesValueNameGet(codes[b], 0));
          d.yUnit = Utf8(ltr->SeriesValueUnitGet(codes[b], 0));
          // The time is read for every sample, because the dataset is written as uneven. If either
          // the time or the value cannot be read, the export ends.
          if (!UffDataset(x, m, d, [&](int32_t i, double* xv, double* y) {
                return ltr->SampleTimeGet(i, xv) >= 1 &&
                       ltr->SeriesSampleGet(i, inputs[a], codes[b], y, 0) >= 1;
              }))
            return false;
        }
      }
      return true;
    }
    default:
      // Scalar measurements have no curve of their own. MeasurementsExport gathers their values
      // and writes them after the walk.
      return true;
  }
}

bool CsvHeader(CExporter& x, CRVXMea* kind, const structColumns& columns) {
  CExportOut& out = x.out;
  out.Text("Date,Time,");
  // The loops over channels, inputs, harmonics and value codes nest as they do in CsvMeasurement.
  // Changing the order in one place only would put values under the wrong titles.
  switch (ShapeOf(kind)) {
    case eShapeSpectrum: {
      auto* fft = static_cast<CRVXMeaFourierTransform*>(kind);
      CsvField(out, LabelWithUnit(Utf8(fft->FrequencyNameGet()), "Hz"));
      for (int32_t c = 0; c < fft->channelCount; ++c) {
        out.Char(',');
        CsvField(out, LabelWithUnit("Channel " + std::to_string(c + 1) + " " + Utf8(fft->AmplitudeNameGet()),
                                    Utf8(fft->AmplitudeUnitGet())));
      }
      break;
    }
    case eShapeTiming: {
      out.Text("Time [s]");
      const std::string unit = StoredUnit(MeasurementQuantity(x.series, kind));
      for (int32_t c = 0; c < TimingChannels(kind); ++c) {
        out.Char(',');
        CsvField(out, LabelWithUnit("Channel " + std::to_string(c + 1), unit));
      }
      break;
    }
    case eShapeCoasting: {
      auto* run = static_cast<CRVXMeaCoasting*>(kind);
      out.Text("Speed [RPM]");
      const std::string unit = StoredUnit(MeasurementQuantity(x.series, kind));
      for (int32_t input = 0; input < 2; ++input) {
        if (!run->InputEnabledGet(input)) continue;
        for (int32_t harmonic = 0; harmonic < 2; ++harmonic) {
          for (int32_t component = 0; component < 2; ++component) {
            out.Char(',');
            CsvField(out, LabelWithUnit(CoastingWhat(input, harmonic, component, run->HarmonicOrderGet()),
                                        component ? std::string("deg") : unit));
          }
        }
      }
      break;
    }
    case eShapeRecording: {
      auto* ltr = static_cast<CRVXMeaLTR*>(kind);
      out.Text("Time [s]");
      int32_t inputs[2] = {0, 0};
      int32_t codes[CRVXMea_D613_LTR::eValueNone] = {};
      const int32_t inputCount = RecordingInputs(ltr, inputs);
      const int32_t codeCount = RecordingValues(ltr, codes);
      for (int32_t a = 0; a < inputCount; ++a) {
        for (int32_t b = 0; b < codeCount; ++b) {
          out.Char(',');
          CsvField(out, LabelWithUnit(std::string("Input ") + (inputs[a] ? "B " : "A ") +
                                          Utf8(ltr->SeriesValueNameGet(codes[b], 0)),
                                      Utf8(ltr->SeriesValueUnitGet(codes[b], 0))));
        }
      }
      break;
    }
    default:
      // Each column is followed by a comma because the comment is always the last one, even when
      // no value column is shown.
      for (int32_t j = 0; j < columns.count; ++j) {
        CsvField(out, LabelWithUnit(Utf8(kind->ParamNameGet(columns.rows[j])),
                                    Utf8(TextIsBlank(kind->ParamUnitGet(columns.rows[j]))
                                             ? ""
                                             : kind->ParamUnitGet(columns.rows[j]))));
        out.Char(',');
      }
      out.Text("Comment");
      break;
  }
  CsvEnd(out);
  return !out.Failed();
}

void CsvStamp(CExportOut& out, const structMeasurement& m) {
  out.Text(m.stamp);
}

// Writes one row per line, sample or point, and a single row for a scalar measurement. The result
// is false when a value cannot be read; failed writes are noted in the output and checked by the
// caller.
bool CsvMeasurement(CExporter& x, const structMeasurement& m, const structColumns& columns, int32_t shape) {
  CExportOut& out = x.out;
  CRVXMea* kind = m.kind;
  // A measurement of another kind than the first (its rows would not fit the header) is left out.
  if (ShapeOf(kind) != shape) return true;
  switch (shape) {
    case eShapeSpectrum: {
      auto* fft = static_cast<CRVXMeaFourierTransform*>(kind);
      const int32_t n = fft->LineCountGet();
      for (int32_t i = 0; i < n; ++i) {
        CsvStamp(out, m);
        CsvNumber(out, fft->LineFrequencyGet(i));
        for (int32_t c = 0; c < fft->channelCount; ++c) {
          out.Char(',');
          CsvNumber(out, fft->LineAmplitudeGet(i, c));
        }
        CsvEnd(out);
      }
      return true;
    }
    case eShapeTiming: {
      auto* timing = static_cast<CRVXMeaTiming*>(kind);
      const int32_t n = timing->SampleCountGet();
      const int32_t channels = TimingChannels(kind);
      for (int32_t i = 0; i < n; ++i) {
        CsvStamp(out, m);
        CsvNumber(out, timing->SampleTimeGet(i));
        for (int32_t c = 0; c < channels; ++c) {
          out.Char(',');
          CsvNumber(out, timing->SampleGet(i, c));
        }
        CsvEnd(out);
      }
      return true;
    }
    case eShapeCoasting: {
      auto* run = static_cast<CRVXMeaCoasting*>(kind);
      const int32_t n = run->PointCountGet();
      for (int32_t i = 0; i < n; ++i) {
        double speed = 0.0;
        // Read before the stamp is written, as nothing can be put in the row without it.
        if (run->PointSpeedGet(i, &speed) < 1) return false;
        CsvStamp(out, m);
        CsvNumber(out, speed * 60.0);
        for (int32_t input = 0; input < 2; ++input) {
          if (!run->InputEnabledGet(input)) continue;
          for (int32_t harmonic = 0; harmonic < 2; ++harmonic) {
            double re = 0.0, im = 0.0;
            // One read serves both columns: 3 and 4 give the amplitude 5 and a phase of about
            // 53.13 degrees.
            if (run->PointValueGet(i, input, harmonic, &re, &im) < 1) return false;
            for (int32_t component = 0; component < 2; ++component) {
              out.Char(',');
              CsvNumber(out, CoastingComponent(component, re, im));
            }
          }
        }
        CsvEnd(out);
      }
      return true;
    }
    case eShapeRecording: {
      auto* ltr = static_cast<CRVXMeaLTR*>(kind);
      const int32_t n = ltr->SampleCountGet();
      int32_t inputs[2] = {0, 0};
      int32_t codes[CRVXMea_D613_LTR::eValueNone] = {};
      const int32_t inputCount = RecordingInputs(ltr, inputs);
      const int32_t codeCount = RecordingValues(ltr, codes);
      for (int32_t i = 0; i < n; ++i) {
        double t = 0.0;
        if (ltr->SampleTimeGet(i, &t) < 1) return false;
        CsvStamp(out, m);
        CsvNumber(out, t);
        for (int32_t a = 0; a < inputCount; ++a) {
          for (int32_t b = 0; b < codeCount; ++b) {
            double v = 0.0;
            if (ltr->SeriesSampleGet(i, inputs[a], codes[b], &v, 0) < 1) return false;
            out.Char(',');
            CsvNumber(out, v);
          }
        }
        CsvEnd(out);
      }
      return true;
    }
    default: {
      CsvStamp(out, m);
      std::string cleaned;
      for (int32_t j = 0; j < columns.count; ++j) {
        const char* text = kind->ParamTextGet(columns.rows[j]);
        // A cell that reads as a number is written without digit groups and with a decimal point,
        // so it holds no comma and needs no quotes. Any other cell goes out as text, quoted when
        // necessary.
        if (CellNumber(text, cleaned, nullptr)) {
          out.Text(cleaned);
        } else {
          CsvField(out, Utf8(text));
        }
        out.Char(',');
      }
      // The whole comment is written here, with its line breaks, and CsvField quotes it then.
      // Dataset 58 takes only the first line.
      CsvField(out, m.comment);
      CsvEnd(out);
      return true;
    }
  }
}

// The scalar datasets: one per numeric value column of the results table, over every measurement
// written, against the seconds from the first of them.
struct structScalarPoint {
  double seconds;
  double value;
};

}  // namespace

int32_t TextUtf8Append(const char* text, CStr& out) {
  std::string bytes;
  for (const char* p = text ? text : ""; *p; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    // Bytes below 0x80 stand for themselves, the others are looked up. A byte without a character
    // becomes U+FFFD, the replacement character, so no byte is lost silently.
    const uint32_t u = c < 0x80 ? c : kCodePage1250[c - 0x80];
    // One to three bytes are enough, as the table entries have 16 bits. 0xB5 is U+00B5 and gives
    // C2 B5; 0x80 is U+20AC and gives E2 82 AC.
    if (u < 0x80) {
      bytes.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (u >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xE0 | (u >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  if (bytes.empty()) {
    // An empty source still gives the output a buffer if it had none. Text that is already there
    // stays.
    if (!out.text) out.SizeSet(1);
    return out.text ? 1 : 0;
  }
  return out.TextAppend(bytes.c_str()) == 2 ? 1 : 0;
}

const char* ExportNumberText(double value, char* buffer, int32_t size) {
  // Without a usable buffer the result is a constant empty text, so callers must use the returned
  // pointer and not the buffer.
  if (!buffer || size < 1) return "";
  if (std::isnan(value)) {
    std::snprintf(buffer, static_cast<size_t>(size), "NaN");
    return buffer;
  }
  if (std::isinf(value)) {
    std::snprintf(buffer, static_cast<size_t>(size), "%s", value < 0 ? "-Inf" : "Inf");
    return buffer;
  }
  // The shortest text that reads back as the same double, never in the locale's form.
  const std::to_chars_result r = std::to_chars(buffer, buffer + size - 1, value);
  // to_chars writes no terminator, so the range handed to it stops one byte short to leave room
  // for it. If the number does not fit, the text is empty, not cut to a wrong value.
  if (r.ec != std::errc()) {
    buffer[0] = '\0';
    return buffer;
  }
  *r.ptr = '\0';
  return buffer;
}

const char* ExportTypeName(const CRVXTreeRecords::PointStruct& type, CStr& text) {
  // A name given to the type comes first; a blank one is replaced by the general name of the type
  // code.
  if (!TextIsBlank(type.name.text)) {
    text.TextSet(type.name.text);
  } else {
    text.TextSet(MeaTypeName(type.typeCode));
  }
  return text.text ? text.text : "";
}

const char* ExportTypePath(CMeasurements& series, CStr& text) {
  // Groups "Plant / Hall 2", machine "Pump", point "P1" and type "RMS" give "Plant/Hall
  // 2/Pump/P1/RMS". Without groups the path starts with the machine; a machine or point without a
  // name leaves its place empty but keeps its slash.
  std::string path;
  // The group path joins the locations above the machine with " / ".
  const char* groups = series.groupPath.text ? series.groupPath.text : "";
  for (const char* p = groups; *p;) {
    const char* next = std::strstr(p, " / ");
    path.append(p, next ? static_cast<size_t>(next - p) : std::strlen(p));
    path.push_back('/');
    // Steps over the three characters of the separator, or to the end of the text after the last
    // group, which ends the loop.
    p = next ? next + 3 : p + std::strlen(p);
  }
  path.append(series.machine.name.text ? series.machine.name.text : "");
  path.push_back('/');
  path.append(series.point.name.text ? series.point.name.text : "");
  path.push_back('/');
  CStr name;
  path.append(ExportTypeName(series.type, name));
  text.TextSet(path.c_str());
  return text.text ? text.text : "";
}

int32_t MeasurementsExport(CMeasurements& series, const structExportRequest& request) {
  // Checked before anything is created. Each unusable argument gives the same code, whether it is
  // the file name, the type, the format or a negative count.
  if (TextIsBlank(request.fileName) || series.type.typeCode >= kMeaTypeCount || series.count < 0 ||
      (request.format != eExportFormatUFF58 && request.format != eExportFormatCSV) ||
      (request.entries && request.entryCount < 0))
    return eExportNoType;
  // Owned by this function, so every return below also destroys its output, which closes and
  // deletes a temporary file still open.
  std::unique_ptr<CExporter> x(new (std::nothrow) CExporter(series, request));
  if (!x) return eExportNoMemory;
  CStr path;
  x->path = Utf8(ExportTypePath(series, path));
  const int32_t total = x->EntryCount();
  structMeasurement m, first;
  structColumns columns;
  int32_t written = 0;
  int32_t shape = eShapeScalar;
  const bool uff = request.format == eExportFormatUFF58;
  // The scalar datasets are written after the walk, from what it gathered.
  std::unique_ptr<double[]> scalars;
  std::unique_ptr<double[]> seconds;
  // Asked once before any work, so the export can be cancelled while no file exists yet. A result
  // of 0 means stop.
  if (request.progress && request.progress->ExportStep(0, total) == 0) return eExportCancelled;
  for (int32_t k = 0; k < total; ++k) {
    const int32_t e = x->EntryAt(k);
    const int32_t got = x->Read(e, m);
    // An entry that cannot be read ends the whole export. One that is merely left out gives 0 and
    // the walk goes on.
    if (got < 0) return got;
    if (got > 0) {
      if (written == 0) {
        // The first measurement fixes the columns and opens the file.
        shape = ShapeOf(m.kind);
        if (!ColumnsOf(m.kind, columns)) return eExportNoMemory;
        // Opened only now, so a selection without any usable measurement creates no file.
        const int32_t opened = x->out.Open(request.fileName);
        if (opened < 1) return opened;
        // Kept for the walk's end: its date and time are the zero point of the scalar time axis,
        // and its entry number is needed to read it again.
        first = m;
        if (!uff && !CsvHeader(*x, m.kind, columns)) return eExportWrite;
        if (uff && shape == eShapeScalar) {
          // Sized for every entry of the walk, because the number that will pass the filters is
          // not known yet. The product is formed in size_t, as it could exceed 32 bits.
          scalars.reset(new (
              std::nothrow) double[static_cast<size_t>(total) * (columns.count > 0 ? columns.count : 1)]);
          seconds.reset(new (std::nothrow) double[total > 0 ? total : 1]);
          if (!scalars || !seconds) return eExportNoMemory;
        }
      }
      bool ok = true;
      if (!uff) {
        ok = CsvMeasurement(*x, m, columns, shape);
      } else if (shape != eShapeScalar) {
        // A measurement of another shape than the first is passed over without an error, as it is
        // for CSV.
        ok = ShapeOf(m.kind) != shape || UffMeasurement(*x, m);
      } else {
        CDateTime a{first.date, first.time}, b{m.date, m.time};
        seconds[written] = static_cast<double>(a.SecondsTo(b));
        std::string cleaned;
        for (int32_t j = 0; j < columns.count; ++j) {
          // A cell without a number is stored as NaN and written as such. Leaving it out would
          // shift the later values of the column against their times.
          double v = NAN;
          if (!CellNumber(m.kind->ParamTextGet(columns.rows[j]), cleaned, &v)) v = NAN;
          // One row per measurement: with 3 columns, column 1 of the measurement at position 2
          // lies at 2 * 3 + 1 = 7. The callback that writes the datasets uses the same formula.
          scalars[static_cast<size_t>(written) * columns.count + j] = v;
        }
      }
      if (!ok) return eExportUnreadable;
      // Checked after each measurement, so a failed write stops the walk early and not only in
      // Finish.
      if (x->out.Failed()) return eExportWrite;
      ++written;
    }
    // Reported for entries left out as well, so the count reaches the total in every complete
    // walk.
    if (request.progress && request.progress->ExportStep(k + 1, total) == 0) return eExportCancelled;
  }
  if (written == 0) return eExportNothing;
  if (uff && shape == eShapeScalar) {
    // The first measurement's kind names the columns: read it again (the cache reused its object).
    if (x->Read(first.entry, first) < 1) return eExportUnreadable;
    for (int32_t j = 0; j < columns.count; ++j) {
      const int32_t row = columns.rows[j];
      // Text columns were gathered too but get no dataset. The node keeps the column's number: if
      // only columns 0 and 2 are numeric, the nodes are 1 and 3 while the identification numbers
      // are 1 and 2.
      if (!(*first.kind->ParamFlagsGet(row) & kParamNumeric)) continue;
      structDataset d;
      d.functionType = kFunctionTime;
      d.id = ++x->datasets;
      d.node = j + 1;
      d.what = Utf8(first.kind->ParamNameGet(row));
      d.count = written;
      // Names the number of measurements and the first one, counted from 1: twelve values starting
      // at entry 2 give "Measurements 12 from 3".
      d.number = "Measurements " + std::to_string(written) + " from " + std::to_string(first.entry + 1);
      d.xType = kDataTime;
      d.xLabel = "Time";
      d.xUnit = "s";
      d.yType = kDataGeneral;
      d.yLabel = d.what;
      d.yUnit = TextIsBlank(first.kind->ParamUnitGet(row)) ? "" : Utf8(first.kind->ParamUnitGet(row));
      const int32_t columnCount = columns.count;
      // The even flag stays 0, so each value is written with its own seconds, as measurements need
      // not be equally far apart in time.
      if (!UffDataset(*x, first, d, [&](int32_t i, double* xv, double* y) {
            *xv = seconds[i];
            *y = scalars[static_cast<size_t>(i) * columnCount + j];
            return true;
          }))
        return eExportUnreadable;
    }
  }
  // The target is replaced only here, after all data has been written. On success the number of
  // measurements is returned, otherwise the code from Finish.
  const int32_t finished = x->out.Finish();
  return finished == 1 ? written : finished;
}
