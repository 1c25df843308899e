// The reader of the report file (reportfile.h gives its lines): the machines of a report, the n-th of
// them, and its rows, one row being one value kind of one measurement type of a point of the machine,
// with its first, last-but-one and last values and the type's three levels of that kind.
//
// Lines are read with a 1,024-byte buffer (longer lines are cut); the first field (up to the first TAB)
// must equal one of "MACHINE", "POINT", "MEATYPE", "MEAVALUE" exactly, any other line is passed over. A
// "MEATYPE" line needs 16 TABs, a "MEAVALUE" line 20; a field is only ever read inside the line's own
// buffer. A machine section runs from its "MACHINE" line to the next one; a "MEATYPE" line opens a group
// that the following "MEAVALUE" lines belong to, closed by the next keyed line or the end of the file.
//
// A value kind of a type is present when at least one of its three level fields is not empty. Its
// first value, parameter name and unit come from the first measurement whose field of that kind is not
// empty. A kind makes a row when
//   - with "Warnings" or "Alarms" set: "Alarms" set and one of its measurements reached the alarm level,
//     or "Warnings" set and one reached the warning or the alarm level (what is worse than a warning is
//     listed with the warnings);
//   - with neither: it is present.
// A value reaches a level when level <= value; a level of magnitude below 1e-300 is never reached. With
// "Non-empty" set a type without measurements makes no rows and machines without rows are not counted.
//
// No file stays open between calls: every call opens the report file, reads and closes it. Results are
// int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/dataroot/dataroot.h"
#include "domain/files/reportfile.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"

constexpr int32_t kReportLineSize = 1024;
constexpr int32_t kReportKinds = 5;

// One row of a machine's report. The texts are at most one line long.
struct structReportRow {
  double first = 0.0, previous = 0.0, last = 0.0;  // the value kind's first, last-but-one, last values
  double alarm = 0.0, warning = 0.0, third = 0.0;  // its levels (0 when absent)
  std::string machine, point, type, parameter, unit;

  // Zeroes the numbers and empties the texts.
  void RowClear() { *this = structReportRow(); }
};

// Results of ReportRead besides the row count.
enum enumReportRead : int32_t {
  eReportReadNotOpen = -1,     // the file is not open (also: the wanted machine was not found)
  eReportReadLineFailed = -2,  // a line could not be read
  eReportReadTypeShort = -3,   // a "MEATYPE" line with fewer than 16 TABs
  eReportReadValueShort = -4,  // a "MEAVALUE" line with fewer than 20 TABs
};

// The rows of one machine kept in memory from one machine read to the next (the report window reads
// the file once per machine with ReportMachineRead and draws and prints from these rows).
class CReportMachineRows {
 public:
  int32_t machine = -1;   // the machine ordinal the rows belong to; -1 none
  uint16_t database = 0;  // the database index they were read from
  uint32_t filters = 0;   // the filters "Non-empty", "Warnings", "Alarms" (bits 0 to 2) they were read with
  std::string machineText;
  std::vector<structReportRow> rows;
  // Where the machine sections met so far begin in the file (by ordinal from 0), so that a later
  // machine read starts at its section instead of the file's start; kept for the report of that
  // database written at date and time, of that length. indexFrom: the ordinal of the section a read
  // starts at (set by ReportMachineRead; -1 records nothing).
  std::vector<int32_t> starts;
  int32_t fileLength = -1;
  CDate date;
  CTime time;
  int32_t indexFrom = -1;

  // Forgets the rows (the section starts stay).
  void Clear() {
    machine = -1;
    machineText.clear();
    rows.clear();
  }
  // Row r of the kept machine; null outside.
  const structReportRow* RowGet(int32_t r) const {
    return r >= 0 && r < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(r)] : nullptr;
  }
};

// Opens the report file of the database at that index of the root's list for reading: 0 when no
// database stands there, else the CFile::FileOpen result (negative when the name cannot be made).
[[nodiscard]] int32_t ReportFileOpen(CRVXMain& root, uint16_t database, CFile& file);

// Reads from the file's current position the machine section with that ordinal (counting "MACHINE"
// lines from the position, from 0). The machine text (the rest of its line) goes into machineText
// (may be null). With row >= 0 out (may be null) is cleared and receives that row (from 0) of the
// section with the machine text; all (may be null) receives every row of the section. Reading stops
// at the wanted row, or at the next "MACHINE" line, which the file is moved back to (so that a further
// read starts there). The rows counted in the section (the wanted row's number + 1 when it was found;
// -1 when the machine was not found); an enumReportRead code.
[[nodiscard]] int32_t ReportRead(const CRVXMeaReport* options, CFile& file, int32_t machine,
                                 CStr* machineText, int32_t row, structReportRow* out,
                                 CReportMachineRows* all = nullptr);

// Results of ReportMachineFind besides a count.
enum enumReportMachineFind : int32_t {
  eReportFindNoFile = -1,      // the report file cannot be opened
  eReportFindNone = -2,        // "Non-empty": no further machine with rows, or a read failed
  eReportFindLineFailed = -4,  // without "Non-empty": a line could not be read
};
// The machines of the report of that database. With "Non-empty" set only machines with rows count:
// without an index (null or *index -1) the number of them; with *index = n the n-th of them (from 0):
// *index becomes its ordinal among all machine sections and the result is its row count (0 is no
// result here: such a machine has rows). Without "Non-empty": the number of "MACHINE" lines, or with
// *index = n, n + 1 when the n-th exists (0 when not; *index stays n). Else an enumReportMachineFind.
int32_t ReportMachineFind(CRVXMain& root, const CRVXMeaReport* options, uint16_t database, int32_t* index);

// Reads the machine section with that ordinal of the report of the options' database
// (options->nodeKey.database): its text into machineText (may be null) and, when rows is given, every
// row into rows (kept there with the machine's ordinal and database); rows also keeps where the sections
// it passed begin, so that reading machine after machine with the same rows reads each section once.
// The section's row count; -1 no
// such machine; -2 the file cannot be opened; -3, -4 a malformed line.
[[nodiscard]] int32_t ReportMachineRead(CRVXMain& root, const CRVXMeaReport* options, int32_t machine,
                                        CStr* machineText, CReportMachineRows* rows = nullptr);

// Row row of the machine section with that ordinal into out (cleared first; stays cleared when there is
// no such row). When rows holds that machine of the options' database, read with the options' present
// filters, the row comes from it and the file is not read (a new report needs a new ReportMachineRead).
// The wanted row's number + 1 (the machine's row count when there is no such row); -1 the file cannot
// be opened or the machine is not there; -3, -4 a malformed line.
[[nodiscard]] int32_t ReportRowRead(CRVXMain& root, const CRVXMeaReport* options, int32_t machine,
                                    int32_t row, structReportRow* out,
                                    const CReportMachineRows* rows = nullptr);

// Appends "Date", " : ", the report's date as year-month-day with "-" (the zero date when its month is
// above 12 or its day above 31), " " and the report's time with ":".
void ReportDateTextAppend(const CRVXMeaReport* options, CStr& text);
