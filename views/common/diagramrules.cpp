/*
 * Decides what the diagram toolbar offers and what its commands do to the axes, working on plain
 * structures without drawing. A click passes first through the command mapping, which yields one
 * scale command per axis, and these then change the X or the Y state. X zooms by halving a span
 * around the cursor, while Y steps through a null-terminated list of ranges whose chosen index is
 * remembered per slot. The slots are loaded from and saved to a legend setting, a text of
 * colon-framed keys and indices, and must be loaded before a fixed index can be applied. Scrolling
 * and colour reading work beside these on the same pattern: check first, then change the caller's
 * structure.
 */
#include "views/common/diagramrules.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "domain/codes/codes.h"
#include "domain/dataroot/settings.h"
#include "foundation/texts/textids.h"
#include "views/common/diagramcommands.h"

namespace {

// The least width, step or scale accepted as a divisor. Tests are written as !(v >= kTiny) so that
// a NaN fails them too, which v < kTiny would let through.
constexpr double kTiny = 1e-300;

// --- Buttons ---

// The entries written so far; past the capacity only counted.
struct CButtonWriter {
  structDiagramButton* out;
  int32_t capacity;
  int32_t count = 0;
  void Add(int32_t command, const char* picture, int32_t hint, bool enabled = true, bool pressed = false) {
    if (out != nullptr && count < capacity)
      out[count] = {command, picture, hint, static_cast<uint8_t>(enabled), static_cast<uint8_t>(pressed)};
    // Counting goes on without room, so the final comparison with the capacity can tell that
    // entries were dropped.
    ++count;
  }
  // A separator is an entry with command 0, which no toolbar command uses, and no picture.
  void Separator() { Add(0, nullptr, 0, false); }
};

}  // namespace

// These three kinds get the synchronisation buttons, and their axis commands depend on the sync
// flags; other kinds scale freely.
bool MeaChannelKindIs(int32_t typeCode) {
  return typeCode == kMeaTypeFFT || typeCode == kMeaTypeTiming || typeCode == kMeaTypeFreeVibration;
}

