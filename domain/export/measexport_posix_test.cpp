// The export of measurements read back by the independent reader of dataset 58 and by Python's csv
// module (tests/uff58_reference.py): a table of cases, each a measurement type built from records the
// collector's format encoders wrote, its values written down as the encoders gave them; the reader
// compares every value, the spacing, the units and the names with them. Beside it the failures: an
// empty type, a cancel and a target that cannot be replaced leave no file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "domain/database/meatypes.h"
#include "domain/dataroot/dataroot.h"
#include "domain/export/measexport.h"
#include "domain/kinds/fourier.h"
#include "domain/kinds/kinds724.h"
#include "domain/kinds/meaencode_testutil.h"
#include "domain/series/measseries.h"
#include "domain/series/seriesdb_testutil.h"
#include "foundation/base/file.h"
#include "tests/workdir.h"

namespace {

using LocationStruct = CRVXDbMea::LocationStruct;
using PointStruct = CRVXDbMea::PointStruct;
using MeasurementStruct = CRVXDbMea::MeasurementStruct;

using seriestest::CTestRoot;

// One case: a type under group / machine / point with count measurements of a model 613 kind.
struct structCase {
  const char* name;
  const char* group;
  const char* machine;
  const char* point;
  // Goes into the point record's typeCode and decides the type name the reader expects, while kind
  // decides how the raw bytes are built. The two have to fit together, as kMeaTypeFFT does with
  // 'C', 'M' and '7'.
  uint16_t code;
  // Selects the branch of Encode. Except for '7' the letter itself is stored as the deviceKind of
  // the record.
  char kind;
  int32_t count;
  // Used as a shift: 4 gives 100 << 4 = 1600 lines, and 2 gives 400, which kind 'M' divides into
  // two channels of 200.
  uint8_t linesCode;  // model 613 spectra: 100 x 2^k lines (all channels)
  // Both cases that use it pass 3, and Encode then expects the parts of two inputs. Another value
  // needs other sizes for parts in the branches 'K' and 'L'.
  uint8_t inputs;     // coasting and recordings
  // Only measurements with an even index get it, so one type holds records with and without a
  // comment.
  const char* comment;
};

// The cancel test takes entry 1 by its index and relies on its 12 measurements, so new cases
// belong after it. In the entry with accented names the literals are split after an escape such as
// \xB3, because a following "ad" would be read as more hex digits.
const structCase kCases[] = {
    {"one_line", "Plant", "Pump", "Drive end", kMeaTypeVelocity, 'A', 1, 0, 0, "one measurement"},
    {"overall", "Plant", "Pump", "Drive end", kMeaTypeVelocity, 'A', 12, 0, 0, "after service\nsecond line"},
    {"lines_1600", "Plant", "Fan", "Bearing", kMeaTypeFFT, 'C', 2, 4, 0, ""},
    // A model 724 spectrum of 6400 lines (its own kind letter here: '7').
    {"lines_6400", "Plant", "Fan", "Motor", kMeaTypeFFT, '7', 2, 0, 0, "6400 lines"},
    {"two_channels", "Plant", "Fan", "Bearing", kMeaTypeFFT, 'M', 3, 2, 0, "two, \"channels\""},
    {"names",
     "Zak\xB3"
     "ad, \"P\xF3\xB3noc\"",
     "Pompa \xA5\xEA",
     "Wej\x9C"
     "cie, \"A\"",
     kMeaTypeVelocity, 'A', 3, 0, 0, "\xBF\xF3\xB3w, \"quoted\""},
    {"signal_two_channels", "Plant", "Gearbox", "Shaft", kMeaTypeTiming, 'N', 2, 0, 0, "signal"},
    {"signal", "Plant", "Gearbox", "Shaft", kMeaTypeTiming, 'I', 1, 0, 0, ""},
    {"coasting", "Plant", "Gearbox", "Output", kMeaTypeCoasting, 'K', 2, 0, 3, ""},
    {"recording", "Plant", "Gearbox", "Housing", kMeaTypeLTR, 'L', 1, 0, 3, ""},
};

// Names and comments may hold single-byte accented letters and line breaks, neither of which can
// stand raw in a JSON string, so they travel as hex digits. A null pointer gives an empty string.
std::string Hex(const char* text) {
  std::string out;
  char two[3];
  for (const char* p = text ? text : ""; *p; ++p) {
    // Without the cast a byte such as 0xB3 could be a negative char, print as ffffffb3 and be cut
    // to "ff" by the three-byte buffer.
    std::snprintf(two, sizeof two, "%02x", static_cast<uint8_t>(*p));
    out += two;
  }
  return out;
}
// Seventeen significant digits are enough for a double to be read back exactly, so the text adds
// no error to the comparison. Only finite values give a valid JSON number.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}
std::string List(const std::vector<double>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + Num(values[i]);
  return out + "]";
}
// Escapes quotes and backslashes only. Text with control characters or accented bytes has to pass
// through Hex first.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
// The expectation has to carry the rounding of a 32-bit float: 0.1 becomes 0.10000000149011612
// once widened again. Comparing with the unrounded double would show a difference that the export
// did not make.
float F32(double v) {
  return static_cast<float>(v);
}

// What the encoders wrote into one measurement, for the reader's expectations.
struct structWritten {
  CDate date;
  CTime time;
  std::string comment;
  std::vector<std::vector<double>> channels;  // spectra and signals: the values of each channel
  std::vector<double> overall;                // 'A': RMS, peak, peak-to-peak
  // Coasting: speed [Hz] and re/im per input and harmonic; recordings: the values per input and value.
  std::vector<double> speeds;
  // For coasting, input 1, harmonic 1, second 1 is entry 4 + 2 + 1 = 7, the last of eight.
  // Recordings use another layout, input * 3 + value, with six entries.
  std::vector<std::vector<double>> parts;  // [input * 4 + harmonic * 2 + second][point]
  std::vector<double> times;
};

class MeasExport : public seriestest::CSeriesDatabaseTest {
 protected:
  MeasExport() : CSeriesDatabaseTest("export.db") {}

