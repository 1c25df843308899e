/*
 * Writes a tab-separated text report of the measurements under one location, and holds the helpers
 * that test, change, print and parse the report options. ReportExport looks up the record and
 * hands its chain to ReportWrite, which walks the tree twice with the same writer: first to count
 * the levels, then to write the MACHINE, POINT, MEATYPE and MEAVALUE lines. During the second walk
 * Visit stores the locations on the current path, and TypeWrite and MeasurementWrite depend on
 * that stored state, so a type has to be visited before its measurements. Failures are kept in the
 * writer and turned into result codes at the end.
 */
#include "domain/files/reportfile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "domain/database/meatypes.h"
#include "domain/files/backup.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/texts/texttable.h"

namespace {

const char kTab[] = "\t";
constexpr int32_t kLineStep = 256;

// Application texts of the option captions.
constexpr int32_t kTextInactive = 623;
constexpr int32_t kTextAllMeasurements = 627;
constexpr int32_t kTextFilterFirst = 628;  // "Non-empty", "Warnings", "Alarms", "From selected date"
constexpr int32_t kRangeTextMax = 31;
const char kRangeSeparator[] = "...";

// Handed to the database together with the manager that ReportWrite creates, so that it is
// released by the delete matching its new.
void MeaManagerDelete(CRVXMeaManager* manager) {
  delete manager;
}

}  // namespace

// --- Report options ---

int32_t ReportValueSelected(int32_t t, int32_t v, const CRVXMeaReport* options) {
  if (!options || t < 0 || v < 0 || !options->values.words) return -1;
  // Each type code owns five consecutive bits: type 3 with value 1 is bit 16. The caller has to
  // keep v below 5, because type 0 with value 5 would address bit 5, the first bit of type 1.
  const uint32_t bit = static_cast<uint32_t>(t) * 5u + static_cast<uint32_t>(v);
  if (bit >= options->values.bitCount) return -1;
  return options->values.BitTest(bit);
}

void ReportValueBitsVDFollow(CRVXMeaReport& options) {
  // Each pair is {target, source}. Bits 15, 16 and 17 are values 0, 1 and 2 of type 3; they copy
  // type 1 value 0 (bit 5), type 2 value 0 (bit 10) and type 2 value 2 (bit 12). ReportExport runs
  // this first, so a setting made directly on the targets does not survive an export.
  static const uint32_t kPairs[][2] = {{15, 5}, {16, 10}, {17, 12}};
  CBitSet& bits = options.values;
  for (const auto& pair : kPairs) {
    // A pair reaching past the end of the set is left out, so a shorter bit set is accepted.
    if (pair[0] >= bits.bitCount || pair[1] >= bits.bitCount) continue;
    if (bits.BitTest(pair[1])) {
      bits.BitSet(pair[0]);
    } else {
      bits.BitClear(pair[0]);
    }
  }
}

// Read as bits, 7 is bits 0 to 2, 16 is bit 4 alone and 10 is bits 1 and 3; codes not listed give
// 0.
int32_t ReportValueMask(int32_t typeCode) {
  switch (typeCode) {
    case 0:
    case 1:
    case 2:
    case 3:
      return 7;
    case 5:
    case 13:
      return 16;
    case 11:
    case 12:
      return 10;
    default:
      return 0;
  }
}

int32_t ReportValueToggle(int32_t t, int32_t v, CRVXMeaReport* options) {
  // Returns the state before the change. The -1 also covers null options and a bit outside the
  // set, so the toggle below runs only on an existing bit.
  const int32_t before = ReportValueSelected(t, v, options);
  if (before < 0) return -1;
  options->values.BitToggle(static_cast<uint32_t>(t) * 5u + static_cast<uint32_t>(v));
  return before;
}

void ReportFiltersText(const CRVXMeaReport* options, CStr& text) {
  int32_t listed = 0;
  // Null options end the loop at once and give the "all measurements" text, the same as no filter
  // set. Filter bit n takes text 628 + n, so bit 3 is text 631.
  for (uint32_t bit = 0; options && bit < 4; ++bit) {
    if (options->filters.BitTest(bit) != 1) continue;
    if (listed++) text.TextAppend(",", kLineStep);
    text.TextAppend(CLocalityRVX::TextGetUnchecked(kTextFilterFirst + static_cast<int32_t>(bit)), kLineStep);
  }
  if (!listed) text.TextAppend(CLocalityRVX::TextGetUnchecked(kTextAllMeasurements), kLineStep);
}