// Returns the number of entries, separators included, or -1 when out is null or too small; entries
// that fitted are written even then. Some flags add a button and the "No" flags remove one, so
// flags of 0 with a kind outside the channel kinds still give 9 entries: full screen, copy, a
// separator, and fit, expand and contract for both axes.
int32_t MeaDiagramButtons(uint32_t flags, int32_t typeCode, structDiagramButton* out, int32_t capacity) {
  CButtonWriter w{out, capacity};
  const bool channelKind = MeaChannelKindIs(typeCode);
  w.Add(eDiagramFullScreen, "FullScreen", eTextHintFullScreen);
  w.Add(eDiagramCopy, "Copy", eTextHintCopy);
  if ((flags & eCapNoFirstSeparator) == 0) w.Separator();
  if (channelKind) {
    if (flags & eCapCursor) {
      w.Add(eDiagramCursor, "CursorDiagram", eTextHintCursor);
      w.Add(eDiagramHarmonicBase, "CursorHarmonicBase", eTextHintHarmonicBase);
      w.Add(eDiagramHarmonicMarkers, "CursorMarkers", eTextHintHarmonicMarkers);
    }
    // Starts disabled and does not depend on eCapCursor, so a channel kind gets this button and
    // the separator even without the cursor group.
    w.Add(eDiagramSyncCursor, "LineCross", eTextHintSyncCursor, false);
    w.Separator();
  }
  if (flags & eCapSpectrumGroups) {
    w.Add(eDiagramBearingsProperties, "BearingsMarkersProperties", eTextHintBearingsProperties);
    w.Add(eDiagramBearingsBase, "BearingsMarkersBase", eTextHintBearingsBase);
    w.Add(eDiagramBearingsOnOff, "BearingsMarkersOnOff", eTextHintBearingsOnOff);
    w.Separator();
    w.Add(eDiagramAlarmProperties, "DiagramAlarmWarningPeakProperties", eTextHintAlarmProperties);
    w.Add(eDiagramAlarmPlusMinus, "DiagramAlarmWarningPeakPlusMinus", eTextHintAlarmPlusMinus);
    w.Add(eDiagramAlarmLines, "DiagramAlarmWarningPeak", eTextHintAlarmLines);
    w.Separator();
    w.Add(eDiagramMaskProperties, "DiagramValueMaskProperties", eTextHintMaskProperties);
    w.Add(eDiagramMaskPlusMinus, "DiagramValueMaskPlusMinus", eTextHintMaskPlusMinus);
    w.Add(eDiagramMasks, "DiagramValueMask", eTextHintMasks);
    w.Separator();
  }
  if (flags & eCapExpand) w.Add(eDiagramExpand, "Zoom", eTextHintExpand);
  if (flags & eCapNatural) w.Add(eDiagramNatural, "ZoomNone", eTextHintNatural);
  if (flags & eCapZoomIn) w.Add(eDiagramZoomIn, "ZoomIn", eTextHintZoomIn);
  if (flags & eCapZoomOut) w.Add(eDiagramZoomOut, "ZoomOut", eTextHintZoomOut);
  if ((flags & eCapNoFitX) == 0) w.Add(eDiagramFitX, "ZoomAllVisibleX", eTextHintFitX);
  if ((flags & eCapNoFitY) == 0) w.Add(eDiagramFitY, "ZoomAllVisibleY", eTextHintFitY);
  if ((flags & eCapNoExpandX) == 0) w.Add(eDiagramExpandX, "ZoomInX", eTextHintExpandX);
  if ((flags & eCapNoContractX) == 0) w.Add(eDiagramContractX, "ZoomOutX", eTextHintContractX);
  if ((flags & eCapNoExpandY) == 0) w.Add(eDiagramExpandY, "ZoomInY", eTextHintExpandY);
  if ((flags & eCapNoContractY) == 0) w.Add(eDiagramContractY, "ZoomOutY", eTextHintContractY);
  // Synchronising Y is offered only when both Y expand and Y contract are present, as either No
  // flag removes it.
  if ((flags & (eCapNoContractY | eCapNoExpandY)) == 0 && channelKind)
    w.Add(eDiagramSyncY, "CursorAxisY", eTextHintSyncY, false);
  if (flags & eCap3D) {
    w.Add(eDiagramExpandZ, "ZoomInZ", eTextHintExpandZ);
    w.Add(eDiagramContractZ, "ZoomOutZ", eTextHintContractZ);
  }
  if (flags & eCapExtrapolation) {
    w.Separator();
    w.Add(eDiagramExtrapolation, "DocumentAnalyse", eTextHintExtrapolation);
  }
  // One separator serves both buttons, so it is written once if either flag is set.
  if (flags & (eCap3D | eCapScalarGraph)) w.Separator();
  if (flags & eCap3D) w.Add(eDiagramMulti, "DiagramMulti", eTextHintMulti);
  if (flags & eCapScalarGraph) w.Add(eDiagramScalarGraph, "DiagramSingle", eTextHintScalarGraph);
  if (flags & (eCapLocalMaximum | eCapDataCopy)) w.Separator();
  if (flags & eCapLocalMaximum) w.Add(eDiagramLocalMaximum, "LocalMaximum", eTextHintLocalMaximum);
  if (flags & eCapDataCopy) w.Add(eDiagramDataPut, "DataPut", eTextHintDataPut);
  if (flags & eCapKindGroup) {
    w.Separator();
    // Only two kinds have buttons here. For coasting the first button starts pressed, making the
    // pair show a choice from the beginning.
    if (typeCode == kMeaTypeCoasting) {
      w.Add(eDiagramKindFirst, "I", eTextHintKindFirst, true, true);
      w.Add(eDiagramKindSecond, "II", eTextHintKindSecond);
    } else if (typeCode == kMeaTypeLTR) {
      w.Add(eDiagramKindFirst, "AllwaysOnTop", eTextHintKindSwitch);
    }
  }
  // Timing is left out although it is a channel kind. These buttons reuse the pictures and hints
  // of the X buttons above but carry their own commands, and start disabled.
  if (typeCode == kMeaTypeFFT || typeCode == kMeaTypeFreeVibration) {
    w.Separator();
    w.Add(eDiagramViewFitX, "ZoomAllVisibleX", eTextHintFitX, false);
    w.Add(eDiagramViewExpandX, "ZoomInX", eTextHintExpandX, false);
    w.Add(eDiagramViewContractX, "ZoomOutX", eTextHintContractX, false);
  }
  if (out == nullptr || w.count > capacity) return -1;
  return w.count;
}