  // The record of measurement i of the case, with what it holds.
  void Encode(const structCase& c, int32_t i, MeasurementStruct& m, structWritten& w) {
    // The structWritten passed in has to be new: the recording branch appends to times without
    // clearing it first.
    m.Clear();
    m.deviceType = c.kind == '7' ? eDeviceKind724V41 : eDeviceKind613V50;
    m.deviceKind = c.kind == '7' ? kKind724Spectrum : static_cast<uint16_t>(c.kind);
    // The day follows the index, so twelve measurements fall on 1 to 12 March; the date range test
    // counts on this. The remainder keeps the day valid for longer series.
    w.date.DateSet(2024, 3, static_cast<uint8_t>(1 + i % 28));
    // The three parts step differently so that swapped fields show up: index 5 gives 13:35:05, the
    // seconds being 65 % 60.
    w.time.hour = static_cast<uint8_t>(8 + i % 10);
    w.time.minute = static_cast<uint8_t>(i * 7 % 60);
    w.time.second = static_cast<uint8_t>(i * 13 % 60);
    m.date = w.date;
    m.time = w.time;
    if (i % 2 == 0) m.comment.TextSet(c.comment);
    w.comment = i % 2 == 0 ? c.comment : "";
    // Each measurement gets its own amplitude (1.5, 1.75, 2.0 and so on), so values exported under
    // the wrong measurement do not match.
    const double level = 1.5 + 0.25 * i;
    switch (c.kind) {
      case '7': {
        // 6400 lines of 0.25 Hz, not zoomed, velocity stored in m/s as 3-byte collector floats (shown in
        // mm/s).
        const int32_t lines = 6400;
        // A header of 52 bytes and three bytes a line: 52 + 3 * 6400 = 19252.
        uint8_t* b = meatest::RawReset(m.raw, 52 + 3 * lines);
        // With 6400 lines this spacing spans 1600 Hz, the range that Expected writes for spectra.
        meatest::DeviceFloatPut(b + 21, 0.25);
        b[26] = 20;
        meatest::U16BEPut(b + 28, lines);
        b[38] = 10;
        w.channels.assign(1, {});
        // The expectation comes from what the encoder returns, not from the formula, so the
        // coarser rounding of the short float is already in it. The factor 1000 turns m/s into
        // mm/s.
        for (int32_t k = 0; k < lines; ++k)
          w.channels[0].push_back(
              meatest::DeviceFloatShortPut(b + 52 + 3 * k,
                                           0.001 * level * (0.01 + std::fabs(std::sin(k * 0.37)))) *
              1000.0);
        m.date = w.date;
        m.time = w.time;
        // Leaves before the model 613 stamp at the end, which would be written over bytes of this
        // other record layout.
        return;
      }
      case 'C':
      case 'M': {
        const int32_t elements = 100 << c.linesCode;
        const int32_t channels = c.kind == 'M' ? 2 : 1;
        w.channels.assign(static_cast<size_t>(channels), {});
        // The callback appends to its channel, so the expected order is the order in which the
        // encoder asks for the lines.
        meatest::SpectrumPut(m.raw, 1, 4, c.linesCode, [&](int32_t k) {
          // The second channel has half the height, so exchanged or joined channels are noticed.
          // For 'M' with 400 elements, element 200 is the first one of channel 1.
          const double v =
              level * (0.01 + std::fabs(std::sin(k * 0.37))) * (k < elements / channels ? 1.0 : 0.5);
          w.channels[static_cast<size_t>(k / (elements / channels))].push_back(F32(v));
          return v;
        });
        break;
      }
      case 'I':
      case 'N': {
        const int32_t channels = c.kind == 'N' ? 2 : 1;
        // 1024 is the sample count of the whole record: one channel of 1024 or two of 512. A
        // longer record would make k / half run past the channels assigned below.
        const int32_t half = 1024 / channels;
        std::vector<double> encoded;
        // The encoder hands back its values in encoded, and these, not the formula's, become the
        // expectation.
        meatest::TimingPut(
            m.raw, 1, 2, 2, [&](int32_t k) { return level * std::sin(k * 0.1) * (k < half ? 1 : 0.5); },
            &encoded);
        w.channels.assign(static_cast<size_t>(channels), {});
        for (int32_t k = 0; k < static_cast<int32_t>(encoded.size()); ++k)
          w.channels[static_cast<size_t>(k / half)].push_back(encoded[static_cast<size_t>(k)]);
        break;
      }
      case 'K': {
        // Two inputs, two harmonics and two values of each make eight lists.
        w.parts.assign(8, {});
        w.speeds.clear();
        meatest::CoastingPut(m.raw, 1, c.inputs, 40.0, 10.0, 2.0,
                             [&](int32_t j, int32_t input, int32_t h, int32_t s) {
                               const double v = level * std::cos(j * 0.3 + input + h * 2 + s * 0.5) / (1 + h);
                               w.parts[static_cast<size_t>(input * 4 + h * 2 + s)].push_back(F32(v));
                               return v;
                             });
        // The kind gives the points from the lower speed up: the run-down is read backwards.
        const int32_t n = static_cast<int32_t>(w.parts[0].size());
        // The encoder runs from 40 down to 10 in steps of 2, the expectation from 10 up: point 3
        // is 16 Hz.
        for (int32_t j = 0; j < n; ++j) w.speeds.push_back(F32(10.0 + 2.0 * j));
        // The values were collected in run-down order and have to be turned round to match the
        // rising speeds.
        for (auto& part : w.parts) std::vector<double>(part.rbegin(), part.rend()).swap(part);
        break;
      }
      case 'L': {
        const int32_t n = 30;
        // Sized beforehand, because the callback stores by index; here the order of the encoder's
        // calls does not matter.
        w.parts.assign(6, std::vector<double>(n, 0.0));
        meatest::RecordingPut(m.raw, 50, 15, n, 'A', 1, c.inputs, 3, [&](int32_t a, int32_t b, int32_t k) {
          const double v = level * (1.0 + 0.1 * std::sin(k * 0.2 + a)) * (1.0 + b);
          w.parts[static_cast<size_t>(a * 3 + b)][static_cast<size_t>(k)] = F32(v);
          return v;
        });
        // Thirty values at a step of 5 run from 0 to 145.
        for (int32_t k = 0; k < n; ++k) w.times.push_back(5.0 * k);
        break;
      }
      default: {
        // Three floats of four bytes from offset 17 end exactly at 29.
        uint8_t* raw = meatest::RawReset(m.raw, 29);
        w.overall = {meatest::Float32Put(raw + 17, level), meatest::Float32Put(raw + 21, level * 1.41),
                     meatest::Float32Put(raw + 25, level * 2.82)};
        break;
      }
    }
    // Comes after the branches because they set up m.raw. It repeats the date and time of the
    // record inside the raw bytes.
    meatest::Stamp613Put(m.raw.data, w.date.year, w.date.month, w.date.day, w.time.hour, w.time.minute,
                         w.time.second);
  }

