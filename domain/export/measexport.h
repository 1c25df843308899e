// Export of a measurement type's measurements to files that other programs read: the universal file
// format's dataset 58 in its ASCII form, and CSV.
//
// The measurements are read through the measurement series (measseries.h) of the type and decoded by
// the kind objects the views use, each export with a kind cache of its own, so that the series' current
// measurement and the kind objects the views hold (with the line lists they lent) stay as they are.
//
// Dataset 58: one dataset per channel of each spectrum (function type 12, the frequency in Hz, evenly
// spaced), per channel of each time signal (function type 1, the time in s, evenly spaced), per input,
// harmonic (1X and the N-th) and component (amplitude, phase) of each coasting run against its speed in
// rpm, per input and value of each long-time recording against its time in s (function type 1), and for
// a scalar type one dataset per value column against the seconds from the first measurement written.
// Records of 80 columns at most with the format's field widths: ID line 1 the path
// "group/machine/point/type", 2 what the dataset holds, 3 the measurement's date and time
// ("DD-MMM-YY HH:MM:SS"), 4 the measurement's number in the series, 5 the first line of its comment;
// ordinates in double precision (ordinate data type 4). Names and comments are written in UTF-8.
//
// CSV (RFC 4180): comma separated, fields with a comma, a quote or a line end quoted (quotes doubled),
// CRLF line ends, UTF-8, a header row, numbers with '.' whatever the locale. A scalar type: one row per
// measurement with its date, its time, every value column of the results table (the value as the table
// shows it, digit groups left out) and its comment; a spectrum, time signal, coasting run or recording:
// one row per abscissa value of each measurement, with the measurement's date and time, the abscissa
// and one column per channel (input and value).
//
// The file is written beside its target (the name with "~" appended) and replaces it only when it is
// complete, so a failure or a cancel leaves the target as it was and no half file behind.
//
// Results are int32_t: above 0 the measurements written, 0 nothing to write (no file is made), negative
// the failed step.
#pragma once

#include <cstdint>

#include "domain/database/treerecords.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

class CMeasurements;

enum enumExportFormat : int32_t {
  eExportFormatUFF58 = 1,
  eExportFormatCSV = 2,
};

// Results of MeasurementsExport.
enum enumExportResult : int32_t {
  eExportNothing = 0,      // no measurement to write: no file was made
  eExportNoType = -1,      // the series holds no measurement type, or the format or the name is bad
  eExportCreate = -2,      // the file beside the target could not be created
  eExportWrite = -3,       // a write failed: the target is as it was
  eExportReplace = -4,     // the complete file could not replace the target: the target is as it was
  eExportCancelled = -5,   // the progress asked to stop: the target is as it was
  eExportNoMemory = -6,    // no memory for the work buffers
  eExportUnreadable = -7,  // a measurement could not be read or decoded: the target is as it was
  eExportNotDurable = -8,  // written and in place, but the directory could not be flushed
};

// The progress of an export (not owned by it).
class CExportProgress {
 public:
  virtual ~CExportProgress() = default;
  // done of total measurements are written (called before the first and after each): 0 stops the
  // export, any other answer goes on.
  virtual int32_t ExportStep(int32_t done, int32_t total) = 0;
};

struct structExportRequest {
  int32_t format = eExportFormatCSV;
  const char* fileName = nullptr;
  // The series' entries to write, in the order given; null: every valid entry of the series (dated on
  // or after the type's defined date), in chain order.
  const int32_t* entries = nullptr;
  int32_t entryCount = 0;
  // With fromSet and toSet: only the measurements dated from and to (both days included).
  CDate from, to;
  int32_t fromSet = 0, toSet = 0;
  CExportProgress* progress = nullptr;  // not owned; may be null
};

// Writes the request's measurements of the series' type into the file. The number of measurements
// written; an enumExportResult otherwise.
int32_t MeasurementsExport(CMeasurements& series, const structExportRequest& request);

// The name a measurement type goes by in paths: its own name when not blank, else the name of its type
// code. Replaces the text; returns it.
const char* ExportTypeName(const CRVXTreeRecords::PointStruct& type, CStr& text);
// The path of the series' type, "group/machine/point/type" (every group above the machine), in the
// program's code page. Replaces the text; returns it.
const char* ExportTypePath(CMeasurements& series, CStr& text);

// Appends the text (code page 1250, NUL-terminated; null counts as empty) converted to UTF-8 to out
// (a byte that stands for no character becomes U+FFFD). 1; 0 when out could not grow.
int32_t TextUtf8Append(const char* text, CStr& out);
// A number as text with '.' as decimal point whatever the locale: the shortest of 15 and 17 significant
// digits that reads back as the same double; "NaN", "Inf", "-Inf" for the values that are no numbers.
// Writes into buffer (size bytes, at least 32); returns it.
const char* ExportNumberText(double value, char* buffer, int32_t size);
