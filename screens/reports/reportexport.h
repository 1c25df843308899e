// The clipboard export of a report: one tab-separated table per machine below a node, dates down and
// measurement points across, built straight from the database records.
//
// Per exported machine, in walk order, with no separator between machines:
//   line 1   the machine name;
//   line 2   "Date" TAB "Measurement points" TAB, then each point name and a TAB, in walk order;
//   data     ascending dates; within a date one line per quantity in the order first met: the date
//            (year-month-day with "-"), TAB, the quantity ("type parameter [unit]"), TAB, then one field
//            per point in header order (empty where the point has no value that day; trailing empty
//            fields left out). Values have 4 decimals and a blank between digit groups.
// Every line ends with "\n". A machine without data lines adds nothing, not even its name.
//
// Only value kinds selected in the report options are exported, only measurements dated within the
// export range (both ends included; a zero date leaves that side open). Of two measurements of one point,
// quantity and day the first one merged stays.
//
// Each machine keeps its lines by date in an ordered index, so that merging a value costs the log of the
// machine's dates and the length of one day's lines, never a scan of the whole table. Platform-free.
// Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "domain/database/measdb.h"
#include "domain/files/reportfile.h"
#include "foundation/base/datetime.h"

// Results of CReportExportTable::ColumnFind.
enum enumExportColumn : int32_t {
  eColumnNoMap = -1,
  eColumnBeyondMap = -2,
  eColumnNotWanted = -3,
  eColumnBadType = -4,  // a type code above 17
};

// Results of CReportExportTable::ValueMerge.
enum enumExportMerge : int32_t {
  eMergePlaced = 1,
  eMergeKept = 2,     // that point had a value of that day and quantity: the first one stays
  eMergeNoPoint = 0,  // no point has been met yet
};

// The table of one machine being exported.
class CReportExportTable {
 public:
  // The column map from the options' value selection (none without options).
  explicit CReportExportTable(const CRVXMeaReport* options);

  // The map index t * 5 + v when that value kind is wanted; an enumExportColumn code otherwise.
  int32_t ColumnFind(int32_t t, int32_t v) const;
  // Starts the table of a machine: forgets the points and lines.
  void MachineStart(const char* name);
  // The next point column.
  void PointAdd(const char* name);
  // Merges a value of the current (last added) point. An enumExportMerge result.
  int32_t ValueMerge(const CDate& date, const char* quantity, const char* value);
  // Appends the table's text to out; nothing without data lines. The data lines appended.
  int32_t TextAppend(std::string& out) const;

 private:
  struct structLine {
    std::string quantity;
    std::vector<std::string> values;  // one per point column up to the last one holding a value
  };
  std::vector<int8_t> wanted;  // 90 entries: 1 wanted
  std::string machine;
  std::vector<std::string> points;
  std::map<uint32_t, std::vector<structLine>> days;  // by year * 10000 + month * 100 + day
  int32_t lines = 0;
};

// Results of ReportExportText.
enum enumExportText : int32_t {
  eExportTextDone = 1,           // the walk ended (the data lines are in lines)
  eExportTextNoNode = -1,        // the node's record cannot be read or is removed
  eExportTextLocationRead = -4,  // a location record cannot be read: the walk stopped
  eExportTextWalkFailed = -5,    // the walk over the database failed (the lines merged so far stay)
};

// The export text of the subtree of the record (a machine: that machine; a group or the database's top:
// every machine below it in file order; a point or a measurement type: none) appended to out, with the
// number of data lines in *lines (may be null). The kind cache of the walk is its own. An enumExportText
// result; *walkResult (may be null) receives the database walk's own result on eExportTextWalkFailed.
int32_t ReportExportText(CRVXDbMea& database, int32_t recordId, const CRVXMeaReport* options,
                         std::string& out, int32_t* lines, int32_t* walkResult = nullptr);