  // Builds the case's tree (locations found again by name) and its type: the type's record id.
  int32_t CaseBuild(const structCase& c, std::vector<structWritten>& written) {
    // Each LocationAdd fills in the chain id under which the next level is added.
    int32_t groupChain = 0, machineChain = 0, pointChain = 0;
    LocationAdd(1, c.group, eLevelGroup, &groupChain);
    LocationAdd(groupChain, c.machine, eLevelMachine, &machineChain);
    LocationAdd(machineChain, c.point, eLevelPoint, &pointChain);
    PointStruct p;
    p.typeCode = c.code;
    p.TypeParamsDefault();
    db->location.Clear();
    EXPECT_GT(db->PointWrite(p), 0);
    EXPECT_GT(db->PointAppend(pointChain), 0);
    // Both ids are taken before the loop, since writing measurements clears and reuses
    // db->location.
    const int32_t typeId = db->location.recordId;
    const int32_t typeChain = db->location.ownChainId;
    // Gives Encode empty structures, one for each measurement.
    written.assign(static_cast<size_t>(c.count), {});
    for (int32_t i = 0; i < c.count; ++i) {
      MeasurementStruct m;
      Encode(c, i, m, written[static_cast<size_t>(i)]);
      db->location.Clear();
      EXPECT_GT(db->MeasurementWrite(m), 0);
      EXPECT_GT(db->MeasurementAppend(typeChain), 0);
    }
    return typeId;
  }

