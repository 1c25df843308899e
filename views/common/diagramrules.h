// The rules every measurement diagram and the diagram toolbar share, without windows: which toolbar
// buttons a view gets, the zoom, fit and natural-scale commands of both axes as operations on a range
// state, the predefined Y ranges remembered per measurement type in the legend setting, the mapping of
// the X range onto the horizontal scroll bar, the diagram colours from the settings and the series
// display flags of the scalar views. The diagram windows hold these states and call these operations;
// everything here is platform-free and owns nothing it is given.
//
// Results are int32_t: above 0 success, 0 nothing done, negative the failed step.
#pragma once

#include <cstdint>

#include "domain/database/treerecords.h"
#include "foundation/base/geometry.h"
#include "foundation/base/str.h"
#include "views/common/rangelists.h"

// --- The diagram toolbar ---

// Capability flags of the toolbar (the series display flags of the view that builds it). An "unless"
// bit removes a button that is otherwise shown.
enum enumDiagramCapability : uint32_t {
  eCapExtrapolation = 0x20,           // separator and command 17
  eCapCursor = 0x80,                  // commands 3, 18, 19 (type codes 8, 14, 15 only)
  eCapSpectrumGroups = 0x100,         // bearing markers, alarm/warning fields, masks (29-31, 21-23, 24-26)
  eCap3D = 0x200,                     // commands 13, 14 and 27
  eCapScalarGraph = 0x400,            // command 28
  eCapLocalMaximum = 0x20000,         // command 32
  eCapNoFitX = 0x40000,               // unless: command 15
  eCapNoContractX = 0x80000,          // unless: command 9
  eCapNoExpandX = 0x100000,           // unless: command 8
  eCapNoFitY = 0x200000,              // unless: command 16
  eCapNoContractY = 0x400000,         // unless: command 11 (and command 12)
  eCapNoExpandY = 0x800000,           // unless: command 10 (and command 12)
  eCapExpand = 0x1000000,             // command 5
  eCapNatural = 0x2000000,            // command 4
  eCapZoomIn = 0x4000000,             // command 6
  eCapZoomOut = 0x8000000,            // command 7
  eCapKindGroup = 0x10000000,         // commands 34, 35 (type codes 16 and 17)
  eCapNoFirstSeparator = 0x20000000,  // unless: the separator after commands 1 and 2
  eCapDataCopy = 0x40000000,          // command 33
};

// One toolbar entry: a button, or a separator (command 0). The picture names a bitmap of the toolbar
// pictures folder ("<picture>.bmp" and its mask of the same name); the hint is an application text id.
struct structDiagramButton {
  int32_t command;      // 1..38; 0 for a separator
  const char* picture;  // constant text; null for a separator
  int32_t hint;         // text id; 0 for a separator
  uint8_t enabled;
  uint8_t pressed;
};
// The most entries any flags and type code give (with room to spare).
constexpr int32_t kDiagramButtonsMax = 64;

// The kinds whose diagrams are channels coupled by cursor and Y synchronisation: FFT, timing and free
// vibration.
bool MeaChannelKindIs(int32_t typeCode);

// The toolbar's entries for capability flags and a measurement-type code, in their order, written
// into out (at most capacity). The number of entries; -1 for a null out or a capacity below the count
// (out then holds the first capacity entries).
int32_t MeaDiagramButtons(uint32_t flags, int32_t typeCode, structDiagramButton* out, int32_t capacity);

// The axis scale commands a toolbar command (enumDiagramCommand, diagramcommands.h) gives one diagram
// (enumScaleCommand; -1: none for that axis): the natural scale fits both, eDiagramFitX and
// eDiagramFitY fit X or Y, eDiagramExpandX and eDiagramContractX expand or contract X, the Y pair Y,
// eDiagramViewFitX to eDiagramViewContractX fit, expand or contract X. For the channel kinds
// (MeaChannelKindIs) the X pair reaches only the diagrams coupled by cursor or active (synchronisation
// bits 0 or 2), the Y pair and eDiagramFitY only those Y-synchronised or active (bits 1 or 2); the
// natural scale on balancing sets its zoom instead. 1 when the diagram takes a scale command; 0 when
// not.
int32_t MeaDiagramCommandScales(int32_t command, int32_t typeCode, uint32_t syncFlags, int32_t* xCommand,
                                int32_t* yCommand);

