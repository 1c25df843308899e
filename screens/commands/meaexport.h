// The export of measurements from the program's windows (the results table's toolbar and the
// measurement tree's toolbar on a measurement type): the save dialog for the file, the export of the
// domain (domain/export/measexport.h) with the application's progress dialog once it has run for half a
// second (its Cancel stops the export and leaves the target as it was), and the message of a failure.
//
// The chosen name decides the format: a name ending ".csv" gives CSV, any other dataset 58; a name
// without an extension gets ".uff".
//
// Results are int32_t: above 0 the measurements written, 0 nothing done (the dialog cancelled, the
// export cancelled, no measurement), negative as MeasurementsExport.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

class CMeasurements;
class CUIBenchApp;

// The milliseconds an export runs before the progress dialog shows (the tests set it to 0).
extern int32_t g_MeaExportProgressDelayMs;

// The format of a chosen name: eExportFormatCSV for a name ending ".csv" (letters in any case), else
// eExportFormatUFF58; a name without an extension gets ".uff" appended.
int32_t MeaExportFormatOf(CStr& name);

// Asks for the file in the save dialog (proposing the last name, kept in the application's export
// name) and exports the series' entries (null: every valid measurement of the type). The result as
// above; a failure and an empty series are told in the information dialog.
[[nodiscard]] int32_t MeaExportRun(CUIBenchApp* app, CMeasurements& series, const int32_t* entries,
                                   int32_t count);

// The measurement type selected in the measurement tree exported as MeaExportRun does with all its
// measurements (a series of its own is loaded). The result as above; 0 when no type is selected.
int32_t MeaExportSelectedType(CUIBenchApp* app);
