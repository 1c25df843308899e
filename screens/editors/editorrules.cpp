/*
 * Decides what the location, measurement-type and parameter editors may offer, and turns typed or
 * chosen values into stored bytes. Choices are filtered by testing their device mask against the
 * enabled mask, and the filters return table positions, while the stored value is the choice's
 * code. Parameters are written straight into a raw block whose offsets depend on the measurement
 * type, so the caller must pass a block of the matching type and size. Several setters also adjust
 * bytes that depend on the one they change. Nothing is remembered between calls.
 */
#include "screens/editors/editorrules.h"

#include <cstring>

#include "domain/codes/codes.h"
#include "domain/database/meatypes.h"
#include "domain/kinds/kinds613time.h"
#include "foundation/base/bytes.h"
#include "foundation/base/number.h"

namespace {

// Visitor that collects the offered levels.
class CLevelCollect : public CRVXTreeRecords::LocationStruct::CTypeListScan {
 public:
  int32_t* levels = nullptr;
  int32_t count = 0;
  int32_t Visit() override {
    // The caller's array has room for three levels, so a further one would be dropped instead of
    // written past its end.
    if (count < 3) levels[count++] = level;
    return 1;
  }
};

constexpr int32_t kFFTChannelRow = 9;
constexpr int32_t kTimingChannelRow = 7;

}  // namespace

// The masks select by shared bits: an enabled mask of 0x20 offers the entries at positions 1, 2, 7
// and 8 and no others.
const ParamChoice g_TOTFilterChoices[kTOTFilterChoiceCount] = {
    {"2Hz - 1kHz", 0, 0x5f},   {"10Hz - 1kHz", 1, 0x7f},  {"10Hz - 5kHz", 2, 0x29},  {"2Hz - 5kHz", 3, 0x09},
    {"10Hz - 20kHz", 4, 0x04}, {"100Hz - 1kHz", 5, 0x50}, {"1kHz - 10kHz", 6, 0x50}, {"1Hz - 1kHz", 7, 0x20},
    {"1Hz - 5kHz", 8, 0x20},   {"10Hz - 10kHz", 9, 0x50},
};

// The masks 0x20 and 0x59 share no bit, so a device with a single bit sees either the even codes
// or the odd ones. FFTResolutionsOffered replaces the mask of code 9 by one that depends on the
// channel count.
const ParamChoice g_FFTResolutionChoices[kFFTResolutionChoiceCount] = {
    {"63 lines", 0, 0x20},   {"100 lines", 1, 0x59},  {"125 lines", 2, 0x20}, {"200 lines", 3, 0x59},
    {"250 lines", 4, 0x20},  {"400 lines", 5, 0x59},  {"500 lines", 6, 0x20}, {"800 lines", 7, 0x59},
    {"1000 lines", 8, 0x20}, {"1600 lines", 9, 0x59},
};

int32_t LocationLevelsOffered(int32_t parentLevel, int32_t levels[3]) {
  CLevelCollect collect;
  collect.levels = levels;
  CRVXTreeRecords::LocationStruct::TypeListScan(parentLevel, &collect);
  return collect.count;
}

int32_t LocationLevelFixed(int32_t offeredCount, int32_t hasLiveChildren) {
  return (offeredCount == 1 || hasLiveChildren) ? 1 : 0;
}

int32_t LocationNameCut(CStr& name, int32_t level) {
  if (level != eLevelMachine && level != eLevelPoint) return 0;
  if (!name.text || static_cast<int32_t>(std::strlen(name.text)) <= kLocationNameMax) return 0;
  // The name is cut in place. A name of 16 stays whole, and one of 17 gets its terminator at index
  // 16, which lies inside the text.
  name.text[kLocationNameMax] = '\0';
  return 1;
}

int32_t MeaTypesOffered(uint32_t enabledMask, int32_t codes[kMeaTypeCount]) {
  int32_t count = 0;
  for (int32_t code = 0; code < kMeaTypeCount; ++code)
    if (MeaTypeVariantMask(code) & enabledMask) codes[count++] = code;
  return count;
}

int32_t PointTypeLocked(int32_t inRouteTree, const std::function<int32_t()>& hasLiveMeasurement) {
  // These tests come first, so the predicate, which may have to walk records, is not called when
  // its answer cannot matter.
  if (inRouteTree || !hasLiveMeasurement) return 0;
  return hasLiveMeasurement() > 0 ? 1 : 0;
}