void ReportValuesText(int32_t t, const CRVXMeaReport* options, CStr& text) {
  if (t < 0 || t >= 18) return;
  int32_t listed = 0;
  for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
    // Compared with 1 rather than tested for non-zero, because -1 (null options or no such bit)
    // must count as not selected.
    if (ReportValueSelected(t, v, options) != 1) continue;
    if (listed++) text.TextAppend(" , ", kLineStep);
    text.TextAppend(ValueKindName(v), kLineStep);
  }
  if (!listed) text.TextAppend(CLocalityRVX::TextGetUnchecked(kTextInactive), kLineStep);
}

void ReportDateAppend(const CDate& date, CStr& text) {
  CDateText dateText;
  dateText.date.DateCopy(date);
  text.TextAppend(dateText.TextGet(), kLineStep);
}

void ReportDateRangeText(const CRVXMeaReport* options, CStr& text) {
  if (!options) return;
  ReportDateAppend(options->fromDate, text);
  text.TextAppend(kRangeSeparator, kLineStep);
  ReportDateAppend(options->toDate, text);
}

int32_t ReportDateRangeParse(CRVXMeaReport* options, const char* text) {
  if (!options) return -1;
  // The zeroed buffer is one byte longer than the copy, so the text stays terminated even when cut
  // at 31 characters.
  char typed[kRangeTextMax + 1] = {};
  if (text) strncpy(typed, text, kRangeTextMax);
  const char* separator = strstr(typed, kRangeSeparator);
  // Without a separator, or with nothing before it, both dates go back to their default and the
  // range is dropped.
  if (!separator || separator == typed) {
    options->fromDate = CDate();
    options->toDate = CDate();
    return 0;
  }
  CDateText reader;
  // With the separator at index 10, the first date is read from characters 0 to 9 and the second
  // from index 13 on. Both results are stored even if a read fails; only the return value tells.
  const int32_t firstRead = reader.TextParse(typed, static_cast<int32_t>(separator - typed));
  options->fromDate.DateCopy(reader.date);
  const int32_t secondRead = reader.TextParse(separator + strlen(kRangeSeparator));
  options->toDate.DateCopy(reader.date);
  return firstRead == 1 && secondRead == 1 ? 1 : 0;
}

// --- The writer ---

CRVXMeaReportWriter::CRVXMeaReportWriter(const CRVXMeaReport* reportOptions) : options(reportOptions) {
  job = 1;
  // Until a type has been written, the negative id makes MeasurementWrite pass over every
  // measurement.
  typeLocation.recordId = -1;
}

void CRVXMeaReportWriter::NameAppend(const CRVXDbMea::LocationStruct& location, bool tab) {
  if (tab) line.TextAppend(kTab, kLineStep);
  line.TextAppend(location.name.text ? location.name.text : "", kLineStep);
  if (!location.signature.TextIsBlank()) {
    line.TextAppend(":", kLineStep);
    line.TextAppend(location.signature.text, kLineStep);
  }
}

int32_t CRVXMeaReportWriter::LineEnd() {
  const int32_t n = line.TextLength();
  // The failure flag is never cleared here, so after one failed write each later call returns 0
  // too, and ReportWrite still sees the failure after the walk.
  if (file.LineWrite(n, line.text ? line.text : "", "\n") < 1) failed = 1;
  return failed ? 0 : 1;
}