// --- Range lists ---

// The index of the last record of a null-terminated range list (count - 1; -1 for an empty list; 0 for
// a null list).
int32_t RangeListLastIndex(ScaleRangeList list);
// For a list ordered from the largest range to the smallest: the index of the smallest range whose
// maximum is not below value (the first record whose maximum is not above value decides: that record
// when its maximum equals value, otherwise the one before it); 0 when value is above the first maximum
// or the list is null or empty; the last index when every maximum is above value.
int32_t RangeListIndexFind(ScaleRangeList list, double value);

// --- The X axis: zoom levels over the whole range ---

constexpr int32_t kZoomLevelMax = 9;

// What a measurement diagram keeps of its X axis.
struct structDiagramX {
  double wholeMinimum = 0.0;  // the whole X range
  double wholeMaximum = 0.0;
  double currentMinimum = 0.0;  // the current X range of the data set-up
  double currentMaximum = 0.0;
  double minimum = 0.0;  // the axis value scale shown
  double maximum = 0.0;
  double step = 0.0;         // the X step (line scroll); the value scale's step is set to 0 by the commands
  int32_t level = 0;         // zoom level 0..kZoomLevelMax: the shown span is the whole span / 2^level
  int32_t sectionReset = 0;  // set by a fit: the chart's horizontal section size goes back to its default
  // The kind's list of X spans (the spectrum's frequency spans), held for the kind; null when it has
  // none. The commands above step the zoom level, not this list.
  ScaleRangeList list = nullptr;
};

// Scale commands of the axes.
enum enumScaleCommand : int32_t {
  eScaleCurrent = 0,
  eScaleFit = 1,
  eScaleExpand = 2,
  eScaleContract = 3,
};
// Results of the Y scale commands besides 1 (done) and 0 (no such command).
constexpr int32_t kScaleNothingToStep = 2;  // a range list of fewer than 3 records: nothing changed

// The X scale command (enumScaleCommand): 0 shows the current range; 1 the whole range at level 0
// (sectionReset set); 2 and 3 step the level (nothing at level 9 and 0) and place a span of whole /
// 2^level centred on cursor when it lies inside the whole range (else from the shown start), held
// inside the whole range. 1 for commands 0..3 (also when the level did not move); 0 above.
int32_t DiagramXCommand(structDiagramX& x, int32_t command, double cursor);
// The X legend "[1:%i]" with level + 1, appended to text (growing it).
void DiagramXLegendAppend(int32_t level, CStr& text);

// --- The Y axis: predefined ranges and their slots ---

constexpr int32_t kYRangeSlotsMax = 4;

struct structDiagramY {
  ScaleRangeList list = nullptr;  // the kind's range list; null when it has none
  int32_t index = 0;              // current index into the list
  double dataMinimum = 0.0;       // the whole Y data range
  double dataMaximum = 0.0;
  double savedMinimum = 0.0;  // the saved Y range
  double savedMaximum = 0.0;
  double minimum = 0.0;  // the axis value scale shown
  double maximum = 0.0;
  int32_t slots[kYRangeSlotsMax] = {-1, -1, -1, -1};  // remembered index per slot; negative: none
  uint8_t slot = 0;                                   // current slot
  uint8_t slotCount = 0;                              // 0..4
  int32_t sectionReset = 0;  // set by command 1: the vertical section size goes back to its default
};

// Results of the slot operations.
constexpr int32_t kYSlotNotCounted = -1;  // the slot is not below the slot count
constexpr int32_t kYSlotBeyond = -2;      // the slot is 4 or more

