/*
 * Builds the texts shown when one measurement is removed or its properties are viewed, and reads,
 * formats and restores the alert levels of one channel. The text functions clear the caller's
 * string, append to it and hand back its buffer, so a further call on the same string replaces the
 * earlier result. Levels are edited in place in the alert-limit block: the edit object copies the
 * values on opening, and closing it either leaves the block as it stands or writes the copies
 * back.
 */
#include "views/common/mearules.h"

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/measurement.h"
#include "domain/series/measseries.h"
#include "foundation/base/number.h"
#include "foundation/texts/texttable.h"
#include "views/common/rangelists.h"

namespace {

constexpr int32_t kLevelColorKeep = 16;
constexpr int32_t kLevelDecimals = 3;

}  // namespace

// --- Removal ---

const char* MeaRemoveQuestion(CStr& text, int32_t index, const char* comment) {
  text.TextSet("");
  text.TextAppend("\n");
  // The table's text serves as the format, so it needs one integer placeholder; index 4 shows as
  // 5.
  text.FormatAppendGrow(0, AppText(eTextMeaRemoveQuestion), index >= 0 ? index + 1 : 0);
  // The comment goes in as an argument and not as a format, so a percent sign in it prints as
  // typed.
  text.FormatAppendGrow(0, "\n\n%s\n\n%s", AppText(eTextComment), comment ? comment : "");
  return text.text;
}

// --- Properties ---

const char* MeaPropertiesTitle(CStr& text, int32_t index) {
  text.TextSet("");
  text.FormatAppendGrow(0, AppText(eTextMeasurementNumber), index + 1);
  return text.text;
}

const char* MeaCommentEditorTitle(CStr& text, const char* dialogTitle) {
  text.TextSet("");
  if (dialogTitle) text.FormatAppendGrow(0, "%s - ", dialogTitle);
  text.TextAppend(AppText(eTextComment));
  return text.text;
}

const char* MeaCommentFirstLine(CStr& text, const char* comment) {
  const char* c = comment ? comment : "";
  int32_t n = 0;
  while (c[n] && c[n] != '\n') ++n;
  text.TextSet("");
  // The precision stops the copy after n bytes, as the line itself has no terminator: "ab\ncd"
  // gives n = 2 and "ab".
  if (n > 0) text.FormatAppendGrow(0, "%.*s", static_cast<int>(n), c);
  return text.text;
}

const char* MeaDeviceText(CStr& text, const char* deviceName, uint16_t deviceType, uint16_t secondCode) {
  text.TextSet("");
  text.FormatAppendGrow(0, "%s (%i%c)", deviceName ? deviceName : "", static_cast<int>(deviceType),
                        static_cast<char>(secondCode));
  return text.text;
}

const char* MeaDateTimeText(CStr& text, const CDate& date, const CTime& time) {
  // Both text objects are shared globals that this call overwrites, so the result is written into
  // text before another date can replace it.
  g_MeaDateText.date.DateCopy(date);
  g_MeaTimeText.time = time;
  text.TextSet("");
  text.FormatAppendGrow(0, "%s %s", g_MeaDateText.TextGet(), g_MeaTimeText.TextGet());
  return text.text;
}

const char* MeaPropertiesCellText(CStr& text, int32_t row, int32_t column,
                                  const CRVXTreeRecords::MeasurementStruct& m, CRVXMea* kind,
                                  const char* deviceName) {
  static const int32_t titles[eMeaPropRows] = {eTextDevice, eTextMeasurementDateTime,
                                               eTextTransmissionDateTime, eTextComment};
  text.TextSet("");
  if (row < 0 || row >= eMeaPropRows) return text.text;
  if (column == 0) {
    text.TextAppend(AppText(titles[row]));
    return text.text;
  }
  if (column != 1) return text.text;
  CDate date;
  CTime time;
  switch (row) {
    case eMeaPropDevice:
      return MeaDeviceText(text, deviceName, m.deviceType, m.deviceKind);
    case eMeaPropMeasured:
      MeaDateTimeGet(kind, &date, &time);
      return MeaDateTimeText(text, date, time);
    case eMeaPropSent:
      m.DateCheck(&date);
      m.TimeCheck(&time);
      return MeaDateTimeText(text, date, time);
    default:
      return MeaCommentFirstLine(text, m.comment.text);
  }
}

// --- Levels ---