  structRecordKey Key(int32_t id) const {
    structRecordKey key;
    key.database = index;
    key.kind = 2;
    key.recordId = id;
    return key;
  }

  // The expectations of the reader: names, units and values of every measurement.
  std::string Expected(const structCase& c, CMeasurements& series,
                       const std::vector<structWritten>& written) {
    std::string j = "{";
    // These names have to equal the ones the test exports to, as the reader finds the files by
    // them.
    j += "\"uff\":" + Quoted(std::string(c.name) + ".uff") +
         ",\"csv\":" + Quoted(std::string(c.name) + ".csv");
    j += ",\"path\":" + Quoted(Hex((std::string(c.group) + "/" + c.machine + "/" + c.point + "/").c_str()));
    j += ",\"type\":" + Quoted(MeaTypeName(c.code));
    j += ",\"kind\":" + Quoted(std::string(1, c.kind));
    // The units and names as the views show them (the decoders of the first measurement).
    CRVXMea* kind = series.CurrentMeaKindGet();
    std::string units = "[";
    // The units depend on the kind: a pair for spectra, a list of [name, unit, decimals] for the
    // shown parameters of 'A', and an empty list for the rest.
    if (auto* fft = dynamic_cast<CRVXMeaFourierTransform*>(kind)) {
      units += Quoted(fft->AmplitudeUnitGet()) + "," + Quoted(fft->AmplitudeNameGet());
      j += ",\"lines\":" + std::to_string(fft->LineCountGet());
      j += ",\"range\":1600";
    } else if (kind && c.kind == 'A') {
      for (int32_t k = 0; k < kind->ParamCountByFlags(kParamShown); ++k) {
        // k counts the shown parameters only; row is the place of that parameter in params, which
        // also holds its decimals.
        const int32_t row = kind->ParamIndexByFlags(k, kParamShown);
        units += std::string(k ? "," : "") + "[" + Quoted(Hex(kind->ParamNameGet(row))) + "," +
                 Quoted(Hex(kind->ParamUnitGet(row))) + "," + std::to_string(kind->params[row].decimals) +
                 "]";
      }
    }
    j += ",\"units\":" + units + "]";
    j += ",\"measurements\":[";
    for (size_t i = 0; i < written.size(); ++i) {
      const structWritten& w = written[i];
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", w.date.year, w.date.month,
                    w.date.day, w.time.hour, w.time.minute, w.time.second);
      j += std::string(i ? "," : "") + "{\"number\":" + std::to_string(i + 1) +
           ",\"stamp\":" + Quoted(stamp) + ",\"comment\":" + Quoted(Hex(w.comment.c_str()));
      // Each list is written even when the kind does not fill it; it is then "[]", so the
      // measurements share one shape.
      j += ",\"overall\":" + List(w.overall);
      j += ",\"channels\":[";
      for (size_t k = 0; k < w.channels.size(); ++k) j += (k ? "," : "") + List(w.channels[k]);
      j += "],\"parts\":[";
      for (size_t k = 0; k < w.parts.size(); ++k) j += (k ? "," : "") + List(w.parts[k]);
      j += "],\"speeds\":" + List(w.speeds) + ",\"times\":" + List(w.times) + "}";
    }
    return j + "]}";
  }
};

