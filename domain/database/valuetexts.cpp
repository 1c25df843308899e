/*
 * Turns stored codes and numbers into the texts shown for them. A code is first checked against
 * the length of its list and then added to the index of the list's first entry; values held as
 * double are cut to a code beforehand. Results leave in three ways: as a pointer into the text
 * table, in the caller's CStr, or in a static buffer. The two filter band functions may enlarge
 * the caller's CStr, while the coasting and timing functions write only into a buffer that already
 * exists and so test for one first.
 */
#include "domain/database/valuetexts.h"

#include <cfloat>
#include <cmath>

#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/texts/texttable.h"

namespace {

// Counts of the text lists (each begins at its eText...First).
constexpr int32_t kFFTWindowCount = 2;
constexpr int32_t kFFTAveragingCount = 7;
constexpr int32_t kQuantityCount = 3;
constexpr int32_t kLoggingTimeCount = 9;
constexpr int32_t kTriggeringCount = 5;
constexpr int32_t kAveragesCount = 2;  // from eTextAveragesOff: OFF, ON
constexpr int32_t kInputCount = 3;

constexpr int32_t kPretriggerTextSize = 64;

// The text first + code for a code in 0..count - 1, else "" (the current text set either way).
const char* ListText(int32_t first, int32_t count, int32_t code) {
  // The range test comes before the addition, so an extreme code cannot overflow first + code or
  // reach an entry of a neighbouring list. With count 2, code 1 gives first + 1 and code 2 gives
  // -1.
  return CLocalityRVX::TextGetUnchecked(code >= 0 && code < count ? first + code : -1);
}

// The code of a value cut to a whole number when it is one of 0..count - 1, else -1.
int32_t CodeFromValue(double value, int32_t count) {
  // Cutting goes towards zero, so 1.9 gives code 1 and -0.5 gives code 0.
  const double cut = std::trunc(value);
  for (int32_t code = 0; code < count; ++code) {
    // Comparing as double avoids converting a huge value to int32_t, which would be undefined; NaN
    // equals no code and ends at -1.
    if (cut == code) return code;
  }
  return -1;
}

// Writes a whole number into text's buffer, digit groups separated by blanks.
void WholeNumberWrite(CStr& text, double value) {
  text.NumberFormat(value, 0, 0, nullptr);
}

}  // namespace

int32_t FilterBandText(int32_t code, CStr& text) {
  text.TextSet(ListText(eTextFilterBandFirst, kFilterBandCount, code));
  // Repeats the test made in ListText, because the text alone does not report whether the code was
  // known.
  return code >= 0 && code < kFilterBandCount ? 1 : 0;
}

int32_t BearingFilterBandText(int32_t code, CStr& text) {
  text.TextSet(ListText(eTextBearingFilterFirst, kBearingFilterBandCount, code));
  return code >= 0 && code < kBearingFilterBandCount ? 1 : 0;
}

const char* MeasuredQuantityText(int32_t code) {
  // This list starts with displacement, whereas the eTextQuantityFirst list used by the parameter
  // rows starts with acceleration, so the same code names different quantities in the two.
  return ListText(eTextPhaseQuantityFirst, kQuantityCount, code);
}

const char* CoastingKindText(double first, double last) {
  // Equal values and a NaN difference both fail the comparison and count as the end of coasting.
  return CLocalityRVX::TextGetUnchecked(last - first >= kValueTolerance ? eTextCoastingBegin
                                                                        : eTextCoastingEnd);
}

