// The measurement types: names, variants, parameter rows and defaults, alert channels and their tests,
// parameter texts and the matching rule of the transfers.
#include "domain/database/meatypes.h"

#include <cmath>
#include <cstring>

#include "domain/database/measdb.h"
#include "domain/database/valuetexts.h"
#include "foundation/base/number.h"
#include "foundation/base/numeric.h"
#include "foundation/base/text.h"
#include "foundation/db/record.h"
#include "foundation/texts/texttable.h"

using PointStruct = CRVXTreeRecords::PointStruct;

namespace {

// --- Tables by type code ---

// The names by type code.
const enumTextId kMeaTypeNames[kMeaTypeCount] = {
    eTextMeaTypeAcceleration, eTextMeaTypeVelocity,    eTextMeaTypeDisplacement, eTextMeaTypeVD,
    eTextMeaTypeBearing724,   eTextMeaTypeTemperature, eTextMeaTypeSpeed,        eTextMeaTypePhase,
    eTextMeaTypeFFT,          eTextMeaTypeBalancing,   eTextMeaTypeCavitation,   eTextMeaTypeEnvelope,
    eTextMeaTypeImpulses,     eTextMeaTypeKurtosis,    eTextMeaTypeTiming,       eTextMeaTypeFreeVibration,
    eTextMeaTypeCoasting,     eTextMeaTypeLTR,
};

// Bit i stands for kVariantShortNames[i]. Type 4 has 9 = 1 + 8, so bits 0 and 3: "D724 4.1" and
// "D724 4.3".
const uint32_t kVariantMasks[kMeaTypeCount] = {127, 127, 127, 80, 9,  86, 95, 89, 121,
                                               121, 80,  80,  86, 80, 64, 64, 64, 64};
// Counts of parameter rows, not bytes: a row number is not the byte offset of its value. Row 9 of
// an FFT type, for instance, is byte 13 of the block, and row 6 of a phase type is byte 9.
const int32_t kParamRows[kMeaTypeCount] = {1, 1, 1, 1, 0, 0, 1, 7, 10, 0, 0, 1, 0, 1, 8, 13, 7, 6};

// The index is the bit number in a variant mask, so the order is tied to kVariantMasks and the
// length to the loop over 7 bits in BitMaskTextBuild.
const char* const kVariantShortNames[7] = {"D724 4.1", "D2860 2.1", "D2860 2.2", "D724 4.3",
                                           "D613 5.0", "D724 3.0",  "D613 5.1"};

const char* const kUnitTexts[3] = {"m/s2", "mm/s", "um"};

// Offsets of the channels' pairs in the alert block of a phase type (and the captions' harmonics).
const int32_t kPhasePairOffsets[4] = {0, 48, 16, 64};
// By channel, like the offsets above. The phase block is 80 bytes: pairs of channels 0 and 2 at 0
// and 16, references at 32 and 40, pairs of channels 1 and 3 at 48 and 64.
const int32_t kPhaseCaptionHarmonics[4] = {1, 1, 0, 0};
constexpr int32_t kPhaseReferenceOffset = 32;  // channel 1; channel 3 at 40
// Must agree with kPhasePairOffsets[1] and [3] (48 and 64): the limit getters find the band
// through that table, while AlertValueCheck reads it from here.
constexpr int32_t kPhaseBandOffset = 48;       // alarm half-width of phase channel 0; 16 more per channel

// Application texts of the parameter values, by the value's code (the filter bands, the phase input and
// the coasting texts come from the shared value texts).
// A list of consecutive application texts: code c names text first + c for c in 0..count - 1.
struct structTextList {
  int32_t first;
  int32_t count;
};
// Indexed by parameter byte 0 of the FFT and free vibration types.
const structTextList kSpectrumInputTexts = {eTextSpectrumInputFirst, 7};
const structTextList kEnvelopeFilterTexts = {eTextEnvelopeFilterFirst, 7};
const structTextList kRangeTexts = {eTextFFTRangeFirst, 12};
const structTextList kTimingInputTexts = {eTextQuantityFirst, 3};
// Byte 15 of a timing type picks the list: this one below 2, the next one from 2 on. Byte 1 is the
// code within it.
const structTextList kSampleTimeTexts = {eTextLoggingTimeOneChannelFirst, 9};
const structTextList kSampleTimeFastTexts = {eTextLoggingTimeTwoChannelsFirst, 9};
// The position is the range code: code 4 gives 1000. FFTRangeFromCode takes its bound from the
// array's size, so an appended entry becomes a valid code.
const int32_t kFFTRanges[] = {100, 200, 400, 800, 1000, 1600, 2000, 3200, 4000, 6400, 12800, 25600};

constexpr int32_t kCaptionSize = 128;
constexpr int32_t kCodeTextSize = 64;
constexpr int32_t kValueTextSize = 64;
// The coasting defaults fill exactly this many bytes (0 to 27), the longest layout written here.
constexpr int32_t kParamsBlockSize = 28;

// A code outside the list gives an empty text, so a parameter byte with an unknown value adds
// nothing to a description.
const char* TableText(const structTextList& list, int32_t code) {
  if (code < 0 || code >= list.count) return "";
  return CLocalityRVX::TextGetUnchecked(list.first + code);
}

// Guards the lookups in the tables by type code; these tables have kMeaTypeCount entries and no
// check of their own.
bool CodeValid(int32_t code) {
  return code >= 0 && code < kMeaTypeCount;
}

// Each pass clears the lowest set bit: 80 becomes 64, then 0, which counts 2.
int32_t BitCount(uint32_t mask) {
  int32_t n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// --- Little-endian values inside byte blocks ---

void U16Put(uint8_t* p, uint16_t v) {
  // Shifting puts the low byte first on a host of either byte order, and writing single bytes
  // allows the odd offsets of the parameter block.
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void U32Put(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Takes the bit pattern of the float unchanged; a cast to uint32_t would convert the value
// instead.
void F32Put(uint8_t* p, float v) {
  uint32_t u;
  memcpy(&u, &v, sizeof u);
  U32Put(p, u);
}
void F64Put(uint8_t* p, double v) {
  uint64_t u;
  memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// An f64 of the alert block; a value that is not finite reads as 0 (not set).
double LimitRead(const uint8_t* block, int32_t offset) {
  return DataValueRead(block + offset, 8, eValueTypeFloat64);
}
// A limit is stored as set by being different from 0, of either sign, so a limit of exactly 0
// cannot be expressed.
bool LimitSet(double v) {
  return std::fabs(v) >= kValueTolerance;
}

// The parameter bytes of a structure, read within its buffer: bytes it lacks read as 0.
class CParams {
 public:
  // Borrows the buffer's bytes: the buffer must outlive this object and must not be grown
  // meanwhile. The bound is the capacity, not the used length.
  explicit CParams(const CBuffer& b) : data(b.data), size(b.data ? b.capacity : 0) {}
  uint8_t Byte(int32_t i) const { return i >= 0 && i < size ? data[i] : 0; }
  uint16_t U16(int32_t i) const {
    return static_cast<uint16_t>(DataValueRead(Bytes(i), Available(i), eValueTypeUInt16));
  }
  double F64(int32_t i) const { return DataValueRead(Bytes(i), Available(i), eValueTypeFloat64); }

 private:
  const uint8_t* data;
  int32_t size;
  const uint8_t* Bytes(int32_t i) const { return i >= 0 && i < size ? data + i : nullptr; }
  // The bytes from i to the end of the buffer, passed on so that a wide value is not read past it:
  // with 28 bytes and i = 18, 10 are left, enough for an f64.
  int32_t Available(int32_t i) const { return i >= 0 && i < size ? size - i : 0; }
};

// The direction of a coasting type: 1 when the speed at byte 10 exceeds the one at byte 2 by at least
// the tolerance, -1 for the reverse, 0 when neither (equal speeds, or a speed that is not a number).
int32_t CoastingDirection(const CParams& p) {
  const double first = p.F64(2);
  const double last = p.F64(10);
  if (last - first >= kValueTolerance) return 1;
  if (first - last >= kValueTolerance) return -1;
  return 0;
}

// Cuts the text before the first " / " behind start, unless it stands right at start.
void SeparatorCut(CStr& text, int32_t start) {
  if (!text.text) return;
  // The position counts from start, so 0 means the separator stands right there and the text is
  // kept.
  const int32_t at = TextFind(text.text + start, -1, " / ", 0, 1);
  if (at <= 0) return;
  char* cut = text.text + start + at;
  // Clears the whole tail, not just its first character. "ab / cd" with start 0 becomes "ab".
  memset(cut, 0, strlen(cut));
}

void Add(CStr& text, const char* piece) {
  text.TextAppendInPlace(piece, -1);
}

// Appends the name of a band-pass filter code (bearing: of a band filter code); nothing for a code
// without a name.
void FilterAdd(CStr& text, int32_t code, bool bearing) {
  CStr name(kValueTextSize);
  if (bearing) {
    BearingFilterBandText(code, name);
  } else {
    FilterBandText(code, name);
  }
  if (name.text) Add(text, name.text);
}

// Appends the input name of a coasting type (the quantity of its parameter byte 0).
void CoastingInputAdd(CStr& text, uint8_t input) {
  CStr name(kValueTextSize);
  // Appended while name is still alive, because the returned text may lie in its buffer.
  Add(text, CoastingParamText(0, input, name));
}

// One "*row*value" entry of the code text.
void CodeEntry(CStr& text, int32_t row, int32_t value) {
  text.FormatAppend("*%i*%i", row, value);
}

// Byte offset of a channel's pair, the alarm limit followed by the warning limit 8 bytes later.
// Outside the phase type the pairs follow each other, so channel 2 is at 32. An unknown type has
// no channels and gives -1 as well.
int32_t AlertPairOffset(int32_t code, int32_t channel) {
  if (channel < 0 || channel >= AlertChannelCount(code)) return -1;
  return code == kMeaTypePhase ? kPhasePairOffsets[channel] : 16 * channel;
}

}  // namespace

// --- Names and lists ---

const char* MeaTypeName(int32_t code) {
  return CodeValid(code) ? CLocalityRVX::TextGetUnchecked(kMeaTypeNames[code]) : "";
}

uint32_t MeaTypeVariantMask(int32_t code) {
  return CodeValid(code) ? kVariantMasks[code] : 0;
}

// Replaces the text by the type's name and then adds the variants. An invalid code has an empty
// name and gets no variants.
const char* MeaTypeListText(int32_t code, CStr& text, uint32_t enabledMask) {
  const char* name = MeaTypeName(code);
  text.TextSet(name, -1);
  if (TextIsBlank(name, -1)) return text.text ? text.text : "";
  return VariantNamesAppend(MeaTypeVariantMask(code), text, enabledMask);
}

// Variant names are added when more than one variant is enabled; with a single one they would tell
// nothing apart. The unnamed mask is compared before the enabled variants are masked out, so it
// means the type's full set.
const char* VariantNamesAppend(uint32_t mask, CStr& text, uint32_t enabledMask) {
  if (BitCount(enabledMask) > 1 && mask != kVariantMaskUnnamed)
    BitMaskTextBuild(mask & enabledMask, text, -1);
  return text.text ? text.text : "";
}

// Appends the variant names of the mask's bits, or just their number when there are more than
// limit; a negative limit lists them regardless. Mask 9 behind "X" gives "X / D724 4.1,D724 4.3",
// and with limit 1 "X / 2". A blank text gets no separator, an empty mask adds nothing.
const char* BitMaskTextBuild(uint32_t mask, CStr& text, int32_t limit) {
  if (mask != 0) {
    if (!text.TextIsBlank()) text.TextAppend(" / ");
    const int32_t count = BitCount(mask);
    if (limit >= 0 && count > limit) {
      text.TextAppend(TextFormatStatic("%u", static_cast<unsigned>(count)));
    } else {
      bool first = true;
      for (int32_t bit = 0; bit < 7; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (!first) text.TextAppend(",");
        text.TextAppend(kVariantShortNames[bit]);
        first = false;
      }
    }
  }
  return text.text ? text.text : "";
}

// --- Sizes and small operations ---

int32_t TypeParamsCount(int32_t code) {
  // -1 marks an invalid code, as 0 is a valid answer for a type without parameters.
  return CodeValid(code) ? kParamRows[code] : -1;
}

int32_t FFTRangeFromCode(int32_t code) {
  const int32_t n = static_cast<int32_t>(sizeof kFFTRanges / sizeof kFFTRanges[0]);
  return code >= 0 && code < n ? kFFTRanges[code] : 0;
}

// Rounds towards 0 to a multiple of 5, then limits to 0..100: 37 gives 35, 103 gives 100, -7 gives
// -5 and so 0.
int32_t PretriggerPercentRound(int32_t percent) {
  const int32_t cut = percent - percent % 5;
  return cut < 0 ? 0 : cut > 100 ? 100 : cut;
}

// Tests two ranges of codes, 0 to 3 and 10 to 13, and so depends on the numbering: a type placed
// inside a range would be allowed too.
int32_t MeaTypeLTRAllowed(int32_t code) {
  return (code >= kMeaTypeAcceleration && code <= kMeaTypeVD) ||
                 (code >= kMeaTypeCavitation && code <= kMeaTypeKurtosis)
             ? 1
             : 0;
}

const char* MeaUnitText(int32_t index) {
  return index >= 0 && index < 3 ? kUnitTexts[index] : "";
}

// Tells whether a parameter row matters for the type; PointParamsCodeText writes its entries by
// this answer. byte0 has a say for FFT and free vibration alone: their row 1, the envelope filter,
// counts for inputs 3 to 6.
int32_t TypeParamUsed(int32_t row, uint8_t byte0, int32_t code) {
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis:
      return row == 0;
    case kMeaTypePhase:
      return row == 0 || row == 4 || row == 6;
    case kMeaTypeFFT:
    case kMeaTypeFreeVibration:
      return row == 0 || row == 2 || row == 9 || (row == 1 && byte0 >= 3 && byte0 <= 6);
    case kMeaTypeTiming:
      return row == 0 || row == 1 || row == 7;
    case kMeaTypeCoasting:
      return row == 0 || row == 2 || row == 3 || row == 5;
    case kMeaTypeLTR:
      return row == 0 || row == 1;
    default:
      return 0;
  }
}

// --- Alerts ---

int32_t AlertChannelCount(int32_t code) {
  // 0 stands for a type without alerts. AlertPairOffset takes its channel bound from here, so a
  // higher count also opens more of the alert block to reading and needs a layout to match.
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      return 3;
    case kMeaTypeBearing724:
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      return 2;
    case kMeaTypeTemperature:
    case kMeaTypeSpeed:
    case kMeaTypeCavitation:
    case kMeaTypeKurtosis:
      return 1;
    case kMeaTypePhase:
      return 4;
    default:
      return 0;
  }
}

const char* AlertChannelName(int32_t code, int32_t channel) {
  // One buffer serves all calls: the returned caption holds until the next call, and a caller that
  // needs two at once must copy the first.
  static CStr caption(kCaptionSize);
  caption.BufferClear(0);
  static const char* const kScalar[3] = {"RMS", "P-K", "P-P"};
  static const char* const kVD[3] = {"RMS V", "RMS D", "P-P D"};
  static const char* const kBearing[2] = {"AVG", "Peak"};
  const bool scalarChannel = channel >= 0 && channel < 3;
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
      if (scalarChannel) caption.TextCopy(kScalar[channel]);
      break;
    case kMeaTypeVD:
      if (scalarChannel) caption.TextCopy(kVD[channel]);
      break;
    case kMeaTypeBearing724:
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      if (channel == 0 || channel == 1) caption.TextCopy(kBearing[channel]);
      break;
    case kMeaTypeTemperature:
      // Temperature and speed give their caption for whatever channel is asked, unlike the other
      // types.
      caption.TextCopy("T");
      break;
    case kMeaTypeSpeed:
      caption.TextCopy(CLocalityRVX::TextGetUnchecked(eTextRPM));
      break;
    case kMeaTypePhase:
    case kMeaTypeFFT:
      // FFT types have captions here although AlertChannelCount gives them no alert channels.
      // Channel 1 gets the phase caption with harmonic 1, channel 2 the RMS caption with 0.
      if (channel >= 0 && channel < 4) {
        const int32_t id = channel % 2 == 0 ? eTextRMSHarmonic : eTextPhaseHarmonic;
        caption.Format(CLocalityRVX::TextGetUnchecked(id), kPhaseCaptionHarmonics[channel]);
      }
      break;
    case kMeaTypeCavitation:
      if (channel == 0) caption.TextCopy("Cav");
      break;
    case kMeaTypeKurtosis:
      if (channel == 0) caption.TextCopy("KRT");
      break;
    default:
      break;
  }
  return caption.text ? caption.text : "";
}

// Points into the caller's block, at the alarm limit with the warning limit behind it. The channel
// comes before the code here, the reverse of AlertLimitGet. Offsets are multiples of 8, so the
// pointer is as well aligned as the block.
double* AlertLimitPairGet(uint8_t* block, int32_t channel, int32_t code) {
  const int32_t offset = AlertPairOffset(code, channel);
  if (!block || offset < 0) return nullptr;
  return reinterpret_cast<double*>(block + offset);
}

// Limit 0 is the alarm, 1 the warning and 2 the reference angle, which just the phase channels 1
// and 3 have. For channel 3 these lie at 64, 72 and 32 + 8 * 1 = 40.
double* AlertLimitGet(uint8_t* block, int32_t code, int32_t channel, int32_t limit) {
  if (!block) return nullptr;
  if (limit == 0 || limit == 1) {
    const int32_t offset = AlertPairOffset(code, channel);
    return offset < 0 ? nullptr : reinterpret_cast<double*>(block + offset + 8 * limit);
  }
  if (limit == 2 && code == kMeaTypePhase && (channel == 1 || channel == 3)) {
    return reinterpret_cast<double*>(block + kPhaseReferenceOffset + 8 * (channel / 2));
  }
  return nullptr;
}

// Maps a value's index to its angle band: 1 gives 0 and 3 gives 1. Even indexes are no angles
// (-1); -2 and -3 tell an index below the range from one above it.
int32_t AlertPhaseChannelOfValue(int32_t n) {
  if (n < 0) return -2;
  if (n >= 5) return -3;
  if (n % 2 == 0) return -1;
  return (n - 1) / 2;
}

// Channel -1 asks for all channels of the type. The reference angles of a phase type are not
// looked at, so a reference without a band leaves the channel inactive.
int32_t AlertLimitsAnySet(int32_t channel, int32_t code, const uint8_t* block) {
  if (!CodeValid(code)) return kAlertStateBadCode;
  const int32_t count = AlertChannelCount(code);
  if (count == 0) return kAlertStateNone;
  int32_t first = channel;
  int32_t last = channel;
  if (channel == -1) {
    first = 0;
    last = count - 1;
  } else if (channel < 0 || channel >= count) {
    return kAlertStateNone;
  }
  // Tested after the code and the channel, so that a type without alert channels reports none, not
  // inactive, even without a block.
  if (!block) return kAlertStateInactive;
  for (int32_t c = first; c <= last; ++c) {
    const int32_t offset = AlertPairOffset(code, c);
    if (LimitSet(LimitRead(block, offset)) || LimitSet(LimitRead(block, offset + 8)))
      return kAlertStateActive;
  }
  return kAlertStateInactive;
}

// The text is optional and is not the caller's to free. A bad code gives an empty text; the
// returned state tells it apart.
int32_t AlertStateText(int32_t channel, int32_t code, const uint8_t* block, const char** text) {
  const int32_t state = AlertLimitsAnySet(channel, code, block);
  if (text) {
    switch (state) {
      case kAlertStateActive:
        *text = "Active";
        break;
      case kAlertStateInactive:
        *text = CLocalityRVX::TextGetUnchecked(eTextInactive);
        break;
      case kAlertStateNone:
        *text = "None";
        break;
      default:
        *text = "";
        break;
    }
  }
  return state;
}

// Returns the hits as bits, both when both limits are exceeded: with alarm 10 and warning 7, 8
// hits the warning and 12 hits both. Equal to a limit is no hit, and a value that is not a number
// hits nothing.
int32_t AlertValueCheck(const uint8_t* block, int32_t code, int32_t row, double v) {
  if (!block || !CodeValid(code)) return 0;
  int32_t hits = 0;
  if (code == kMeaTypePhase && (row == 1 || row == 3)) {
    // A phase angle: checked against bands around its reference.
    const int32_t c = (row - 1) / 2;
    // c is 0 for row 1 and 1 for row 3. Row 3 has its reference at 40 and its half-widths at 64
    // (alarm) and 72 (warning).
    const double reference = LimitRead(block, kPhaseReferenceOffset + 8 * c);
    const double halfWidths[2] = {LimitRead(block, kPhaseBandOffset + 16 * c),
                                  LimitRead(block, kPhaseBandOffset + 16 * c + 8)};
    const int32_t bits[2] = {kAlertHitAlarm, kAlertHitWarning};
    for (int32_t k = 0; k < 2; ++k) {
      if (!LimitSet(halfWidths[k])) continue;
      // Reference 90 and half-width 20 give the band 70 to 110, so 115 is a hit and 110 is not. A
      // bound that comes out as 0 counts as not set, like a stored limit.
      const double upper = reference + halfWidths[k];
      const double lower = reference - halfWidths[k];
      if ((LimitSet(upper) && v > upper) || (LimitSet(lower) && v < lower)) hits |= bits[k];
    }
    return hits;
  }
  if (code == kMeaTypePhase && row % 2 == 1) return 0;  // further phase rows are not checked
  // The row is the channel here; a row without a channel gives -1 and no hit.
  const int32_t offset = AlertPairOffset(code, row);
  if (offset < 0) return 0;
  const double alarm = LimitRead(block, offset);
  const double warning = LimitRead(block, offset + 8);
  if (LimitSet(alarm) && v > alarm) hits |= kAlertHitAlarm;
  if (LimitSet(warning) && v > warning) hits |= kAlertHitWarning;
  return hits;
}

// --- A measurement type's structure ---

int32_t PointBlocksStoredSize(PointStruct& point) {
  // The getters come first because they grow the blocks to full size and can fail; then the used
  // lengths are cut to what this type stores. On failure neither length is changed here.
  if (!point.AlertLimitsGet() || !point.TypeParamsGet()) return 0;
  point.alertLimits.used = AlertLimitsSize(point.typeCode);
  point.typeParams.used = TypeParamsSize(point.typeCode);
  return 1;
}

// The type code must be set before the call, as it decides the layout. For a type with a layout of
// its own the bytes behind it keep their old content; the default branch clears all 28.
int32_t PointTypeParamsDefault(PointStruct& point) {
  const int32_t code = point.typeCode;
  if (!CodeValid(code)) return 0;
  uint8_t* p = point.TypeParamsGet();
  if (!p) return 0;
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
    case kMeaTypeSpeed:
    case kMeaTypeEnvelope:
      p[0] = 0;
      break;
    case kMeaTypeKurtosis:
      p[0] = 6;
      break;
    case kMeaTypePhase:
      memset(p, 0, 10);
      p[1] = 2;
      p[2] = 1;
      // Covers bytes 5 to 8, not aligned for a float, hence the bytewise write. Byte 9 is the
      // harmonic that PointParamsText shows as " 2x ".
      F32Put(p + 5, 2.0f);
      p[9] = 2;
      break;
    case kMeaTypeFFT:
      memset(p, 0, 14);
      p[3] = 1;
      U16Put(p + 6, 2);
      // A count of 1 is not shown in the description: the " #n" suffix starts at 2.
      p[13] = 1;
      break;
    case kMeaTypeTiming:
      memset(p, 0, 16);
      p[5] = 2;
      p[15] = 1;
      break;
    case kMeaTypeFreeVibration:
      memset(p, 0, 18);
      p[3] = 1;
      p[4] = 2;
      p[6] = 2;
      p[13] = 1;
      break;
    case kMeaTypeCoasting:
      p[0] = 0;
      p[1] = 1;
      // Two equal speeds have no direction, so a coasting type with these defaults matches no
      // other in PointsSame until the speeds are set apart.
      F64Put(p + 2, 2.0);
      F64Put(p + 10, 2.0);
      F64Put(p + 18, 1.0 / 60.0);
      p[26] = 2;
      p[27] = 0;
      break;
    case kMeaTypeLTR:
      memset(p, 0, 14);
      p[3] = 1;
      U32Put(p + 5, 1);
      U32Put(p + 9, 1);
      p[13] = 2;
      break;
    default:  // 4, 5, 9, 10, 12
      memset(p, 0, kParamsBlockSize);
      break;
  }
  return 1;
}