// Translates a toolbar command into a scale command for each axis. An axis left at -1 must not be
// touched, and the result is 1 when at least one axis has a command. Either output pointer may be
// null.
int32_t MeaDiagramCommandScales(int32_t command, int32_t typeCode, uint32_t syncFlags, int32_t* xCommand,
                                int32_t* yCommand) {
  int32_t x = -1;
  int32_t y = -1;
  const bool channelKind = MeaChannelKindIs(typeCode);
  // Bits 0 or 2 for the X commands, 1 or 2 for the Y commands of the channel kinds.
  const bool xTaken = !channelKind || (syncFlags & (kSyncCursor | kSyncActive)) != 0;
  // Kinds outside the channel kinds ignore the sync flags and take both axes.
  const bool yTaken = !channelKind || (syncFlags & (kSyncY | kSyncActive)) != 0;
  switch (command) {
    case eDiagramNatural:
      // Balancing leaves both axes at -1, so the command is reported as not handled here.
      if (typeCode != kMeaTypeBalancing) x = y = eScaleFit;
      break;
    case eDiagramExpandX:
    case eDiagramContractX:
      if (xTaken) x = command == eDiagramExpandX ? eScaleExpand : eScaleContract;
      break;
    case eDiagramExpandY:
    case eDiagramContractY:
      if (yTaken) y = command == eDiagramExpandY ? eScaleExpand : eScaleContract;
      break;
    case eDiagramFitX:
      x = eScaleFit;
      break;
    case eDiagramFitY:
      if (yTaken) y = eScaleFit;
      break;
    case eDiagramViewFitX:
    case eDiagramViewExpandX:
    case eDiagramViewContractX:
      // Relies on fit, expand and contract standing in the same consecutive order in both enums:
      // command 36 gives eScaleFit, 37 the next value and 38 the one after. Inserting a value into
      // either run would break this.
      if (channelKind) x = eScaleFit + (command - eDiagramViewFitX);
      break;
    default:
      break;
  }
  if (xCommand != nullptr) *xCommand = x;
  if (yCommand != nullptr) *yCommand = y;
  return x >= 0 || y >= 0 ? 1 : 0;
}

// --- Range lists ---

int32_t RangeListLastIndex(ScaleRangeList list) {
  // A null list gives 0 but an empty one gives -1, so a caller must test for null itself before
  // using the result as an index.
  if (list == nullptr) return 0;
  int32_t n = 0;
  while (list[n] != nullptr) ++n;
  return n - 1;
}

// Finds the smallest range that still holds value, given maxima in falling order. With maxima 100,
// 50 and 20, a value of 30 stops at 20 and steps back to index 1; 50 matches index 1 exactly; 200
// exceeds them all and gives 0; 5 runs to the end and gives the last index, 2.
int32_t RangeListIndexFind(ScaleRangeList list, double value) {
  if (list == nullptr || list[0] == nullptr) return 0;
  int32_t i = 0;
  for (; list[i] != nullptr; ++i) {
    const double maximum = list[i]->maximum;
    if (maximum <= value) {
      if (maximum == value || i == 0) return i;
      return i - 1;
    }
  }
  return i - 1;
}

// --- X ---

