// The parameter editors of the measurement types: one table of rows per kind (caption, value), shown in
// the parameter dialog "Edit point parameter." that the measurement-type editor's parameter row opens.
// Editing a value opens a choice list (the choices of the enabled device variants), a number field
// (read strictly and limited to its range) or, for "Channels", toggles on the click; the value is
// written into the type-parameter block with the kind's rules (editorrules.h). The key parameters of a
// type that holds measurements are locked. The dialog keeps the block as it was at the opening and
// puts it back on Cancel.
//
// Every kind with parameters: speeds and filters (types 0-3, 6, 11, 13), vibration phase (7), spectrum
// (8), timing (14), free vibration (15), coasting (16) and long-time recording (17). Results are
// int32_t: above 0 done, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "domain/database/measdb.h"
#include "screens/editors/editorrules.h"
#include "toolkit/controls/buttonset.h"
#include "toolkit/tables/propertytable.h"

// How a parameter row is edited.
enum enumParamEditor : int32_t {
  eParamChoice = 0,        // a choice list over a byte
  eParamNumber = 1,        // a whole number over a byte (size 1) or a u16 (size 2)
  eParamRpm = 2,           // a speed in Hz (f32) edited and shown in rpm
  eParamToggle = 3,        // "Channels": a click toggles 1 and 2
  eParamPretrigger = 4,    // a percent over a byte, stored cut to a multiple of 5
  eParamLevel = 5,         // an f64 percent with 2 decimals, shown with " %"
  eParamCoasting = 6,      // a coasting speed in Hz (f64) edited and shown in rpm
  eParamLogging = 7,       // the timing logging time: the choices of the channel count
  eParamSource = 8,        // the type an LTR records (u16): the types it may record
  eParamSourceFilter = 9,  // the LTR filter: the filter choices of the recorded type
  eParamDuration = 10,     // an LTR time in tenths of a second, typed as its text
};

// One row of a kind's table.
struct ParamRow {
  const char* caption;
  int32_t editor;  // enumParamEditor
  int32_t offset;  // byte in the parameter block
  int32_t size;    // 1 or 2 bytes (numbers and choices; 2 with lo below 0: an i16)
  const ParamChoice* choices;
  int32_t choiceCount;
  double lo, hi;
};

// The rows of a type's kind; null (count 0) for a type whose parameters this editor does not edit.
const ParamRow* ParamRowsOf(int32_t code, int32_t* count);
// The choices of a row as the block stands (the logging times of its channel count, the filters of the
// recorded type); null (count 0) for a row without choices.
const ParamChoice* ParamRowChoices(const ParamRow& row, const uint8_t* params, int32_t* count);
// The value text of a row of the type's block into text. The text.
const char* ParamValueText(const ParamRow& row, const uint8_t* params, CStr& text);
// The choices of a row offered for the block and the enabled mask (the FFT range by the allowed set,
// the resolution by the channel count). Fills indices (room for the row's choiceCount); returns how many.
int32_t ParamRowChoicesOffered(int32_t code, int32_t row, const uint8_t* params, uint32_t enabledMask,
                               int32_t* indices);
// Whether a row may be edited apart from the key lock: the phase "Harmonic" row only with device types 0
// or 3 enabled, "N harmonic" not while the difference is "Harmonic 1", the FFT range only when more than
// one range is allowed. 1 editable, 0 not.
int32_t ParamRowEditable(int32_t code, int32_t row, const uint8_t* params, uint32_t enabledMask);
// Stores a chosen code or a typed number into the row's field with the kind's rules. 1 stored; 0 refused
// (a choice that is not offered, a text that is no number: the block is unchanged).
[[nodiscard]] int32_t ParamRowStore(int32_t code, int32_t row, uint8_t* params, uint32_t enabledMask,
                                    int32_t choice, const char* typed);

// The parameter table of one measurement type, one row per row of its kind in columns of 80 mm and
// 60 mm: a choice list, a number field or, for "Channels", a switch on the click; a value is edited
// while the row is neither key-locked nor refused by the kind's rules (else it is grey), the caption of
// a parameter the type uses stands on green, and rows the enabled variants do not have are hidden.
class CUIPointTypeParam : public CUIPropertyTable {
 public:
  CUIPointTypeParam(CWin* parentWin, CRVXDbMea::PointStruct* edited, int32_t keyLock, uint32_t enabledMask);

  CRVXDbMea::PointStruct* point;
  int32_t keyLocked;
  uint32_t mask;
  const ParamRow* paramRows;
  int32_t rowCount = 0;
};

// The parameter dialog: OK takes the open edit back and keeps the values; Cancel, Esc and the close box
// put the block back as it was at the opening.
class CUIMeaPointTypeParamDialog : public CUIButtonsCommon {
 public:
  explicit CUIMeaPointTypeParamDialog(CWin* parentWin);
  // Replaces the table by the one of the structure's type and opens the dialog; with fromDefaults (an
  // editor inserting a new type) the parameters start at the type's defaults at every opening, which
  // Cancel undoes as any other change. 1; 0 a type without a parameter table (nothing opens), no
  // block, or the dialog could not be opened.
  [[nodiscard]] int32_t Open(CRVXDbMea::PointStruct* edited, int32_t keyLock, uint32_t enabledMask,
                             int32_t fromDefaults);
  int32_t ActionButtonPressed(enumButton button) override;
  using CUIButtonsSet::ActionButtonPressed;
  // The close box counts as Cancel: the block as it was at the opening, then the close.
  int32_t WindowClose() override;
  // Drops the open edit and puts the block back as it was at the opening.
  void ParamsRestore();

  CUIPointTypeParam* table = nullptr;  // the content window (owned through content)
  uint8_t kept[kTypeParamsCapacity] = {};
};
