// The report file of a database: the report options and the writer of the text report of a location
// subtree.
//
// The report file is the database file name + "." + "Report", lower-cased (DatabaseFileNameDerive,
// backup.h), written anew by every report. One line per record met in a walk of the subtree, fields
// separated by TAB, each line ended by "\n":
//   MACHINE   the names of the locations above the point, outermost first, joined by "/", each
//             followed by ":" and its signature when that is not blank; when the subtree begins at the
//             machine, the machine whose chain is walked. Written before the first measurement type of
//             another machine.
//   POINT     the point's name (":" and its signature when not blank); before the first measurement
//             type of another point.
//   MEATYPE   the type's name, then for each value kind v = 0..4 ("RMS", "P-K", "P-P", "AVR", "VAL")
//             three fields: its alert limits 0, 1 and 2 as "%f"; a field is empty when v is not
//             selected for the type or the type has no such limit.
//   MEAVALUE  for each value kind v = 0..4 four fields: the value kind's name, the parameter name, its
//             unit and the value as text with the parameter's decimals; all four empty when v is not
//             selected or the measurement does not carry it.
// A measurement is written only when its display-flag byte (addressed by its entry index in the
// series, measseries.h) has bit 1 (a missing byte counts as 3) and, with the filter "From selected
// date" set, only when it is dated on or after its type's defined date.
//
// Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>
#include <memory>

#include "domain/database/measdb.h"
#include "foundation/base/buffer.h"
#include "foundation/base/datetime.h"
#include "foundation/base/file.h"
#include "foundation/base/str.h"

// --- Report options ---

// Bits of the filters.
constexpr uint32_t kReportFilterNonEmpty = 0;
constexpr uint32_t kReportFilterWarnings = 1;
constexpr uint32_t kReportFilterAlarms = 2;
constexpr uint32_t kReportFilterFromDate = 3;  // "From selected date": dates before the defined date out
constexpr uint32_t kReportValueBits = 90;      // 5 value kinds of each of the 18 type codes
constexpr int32_t kReportPathSize = 1024;

// What the user chooses for a report (kept by the report screens for the whole run) and what the writer
// stores in it about the report last written.
struct CRVXMeaReport {
  int32_t reportedChain = -1;      // the chain whose subtree was written last
  CStr pathText{kReportPathSize};  // the location path of the reported node
  CDate date;                      // when the report was written
  CTime time;
  CDate fromDate;  // the export range (zero: open)
  CDate toDate;
  structRecordKey nodeKey;  // the node selected when the report dialog opened
  CRecordLocation nodeLocation;
  CBitSet values{kReportValueBits, 4};  // bit 5 t + v: value kind v of type code t is wanted
  CBitSet filters{4, 1};                // kReportFilter bits; "From selected date" set at first

  CRVXMeaReport() { filters.BitSet(kReportFilterFromDate); }
  CRVXMeaReport(const CRVXMeaReport&) = delete;
  CRVXMeaReport& operator=(const CRVXMeaReport&) = delete;
};

// 1 when value kind v of type code t is selected, 0 when not, -1 when bit 5 t + v lies outside the set
// (or the set has no words, or an argument is negative).
int32_t ReportValueSelected(int32_t t, int32_t v, const CRVXMeaReport* options);
// The value kinds of V/D (type 3) follow velocity and displacement: bit 15 := bit 5 (velocity RMS),
// 16 := 10 (displacement RMS), 17 := 12 (displacement P-P), each only when the set reaches both bits.
void ReportValueBitsVDFollow(CRVXMeaReport& options);

// The value kinds offered for a type code, a mask over v: codes 0 to 3 (acceleration, velocity,
// displacement, V/D) 7 (RMS, P-K, P-P); 5 and 13 (temperature, kurtosis) 16 (VAL); 11 and 12 (envelope,
// impact pulses) 10 (P-K, AVR); every other code 0.
int32_t ReportValueMask(int32_t typeCode);
// Inverts bit 5 t + v of the value selection: its previous state (0 or 1); -1 outside the set.
int32_t ReportValueToggle(int32_t t, int32_t v, CRVXMeaReport* options);
// Appends the captions of the set filters in bit order joined by "," ("Non-empty", "Warnings",
// "Alarms", "From selected date"), or "All measurements" when none is set.
void ReportFiltersText(const CRVXMeaReport* options, CStr& text);
// Appends the names of the selected value kinds of type t, v = 0..4, joined by " , ", or "Inactive"
// when none is; nothing for t >= 18 (or t < 0).
void ReportValuesText(int32_t t, const CRVXMeaReport* options, CStr& text);
// Appends the date as year-month-day with "-"; the zero date when its month is above 12 or its day
// above 31.
void ReportDateAppend(const CDate& date, CStr& text);
// Appends the export range: the "from" date, "..." and the "to" date.
void ReportDateRangeText(const CRVXMeaReport* options, CStr& text);
// Reads a typed export range (at most 31 characters) into the options. Without "..." or with "..." at
// the very start both dates become zero (open). Otherwise one date reader parses the part before "..."
// and then the part behind it, the first result becoming the "from" date and the second the "to" date:
// a part that is not a date leaves the reader as it was, so a bad first part gives the zero date and a
// bad or empty second part repeats the first date. 1 two dates read; 0 a part was no date (the dates
// are set as said); -1 no options.
int32_t ReportDateRangeParse(CRVXMeaReport* options, const char* text);

