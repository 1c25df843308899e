// Texts of stored parameter codes: the filter bands, measured quantities, coasting, spectrum window and
// averaging, timing and pretrigger values shown for a measurement type or a measurement. The names come
// from the application texts (foundation/texts/texttable.h); every name fetched from there is also made the
// current text (g_pTextCurrent). Returned names point into the table: static, never freed.
#pragma once

#include <cstdint>

#include "foundation/base/str.h"

// --- Filter bands and quantities ---

// Band-pass filter codes 0..9: "2Hz - 1kHz", "10Hz - 1kHz", "10Hz - 5kHz", "2Hz - 5kHz",
// "10Hz - 20kHz", "100Hz - 1kHz", "1kHz - 10kHz", "1Hz - 1kHz", "1Hz - 5kHz", "10Hz - 10kHz".
constexpr int32_t kFilterBandCount = 10;
// Sets text to the name of the filter code (growing the text when needed): 1. Another code sets "" and
// gives 0.
int32_t FilterBandText(int32_t code, CStr& text);

// Bearing filter codes 0..7: "5Hz - 100Hz", "50Hz - 1kHz", "500Hz - 10kHz", "5kHz - 30kHz",
// "10kHz - 30kHz", "5kHz - 10kHz", "10kHz - 20kHz", "15kHz - 30kHz".
constexpr int32_t kBearingFilterBandCount = 8;
// As FilterBandText for the bearing filter codes.
int32_t BearingFilterBandText(int32_t code, CStr& text);

// Measured-quantity codes 0..2 of the phase input: "Displacement", "Velocity", "Acceleration"; "" for
// another code.
const char* MeasuredQuantityText(int32_t code);

// --- Coasting ---

// "Coasting begin" when last exceeds first by at least 1e-300 (a run-up), else "Coasting end".
const char* CoastingKindText(double first, double last);

// The text of a coasting parameter row, written into text's existing buffer (cut at size - 1, never
// grown); returns text's buffer:
//   row 0: the quantity whose code is the value cut to a whole number: 0 "Acceleration", 1 "Velocity",
//          2 "Displacement"; another code empties the text;
//   rows 1 and 5: the value cut to a whole number, taken modulo 256 (0..255), as a whole number;
//   rows 2 to 4: the value in single precision, as a whole number (digit groups separated by blanks);
//   row 6: the inputs by the code cut from the value: 0 "Input A", 1 "Input B", 2 "Inputs A & B";
//          another code leaves the text as it was.
// Another row, or a text without a buffer: "" is returned and the text is not changed.
const char* CoastingParamText(int32_t row, double value, CStr& text);

// --- Spectrum ---

// Window codes 0 "Rectangular", 1 "Hanning"; "" for another code.
const char* FFTWindowText(uint8_t code);
// Averaging codes 0 "RMS", 1 "OFF", 2 "P-K", 3 "abs average", 4 "square filter", 5 "abs filter",
// 6 "max"; "" for another code.
const char* FFTAveragingText(uint8_t code);

// --- Timing ---

// Text rows of the timing parameters (the rows of the timing parameter editor).
enum enumTimingRow : int32_t {
  eTimingRowType = 0,          // measured quantity: 0 "Acceleration", 1 "Velocity", 2 "Displacement"
  eTimingRowLoggingTime = 1,   // logging-time code 0..8, by the channel count
  eTimingRowTriggering = 2,    // 0 "LOC.", 1 "EXT.", 2 "INT.", 3 "INT.A", 4 "INT.B"
  eTimingRowPretrigger = 3,    // a whole number (percent)
  eTimingRowAverages = 4,      // 0 "OFF", 1 "ON"
  eTimingRowAverageCount = 5,  // a whole number
  eTimingRowTriggerLevel = 6,  // a number followed by " %"
  eTimingRowChannels = 7,      // a whole number, below 1 shown as 1
  eTimingRowNone = 8,          // no text
};

// The text row of a timing record's parameter number: 6 -> 0, 0 -> 1, 1 -> 2, 3 -> 3, 8 -> 4, 9 -> 5,
// 2 -> 6; any other (10 and 11 among them) -> eTimingRowNone.
int32_t TimingParamRowGet(int32_t param);

// The text of a timing value for a text row, written into text's existing buffer (cut at size - 1, never
// grown); returns text's buffer ("" without a buffer). The logging times: with 2 channels code 0 "8 s",
// 1 "4 s", 2 "2 s", 3 "1 s", 4 "500 ms", 5 "250 ms", 6 "125 ms", 7 "62.5 ms", 8 "31.25 ms"; with any
// other channel count code 0 "16 s" up to code 8 "62.5 ms". A code without a name, and a row outside
// 0..7, empty the text.
const char* TimingParamText(int32_t row, int32_t value, uint8_t channels, CStr& text);

// For text row 6 (the trigger level) the value with 2 decimals followed by " %"; "" for another row.
// The text lies in one static buffer, valid until the next call.
const char* PretriggerText(int32_t row, double value);