namespace {

// Shows a span of width placed on the cursor (when inside the whole range) or from the shown start,
// held inside the whole range.
void XPlace(structDiagramX& x, double cursor) {
  // Each level halves the width: a whole range of 0 to 1000 at level 3 shows 125.
  const double width = (x.wholeMaximum - x.wholeMinimum) / std::ldexp(1.0, x.level);
  double start = x.minimum;
  // The cursor becomes the centre, and the clamps below then shift the span without narrowing it.
  // For 0 to 1000 at level 2 with the cursor at 900, the start is 775, the end would be 1025, and
  // so 750 to 1000 is shown.
  if (cursor >= x.wholeMinimum && cursor <= x.wholeMaximum) start = cursor - width / 2;
  if (start < x.wholeMinimum) start = x.wholeMinimum;
  if (start + width > x.wholeMaximum) start = x.wholeMaximum - width;
  x.minimum = start;
  x.maximum = start + width;
}

}  // namespace

// Returns 0 only for an unknown command. An expand or contract at its limit counts as handled and
// returns 1 with nothing changed.
int32_t DiagramXCommand(structDiagramX& x, int32_t command, double cursor) {
  switch (command) {
    case eScaleCurrent:
      // Takes over the current range but leaves the level alone, so a later expand or contract
      // computes its width from the old level.
      x.minimum = x.currentMinimum;
      x.maximum = x.currentMaximum;
      return 1;
    case eScaleFit:
      x.minimum = x.wholeMinimum;
      x.maximum = x.wholeMaximum;
      x.level = 0;
      x.sectionReset = 1;
      return 1;
    case eScaleExpand:
      if (x.level >= kZoomLevelMax) return 1;
      // The level must change before XPlace, which derives the width from it.
      ++x.level;
      XPlace(x, cursor);
      return 1;
    case eScaleContract:
      if (x.level < 1) return 1;
      --x.level;
      XPlace(x, cursor);
      return 1;
    default:
      return 0;
  }
}

// Shows the level counted from 1, not the magnification: level 0 gives "[1:1]" and level 3 gives
// "[1:4]", although the span is then an eighth.
void DiagramXLegendAppend(int32_t level, CStr& text) {
  char legend[24];
  std::snprintf(legend, sizeof(legend), "[1:%i]", static_cast<int>(level + 1));
  text.TextAppend(legend);
}

// --- Y ---

namespace {

// True only if the index points at a real entry, which is what YShowIndex and the look at the next
// entry in DiagramYCommand depend on.
bool YHasList(const structDiagramY& y) {
  return y.list != nullptr && y.index >= 0 && y.index <= RangeListLastIndex(y.list) &&
         y.list[y.index] != nullptr;
}

// Does not check the index; callers must have validated it against the list.
void YShowIndex(structDiagramY& y, int32_t index) {
  y.index = index;
  y.minimum = y.list[index]->minimum;
  y.maximum = y.list[index]->maximum;
}

}  // namespace

// Changes the shown Y range, by list index where there is a valid list and by arithmetic or the
// data range otherwise. Only the list paths reach the end, where the new index is shown and stored
// in the current slot.
int32_t DiagramYCommand(structDiagramY& y, int32_t command) {
  if (command < 0 || command > eScaleContract) return 0;
  // Set before the early return below, so a fit marks the section even when the list is too short
  // to step.
  if (command == eScaleFit) y.sectionReset = 1;
  const bool hasList = YHasList(y);
  // A last index below 2 means a list of at most two ranges, for which fit, expand and contract
  // change no range.
  if (command != eScaleCurrent && hasList && RangeListLastIndex(y.list) < 2) return kScaleNothingToStep;
  switch (command) {
    case eScaleCurrent:
      // Restores the saved range only; the index and its slot keep their values.
      y.minimum = y.savedMinimum;
      y.maximum = y.savedMaximum;
      return 1;
    case eScaleFit:
      if (!hasList) {
        y.minimum = y.dataMinimum;
        y.maximum = y.dataMaximum;
        return 1;
      }
      y.index = RangeListIndexFind(y.list, y.dataMaximum);
      break;
    case eScaleExpand:
      if (!hasList) {
        y.minimum *= 0.5;
        y.maximum *= 0.5;
        return 1;
      }
      // The index is valid here, so the next entry is at worst the terminating null, and the last
      // range then stays.
      if (y.list[y.index + 1] != nullptr) ++y.index;
      break;
    default:
      if (!hasList) {
        y.maximum *= 2;
        return 1;
      }
      if (y.index > 0) --y.index;
      break;
  }
  YShowIndex(y, y.index);
  DiagramYRemember(y);
  return 1;
}