int32_t MeaLevelRowCount(int32_t typeCode, int32_t channel) {
  return (typeCode == kMeaTypePhase && (channel & 1)) ? 3 : 2;
}

const char* MeaLevelRowTitle(CStr& text, int32_t row, const char* paramName) {
  static const int32_t names[3] = {eTextAlarm, eTextWarning, eTextCentre};
  text.TextSet("");
  if (row < 0 || row > eMeaLevelCentre) return text.text;
  text.FormatAppendGrow(0, "%s %s", AppText(names[row]), paramName ? paramName : "");
  return text.text;
}

void MeaLevelRowColors(int32_t row, int32_t* text, int32_t* background) {
  int32_t t = kLevelColorKeep, b = kLevelColorKeep;
  // The comma operator puts both assignments under the one if; the centre row keeps 16 for both.
  if (row == eMeaLevelAlarm) t = 0, b = 4;
  if (row == eMeaLevelWarning) t = 0, b = 6;
  if (text) *text = t;
  if (background) *background = b;
}

double* MeaLevelGet(uint8_t* block, int32_t typeCode, int32_t channel, int32_t row) {
  if (row < 0 || row > eMeaLevelCentre) return nullptr;
  return AlertLimitGet(block, typeCode, channel, row);
}

const char* MeaLevelText(CStr& text, const double* level) {
  text.TextSet("");
  if (!level) return text.text;
  char buffer[512];  // the widest double with its groups and decimals
  text.TextAppend(NumberFormat(buffer, static_cast<int32_t>(sizeof buffer), *level, 0, kLevelDecimals, " "));
  return text.text;
}

int32_t MeaLevelParse(const char* typed, double* level, const char** reason) {
  if (reason) *reason = "";
  if (!level) return eMeaLevelNone;
  // Reading into a local first leaves *level untouched when the text is refused.
  double value = 0.0;
  const int32_t r = TextToNumberStrict(typed, &value);
  if (r == eNumberRead) {
    *level = value;
    return eMeaLevelRead;
  }
  if (r == eNumberEmpty) {
    *level = 0.0;
    return eMeaLevelCleared;
  }
  if (reason) {
    if (r == eNumberTooLong) {
      *reason = "The value is too long; the level is kept.";
    } else if (r == eNumberOutOfRange) {
      *reason = "The value is too large; the level is kept.";
    } else {
      *reason = "The value is not a number; the level is kept.";
    }
  }
  return eMeaLevelRefused;
}

int32_t CMeaLevelEdit::Open(uint8_t* levels, int32_t typeCode, int32_t levelChannel) {
  // Closed first, so an Open that finds no levels leaves nothing of an earlier edit for End to
  // restore.
  block = nullptr;
  int32_t n = 0;
  for (int32_t row = 0; row <= eMeaLevelCentre; ++row) {
    const double* at = MeaLevelGet(levels, typeCode, levelChannel, row);
    held[row] = at != nullptr;
    opening[row] = at ? *at : 0.0;
    if (at) ++n;
  }
  if (n == 0) return 0;
  block = levels;
  code = typeCode;
  channel = levelChannel;
  return n;
}

int32_t CMeaLevelEdit::Save() {
  if (!block) return 0;
  // The new values already stand in the block, so forgetting its address is enough; a later End
  // returns 0 and changes nothing.
  block = nullptr;
  return 1;
}

int32_t CMeaLevelEdit::End() {
  if (!block) return 0;
  int32_t n = 0;
  for (int32_t row = 0; row <= eMeaLevelCentre; ++row) {
    // Addresses are worked out again from block, code and channel, so the block must still be
    // valid here. An alarm of 5.0 changed to 7.5 goes back to 5.0; rows not held are skipped.
    double* at = held[row] ? MeaLevelGet(block, code, channel, row) : nullptr;
    if (at) *at = opening[row], ++n;
  }
  block = nullptr;
  return n;
}

int32_t MeaLevelChannel(int32_t index, const CMeasurements& series) {
  return index >= 0 ? index : series.ChannelSelectionGet(0);
}

const char* MeaLevelParamName(CRVXMea* kind, int32_t channel) {
  if (!kind || channel < 0) return "";
  // The channel counts among the alert parameters and not among all of the kind's parameters, so p
  // can differ from it.
  const int32_t p = kind->ParamIndexByFlags(channel, kParamAlert);
  return p >= 0 ? kind->ParamNameGet(p) : "";
}