int32_t PointTypeChange(CRVXTreeRecords::PointStruct& point, int32_t code) {
  if (code < 0 || code >= kMeaTypeCount) return kTypeBadCode;
  if (code == point.typeCode) return kTypeUnchanged;
  // Both blocks are fetched before anything is changed, so a failure leaves the old type with its
  // own parameters and limits.
  uint8_t* limits = point.AlertLimitsGet();
  if (!limits || !point.TypeParamsGet()) return kTypeNoBuffer;
  // The code must be set before TypeParamsDefault, which takes no argument and has to know the new
  // type from the structure.
  point.typeCode = static_cast<uint16_t>(code);
  point.TypeParamsDefault();
  std::memset(limits, 0, kAlertLimitsCapacity);
  return kTypeChanged;
}

int32_t ParamChoicesOffered(const ParamChoice* choices, int32_t count, uint32_t enabledMask,
                            int32_t* indices) {
  int32_t offered = 0;
  for (int32_t i = 0; i < count; ++i)
    if (choices[i].mask & enabledMask) indices[offered++] = i;
  return offered;
}

const char* ParamChoiceText(const ParamChoice* choices, int32_t count, int32_t code) {
  for (int32_t i = 0; i < count; ++i)
    if (choices[i].code == code) return choices[i].text;
  return "";
}

int32_t ParamNumberRead(const char* text, double lo, double hi, double* value) {
  double typed = 0.0;
  const int32_t result = TextToNumberStrict(text, &typed);
  if (result != eNumberRead || !value) return result;
  *value = typed < lo ? lo : (typed > hi ? hi : typed);
  return result;
}

double RpmToHzClamped(double rpm, double lo, double hi) {
  const double limited = rpm < lo ? lo : (rpm > hi ? hi : rpm);
  return limited / 60.0;
}

double HzToRpm(double hz) {
  return hz * 60.0;
}

int32_t PretriggerFromTyped(double percent) {
  // Limiting before the cast keeps a huge number from overflowing the integer. The cast drops the
  // fraction, so 47.9 goes on as 47.
  const double limited = percent < 0.0 ? 0.0 : (percent > 100.0 ? 100.0 : percent);
  return PretriggerPercentRound(static_cast<int32_t>(limited));
}

uint32_t FFTRangesAllowed(uint8_t kind, uint8_t envelopeFilter) {
  constexpr uint32_t kAll = 0xfff;
  // Kinds below 3 ignore the envelope filter altogether.
  if (kind < 3) return kAll;
  switch (envelopeFilter) {
    case 0:
      return 0x001;
    case 1:
      return 0x03f;
    case 2:
      return kAll & ~(1u << 11);
    default:
      return kAll;
  }
}

int32_t FFTZoomCentreMax(const uint8_t* params) {
  const int32_t hz = FFTRangeFromCode(params[2]);
  return (hz <= 0 || hz > 25600) ? 25600 : hz;
}

int32_t FFTZoomCentreLower(uint8_t* params) {
  const int32_t max = FFTZoomCentreMax(params);
  const int32_t centre = LittleEndian16(params + 11);
  if (centre <= max) return 0;
  // The limit is at most 25600, so it fits the two bytes, low byte first: 25600 is 0x6400 and is
  // stored as 0x00, 0x64.
  params[11] = static_cast<uint8_t>(max & 0xff);
  params[12] = static_cast<uint8_t>(max >> 8);
  return 1;
}

int32_t FFTRangeApply(uint8_t* params) {
  const uint32_t allowed = FFTRangesAllowed(params[0], params[1]);
  // The stored code is used as a shift count, so it must be below 32. With kind 3, filter 0 and
  // code 7 the set is 0x001, bit 7 is clear, and the loop picks code 0.
  if (!(allowed & (1u << params[2]))) {
    for (uint8_t code = 0; code < 12; ++code)
      if (allowed & (1u << code)) {
        params[2] = code;
        break;
      }
    // This has to follow the new range code, because the centre's limit is read from byte 2.
    FFTZoomCentreLower(params);
  }
  int32_t count = 0;
  for (int32_t code = 0; code < 12; ++code) count += (allowed >> code) & 1;
  return count;
}

uint32_t FFTLines1600Mask(int32_t channels) {
  // With two channels 0x59 loses the bits of 0x50 and leaves 0x09.
  return channels < 2 ? 0x59u : (0x59u & ~0x50u);
}

int32_t ChannelsShown(uint8_t stored) {
  return stored < 1 ? 1 : stored;
}