class CCancelAt : public CExportProgress {
 public:
  explicit CCancelAt(int32_t at) : m_at(at) {}
  // Returning 0 asks for the cancel, 1 lets the export go on.
  int32_t ExportStep(int32_t done, int32_t) override { return done >= m_at ? 0 : 1; }
  int32_t m_at;
};

// The cases are exported first, each in both formats, while their expectations gather in one JSON
// array; the reader then runs once over all of it.
TEST_F(MeasExport, EveryCaseReadsBackInTheIndependentReaders) {
  std::string all = "[";
  for (const structCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<structWritten> written;
    const int32_t typeId = CaseBuild(c, written);
    CMeasurements series(root.get());
    const structRecordKey key = Key(typeId);
    ASSERT_EQ(series.Load(&key), c.count);
    structExportRequest request;
    request.format = eExportFormatUFF58;
    const std::string uff = std::string(c.name) + ".uff";
    const std::string csv = std::string(c.name) + ".csv";
    request.fileName = uff.c_str();
    EXPECT_EQ(MeasurementsExport(series, request), c.count);
    request.format = eExportFormatCSV;
    request.fileName = csv.c_str();
    EXPECT_EQ(MeasurementsExport(series, request), c.count);
    // Has to run while the series is loaded, since the units come from its current measurement.
    // The text starts as "[", so a length above 1 means that a case is already in it and a comma
    // is due.
    all += std::string(all.size() > 1 ? "," : "") + Expected(c, series, written);
  }
  kdtest::BytesPut("expected.json", all + "]");
  // The file names are relative, so the reader depends on inheriting the test's working directory.
  // Its error output is joined to the normal one to appear in the failure message.
  const std::string command = std::string("python3 '") + KD_UFF58_REFERENCE + "' expected.json 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  // Reads until the reader closes its end, so that it cannot block on a full pipe before pclose
  // waits for it.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
}