// The Y scale command: 1 fits (the list record RangeListIndexFind gives for the data maximum, or the
// whole data range without a list), 2 expands (the next narrower record, or both ends halved), 3
// contracts (the next wider record, or the maximum doubled), 0 shows the saved range. With a list of
// fewer than 3 records commands 1..3 give kScaleNothingToStep and change nothing (command 1 still asks
// for the section reset). With a list the index is remembered in the current slot. 1 done; 0 above 3.
int32_t DiagramYCommand(structDiagramY& y, int32_t command);
// Stores the current index into the current slot / index into slot: the slot; kYSlotBeyond,
// kYSlotNotCounted.
int32_t DiagramYRemember(structDiagramY& y);
int32_t DiagramYSlotSet(structDiagramY& y, int32_t slot, int32_t index);
// Makes slot current and shows its range: without a list the whole data range; with a list the slot's
// index when fixed is 1 and the index is 0..the last index, otherwise the record RangeListIndexFind
// gives for the data maximum; the index is stored in the slot. The slot (0..3), or kYSlotNotCounted /
// kYSlotBeyond when the slot cannot hold the index (the range is shown all the same).
int32_t DiagramYApply(structDiagramY& y, int32_t slot, int32_t fixed);
// The Y legend "[F:%i]" (fixed) or "[A:%i]" with the current index, appended to text (growing it);
// nothing without a list.
void DiagramYLegendAppend(const structDiagramY& y, int32_t fixed, CStr& text);

// Toolbar command 16 on two Y-synchronised channel diagrams: the one with the larger range index takes
// the smaller (its scale that record, the index remembered in its slot). 1 when one changed, 0 when the
// indexes were equal, -1 when either has no list or an index outside it.
int32_t DiagramYEqualise(structDiagramY& a, structDiagramY& b);

// --- The read-out line ---

// Synchronisation flags of a diagram.
constexpr uint32_t kSyncCursor = 0x1;  // cursor coupled to the partner
constexpr uint32_t kSyncY = 0x2;       // Y scale synchronised across channels
constexpr uint32_t kSyncActive = 0x4;  // the active diagram of the view (chosen by a mouse press)
// The height of the read-out strip, 3.7 mm at the vertical dpi (cut; 0 for a dpi of 0 or below).
int32_t ReadoutStripHeight(int32_t dpi);
// The title suffix of the base diagram appended to text (growing it): " <A>" for type codes 8, 14 and
// 15 on the active diagram of a view whose Y scale is not synchronised; nothing otherwise.
void DiagramTitleSuffixAppend(int32_t typeCode, uint32_t syncFlags, CStr& text);

// --- The legend setting: remembered range indexes per measurement type ---
//
// The setting's text begins with "1" (fixed ranges) or "0" (automatic ranges); entries follow, each a
// key and a decimal range index. A key is a measurement type's parameter code text, which begins and
// ends with ":" (":1*0*1*2:"). The text is read entry by entry: a key is matched only as a whole entry,
// never as a part of a longer key or of what follows another.

// Results of DiagramLegendIndexRead (above or at 0: the index).
constexpr int32_t kLegendBlank = -1;     // no setting, or a blank one
constexpr int32_t kLegendNoKey = -2;     // the key cannot be built
constexpr int32_t kLegendAbsent = -3;    // no entry of the key
constexpr int32_t kLegendBadIndex = -4;  // the entry's index is no decimal number
// Results of DiagramLegendIndexWrite.
constexpr int32_t kLegendWritten = 1;
constexpr int32_t kLegendNotSet = -1;  // the setting does not begin with "1" or "0"
constexpr int32_t kLegendBadKey = -2;  // a key that does not begin and end with ":"
constexpr int32_t kLegendNoRoom = -3;  // the text could not grow

// 1 when the setting begins with "1".
int32_t DiagramLegendFixed(const char* setting);
// The index of key's entry in the setting; the kLegend* codes above.
int32_t DiagramLegendIndexRead(const char* setting, const char* key);
// Replaces the index of key's entry by index (no decimals), or appends the key and the index; the
// other entries are kept as they are.
[[nodiscard]] int32_t DiagramLegendIndexWrite(CStr& setting, const char* key, int32_t index);