int32_t PointTypeParamUsed(const PointStruct& point, int32_t row) {
  // A point without parameter bytes reads byte 0 as 0, so row 1 of its FFT type counts as unused.
  return TypeParamUsed(row, CParams(point.typeParams).Byte(0), point.typeCode);
}

int32_t PointAlertStateGet(PointStruct& point) {
  return PointAlertStateText(point, nullptr);
}

int32_t PointAlertStateText(PointStruct& point, const char** text) {
  const uint8_t* block = point.AlertLimitsGet();
  if (!block) {
    // The block could not be grown to its full size: nothing is read from it.
    if (text) *text = "";
    return kAlertStateNoBuffer;
  }
  // -1 asks for all channels: a single set limit makes the whole point active.
  return AlertStateText(-1, point.typeCode, block, text);
}

// Appends a readable description behind what text already holds. A missing point gives 0; a text
// without a buffer gives 1 with nothing written.
int32_t PointParamsText(const PointStruct* point, CStr& text) {
  if (!point) return 0;
  if (!text.text) return 1;
  // Marks where the new part begins, so that the cuts below leave the caller's own text alone,
  // even if it contains " / ".
  const int32_t start = text.TextLength();
  const CParams p(point->typeParams);
  const uint8_t b0 = p.Byte(0);
  switch (point->typeCode) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      FilterAdd(text, b0, false);
      break;
    case kMeaTypePhase:
      if (p.Byte(4) < 3) {
        if (p.Byte(4) != 0) Add(text, CLocalityRVX::TextGetUnchecked(eTextPhaseDifference));
        text.FormatAppend(" %ix ", p.Byte(9));
      }
      Add(text, MeasuredQuantityText(b0));
      break;
    case kMeaTypeFFT:
    case kMeaTypeFreeVibration:
      Add(text, TableText(kSpectrumInputTexts, b0));
      Add(text, " ");
      Add(text, TableText(kRangeTexts, p.Byte(2)));
      // Cut before the filter is added: a separator in the input or range text then drops just the
      // rest of that part, whereas the cut at the end would take the filter along.
      SeparatorCut(text, start);
      if (b0 >= 3 && b0 <= 6) {
        Add(text, " ");
        Add(text, TableText(kEnvelopeFilterTexts, p.Byte(1)));
      }
      if (p.Byte(13) >= 2) text.FormatAppend(" #%i", p.Byte(13));
      break;
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis:
      FilterAdd(text, b0, true);
      break;
    case kMeaTypeTiming:
      Add(text, TableText(kTimingInputTexts, b0));
      Add(text, " ");
      Add(text, p.Byte(15) < 2 ? TableText(kSampleTimeTexts, p.Byte(1))
                               : TableText(kSampleTimeFastTexts, p.Byte(1)));
      if (p.Byte(15) >= 2) text.FormatAppend(" #%i", p.Byte(15));
      break;
    case kMeaTypeCoasting:
      Add(text, CoastingKindText(p.F64(2), p.F64(10)));
      Add(text, " ");
      CoastingInputAdd(text, b0);
      text.FormatAppend(" %ix", p.Byte(26));
      break;
    case kMeaTypeLTR: {
      // An unsigned value, so the test against kMeaTypeVD below covers exactly the codes 0 to 3.
      // Another source with neither filter kind is described by its name alone.
      const int32_t source = p.U16(0);
      Add(text, MeaTypeName(source));
      Add(text, " ");
      if (source <= kMeaTypeVD) {
        FilterAdd(text, p.Byte(2), false);
      } else if (source == kMeaTypeEnvelope || source == kMeaTypeKurtosis) {
        FilterAdd(text, p.Byte(2), true);
      }
      break;
    }
    default:  // 4, 5, 6, 9, 10, 12 and unknown codes
      break;
  }
  SeparatorCut(text, start);
  return 1;
}