TEST_F(MeasExport, AnEmptyTypeWritesNoFile) {
  int32_t groupChain = 0, machineChain = 0, pointChain = 0;
  LocationAdd(1, "Plant", eLevelGroup, &groupChain);
  LocationAdd(groupChain, "Pump", eLevelMachine, &machineChain);
  LocationAdd(machineChain, "Drive end", eLevelPoint, &pointChain);
  PointStruct p;
  p.typeCode = kMeaTypeVelocity;
  db->location.Clear();
  ASSERT_GT(db->PointWrite(p), 0);
  ASSERT_GT(db->PointAppend(pointChain), 0);
  CMeasurements series(root.get());
  // db->location still describes the type just appended.
  const structRecordKey key = Key(db->location.recordId);
  EXPECT_EQ(series.Load(&key), eLoadEmpty);
  for (const int32_t format : {eExportFormatUFF58, eExportFormatCSV}) {
    structExportRequest request;
    request.format = format;
    request.fileName = "empty.out";
    EXPECT_EQ(MeasurementsExport(series, request), eExportNothing);
    EXPECT_FALSE(FileExists("empty.out"));
    // The name with "~" is checked as well, so that no partial file stays beside the target.
    EXPECT_FALSE(FileExists("empty.out~"));
  }
}

TEST_F(MeasExport, ACancelOrAFailedReplaceLeavesTheTargetAsItWas) {
  std::vector<structWritten> written;
  const int32_t typeId = CaseBuild(kCases[1], written);
  CMeasurements series(root.get());
  const structRecordKey key = Key(typeId);
  ASSERT_EQ(series.Load(&key), kCases[1].count);
  kdtest::BytesPut("old.csv", "old content");
  // Five of twelve steps: the cancel falls in the middle of the export, not before its start or
  // after its end.
  CCancelAt cancel(5);
  structExportRequest request;
  request.fileName = "old.csv";
  request.progress = &cancel;
  EXPECT_EQ(MeasurementsExport(series, request), eExportCancelled);
  EXPECT_EQ(kdtest::BytesGet("old.csv"), "old content");
  EXPECT_FALSE(FileExists("old.csv~"));
  // A folder in the target's place: the complete file cannot replace it.
  ASSERT_EQ(std::system("mkdir target.csv"), 0);
  request.fileName = "target.csv";
  // With the cancel still set the export would stop early and never reach the replacement.
  request.progress = nullptr;
  EXPECT_EQ(MeasurementsExport(series, request), eExportReplace);
  EXPECT_FALSE(FileExists("target.csv~"));
  // The date range keeps the days from and to.
  request.fileName = "range.csv";
  // Both ends count: of the days 1 to 12, the 3rd, 4th and 5th remain, which gives three
  // measurements.
  request.fromSet = request.toSet = 1;
  request.from.DateSet(2024, 3, 3);
  request.to.DateSet(2024, 3, 5);
  EXPECT_EQ(MeasurementsExport(series, request), 3);
}

TEST(MeasExportText, NumbersKeepTheirPointAndNamesBecomeUtf8) {
  char text[40];
  EXPECT_STREQ(ExportNumberText(0.1, text, sizeof text), "0.1");
  EXPECT_STREQ(ExportNumberText(-2.5e-7, text, sizeof text), "-2.5e-07");
  EXPECT_STREQ(ExportNumberText(NAN, text, sizeof text), "NaN");
  const double third = 1.0 / 3.0;
  // A third has no short decimal form, so it shows that the text keeps enough digits to give back
  // the same double.
  EXPECT_EQ(std::strtod(ExportNumberText(third, text, sizeof text), nullptr), third);
  CStr out;
  // The input bytes are Windows-1250: A5 and B9 become two bytes each in UTF-8, the euro sign 80
  // becomes three, and B5 becomes C2 B5.
  ASSERT_EQ(TextUtf8Append("\xA5\xB9\x80 \xB5m", out), 1);
  EXPECT_STREQ(out.text, "\xC4\x84\xC4\x85\xE2\x82\xAC \xC2\xB5m");
}

}  // namespace