// Returns the slot on success. A slot outside the array and one inside it but not counted get
// different codes, and neither writes anything.
int32_t DiagramYSlotSet(structDiagramY& y, int32_t slot, int32_t index) {
  if (slot < 0 || slot >= kYRangeSlotsMax) return kYSlotBeyond;
  if (slot >= y.slotCount) return kYSlotNotCounted;
  y.slots[slot] = index;
  return slot;
}

int32_t DiagramYRemember(structDiagramY& y) {
  return DiagramYSlotSet(y, y.slot, y.index);
}

// Selects the slot and shows its range: the remembered index when fixed is 1, otherwise the one
// fitting the data maximum. Returns what DiagramYSlotSet reports, or the slot itself when there is
// no list and the data range is shown.
int32_t DiagramYApply(structDiagramY& y, int32_t slot, int32_t fixed) {
  // The field holds one byte, so a slot that would not fit leaves the previous one selected.
  if (slot >= 0 && slot < 256) y.slot = static_cast<uint8_t>(slot);
  if (y.list == nullptr || y.list[0] == nullptr) {
    y.minimum = y.dataMinimum;
    y.maximum = y.dataMaximum;
    return slot;
  }
  int32_t index = -1;
  if (fixed == 1 && slot >= 0 && slot < y.slotCount && slot < kYRangeSlotsMax) index = y.slots[slot];
  // A slot may hold a negative code from loading or an index beyond this list; both fall back to
  // the automatic search. The list is known to have an entry here, so the search gives a valid
  // index.
  if (index < 0 || index > RangeListLastIndex(y.list)) index = RangeListIndexFind(y.list, y.dataMaximum);
  YShowIndex(y, index);
  // An automatically found index is stored as well, so a later fixed call starts from the range
  // last shown.
  return DiagramYSlotSet(y, slot, index);
}

// For index 3 this gives "[F:3]" when fixed and "[A:3]" otherwise.
void DiagramYLegendAppend(const structDiagramY& y, int32_t fixed, CStr& text) {
  if (y.list == nullptr) return;
  char legend[24];
  std::snprintf(legend, sizeof(legend), "[%c:%i]", fixed == 1 ? 'F' : 'A', static_cast<int>(y.index));
  text.TextAppend(legend);
}

// Brings both diagrams to the smaller index, which is the wider range in a falling list. With
// indices 4 and 2, the first diagram moves to entry 2 of its own list and remembers it. Returns 1
// after a change, 0 if already equal and -1 if either has no valid list entry.
int32_t DiagramYEqualise(structDiagramY& a, structDiagramY& b) {
  if (!YHasList(a) || !YHasList(b)) return -1;
  if (a.index == b.index) return 0;
  structDiagramY& larger = a.index > b.index ? a : b;
  const int32_t smaller = a.index > b.index ? b.index : a.index;
  if (smaller > RangeListLastIndex(larger.list)) return -1;
  YShowIndex(larger, smaller);
  DiagramYRemember(larger);
  return 1;
}

// --- The read-out line ---

int32_t ReadoutStripHeight(int32_t dpi) {
  // The 64-bit product cannot overflow and the division rounds down: 96 dpi gives 13 and 300 dpi
  // gives 43.
  return dpi > 0 ? static_cast<int32_t>(37LL * dpi / 254) : 0;
}

void DiagramTitleSuffixAppend(int32_t typeCode, uint32_t syncFlags, CStr& text) {
  if (MeaChannelKindIs(typeCode) && (syncFlags & kSyncActive) != 0 && (syncFlags & kSyncY) == 0)
    text.TextAppend(" <A>");
}

// --- The legend setting ---