// Replaces text by a compact code: the type, row and value pairs, and for some types the value
// index. A phase type with bytes 0 and 4 at 0, byte 9 at 2 and index 1 gives ":7*0*0*4*0*6*2*1:".
// Returns 0 with no code when the point, its type or an entry does not allow one.
int32_t PointParamsCodeText(const PointStruct* point, CStr& text, int32_t valueIndex) {
  if (!text.BufferClear(kCodeTextSize)) return 0;
  if (!point || !CodeValid(point->typeCode)) return 0;
  const int32_t code = point->typeCode;
  const CParams p(point->typeParams);
  const uint8_t b0 = p.Byte(0);
  auto used = [&](int32_t row) { return TypeParamUsed(row, b0, code) != 0; };
  bool ok = true;
  bool withIndex = true;
  text.Format(":%i", code);
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      // For these types a negative value index is refused; the other types that carry an index
      // write it as given.
      ok = used(0) && valueIndex >= 0;
      if (ok) CodeEntry(text, 0, b0);
      break;
    case kMeaTypePhase:
      ok = used(0) && used(4);
      if (ok) {
        CodeEntry(text, 0, b0);
        CodeEntry(text, 4, p.Byte(4));
        CodeEntry(text, 6, p.Byte(9));
      }
      break;
    case kMeaTypeFFT:
    case kMeaTypeFreeVibration:
      withIndex = false;
      ok = used(0) && used(2);
      if (ok) {
        CodeEntry(text, 0, b0);
        CodeEntry(text, 2, p.Byte(2));
        if (used(1)) CodeEntry(text, 1, p.Byte(1));
        // Written from 2 on, so 0 and 1 give the same code text.
        if (p.Byte(13) > 1 && used(9)) CodeEntry(text, 9, p.Byte(13));
      }
      break;
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis:
      withIndex = false;
      ok = used(0);
      if (ok) CodeEntry(text, 0, b0);
      break;
    case kMeaTypeTiming:
      withIndex = false;
      ok = used(0) && used(1);
      if (ok) {
        CodeEntry(text, 0, b0);
        CodeEntry(text, 1, p.Byte(1));
      }
      break;
    case kMeaTypeCoasting:
      ok = used(0) && used(2) && used(3);
      if (ok) {
        CodeEntry(text, 0, b0);
        // Rows 2 and 3, the two speeds, share one value: "*2*3*1" for a rising speed, "*2*3*0" for
        // a falling one and also for no direction.
        text.FormatAppend("*2*3*%i", CoastingDirection(p) == 1 ? 1 : 0);
        CodeEntry(text, 5, p.Byte(26));
      }
      break;
    case kMeaTypeLTR:
      ok = used(0) && used(1);
      if (ok) {
        CodeEntry(text, 0, p.U16(0));
        CodeEntry(text, 1, p.Byte(2));
      }
      break;
    default:  // 4, 5, 6, 9, 10, 12
      break;
  }
  if (!ok) {
    // Drops the ":code" already written, so that a failure leaves no partial code behind.
    text.BufferClear(0);
    return 0;
  }
  if (withIndex) text.FormatAppend("*%i", valueIndex);
  text.FormatAppend(":");
  return 1;
}

