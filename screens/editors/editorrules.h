// Rules of the location, measurement-type and parameter editors, free of any window: the levels a new
// location may take, the name cut, the type list of the enabled device variants, the type lock, the
// reset on a change of type, and the parameter families' conversions, clamps, choice masks, the FFT
// allowed-range set and the channel toggles. The editor windows call them; nothing here owns memory
// beyond what its arguments own.
#pragma once

#include <cstdint>
#include <functional>

#include "domain/codes/codes.h"
#include "domain/database/treerecords.h"
#include "foundation/base/datetime.h"
#include "foundation/base/str.h"

// --- Locations ---

// Fills levels (room for 3) with the levels allowed under a parent of parentLevel, in the order Group,
// Machine, Point (database or none: all three; Group: Group and Machine; Machine: Point; Point: none).
// Returns how many were offered.
int32_t LocationLevelsOffered(int32_t parentLevel, int32_t levels[3]);
// Whether the level of an edited location is fixed (1) or may change (0): fixed when exactly one
// level is offered under its parent or its child chain holds a live record.
int32_t LocationLevelFixed(int32_t offeredCount, int32_t hasLiveChildren);
// The longest name of a machine or a point, in characters.
constexpr int32_t kLocationNameMax = 16;
// Cuts the name of a machine or a point to kLocationNameMax characters. Returns 1 when it was cut (the
// caller shows the trimmed-name message once for this save), 0 when it was left whole (groups keep
// long names).
int32_t LocationNameCut(CStr& name, int32_t level);

// --- Measurement types ---

// Fills codes (room for kMeaTypeCount) with the type codes below kMeaTypeCount, in order, whose variant
// mask shares a bit with the enabled device-type mask. Returns how many.
int32_t MeaTypesOffered(uint32_t enabledMask, int32_t codes[kMeaTypeCount]);
// Whether the type of an edited measurement type is fixed: never in the route tree; otherwise when its
// chain holds a live measurement, as the predicate says (the caller answers it from
// CRecord::ChainLiveRecordCheck on the type's child chain; the derived counters are not asked). A
// null predicate counts as no measurement. 1 fixed, 0 free.
int32_t PointTypeLocked(int32_t inRouteTree, const std::function<int32_t()>& hasLiveMeasurement);
// Results of PointTypeChange.
constexpr int32_t kTypeChanged = 1;
constexpr int32_t kTypeUnchanged = 0;  // the same code: parameters and limits are kept
constexpr int32_t kTypeBadCode = -1;   // a code outside 0..17: nothing changes
constexpr int32_t kTypeNoBuffer = -2;  // a block could not be had: the code is not changed
// Sets the structure's type code. Only a change of code resets the parameters to the new type's
// defaults and zeroes the whole alert-limit block (80 bytes), so no limit of the old kind survives
// under the new one (its state then reads "Inactive" for a type with alerts). Opening the parameter
// editor resets nothing.
[[nodiscard]] int32_t PointTypeChange(CRVXTreeRecords::PointStruct& point, int32_t code);

// --- Choices ---

// One choice of a parameter row: its text, its stored code and the device variants that offer it.
struct ParamChoice {
  const char* text;
  uint8_t code;
  uint32_t mask;
};
// The choice tables of the families (counts beside them).
extern const ParamChoice g_TOTFilterChoices[];
constexpr int32_t kTOTFilterChoiceCount = 10;
extern const ParamChoice g_FFTResolutionChoices[];
constexpr int32_t kFFTResolutionChoiceCount = 10;
// Fills indices (room for count) with the positions of the choices whose mask shares a bit with the
// enabled mask. Returns how many.
int32_t ParamChoicesOffered(const ParamChoice* choices, int32_t count, uint32_t enabledMask,
                            int32_t* indices);
// The text of a stored code, looked up among all choices whatever their masks; "" when absent.
const char* ParamChoiceText(const ParamChoice* choices, int32_t count, int32_t code);

// --- Numbers ---