namespace {

// One entry of the setting: the key [keyBegin, keyEnd) (both colons included) and its index text
// [keyEnd, next), which runs up to the next ":" or the end.
struct structLegendEntry {
  // The pointers refer into the setting text itself, so an entry is valid only while that text is
  // unchanged.
  const char* keyBegin;
  const char* keyEnd;
  const char* next;
};

// The entry that starts at p (a ":"), or false at the end or when no closing ":" follows.
bool LegendEntryNext(const char* p, structLegendEntry& entry) {
  // In "1:a:3:b:5" the first entry has the key ":a:", the index text "3" and its next at ":b:5".
  if (p == nullptr || *p != ':') return false;
  const char* close = std::strchr(p + 1, ':');
  if (close == nullptr) return false;
  entry.keyBegin = p;
  entry.keyEnd = close + 1;
  const char* next = std::strchr(entry.keyEnd, ':');
  entry.next = next != nullptr ? next : entry.keyEnd + std::strlen(entry.keyEnd);
  return true;
}

// The first entry of the setting (behind its "1" or "0" and anything before the first ":").
const char* LegendEntriesBegin(const char* setting) {
  // The empty text is tested first because the search starts one character in.
  return setting[0] == '\0' ? nullptr : std::strchr(setting + 1, ':');
}

bool KeyValid(const char* key) {
  const size_t n = key != nullptr ? std::strlen(key) : 0;
  // The length test keeps a single ":" from serving as both the opening and the closing colon.
  return n >= 2 && key[0] == ':' && key[n - 1] == ':';
}

// The entry of key, or false.
bool LegendEntryFind(const char* setting, const char* key, structLegendEntry& found) {
  const size_t n = std::strlen(key);
  structLegendEntry entry{};
  for (const char* p = LegendEntriesBegin(setting); LegendEntryNext(p, entry); p = entry.next) {
    // The key is not null-terminated inside the setting, hence the comparison of lengths before
    // the characters. The first matching entry wins if a key occurs twice.
    if (static_cast<size_t>(entry.keyEnd - entry.keyBegin) == n &&
        std::strncmp(entry.keyBegin, key, n) == 0) {
      found = entry;
      return true;
    }
  }
  return false;
}

// An empty text counts as blank; null must be ruled out by the caller.
bool IsBlank(const char* text) {
  for (; *text != '\0'; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

bool LegendSettingSet(const char* setting) {
  return setting != nullptr && (setting[0] == '1' || setting[0] == '0');
}

}  // namespace

int32_t DiagramLegendFixed(const char* setting) {
  return setting != nullptr && setting[0] == '1' ? 1 : 0;
}

// Returns the index for key, or a code telling why there is none; DiagramYRangesLoad stores either
// one in the slot.
int32_t DiagramLegendIndexRead(const char* setting, const char* key) {
  if (setting == nullptr || IsBlank(setting)) return kLegendBlank;
  if (!KeyValid(key)) return kLegendNoKey;
  structLegendEntry entry{};
  if (!LegendEntryFind(setting, key, entry)) return kLegendAbsent;
  const char* p = entry.keyEnd;
  if (p == entry.next) return kLegendBadIndex;
  int64_t value = 0;
  for (; p < entry.next; ++p) {
    // Only digits are accepted, so a sign or a space makes the index bad.
    if (*p < '0' || *p > '9') return kLegendBadIndex;
    value = value * 10 + (*p - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
    // 2147483647 passes and 2147483648 is refused.
    if (value > INT32_MAX) return kLegendBadIndex;
  }
  return static_cast<int32_t>(value);
}

// Replaces the index of key or appends a new entry. From "1:a:3:b:5", writing 7 for ":a:" gives
// "1:a:7:b:5", and writing 2 for ":c:" gives "1:a:3:b:5:c:2".
int32_t DiagramLegendIndexWrite(CStr& setting, const char* key, int32_t index) {
  const char* text = setting.text;
  if (!LegendSettingSet(text)) return kLegendNotSet;
  if (!KeyValid(key) || index < 0) return kLegendBadKey;
  char number[16];
  std::snprintf(number, sizeof(number), "%li", static_cast<long>(index));
  // Built in a separate text because text and the entry's pointers refer to the setting, which
  // must stay intact until the final TextSet. The size covers the old text, a new key and the
  // number.
  CStr result(static_cast<int32_t>(std::strlen(text) + std::strlen(key) + sizeof(number) + 1));
  if (result.text == nullptr) return kLegendNoRoom;
  structLegendEntry entry{};
  if (LegendEntryFind(text, key, entry)) {
    result.TextCopy(text, static_cast<int32_t>(entry.keyEnd - text));
    result.TextAppend(number);
    result.TextAppend(entry.next);
  } else {
    result.TextCopy(text);
    const size_t n = std::strlen(text);
    const size_t k = std::strlen(key);
    // A text that ends with the key (an entry that lost its index) gets only the index.
    if (!(n >= k && std::strcmp(text + n - k, key) == 0)) result.TextAppend(key);
    result.TextAppend(number);
  }
  if (setting.TextSet(result.text) == nullptr) return kLegendNoRoom;
  return kLegendWritten;
}

// Fills one slot per parameter code and returns n even if no slot got an index, since failures are
// kept as codes in the slots. With n of 0 the structure is left untouched.
int32_t DiagramYRangesLoad(structDiagramY& y, int32_t n, const char* setting,
                           const CRVXTreeRecords::PointStruct* type) {
  if (n == 0) return 0;
  if (n < 0 || n > kYRangeSlotsMax) return kYRangesTooMany;
  // Set only after the check against kYRangeSlotsMax, so the loop stays inside the slot array.
  y.slotCount = static_cast<uint8_t>(n);
  for (int32_t slot = 0; slot < n; ++slot) {
    if (setting == nullptr || IsBlank(setting)) {
      y.slots[slot] = kLegendBlank;
      continue;
    }
    CStr key(64);
    if (CRVXTreeRecords::PointStruct::ParamsCodeText(type, key, slot) < 1) {
      y.slots[slot] = kLegendNoKey;
      continue;
    }
    y.slots[slot] = DiagramLegendIndexRead(setting, key.text);
  }
  return n;
}

// Writes the slots in order and stops at the first failure, returning -(slot + 1), so that slot 0
// gives -1 and differs from the 0 for no slots. Entries written before the failure remain in the
// setting.
int32_t DiagramYRangesSave(const structDiagramY& y, CStr& setting, const CRVXTreeRecords::PointStruct* type) {
  if (y.slotCount == 0) return 0;
  if (y.slotCount > kYRangeSlotsMax) return kYRangesTooMany;
  for (int32_t slot = 0; slot < y.slotCount; ++slot) {
    // A negative slot holds no index, so whatever the setting says for its key is kept.
    if (y.slots[slot] < 0) continue;
    if (!LegendSettingSet(setting.text)) return -(slot + 1);
    CStr key(64);
    if (CRVXTreeRecords::PointStruct::ParamsCodeText(type, key, slot) < 1) return -(slot + 1);
    if (DiagramLegendIndexWrite(setting, key.text, y.slots[slot]) != kLegendWritten) return -(slot + 1);
  }
  return y.slotCount;
}

// --- Scrolling ---

int32_t DiagramScrollMap(int32_t pixels, const structDiagramX& x, structScrollMap& out) {
  const double range = x.wholeMaximum - x.wholeMinimum;
  if (!(range >= kTiny)) return kScrollBadRange;
  double page = x.maximum - x.minimum;
  if (!(page >= kTiny)) return kScrollBadPage;
  if (page > range) page = range;
  if (!(x.step >= kTiny)) return kScrollBadStep;
  if (x.step > page) return kScrollStepOverPage;
  double position = x.minimum;
  // The page is no wider than the range by now, so the two clamps cannot contradict each other.
  if (position > x.wholeMaximum - page) position = x.wholeMaximum - page;
  if (position < x.wholeMinimum) position = x.wholeMinimum;
  out.scale = pixels / range;
  out.range = static_cast<int32_t>(range * out.scale);
  out.page = static_cast<int32_t>(page * out.scale);
  out.position = static_cast<int32_t>((position - x.wholeMinimum) * out.scale);
  if (out.page >= out.range) out.page = out.range + 1;
  return kScrollMapped;
}

// Moves the shown span without changing its width and returns 1 only if it really moved. The scale
// is needed for thumb tracking alone and must be the one DiagramScrollMap gave.
int32_t DiagramScroll(structDiagramX& x, int32_t action, int32_t thumb, double scale) {
  const double span = x.maximum - x.minimum;
  double move = 0.0;
  switch (action) {
    case eScrollLineBack:
      move = -x.step;
      break;
    case eScrollLineForward:
      move = x.step;
      break;
    case eScrollPageBack:
      move = -span;
      break;
    case eScrollPageForward:
      move = span;
      break;
    case eScrollThumbTrack:
      if (!(std::fabs(scale) >= kTiny)) return 0;
      // Turns the thumb's pixels back into a distance from the shown start: thumb 125 at scale 0.5
      // means 250, so from a start of 100, with the whole range beginning at 0, the move is 150.
      move = x.wholeMinimum + thumb / scale - x.minimum;
      break;
    default:
      return 0;
  }
  if (!(std::fabs(move) >= kTiny)) return 0;
  // Cuts the move to whole steps towards zero: with a step of 10, 25 becomes 20 and -25 becomes
  // -20. A move shorter than one step becomes 0 and ends as no change.
  if (x.step >= kTiny) move = std::trunc(move / x.step) * x.step;
  // The limits adjust the move rather than the ends, which keeps the width; the last move to an
  // edge may therefore be no whole number of steps.
  if (x.minimum + move < x.wholeMinimum) move = x.wholeMinimum - x.minimum;
  if (x.maximum + move > x.wholeMaximum) move = x.wholeMaximum - x.maximum;
  const double minimum = x.minimum + move;
  const double maximum = x.maximum + move;
  // Also refuses a span wider than the whole range, which the two limits above cannot both
  // satisfy.
  if (!(maximum - minimum >= kTiny) || minimum < x.wholeMinimum || maximum > x.wholeMaximum) return 0;
  if (minimum == x.minimum) return 0;
  x.minimum = minimum;
  x.maximum = maximum;
  return 1;
}

// --- Colours ---

namespace {

void ColourRead(const CStr* settings, int32_t count, int32_t number, int32_t group, CColor& colour) {
  // A missing setting leaves the colour as it was, so the caller's defaults stand.
  if (settings == nullptr || number < 0 || number >= count) return;
  ColourHexParse(group, settings[number].text, colour);
}

}  // namespace

// Reads each colour from its fixed place in the settings. The caller should pass fresh defaults,
// because a cursor colour without a setting would otherwise be combined with the background again
// on a second call.
void DiagramColoursLoad(structDiagramColours& colours, const CStr* settings, int32_t count, int32_t group) {
  const int32_t markers[4] = {3, 4, 5, 12};
  for (int32_t i = 0; i < 4; ++i) ColourRead(settings, count, markers[i], group, colours.marker[i]);
  ColourRead(settings, count, 6, group, colours.cursor[0]);
  ColourRead(settings, count, 7, group, colours.cursor[1]);
  ColourRead(settings, count, 10, group, colours.background);
  ColourRead(settings, count, 8, group, colours.chart);
  ColourRead(settings, count, 16, group, colours.axis);
  ColourRead(settings, count, 17, group, colours.grid);
  if (group != kColourScreen) return;
  // Needs the background read above. Combining the result with the background once more restores
  // the cursor colour: red 0x20 on 0xFF is stored as 0xDF, and 0xDF XOR 0xFF is 0x20.
  for (CColor& c : colours.cursor) {
    c.red ^= colours.background.red;
    c.green ^= colours.background.green;
    c.blue ^= colours.background.blue;
  }
}

void DiagramLevelColoursLoad(CColor levels[3], const CStr* settings, int32_t count, int32_t group) {
  // The three levels stand in settings 13, 14 and 15.
  for (int32_t i = 0; i < 3; ++i) ColourRead(settings, count, 13 + i, group, levels[i]);
}

// Keeps the old bits inside the first mask, drops the others and sets those of the second. An old
// value of 0 gives 0x02019826, and one with every bit set gives 0xA201F83F; a second call changes
// nothing further.
uint32_t ScalarSeriesFlags(uint32_t old) {
  return (old & 0xA201F83Fu) | 0x02019826u;
}