// Compares the parameters that tell measurements apart and ignores the others, so points whose
// blocks differ can still be the same. Types without such parameters match by code alone.
int32_t PointsSame(const PointStruct& a, const PointStruct& b) {
  if (a.typeCode != b.typeCode) return 0;
  const CParams pa(a.typeParams);
  const CParams pb(b.typeParams);
  auto equal = [&](int32_t i) { return pa.Byte(i) == pb.Byte(i); };
  switch (a.typeCode) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis:
      return equal(0);
    case kMeaTypePhase:
      return equal(0) && equal(4) && equal(9);
    case kMeaTypeFFT:
    case kMeaTypeFreeVibration:
      // Byte 0 is known to be equal by then, so the value of one point decides for both whether
      // the filter byte is compared.
      return equal(13) && equal(0) && equal(2) && (pa.Byte(0) < 3 || equal(1));
    case kMeaTypeTiming:
      return equal(15) && equal(0) && equal(1);
    case kMeaTypeCoasting: {
      const int32_t direction = CoastingDirection(pa);
      // The speeds may differ as long as the direction agrees: 10 to 50 matches 20 to 90. Without
      // a direction there is no match, not even with itself.
      return equal(0) && equal(26) && direction != 0 && direction == CoastingDirection(pb);
    }
    case kMeaTypeLTR:
      return pa.U16(0) == pb.U16(0) && equal(2);
    default:  // 4, 5, 6, 9, 10, 12 and codes above 17
      return 1;
  }
}