// Reads a typed number strictly (TextToNumberStrict) and sets *value to it limited to lo..hi. Returns
// the reader's result: only on eNumberRead is *value changed.
[[nodiscard]] int32_t ParamNumberRead(const char* text, double lo, double hi, double* value);
// Limits of the speeds edited in rpm and stored in Hz.
constexpr double kPhaseRpmMin = 120.0;
constexpr double kPhaseRpmMax = 20000.0;
// A speed typed in rpm, limited to lo..hi rpm, in Hz.
double RpmToHzClamped(double rpm, double lo, double hi);
// A stored speed in Hz shown in rpm.
double HzToRpm(double hz);
// A typed pretrigger percent limited to 0..100, then cut to a multiple of 5.
int32_t PretriggerFromTyped(double percent);

// --- FFT and free vibration (parameter block of at least 14 bytes) ---

// The allowed frequency-range codes, bit n for code n: kinds 0..2 all twelve; the envelope kinds by
// the envelope filter: 0 only 100 Hz, 1 codes 0..5, 2 all but 25.6 kHz, 3..6 all.
uint32_t FFTRangesAllowed(uint8_t kind, uint8_t envelopeFilter);
// Recomputes the set for the block: when byte 2 is not allowed it becomes the lowest allowed code, and
// the zoom centre follows. Returns the number of allowed ranges (the range row is editable above 1).
int32_t FFTRangeApply(uint8_t* params);
// The zoom centre's upper limit in Hz: the range of byte 2, 25600 when that is 0 or above 25600.
int32_t FFTZoomCentreMax(const uint8_t* params);
// Lowers the zoom centre (u16 at byte 11) to the range when it stands above it. 1 lowered, 0 not.
int32_t FFTZoomCentreLower(uint8_t* params);
// The mask of the "1600 lines" choice for a channel count: with fewer than 2 channels it is also
// offered by device types 4 and 6.
uint32_t FFTLines1600Mask(int32_t channels);
// The channel count as shown: below 1 counts as 1.
int32_t ChannelsShown(uint8_t stored);

// Results of ParamChannelsToggle.
constexpr int32_t kChannelsToggled = 1;
constexpr int32_t kChannelsLocked = 0;  // a key parameter of a type that holds measurements
constexpr int32_t kChannelsNoRow = -1;  // the type has no channel row
constexpr int32_t kChannelsNoBuffer = -2;
// The click on a "Channels" row: toggles 1 and 2 (FFT and free vibration byte 13, timing byte 15).
// Refused when keyLocked is set and the row is a key parameter of the type. FFT: with 2 channels a
// stored 1600 lines (code 9) becomes 800 lines (code 7). Timing: the logging time (byte 1) keeps its
// length: to one channel the code rises by one when below 8, to two it falls by one when above 0.
int32_t ParamChannelsToggle(CRVXTreeRecords::PointStruct& point, int32_t keyLocked);

// --- Key rows ---

// Whether a parameter row is locked: keyLocked set (the type holds measurements, outside the route
// tree) and the row a key parameter of the type. 1 locked, 0 editable as far as the key goes.
int32_t ParamRowKeyLocked(const CRVXTreeRecords::PointStruct& point, int32_t row, int32_t keyLocked);

// --- Phase (parameter block of at least 10 bytes) ---

// The phase-difference choice read back (byte 4): "Harmonic 1" (1) sets N harmonic (byte 9) to 1;
// any other keeps byte 9 within 2..20.
void PhaseDifferenceApply(uint8_t* params, uint8_t difference);
// Whether the "N harmonic" row may be edited: not while byte 4 is 1.
int32_t PhaseHarmonicEditable(const uint8_t* params);
// Stores a rotation speed typed in rpm (120..20000) as the f32 in Hz at byte 5.
void PhaseSpeedStore(uint8_t* params, double rpm);
// The stored rotation speed in Hz.
float PhaseSpeedHz(const uint8_t* params);

// --- Bearing filters ---

extern const ParamChoice g_BearingFilterChoices[];
constexpr int32_t kBearingFilterChoiceCount = 8;
// The range of bearing filter entries a type offers: 11 entries 0..3, 13 entries 5..7, any other all 8.
// Sets *first and returns the count.
int32_t BearingFiltersOfType(int32_t code, int32_t* first);

// --- Timing ---

// The mask of logging-time entry i (0..17: nine of one channel, then nine of two): the entries of the
// current channel count carry device types 4 and 6 (0x50), the others none.
uint32_t TimingLoggingMask(int32_t entry, int32_t channels);

// --- LTR (parameter block of at least 14 bytes) ---