// Results of DiagramYRangesLoad besides the slot count.
constexpr int32_t kYRangesTooMany = -1;  // more than 4 slots
// Sets the slot count to n and gives each slot the index of its key (the type's parameter code text
// for that slot) or the kLegend* code. n = 0: 0; n above 4: kYRangesTooMany with nothing stored.
// Returns n.
int32_t DiagramYRangesLoad(structDiagramY& y, int32_t n, const char* setting,
                           const CRVXTreeRecords::PointStruct* type);
// Writes every slot with an index of 0 or more into the setting under its key. The slot count; 0 with
// none; kYRangesTooMany above 4; -(slot + 1) when the setting does not begin with "1" or "0", the key of
// that slot cannot be built or the text cannot grow (the slots before it are written).
[[nodiscard]] int32_t DiagramYRangesSave(const structDiagramY& y, CStr& setting,
                                         const CRVXTreeRecords::PointStruct* type);

// --- The scroll bar over the X range ---

struct structScrollMap {
  int32_t range = 0;     // the whole range in pixels
  int32_t page = 0;      // the shown span in pixels (range + 1 when the span covers it all)
  int32_t position = 0;  // the shown start in pixels
  double scale = 0.0;    // pixels per X unit
};
// Results of DiagramScrollMap.
constexpr int32_t kScrollMapped = 1;
constexpr int32_t kScrollBadRange = -1;  // the whole range is empty or reversed
constexpr int32_t kScrollBadPage = -2;   // the span is empty or negative
constexpr int32_t kScrollBadStep = -4;   // the step is empty or negative
constexpr int32_t kScrollStepOverPage = -5;
// The scroll bar of a chart pixels wide showing x.minimum .. x.maximum of the whole range (the span
// held to the whole range, the start to whole minimum .. whole maximum - span).
int32_t DiagramScrollMap(int32_t pixels, const structDiagramX& x, structScrollMap& out);

// Scroll actions.
enum enumScrollAction : int32_t {
  eScrollLineBack = 0,
  eScrollLineForward = 1,
  eScrollPageBack = 2,
  eScrollPageForward = 3,
  eScrollThumbTrack = 12,
};
// Moves the shown X range by a scroll action (a line is the X step, a page the shown span, the thumb
// goes to whole minimum + thumb / scale), the move cut to whole steps and held inside the whole range.
// 1 moved; 0 nothing (another action, no move, or an empty result).
int32_t DiagramScroll(structDiagramX& x, int32_t action, int32_t thumb, double scale);

// --- Colours ---

// The diagram colours the settings give.
struct structDiagramColours {
  CColor marker[4];                                   // settings 3, 4, 5, 12
  CColor cursor[2] = {{128, 0, 128}, {128, 128, 0}};  // settings 6, 7 (purple, olive)
  CColor background;                                  // setting 10
  CColor chart;                                       // setting 8
  CColor axis;                                        // setting 16 (all four colour fields of both axes)
  CColor grid = {192, 192, 192};                      // setting 17
};
// Colour groups of a setting.
constexpr int32_t kColourScreen = 0;
constexpr int32_t kColourPrinter = 1;
// Reads the colours of group (kColourScreen, kColourPrinter) from the settings table (count entries);
// a setting that is missing, too short or not hexadecimal leaves its colour. On the screen the cursor
// colours are then combined with the background by exclusive or (the cursor is drawn by inversion).
void DiagramColoursLoad(structDiagramColours& colours, const CStr* settings, int32_t count, int32_t group);
// The three level colours (alarm, warning, mask: settings 13, 14, 15), the same way.
void DiagramLevelColoursLoad(CColor levels[3], const CStr* settings, int32_t count, int32_t group);

// --- The scalar views ---

// The series display flags every scalar view sets: (old AND 0xA201F83F) OR 0x02019826.
uint32_t ScalarSeriesFlags(uint32_t old);