// Walks the chain and stops at the first match, which moves the database's current location.
// Removed records, other kinds and points that cannot be read are passed over.
int32_t PointFindSame(CRecord& database, const PointStruct& key, int32_t chainId, CRecordLocation* found) {
  CRecord::structChainScan scan;
  if (database.ChainScanBegin(chainId, &scan, nullptr) < 1) return 0;
  PointStruct point;
  while (database.ChainScanNextRecord(&scan) > 0) {
    if (database.location.flags & kRecordFlagRemoved) continue;
    if (database.location.dataKind != eDataPoint) continue;
    if (CRVXTreeRecords::PointRecordRead(database, point, nullptr) < 1) continue;
    // Set for each point read, before the comparison: after a return of 0 it can hold the last
    // point that did not match, so the result must be tested first.
    if (found) *found = database.location;
    if (PointsSame(point, key)) return 1;
  }
  return 0;
}

// A record whose type code is invalid leaves the text as it is.
const char* PointTypeNameAppend(const CRecord& record, CStr& text) {
  const int32_t code = CRVXTreeRecords::RecordPointTypeCode(record);
  if (CodeValid(code)) text.TextAppendInPlace(MeaTypeName(code), -1);
  return text.text ? text.text : "";
}

// --- The members that forward to the operations above ---

