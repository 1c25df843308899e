/*
 * Turns the measurements below one database node into tab-separated text, with a table for each
 * machine that has values. ReportExportText reads the node and starts the walk; the scan's Visit
 * follows the current machine, point and type and filters measurements by date and chosen value
 * kind. The values collect in a CReportExportTable, which groups them by day and quantity and is
 * written out when its machine closes. The order matters: a machine must be started before its
 * points are added, and a point before its values are merged.
 */
#include "screens/reports/reportexport.h"

#include <cstring>

#include "domain/database/meatypes.h"
#include "domain/kinds/meacache.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"

namespace {

constexpr int32_t kTypeCodes = 18;
// The map is indexed by t * 5 + v, so that stride has to match kValueKindCount. Type 1 with value
// kind 1 sits at index 6.
constexpr int32_t kMapSize = kTypeCodes * CRVXMea::kValueKindCount;
constexpr uint16_t kMachineBit = 1u << 1;
constexpr uint16_t kPointBit = 1u << 2;

// 2024-05-01 becomes 20240501, so comparing two keys as numbers compares their dates.
uint32_t DayKey(const CDate& date) {
  return static_cast<uint32_t>(date.year) * 10000u + date.month * 100u + date.day;
}

std::string DateText(uint32_t key) {
  char text[16];
  snprintf(text, sizeof text, "%04u-%02u-%02u", key / 10000u, key / 100u % 100u, key % 100u);
  return text;
}

// The walk over a node's subtree: machines open tables, points columns, types the type code, and
// measurements merge their wanted values.
class CExportScan : public CRVXDbMea::CVisitRequest {
 public:
  CExportScan(const CRVXMeaReport* reportOptions, std::string& text)
      : options(reportOptions), out(text), table(reportOptions) {}

  // A machine at that walk depth (-1: the walked node itself) starts a table.
  void MachineOpen(const char* name, int32_t depth) {
    // The previous table has to be written first, because MachineStart clears its points and days.
    MachineClose();
    table.MachineStart(name);
    machineDepth = depth;
    inMachine = true;
    // Measurements are skipped until a type record of this machine has been read.
    typeCode = -1;
  }
  void MachineClose() {
    // A machine without values adds neither text nor lines. Clearing the flag afterwards keeps a
    // second close from writing the table twice.
    if (inMachine) lines += table.TextAppend(out);
    inMachine = false;
  }

  int32_t Visit(CRVXDbMea& db, CRecord::structTreeScan* scan) override {
    const int32_t d = scan ? scan->depth : 0;
    // A record no deeper than the open machine lies outside its subtree. With a machine at depth
    // 1, a record at depth 2 still belongs to it and one at depth 1 ends it.
    if (inMachine && d <= machineDepth) MachineClose();
    switch (db.location.dataKind) {
      case eDataLocation: {
        if (db.LocationRead(location) < 1) {
          failed = eExportTextLocationRead;
          return 0;
        }
        if (db.location.appBits & kMachineBit) {
          MachineOpen(location.name.text ? location.name.text : "", d);
        } else if (inMachine && (db.location.appBits & kPointBit)) {
          table.PointAdd(location.name.text ? location.name.text : "");
          // Forgets the previous point's type, so its code is not applied to measurements under
          // the new point.
          typeCode = -1;
        }
        return 1;
      }
      case eDataPoint:
        if (!inMachine) return 1;
        if (db.PointRead(type) < 1) {
          failed = eExportTextLocationRead;
          return 0;
        }
        typeCode = type.typeCode;
        typeChain = db.location.ownChainId;
        return 1;
      case eDataMeasurement:
        // Only measurements in the chain owned by the last type read are merged, since typeCode
        // describes just those.
        if (!inMachine || typeCode < 0 || db.location.chainId != typeChain) return 1;
        return MeasurementMerge(db);
      default:
        return 1;
    }
  }

  int32_t MeasurementMerge(CRVXDbMea& db) {
    // A record that cannot be read or has no kind object adds nothing and ends nothing.
    if (db.MeasurementRead(measurement) < 1) return 1;
    CRVXMea* kind = kinds.MeaGet(&measurement, typeCode);
    if (!kind) return 1;
    CDate date;
    CTime time;
    MeaDateTimeGet(kind, &date, &time);
    const uint32_t key = DayKey(date);
    // Both ends of the range are included, and an empty date leaves its side open. From
    // 2024-05-02, the key 20240501 is skipped.
    if (!options->fromDate.IsEmpty() && key < DayKey(options->fromDate)) return 1;
    if (!options->toDate.IsEmpty() && key > DayKey(options->toDate)) return 1;
    for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
      if (table.ColumnFind(typeCode, v) < 0) continue;
      const int32_t p = kind->ValueKindParamGet(v);
      // Builds a text such as "Velocity RMS [mm/s]", which is also what ValueMerge matches lines
      // by.
      quantity.assign(MeaTypeName(typeCode));
      quantity += " ";
      quantity += p >= 0 ? kind->ParamNameGet(p) : "";
      quantity += " [";
      quantity += p >= 0 ? kind->ParamUnitGet(p) : "";
      quantity += "]";
      char value[32];
      NumberFormat(value, sizeof value, p >= 0 ? kind->ParamValueGet(p, 0) : 0.0, -1, 4, " ");
      table.ValueMerge(date, quantity.c_str(), value);
    }
    return 1;
  }