int32_t ParamChannelsToggle(CRVXTreeRecords::PointStruct& point, int32_t keyLocked) {
  const int32_t code = point.typeCode;
  int32_t row = -1, byte = -1;
  if (code == kMeaTypeFFT || code == kMeaTypeFreeVibration) row = kFFTChannelRow, byte = 13;
  if (code == kMeaTypeTiming) row = kTimingChannelRow, byte = 15;
  if (row < 0) return kChannelsNoRow;
  uint8_t* params = point.TypeParamsGet();
  if (!params) return kChannelsNoBuffer;
  if (keyLocked && TypeParamUsed(row, params[0], code)) return kChannelsLocked;
  // A stored 0 is shown as one channel and so turns into 2; a stored value above 1 turns into 1.
  const uint8_t channels = ChannelsShown(params[byte]) == 1 ? 2 : 1;
  params[byte] = channels;
  if (code == kMeaTypeTiming) {
    // Code 3 on one channel becomes 2 on two channels and 3 again on the way back. At the ends the
    // code stays put: 0 remains 0 when going to two channels, and the way back then gives 1.
    if (channels == 1 && params[1] < 8) ++params[1];
    if (channels == 2 && params[1] > 0) --params[1];
  } else if (channels == 2 && params[3] == 9) {
    // This works one way only: going back to one channel does not bring code 9 back.
    params[3] = 7;
  }
  return kChannelsToggled;
}

int32_t ParamRowKeyLocked(const CRVXTreeRecords::PointStruct& point, int32_t row, int32_t keyLocked) {
  return (keyLocked && point.TypeParamUsed(row)) ? 1 : 0;
}

void PhaseDifferenceApply(uint8_t* params, uint8_t difference) {
  // Byte 9 is 1 while the difference is 1, so choosing another difference raises it to 2. A value
  // of 25 would come down to 20, and one already within the limits is kept.
  params[4] = difference;
  if (difference == 1)
    params[9] = 1;
  else if (params[9] < 2)
    params[9] = 2;
  else if (params[9] > 20)
    params[9] = 20;
}

int32_t PhaseHarmonicEditable(const uint8_t* params) {
  return params[4] == 1 ? 0 : 1;
}

void PhaseSpeedStore(uint8_t* params, double rpm) {
  const float hz = static_cast<float>(RpmToHzClamped(rpm, kPhaseRpmMin, kPhaseRpmMax));
  // Byte 5 is not aligned for a float, so the value is copied bytewise. 6000 rpm is stored as 100
  // Hz, and 60 rpm is first raised to 120 and stored as 2 Hz.
  std::memcpy(params + 5, &hz, sizeof hz);
}

float PhaseSpeedHz(const uint8_t* params) {
  float hz = 0.0f;
  std::memcpy(&hz, params + 5, sizeof hz);
  return hz;
}

const ParamChoice g_BearingFilterChoices[kBearingFilterChoiceCount] = {
    {"5Hz - 100Hz", 0, 0x50},   {"50Hz - 1kHz", 1, 0x50},   {"500Hz - 10kHz", 2, 0x50},
    {"5kHz - 30kHz", 3, 0x50},  {"10kHz - 30kHz", 4, 0x5f}, {"5kHz - 10kHz", 5, 0x50},
    {"10kHz - 20kHz", 6, 0x50}, {"15kHz - 30kHz", 7, 0x50},
};

int32_t BearingFiltersOfType(int32_t code, int32_t* first) {
  // The comma operator sets the first position and then returns the count. Position 4 lies in
  // neither of the two narrow ranges, so only the other types offer it.
  if (code == kMeaTypeEnvelope) return *first = 0, 4;
  if (code == kMeaTypeKurtosis) return *first = 5, 3;
  return *first = 0, kBearingFilterChoiceCount;
}

uint32_t TimingLoggingMask(int32_t entry, int32_t channels) {
  // Entry 10 belongs to the two-channel table, so it gets 0x50 with 2 channels and 0 with 1. A
  // channel count above 2 matches neither table.
  const int32_t table = entry < 9 ? 1 : 2;
  return table == ChannelsShown(static_cast<uint8_t>(channels)) ? 0x50u : 0u;
}

int32_t LTRSourceStore(uint8_t* params, int32_t source) {
  if (!MeaTypeLTRAllowed(source)) return 0;
  params[0] = static_cast<uint8_t>(source & 0xff);
  params[1] = static_cast<uint8_t>(source >> 8);
  // The filter is set together with the source, so a code chosen for the previous source does not
  // linger. The 5 is the first position BearingFiltersOfType gives for kurtosis.
  params[2] = source == 13 ? 5 : 0;
  return 1;
}

int32_t LTRFilterEditable(const uint8_t* params) {
  const int32_t source = LittleEndian16(params);
  return (source == 10 || source == 12) ? 0 : 1;
}

int32_t BearingPairsListed(const CBufferItems& set) {
  CStr text(kTreeNameSize);
  int32_t n = 0;
  while (set.PairText(n, text)) ++n;
  return n;
}

int32_t BearingPairDelete(CBufferItems& set, int32_t n) {
  if (n < 0 || n >= BearingPairsListed(set)) return 0;
  // The higher item goes first, because removing the lower one would shift its partner down. For n
  // = 1 these are items 3 and 2.
  const int32_t second = set.ItemDelete(2 * n + 1);
  // A result that is neither 1 nor negative becomes -1, since 0 already means that there was
  // nothing to delete.
  if (second != 1) return second < 0 ? second : -1;
  const int32_t first = set.ItemDelete(2 * n);
  return first == 1 ? 1 : (first < 0 ? first : -1);
}