// --- The writer ---

// Results of ReportWrite.
enum enumReportWrite : int32_t {
  eReportWritten = 1,
  eReportBadArguments = 0,
  eReportNoCache = -1,      // no room for the kind cache
  eReportNoPath = -2,       // the path of the chain cannot be made
  eReportNoFile = -3,       // the report file cannot be created
  eReportCountFailed = -4,  // the counting walk failed
  eReportTooShallow = -5,   // the subtree is less than 2 levels deep (without measurements)
  eReportTooDeep = -6,      // more than 100 levels
  eReportWriteFailed = -7,  // the writing walk failed, or a line could not be written
};
constexpr int32_t kReportDepthMin = 2;
constexpr int32_t kReportDepthMax = 100;

// The state of one report: the file, the walked subtree's levels and the type being written. It is the
// caller object of the database's tree walk (job 1).
class CRVXMeaReportWriter : public CRVXDbMea::CVisitRequest {
 public:
  CFile file;
  CRVXDbMea* database = nullptr;
  const CRVXMeaReport* options = nullptr;  // not owned
  CStr path;                               // the path of the walked chain
  int32_t depth = 0;                       // levels of the subtree without measurements (the counting walk)
  int32_t lastMachine = -1;                // record ids of the machine and the point written last
  int32_t lastPoint = -1;
  int32_t counting = 0;  // 1 during the counting walk
  int32_t failed = 0;    // the writing walk met a record it could not write
  // One entry per level: entry 0 the location that owns the walked chain (when it is one), entry
  // k + 1 the location current at walk depth k.
  std::unique_ptr<CRVXDbMea::LocationStruct[]> levels;
  std::unique_ptr<CRecordLocation[]> levelLocations;
  CRVXDbMea::PointStruct type;   // the measurement type being written
  CRecordLocation typeLocation;  // its header (record id -1 before the first type)
  int32_t typeMeasurements = 0;  // its measurements given an entry so far
  CRVXDbMea::MeasurementStruct measurement;
  CStr line;

  explicit CRVXMeaReportWriter(const CRVXMeaReport* options);
  int32_t Visit(CRVXDbMea& database, CRecord::structTreeScan* scan) override;

 private:
  int32_t TypeWrite(CRVXDbMea& db, int32_t depth);
  int32_t MeasurementWrite(CRVXDbMea& db);
  // Appends "\t", the name and, when the signature is not blank, ":" and the signature.
  void NameAppend(const CRVXDbMea::LocationStruct& location, bool tab);
  int32_t LineEnd();
};

// Writes the report of the subtree below chainId (with recordFilter 0 or more: of that record of the
// chain only) into the database's report file: the kind cache of the database is made when missing,
// the path of the chain goes into the writer, the report file is created, a counting walk finds the
// depth (kReportDepthMin .. kReportDepthMax), then the writing walk writes the lines. The file is
// closed on every path. An enumReportWrite result.
[[nodiscard]] int32_t ReportWrite(CRVXMeaReportWriter& writer, CRVXDbMea& database, int32_t chainId,
                                  int32_t recordFilter);

// Results of ReportExport.
enum enumReportExport : int32_t {
  eExportDone = 1,
  eExportNotFound = 0,      // no record with that id (or no options, or the database is not open)
  eExportFailed = -2,       // the report failed
  eExportTooShallow = -3,   // the subtree is too shallow
  eExportRetryFailed = -4,  // the report from the record's own chain failed
  eExportRemoved = -6,      // the record is removed
};

// Writes the report file of the subtree below the record: the V/D value bits follow velocity and
// displacement, the record is read by its id, the options receive the reported chain, the record's
// location path and the present date and time, then ReportWrite for the record's own chain. When that
// subtree is one level deep (a point: its measurement types), the report is written again from the
// chain the record stands in, restricted to the record. An enumReportExport result.
[[nodiscard]] int32_t ReportExport(CRVXDbMea& database, int32_t recordId, CRVXMeaReport* options);