const char* CoastingParamText(int32_t row, double value, CStr& text) {
  // Leaving before the switch also keeps the current text as it was, since no name is fetched.
  if (text.text == nullptr) return "";
  switch (row) {
    case 0:
      text.TextCopy(ListText(eTextQuantityFirst, kQuantityCount, CodeFromValue(value, kQuantityCount)));
      break;
    case 1:
    case 5: {
      // Taken as a byte: the cut value modulo 256 in 0..255; a value that is not a number counts as 0.
      double byte = std::isfinite(value) ? std::fmod(std::trunc(value), 256.0) : 0.0;
      // fmod keeps the sign of its first argument: -1 stays -1 and becomes 255 here, while 300 has
      // already become 44.
      if (byte < 0) byte += 256.0;
      WholeNumberWrite(text, byte);
      break;
    }
    case 2:
    case 3:
    case 4: {
      // Single precision; beyond its range the value becomes an infinity, as the conversion gives it.
      const double single = std::fabs(value) > FLT_MAX ? (value > 0 ? INFINITY : -INFINITY)
                                                       : static_cast<double>(static_cast<float>(value));
      // A float has 24 significant bits, so 16777217 is written as 16 777 216.
      WholeNumberWrite(text, single);
      break;
    }
    case 6: {
      const int32_t code = CodeFromValue(value, kInputCount);
      // Without this test a code of -1 would fetch "" and wipe the text, as happens in row 0.
      if (code >= 0) text.TextCopy(ListText(eTextInputsFirst, kInputCount, code));
      break;
    }
    default:
      return "";
  }
  return text.text;
}

const char* FFTWindowText(uint8_t code) {
  return ListText(eTextFFTWindowFirst, kFFTWindowCount, code);
}

const char* FFTAveragingText(uint8_t code) {
  return ListText(eTextFFTAveragingFirst, kFFTAveragingCount, code);
}

int32_t TimingParamRowGet(int32_t param) {
  // No parameter number leads to eTimingRowChannels; a caller has to ask for that row directly.
  // eTimingRowNone may be passed on to TimingParamText, which then empties the text.
  switch (param) {
    case 6:
      return eTimingRowType;
    case 0:
      return eTimingRowLoggingTime;
    case 1:
      return eTimingRowTriggering;
    case 3:
      return eTimingRowPretrigger;
    case 8:
      return eTimingRowAverages;
    case 9:
      return eTimingRowAverageCount;
    case 2:
      return eTimingRowTriggerLevel;
    default:
      return eTimingRowNone;
  }
}

const char* TimingParamText(int32_t row, int32_t value, uint8_t channels, CStr& text) {
  if (text.text == nullptr) return "";
  switch (row) {
    case eTimingRowType:
      text.TextCopy(ListText(eTextQuantityFirst, kQuantityCount, value));
      break;
    case eTimingRowLoggingTime:
      // Both logging-time lists have the same length, so one count guards either start.
      text.TextCopy(
          ListText(channels == 2 ? eTextLoggingTimeTwoChannelsFirst : eTextLoggingTimeOneChannelFirst,
                   kLoggingTimeCount, value));
      break;
    case eTimingRowTriggering:
      text.TextCopy(ListText(eTextTriggeringFirst, kTriggeringCount, value));
      break;
    case eTimingRowAverages:
      text.TextCopy(ListText(eTextAveragesOff, kAveragesCount, value));
      break;
    case eTimingRowPretrigger:
    case eTimingRowAverageCount:
      WholeNumberWrite(text, value);
      break;
    case eTimingRowTriggerLevel:
      WholeNumberWrite(text, value);
      // The number has to be written first, because it replaces the old content and the sign is
      // added behind it.
      text.TextAppendInPlace(" %");
      break;
    case eTimingRowChannels:
      WholeNumberWrite(text, value < 1 ? 1 : value);
      break;
    default:
      // Unlike CoastingParamText, an unknown row clears the buffer here, so no text of an earlier
      // row stays visible.
      text.TextCopy("");
      break;
  }
  return text.text;
}

const char* PretriggerText(int32_t row, double value) {
  static char buffer[kPretriggerTextSize];
  // Another row leaves the static buffer alone, so a text returned earlier survives such a call.
  if (row != eTimingRowTriggerLevel) return "";
  NumberFormat(buffer, kPretriggerTextSize, value, 0, 2, nullptr);
  TextBufferAppend(buffer, " %", -1, kPretriggerTextSize);
  return buffer;
}