  const CRVXMeaReport* options;
  std::string& out;
  CReportExportTable table;
  CRVXMeaManager kinds;
  CRVXDbMea::LocationStruct location;
  CRVXDbMea::PointStruct type;
  CRVXDbMea::MeasurementStruct measurement;
  std::string quantity;
  bool inMachine = false;
  int32_t machineDepth = -1;
  int32_t typeCode = -1;
  int32_t typeChain = -1;
  // Total over all machines closed so far, while the table's own count restarts with each machine.
  int32_t lines = 0;
  int32_t failed = 0;
};

}  // namespace

CReportExportTable::CReportExportTable(const CRVXMeaReport* options) {
  // Without options the map stays empty, and ColumnFind answers eColumnNoMap.
  if (!options) return;
  wanted.assign(kMapSize, 0);
  for (int32_t t = 0; t < kTypeCodes; ++t) {
    for (int32_t v = 0; v < CRVXMea::kValueKindCount; ++v) {
      if (ReportValueSelected(t, v, options) == 1) wanted[static_cast<size_t>(t * 5 + v)] = 1;
    }
  }
}

int32_t CReportExportTable::ColumnFind(int32_t t, int32_t v) const {
  if (wanted.empty()) return eColumnNoMap;
  if (t >= kTypeCodes) return eColumnBadType;
  const int32_t index = t * 5 + v;
  // v is checked by itself because a bad one can still give an index inside the map: t = 1 with v
  // = -1 would land on 4, a kind of type 0.
  if (t < 0 || v < 0 || v >= CRVXMea::kValueKindCount || index >= kMapSize) return eColumnBeyondMap;
  return wanted[static_cast<size_t>(index)] ? index : eColumnNotWanted;
}

void CReportExportTable::MachineStart(const char* name) {
  machine.assign(name ? name : "");
  points.clear();
  days.clear();
  lines = 0;
}

void CReportExportTable::PointAdd(const char* name) {
  points.emplace_back(name ? name : "");
}

// Puts the value in the column of the point added last. The first non-empty value for a day,
// quantity and point stays; later ones are dropped with eMergeKept.
int32_t CReportExportTable::ValueMerge(const CDate& date, const char* quantity, const char* value) {
  if (points.empty()) return eMergeNoPoint;
  const size_t column = points.size() - 1;
  std::vector<structLine>& day = days[DayKey(date)];
  structLine* line = nullptr;
  for (structLine& candidate : day) {
    if (candidate.quantity == quantity) line = &candidate;
  }
  if (!line) {
    day.push_back(structLine{quantity ? quantity : "", {}});
    line = &day.back();
    ++lines;
  }
  // Fills the columns of earlier points with empty cells, so a quantity first seen at the second
  // point still lands in column 1.
  if (line->values.size() <= column) line->values.resize(column + 1);
  if (!line->values[column].empty()) return eMergeKept;
  line->values[column].assign(value ? value : "");
  return eMergePlaced;
}

int32_t CReportExportTable::TextAppend(std::string& out) const {
  if (lines < 1) return 0;
  out += machine;
  out += "\n";
  out += AppText(eTextReportDateCaption);
  out += "\t";
  out += AppText(eTextMeasurementPoints);
  out += "\t";
  for (const std::string& point : points) {
    out += point;
    out += "\t";
  }
  out += "\n";
  for (const auto& day : days) {
    const std::string date = DateText(day.first);
    for (const structLine& line : day.second) {
      out += date;
      out += "\t";
      out += line.quantity;
      // A line ends at the last point that gave it a value, so it can have fewer cells than the
      // header has points.
      for (const std::string& value : line.values) {
        out += "\t";
        out += value;
      }
      out += "\n";
    }
  }
  return lines;
}

int32_t ReportExportText(CRVXDbMea& database, int32_t recordId, const CRVXMeaReport* options,
                         std::string& out, int32_t* lines, int32_t* walkResult) {
  if (lines) *lines = 0;
  if (!options || database.RecordReadFound(recordId, eSelectRecordId) < 1 ||
      database.location.recordId != recordId || (database.location.flags & kRecordFlagRemoved)) {
    return eExportTextNoNode;
  }
  // Copied because the walk moves database.location on to other records.
  const CRecordLocation node = database.location;
  CExportScan scan(options, out);
  // The walk begins in the node's own chain, below the node, so a chosen machine has to be opened
  // here.
  if (node.dataKind == eDataLocation && (node.appBits & kMachineBit)) {
    CRVXDbMea::LocationStruct machine;
    if (database.LocationRead(machine) < 1) return eExportTextLocationRead;
    scan.MachineOpen(machine.name.text ? machine.name.text : "", -1);
  }
  const int32_t walked = database.TreeScan(node.ownChainId, -1, &scan, 0);
  // The lines merged before a failure are still exported.
  scan.MachineClose();
  // Set before the failure checks, so the caller also learns the count of a partial export.
  if (lines) *lines = scan.lines;
  if (scan.failed) return scan.failed;
  if (walked < 0) {
    if (walkResult) *walkResult = walked;
    return eExportTextWalkFailed;
  }
  return eExportTextDone;
}
