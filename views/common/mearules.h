// The texts and rules of the dialogs that change one measurement from its view: the removal question,
// the cells of the properties table, and the rows, texts, typed values and edit state of a channel's
// alarm, warning and centre levels.
//
// The text functions write into the CStr given (growing it) and return its text, valid until the CStr
// changes. Nothing here owns the blocks or records it is given. One thread.
#pragma once

#include <cstdint>

#include "domain/database/treerecords.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

class CMeasurements;
class CRVXMea;

// --- Removal ---

// The question of the removal dialog: "\n", "Delete measurement # N ?" with N = index + 1 (0 for a
// negative index), "\n", "\n", "Comment", "\n", "\n" and the whole comment (a null comment as "").
const char* MeaRemoveQuestion(CStr& text, int32_t index, const char* comment);

// --- Properties ---

// The rows of the properties table (column 0 the title, column 1 the value).
enum enumMeaPropertiesRow : int32_t {
  eMeaPropDevice = 0,
  eMeaPropMeasured = 1,
  eMeaPropSent = 2,
  eMeaPropComment = 3,
  eMeaPropRows = 4,
};

// The title of the dialog: "Measurement # N" with N = index + 1.
const char* MeaPropertiesTitle(CStr& text, int32_t index);
// The title of the comment editor: the dialog's title followed by " - " (nothing of it for a null
// title, as when the table is not inside the dialog), then "Comment".
const char* MeaCommentEditorTitle(CStr& text, const char* dialogTitle);
// The text of the comment up to its first "\n" (all of it without one; "" for null).
const char* MeaCommentFirstLine(CStr& text, const char* comment);
// The device cell: the collector's name, then " (%i%c)" with the device type code and the second code
// written as one character.
const char* MeaDeviceText(CStr& text, const char* deviceName, uint16_t deviceType, uint16_t secondCode);
// A date and a time written through the views' date and time texts: the date, a blank, the time.
const char* MeaDateTimeText(CStr& text, const CDate& date, const CTime& time);
// The text of a cell of the properties table for the held record m: titles in column 0; in column 1
// the device (deviceName is the collector's name for m's device type code), the measurement date and
// time as the kind object reads them from m (zero without a kind), the transmission date and time of
// m's header (zero fields when they do not check), and the comment's first line. "" for another cell.
const char* MeaPropertiesCellText(CStr& text, int32_t row, int32_t column,
                                  const CRVXTreeRecords::MeasurementStruct& m, CRVXMea* kind,
                                  const char* deviceName);

// --- Levels ---

// The rows of the levels table.
enum enumMeaLevelRow : int32_t {
  eMeaLevelAlarm = 0,
  eMeaLevelWarning = 1,
  eMeaLevelCentre = 2,
};

// The rows of the levels table for a channel of the type: 3 for the phase type (7) on an odd channel
// (the centre row), else 2.
int32_t MeaLevelRowCount(int32_t typeCode, int32_t channel);
// The title of a level row: "%s %s" with "Alarm", "Warning" or "Center" and the parameter name (a null
// name as ""); "" for another row.
const char* MeaLevelRowTitle(CStr& text, int32_t row, const char* paramName);
// The colour pair {text, background} of a row's title (palette indices, 16 keep): alarm black on red
// {0, 4}, warning black on yellow {0, 6}, the centre {16, 16}.
void MeaLevelRowColors(int32_t row, int32_t* text, int32_t* background);
// The address of the row's level of the channel in the type's alert-limit block: alarm, warning, or
// the centre (type 7, channels 1 and 3 only); null when the type has no such level or block is null.
double* MeaLevelGet(uint8_t* block, int32_t typeCode, int32_t channel, int32_t row);
// A level as shown and filled into the editor: 3 decimals with a blank between groups of three digits
// (1234.5 is "1 234.500"); "" for a null level.
const char* MeaLevelText(CStr& text, const double* level);

// Results of MeaLevelParse.
enum enumMeaLevelParse : int32_t {
  eMeaLevelRead = 1,      // the typed number is stored in the level
  eMeaLevelCleared = 2,   // an empty (or blank) field: the level is 0, which means not set
  eMeaLevelNone = 0,      // no level (null): nothing done
  eMeaLevelRefused = -1,  // not a number (or too long, or beyond a double): the level keeps its value
};
// Reads a typed level with the strict number reader: blanks between digits group them and "," is the
// decimal point ("1 234,5" is 1234.5). When refused, *reason (when not null) points to a static text
// saying why; otherwise to "".
[[nodiscard]] int32_t MeaLevelParse(const char* typed, double* level, const char** reason);

// The levels of one channel as they were when the levels dialog opened, so that End can put them back.
// Holds the block's address, not the block: the block must outlive the open edit.
class CMeaLevelEdit {
 public:
  // Remembers the channel's alarm, warning and centre (what the type has of them) in the block.
  // Returns the levels remembered (2 or 3); 0 (nothing open) for a null block or a channel the type has
  // no levels for. A former open edit is dropped without restoring.
  int32_t Open(uint8_t* block, int32_t typeCode, int32_t channel);
  // Keeps the edits: the edit is closed. 1; 0 when none was open.
  int32_t Save();
  // Puts the remembered levels back and closes the edit. The levels restored; 0 when none was open.
  int32_t End();
  // 1 while an edit is open.
  int32_t IsOpen() const { return block ? 1 : 0; }

 private:
  uint8_t* block = nullptr;
  int32_t code = 0;
  int32_t channel = 0;
  double opening[3] = {0, 0, 0};
  bool held[3] = {false, false, false};
};

// The channel the levels dialog edits: the given index, or the series' first selected channel when the
// index is negative (-1 when the series has none either).
int32_t MeaLevelChannel(int32_t index, const CMeasurements& series);
// The parameter name of a channel's level rows: that of the channel-th parameter evaluated against the
// alert limits (kParamAlert); "" without a kind object or such a parameter.
const char* MeaLevelParamName(CRVXMea* kind, int32_t channel);