int32_t CRVXMeaReportWriter::TypeWrite(CRVXDbMea& db, int32_t d) {
  // A type needs its point and a machine above it: one right in the walked chain has neither.
  if (d < 1) {
    failed = 1;
    return 0;
  }
  if (db.PointRead(type) < 1) {
    failed = 1;
    return 0;
  }
  // Copied because the walk moves db.location on; MeasurementWrite recognises this type's
  // measurements by its own chain id.
  typeLocation = db.location;
  typeMeasurements = 0;
  // The locations above the point: walk levels 0 .. d - 2 (entries 1 .. d - 1), or the location that
  // owns the walked chain when the point stands right in it.
  const int32_t machineEntry = d - 1;
  // Entry k holds the location at walk level k - 1. A type at depth 3 has its point in entry 3 and
  // its machine line built from entries 1 and 2, joined by "/"; at depth 1 the machine is entry 0,
  // the owner of the walked chain.
  const int32_t machineId = levelLocations[machineEntry].recordId;
  if (machineId != lastMachine) {
    line.TextSet("MACHINE");
    if (machineEntry == 0) {
      NameAppend(levels[0], true);
    } else {
      for (int32_t k = 1; k <= machineEntry; ++k) {
        if (k > 1) line.TextAppend("/", kLineStep);
        NameAppend(levels[k], k == 1);
      }
    }
    if (!LineEnd()) return 0;
    lastMachine = machineId;
    // Forces a new POINT line after each MACHINE line.
    lastPoint = -1;
  }
  const int32_t pointId = levelLocations[d].recordId;
  if (pointId != lastPoint) {
    line.TextSet("POINT");
    NameAppend(levels[d], true);
    if (!LineEnd()) return 0;
    lastPoint = pointId;
  }
  line.TextSet("MEATYPE");
  line.TextAppend(kTab, kLineStep);
  line.TextAppend(MeaTypeName(type.typeCode), kLineStep);
  char number[64];
  for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
    const bool selected = ReportValueSelected(type.typeCode, v, options) == 1;
    for (int32_t limit = 0; limit < 3; ++limit) {
      // The tab is written even when the limit is missing or the value not selected, so a limit
      // keeps its column on every MEATYPE line.
      line.TextAppend(kTab, kLineStep);
      const double* value = selected ? AlertLimitOfValueKind(&type, limit, v) : nullptr;
      if (!value) continue;
      snprintf(number, sizeof number, "%f", *value);
      line.TextAppend(number, kLineStep);
    }
  }
  return LineEnd();
}

int32_t CRVXMeaReportWriter::MeasurementWrite(CRVXDbMea& db) {
  // Only the measurements of the type written last (the walk gives them right after it).
  if (typeLocation.recordId < 0 || db.location.chainId != typeLocation.ownChainId) return 1;
  // A record that cannot be read or has no kind gets no entry in the series: it is passed over and
  // does not move the display-flag index.
  if (db.MeasurementRead(measurement) < 1) return 1;
  CRVXMea* kind = database->MeaManagerGet()->MeaGet(&measurement, type.typeCode);
  if (!kind) return 1;
  // Counted before the date filter, so a measurement that is filtered out still uses up its index:
  // if the first is too old, the second is tested with flag entry 1.
  const int32_t entry = typeMeasurements++;
  if (options && options->filters.BitTest(kReportFilterFromDate)) {
    CDate date;
    CTime time;
    MeaDateTimeGet(kind, &date, &time);
    if (!DefinedDateReached(type.definedDate, date)) return 1;
  }
  if (!DisplayFlagTest(type.displayFlags, entry, kDisplayEvaluated)) return 1;
  line.TextSet("MEAVALUE");
  for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
    // An unselected value, or one this kind has no parameter for, becomes -1 and leaves its four
    // columns (value, name, unit, text) empty.
    const int32_t p = ReportValueSelected(type.typeCode, v, options) == 1 ? kind->ValueKindParamGet(v) : -1;
    line.TextAppend(kTab, kLineStep);
    if (p >= 0) line.TextAppend(ValueKindName(v), kLineStep);
    line.TextAppend(kTab, kLineStep);
    if (p >= 0) line.TextAppend(kind->ParamNameGet(p), kLineStep);
    line.TextAppend(kTab, kLineStep);
    if (p >= 0) line.TextAppend(kind->ParamUnitGet(p), kLineStep);
    line.TextAppend(kTab, kLineStep);
    if (p >= 0) line.TextAppend(kind->ParamTextGet(p), kLineStep);
  }
  return LineEnd();
}

int32_t CRVXMeaReportWriter::Visit(CRVXDbMea& db, CRecord::structTreeScan* scan) {
  const int32_t d = scan ? scan->depth : 0;
  if (counting) {
    // Depth ends as the number of levels: a deepest record at scan depth 3 gives 4.
    if (d + 1 > depth) depth = d + 1;
    return 1;
  }
  switch (db.location.dataKind) {
    case eDataLocation:
      // The arrays have depth + 1 entries, sized from the counting walk, so a record deeper than
      // that must not be stored.
      if (d + 1 > depth) return 1;
      if (db.LocationRead(levels[d + 1]) < 1) {
        failed = 1;
        return 0;
      }
      levelLocations[d + 1] = db.location;
      return 1;
    case eDataPoint:
      if (d + 1 > depth) return 1;
      return TypeWrite(db, d);
    case eDataMeasurement:
      // A type needs depth 1 or more, so its measurements start at depth 2.
      if (d < 2) return 1;
      return MeasurementWrite(db);
    default:
      return 1;
  }
}