// Stores a chosen source type (u16 at byte 0) when an LTR may record it, and sets the filter (byte 2)
// to the source's first filter choice (0 for 0-3 and 11, 5 for 13, else 0). Returns 1 stored, 0 refused
// (the block is unchanged).
[[nodiscard]] int32_t LTRSourceStore(uint8_t* params, int32_t source);
// Whether the filter row of the stored source can be edited: not for sources 10 and 12.
int32_t LTRFilterEditable(const uint8_t* params);

// --- A point's bearing set (items two by two: manufacturer, bearing type; the first pair is active) ---

// The number of pairs the bearing set dialog lists: the pairs in order up to the first whose text
// cannot be made (an item missing or blank).
int32_t BearingPairsListed(const CBufferItems& set);
// Delete on listed entry n: removes item 2n + 1, then item 2n. 1 done; 0 nothing to delete (no pair
// listed, n outside the list); negative when an item could not be removed (ItemDelete's result).
[[nodiscard]] int32_t BearingPairDelete(CBufferItems& set, int32_t n);
// Active on listed entry n: makes pair n the first when more than one pair is listed and n is not
// already first. 1 done; 0 nothing to do; negative PairSwapFirst's failure.
[[nodiscard]] int32_t BearingPairActivate(CBufferItems& set, int32_t n);

// --- Coasting (parameter block of 28 bytes) ---

// Stores a speed typed in rpm as the f64 in Hz of its row: "Start" (row 2, byte 2) and "Stop" (row 3,
// byte 10) limited to 120..20000 rpm, "Resolution" (row 4, byte 18) to 1..100 rpm. 1 stored; 0 for
// another row.
[[nodiscard]] int32_t CoastingSpeedStore(uint8_t* params, int32_t row, double rpm);
// The stored f64 in Hz at a byte offset.
double ParamF64At(const uint8_t* params, int32_t offset);

// --- LTR durations (tenths of a second) ---

// Stores a typed duration of an LTR row: "Average time" (row 2, u16 at byte 3, "%i.%is"), "Step time"
// (row 3, u32 at byte 5) and "Total time" (row 4, u32 at byte 9, "%ih %02im %02i.%is"). 1 stored; 0 for
// another row or a null text.
[[nodiscard]] int32_t LTRDurationStore(uint8_t* params, int32_t row, const char* text);

// The resolution choices offered for the enabled mask and a channel count (the "1600 lines" choice
// takes FFTLines1600Mask). Fills indices (room for kFFTResolutionChoiceCount); returns how many.
int32_t FFTResolutionsOffered(uint32_t enabledMask, int32_t channels, int32_t* indices);

// --- The "Beginning from" date of the location and measurement-type editors ---

// The date as the editors show it: "" while it is not set, else "YYYY-MM-DD" (the date's own text).
const char* StartDateText(CDateText& date);
// A typed date taken: a blank text clears the date, a calendar day "YYYY-MM-DD" sets it, any other text
// leaves it as it was. 1 taken; 0 left.
int32_t StartDateTake(CDateText& date, const char* typed);

// --- Alert limits ---

// Reads a typed alarm, warning or centre limit strictly: an empty field clears the limit (0.0), a
// number is stored, anything else is refused and leaves *limit as it was, so that a typo never
// switches an alarm off. The reader's result (eNumberRead, eNumberEmpty or a negative refusal).
[[nodiscard]] int32_t AlertLimitRead(const char* text, double* limit);

// Whether a limit typed into an alarm (row 0) or warning (row 1) row may stand beside the other limit
// of its pair (alarm, warning; 0 is no limit): kAlertLimitFits; kAlertLimitNegative a level below 0 of
// a quantity that is never negative (every one but the temperature and a phase channel's angle);
// kAlertLimitWarningAbove a warning above its alarm when both are set. Other rows always fit.
constexpr int32_t kAlertLimitFits = 1;
constexpr int32_t kAlertLimitNegative = -1;
constexpr int32_t kAlertLimitWarningAbove = -2;
int32_t AlertLimitFits(int32_t typeCode, int32_t channel, int32_t row, double typed, const double pair[2]);
// The message of a limit that does not fit (nullptr for kAlertLimitFits).
const char* AlertLimitRuleText(int32_t fits);