int32_t PointStruct::TypeParamsDefault() {
  return PointTypeParamsDefault(*this);
}

int32_t PointStruct::TypeParamUsed(int32_t row) const {
  return PointTypeParamUsed(*this, row);
}

int32_t PointStruct::AlertStateGet() {
  return PointAlertStateGet(*this);
}

int32_t PointStruct::AlertStateText(const char** text) {
  return PointAlertStateText(*this, text);
}

int32_t PointStruct::ParamsText(const PointStruct* point, CStr& text) {
  return PointParamsText(point, text);
}

int32_t PointStruct::ParamsCodeText(const PointStruct* point, CStr& text, int32_t valueIndex) {
  return PointParamsCodeText(point, text, valueIndex);
}

int32_t CRVXDbMea::PointFindSame(const PointStruct& key, int32_t chainId, CRecordLocation* found) {
  return ::PointFindSame(*this, key, chainId, found);
}

int32_t CRVXDbMea::PointFindSame(CRecord& database, const PointStruct& key, int32_t chainId,
                                 CRecordLocation* found) {
  // The :: is needed: without it the name would find this member itself and the call would never
  // end.
  return ::PointFindSame(database, key, chainId, found);
}

const char* CRVXDbMea::PointTypeNameAppend(CStr& text) const {
  return ::PointTypeNameAppend(*this, text);
}

const char* CRVXDbMea::PointTypeNameAppend(const CRecord& record, CStr& text) {
  // Here too the :: reaches the free function instead of calling this member again.
  return ::PointTypeNameAppend(record, text);
}