int32_t ReportWrite(CRVXMeaReportWriter& writer, CRVXDbMea& database, int32_t chainId, int32_t recordFilter) {
  if (!database.file || chainId < 0) return eReportBadArguments;
  writer.database = &database;
  // An existing manager is kept; a new one is made only when the database has none.
  if (!database.MeaManagerGet()) {
    CRVXMeaManager* cache = new (std::nothrow) CRVXMeaManager;
    if (!cache) return eReportNoCache;
    database.MeaManagerSet(cache, MeaManagerDelete);
  }
  if (database.LocationPathText(chainId, writer.path) != CRVXDbMea::kPathDone) return eReportNoPath;
  CStr name;
  if (!DatabaseFileNameDerive(database.databaseFile.FileNameGet(), eDerivedReport, name))
    return eReportNoFile;
  if (writer.file.FileOpen(name.text, eFileModeWrite) < 1) return eReportNoFile;

  int32_t result = eReportWritten;
  // From here on the file is open, so errors are kept in result instead of returning, and each
  // step runs only while result is positive. The first error is therefore the one reported, after
  // the cache is cleared and the file closed.
  writer.counting = 1;
  writer.depth = 0;
  if (database.TreeScan(chainId, recordFilter, &writer, 1) < 0) result = eReportCountFailed;
  if (result > 0 && writer.depth < kReportDepthMin) result = eReportTooShallow;
  if (result > 0 && writer.depth > kReportDepthMax) result = eReportTooDeep;
  if (result > 0) {
    const int32_t n = writer.depth + 1;
    writer.levels.reset(new (std::nothrow) CRVXDbMea::LocationStruct[n]);
    writer.levelLocations.reset(new (std::nothrow) CRecordLocation[n]);
    if (!writer.levels || !writer.levelLocations) result = eReportWriteFailed;
  }
  if (result > 0) {
    // Marks the entries as unfilled, so that no id left in them is taken for a machine or a point.
    for (int32_t k = 0; k <= writer.depth; ++k) writer.levelLocations[k].recordId = -1;
    // Entry 0: the location whose chain is walked (the machine of a machine's report).
    if (database.RecordReadFound(chainId, eSelectOwnChainId) > 0 &&
        database.location.dataKind == eDataLocation && database.LocationRead(writer.levels[0]) > 0) {
      writer.levelLocations[0] = database.location;
    }
    writer.counting = 0;
    writer.failed = 0;
    writer.lastMachine = -1;
    writer.lastPoint = -1;
    writer.typeLocation.recordId = -1;
    if (database.TreeScan(chainId, recordFilter, &writer, 0) < 0 || writer.failed)
      result = eReportWriteFailed;
  }
  // The cached kind objects point at the writer's measurement.
  database.MeaManagerGet()->Clear();
  // A failed close turns a success into a write failure but does not replace an earlier error.
  if (writer.file.FileClose() < 0 && result > 0) result = eReportWriteFailed;
  return result;
}

int32_t ReportExport(CRVXDbMea& database, int32_t recordId, CRVXMeaReport* options) {
  if (!options || !database.file) return eExportNotFound;
  ReportValueBitsVDFollow(*options);
  if (database.RecordReadFound(recordId, eSelectRecordId) < 1 || database.location.recordId != recordId) {
    return eExportNotFound;
  }
  // Copied because the path lookup and the walks use the database's current location, while the
  // chain ids are still needed for the second attempt.
  const CRecordLocation record = database.location;
  if (record.flags & kRecordFlagRemoved) return eExportRemoved;
  options->reportedChain = record.ownChainId;
  database.LocationPathText(record.ownChainId, options->pathText);
  options->date.TodaySet();
  options->time.NowSet();

  CRVXMeaReportWriter writer(options);
  const int32_t r = ReportWrite(writer, database, record.ownChainId, -1);
  if (r > 0) return eExportDone;
  if (r != eReportTooShallow) return eExportFailed;
  // Depth 1 means that records were found only directly in the chain, as under a point; depth 0
  // means that none were visited, and is not retried.
  if (writer.depth != 1) return eExportTooShallow;
  // A point: its types stand right in its chain; the report is made from its machine's chain.
  CRVXMeaReportWriter retry(options);
  // Walks the chain the record itself stands in, passing its id as the record filter. The first
  // attempt has already closed its file, whose name comes from the database and is used again
  // here.
  if (ReportWrite(retry, database, record.chainId, recordId) < 1) return eExportRetryFailed;
  options->reportedChain = record.chainId;
  return eExportDone;
}