int32_t BearingPairActivate(CBufferItems& set, int32_t n) {
  // Pair 0 is already the active one, so it is turned away along with negative positions.
  if (n <= 0 || n >= BearingPairsListed(set)) return 0;
  return set.PairSwapFirst(n);
}

double ParamF64At(const uint8_t* params, int32_t offset) {
  double value = 0.0;
  std::memcpy(&value, params + offset, sizeof value);
  return value;
}

int32_t CoastingSpeedStore(uint8_t* params, int32_t row, double rpm) {
  const int32_t offsets[] = {2, 10, 18};
  if (row < 2 || row > 4) return 0;
  const double hz =
      row == 4 ? RpmToHzClamped(rpm, 1.0, 100.0) : RpmToHzClamped(rpm, kPhaseRpmMin, kPhaseRpmMax);
  // Row 2 uses the first offset. The last value starts at byte 18 and ends at byte 25, inside the
  // 28-byte block.
  std::memcpy(params + offsets[row - 2], &hz, sizeof hz);
  return 1;
}

int32_t LTRDurationStore(uint8_t* params, int32_t row, const char* text) {
  int32_t tenths = 0;
  if (row == 2) {
    // The block is written only after the text was parsed, so a refused text keeps the old
    // duration. A duration of 2.5 s is stored as 25.
    if (!DurationShortTextParse(text, &tenths)) return 0;
    const uint16_t stored = static_cast<uint16_t>(tenths);
    std::memcpy(params + 3, &stored, sizeof stored);
    return 1;
  }
  if (row != 3 && row != 4) return 0;
  if (!DurationTextParse(text, &tenths)) return 0;
  const uint32_t stored = static_cast<uint32_t>(tenths);
  std::memcpy(params + (row == 3 ? 5 : 9), &stored, sizeof stored);
  return 1;
}

int32_t FFTResolutionsOffered(uint32_t enabledMask, int32_t channels, int32_t* indices) {
  int32_t offered = 0;
  for (int32_t i = 0; i < kFFTResolutionChoiceCount; ++i) {
    const ParamChoice& choice = g_FFTResolutionChoices[i];
    // With an enabled mask of 0x50 the 1600 lines are offered on one channel, where the masks
    // share 0x50, but not on two, where 0x09 shares nothing.
    const uint32_t mask = choice.code == 9 ? FFTLines1600Mask(channels) : choice.mask;
    if (mask & enabledMask) indices[offered++] = i;
  }
  return offered;
}

int32_t AlertLimitRead(const char* text, double* limit) {
  double typed = 0.0;
  const int32_t result = TextToNumberStrict(text, &typed);
  if (!limit) return result;
  if (result == eNumberRead) *limit = typed;
  if (result == eNumberEmpty) *limit = 0.0;
  return result;
}

int32_t AlertLimitFits(int32_t typeCode, int32_t channel, int32_t row, double typed, const double pair[2]) {
  if ((row != 0 && row != 1) || !pair) return kAlertLimitFits;
  const bool signedQuantity =
      typeCode == kMeaTypeTemperature || (typeCode == kMeaTypePhase && (channel == 1 || channel == 3));
  if (typed < 0.0 && !signedQuantity) return kAlertLimitNegative;
  // The typed value stands in for its own row and the pair supplies only the other one. With alarm
  // 10 and warning 5, a typed warning of 12 is refused, and so is a typed alarm of 4. A typed 0
  // passes, because it means no limit.
  const double alarm = row == 0 ? typed : pair[0];
  const double warning = row == 1 ? typed : pair[1];
  if (alarm != 0.0 && warning != 0.0 && warning > alarm) return kAlertLimitWarningAbove;
  return kAlertLimitFits;
}

const char* AlertLimitRuleText(int32_t fits) {
  switch (fits) {
    case kAlertLimitNegative:
      return "This quantity is never negative: a level below 0 is not taken, the limit keeps its value.";
    case kAlertLimitWarningAbove:
      return "The warning level must not be above the alarm level: the limit keeps its value.";
    default:
      return nullptr;
  }
}

const char* StartDateText(CDateText& date) {
  return date.date.IsEmpty() ? "" : date.TextGet();
}

int32_t StartDateTake(CDateText& date, const char* typed) {
  // Blank text is tested before parsing, so emptying the field clears the date and does not count
  // as a failed parse.
  if (TextIsBlank(typed)) {
    date.date = CDate();
    return 1;
  }
  return date.TextParse(typed) ? 1 : 0;
}
