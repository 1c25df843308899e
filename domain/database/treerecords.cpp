// The tree record structures and their record layouts.
#include "domain/database/treerecords.h"

#include <cstring>

#include "foundation/base/text.h"
#include "foundation/db/record.h"

// Turns the locations, points and measurements of the tree into record data and back. The writers
// add up the exact size, reset the record to that many zero bytes and store the fields in a fixed
// order through CDataWriter; the readers take them in the same order through CDataReader. The
// level of a location travels in the record's appBits rather than in its data. Writers and readers
// share one layout, so a field added, resized or moved must change in the size sum, the writer,
// the reader and, for points, PointDateOffset and RecordPointTypeCode.
const char g_LocationSignatureToken[] = "%K$W#t@";
static_assert(sizeof(g_LocationSignatureToken) == kLocationSignatureTokenLength + 1, "token length");

// The joiner shown between the two items of a bearings pair.
static const char kBearingJoiner[] = ":";
// Growth step of the buffers that receive blocks of unknown length.
constexpr int32_t kBlockGrowthStep = 128;

// PointRecordRead takes this as the least size of the alert limits, so a shorter stored block is
// padded with zeros up to it. A type that gives 0 keeps its block at the stored length.
int32_t AlertLimitsSize(int32_t code) {
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
      return 48;
    case kMeaTypeBearing724:
    case kMeaTypeEnvelope:
    case kMeaTypeImpulses:
      return 32;
    case kMeaTypeTemperature:
    case kMeaTypeSpeed:
    case kMeaTypeCavitation:
    case kMeaTypeKurtosis:
      return 16;
    case kMeaTypePhase:
      return 80;
    default:
      return 0;
  }
}

// The least size of the parameters block by type, used by PointRecordRead in the same way as
// AlertLimitsSize.
int32_t TypeParamsSize(int32_t code) {
  switch (code) {
    case kMeaTypeAcceleration:
    case kMeaTypeVelocity:
    case kMeaTypeDisplacement:
    case kMeaTypeVD:
    case kMeaTypeSpeed:
    case kMeaTypeEnvelope:
    case kMeaTypeKurtosis:
      return 1;
    case kMeaTypePhase:
      return 10;
    case kMeaTypeFFT:
    case kMeaTypeLTR:
      return 14;
    case kMeaTypeTiming:
      return 16;
    case kMeaTypeFreeVibration:
      return 18;
    case kMeaTypeCoasting:
      return 28;
    default:
      return 0;
  }
}

namespace {

// Rounds to a multiple strictly above n: with step 128, 100 gives 128 but 128 gives 256, so a full
// buffer still gains room.
int32_t RoundUp(int32_t n, int32_t step) {
  return static_cast<int32_t>((static_cast<int64_t>(n) / step + 1) * step);
}

// Copies n bytes into buffer as its whole content (used = n), growing by the block step. false when
// the buffer cannot grow.
bool BufferFill(CBuffer& buffer, const uint8_t* src, int32_t n) {
  // The old content is dropped before the growth is tried, so a failure does not bring it back.
  // With n below 1 the cleared buffer is the result and counts as success.
  buffer.BytesClear();
  if (n < 1) return true;
  if (buffer.capacity < n && buffer.SizeGrow(RoundUp(n, kBlockGrowthStep)) < 0) return false;
  memcpy(buffer.data, src, static_cast<size_t>(n));
  buffer.used = n;
  return true;
}

// Resets buffer to max (n, least) zero-filled bytes in use and copies n bytes into it. false when the
// reset failed.
bool BufferResetCopy(CBuffer& buffer, const uint8_t* src, int32_t n, int32_t least) {
  // With n 20 and least 48 the buffer has 48 bytes in use, the last 28 zero; with n 60 and least
  // 48 it has 60.
  const int32_t size = n > least ? n : least;
  // A null result counts as a failure only when bytes were asked for, as a reset to size 0 may
  // have no data.
  if (buffer.BufferReset(size, size) == nullptr && size > 0) return false;
  if (n > 0) memcpy(buffer.data, src, static_cast<size_t>(n));
  return true;
}

// Grows a block to n bytes of capacity and in use (the new bytes zero). Returns its data.
uint8_t* BlockGrow(CBuffer& buffer, int32_t n) {
  // The bytes in use are only raised here, so a longer block keeps its length.
  if (buffer.SizeGrow(n) < 0) return nullptr;
  if (buffer.used < n) buffer.used = n;
  return buffer.data;
}

// Copies text into a CStr, n characters (the length-argument rule); an empty text empties it.
void TextPut(CStr& target, const char* text, int32_t n) {
  // A length of 0 must empty the target: LocationRecordRead passes 0 when the token stands at the
  // very start of the joined text. A length of -1 takes the whole text.
  if (!text || n == 0 || !*text) {
    target.BufferClear(0);
    return;
  }
  target.TextSet(text, n);
}

void BufferCopy(CBuffer& target, const CBuffer& source) {
  BufferFill(target, source.data, source.used);
}

// Reads the fields of a record's data one after another, never past its end. Fields that the data
// lacks read as zero or empty; a block whose length runs past the end marks the reader damaged.
class CDataReader {
 public:
  // Null data or a used below 1 makes both pointers equal, so Remaining is 0 and the fields read
  // as zero or empty.
  CDataReader(const uint8_t* data, int32_t used) : m_p(data), m_end(data + (data && used > 0 ? used : 0)) {}

  int32_t Remaining() const { return static_cast<int32_t>(m_end - m_p); }
  // Stays set once raised. The position then still stands at the bad length field, so callers test
  // this flag before they read any further field.
  bool damaged = false;

  // The text up to its NUL (or the end of the data).
  void Text(CStr& target) {
    if (Remaining() < 1) {
      target.BufferClear(0);
      return;
    }
    m_p += target.TextLoad(reinterpret_cast<const char*>(m_p), reinterpret_cast<const char*>(m_end));
  }
  // n bytes into out; the bytes the data lacks read as zero.
  void Bytes(uint8_t* out, int32_t n) {
    // With 2 bytes left, I32 takes those two and fills the other two with zeros, and the position
    // stops at the end. A cut field is therefore not damage; only block lengths are checked for
    // that.
    int32_t k = n < Remaining() ? n : Remaining();
    if (k < 0) k = 0;
    if (k > 0) memcpy(out, m_p, static_cast<size_t>(k));
    if (k < n) memset(out + k, 0, static_cast<size_t>(n - k));
    m_p += k;
  }
  uint8_t U8() {
    uint8_t b = 0;
    Bytes(&b, 1);
    return b;
  }
  uint16_t U16() {
    uint8_t b[2];
    Bytes(b, 2);
    return BytesU16Get(b);
  }
  int32_t I32() {
    uint8_t b[4];
    Bytes(b, 4);
    return BytesI32Get(b);
  }
  // The length of the block that begins here: true with *n (0 when the data ends here). A length cut
  // short or one that promises more bytes than remain is damage: false, and the reader is damaged.
  bool BlockLength(int32_t* n) {
    *n = 0;
    const int32_t rest = Remaining();
    // Data that ends exactly before a block counts as an empty block, so records without the later
    // blocks can still be read.
    if (rest == 0) return true;
    // Corruption: the length field is cut off by the end of the record.
    if (rest < 4) {
      damaged = true;
      return false;
    }
    // Read as unsigned, so a length with its top bit set is a huge number and fails the comparison
    // below instead of passing as negative. What passes also fits int32_t.
    const uint32_t length = BytesU32Get(m_p);
    // Corruption: the block runs past the end of the record.
    if (length > static_cast<uint32_t>(rest - 4)) {
      damaged = true;
      return false;
    }
    m_p += 4;
    *n = static_cast<int32_t>(length);
    return true;
  }
  // The n bytes of a block whose length was read; advances past them.
  const uint8_t* BlockBytes(int32_t n) {
    // Checks nothing itself: n must come from BlockLength or Remaining. The pointer leads into the
    // record's own data, so the bytes are to be copied before the record changes.
    const uint8_t* p = m_p;
    m_p += n;
    return p;
  }

 private:
  const uint8_t* m_p;
  const uint8_t* m_end;
};

// Stores fields one after another into a buffer whose size was computed for them; every field is cut at
// the end of the buffer.
class CDataWriter {
 public:
  CDataWriter(uint8_t* data, int32_t used) : m_p(data), m_end(data + used) {}

  void Bytes(const void* src, int32_t n) {
    // The cut at the end hides a size sum that is too small: the last fields would be lost without
    // an error. The sums in the record writers must therefore match their fields exactly.
    const int32_t room = static_cast<int32_t>(m_end - m_p);
    const int32_t k = n < room ? n : room;
    if (k > 0 && src) memcpy(m_p, src, static_cast<size_t>(k));
    // The position moves on even for a null src, which leaves the zeros of the reset in place and
    // keeps the later fields at their offsets.
    if (k > 0) m_p += k;
  }
  void Text(const char* text, int32_t length) { Bytes(text, length); }
  void Nul() { Bytes("", 1); }
  void U16(uint16_t v) {
    uint8_t b[2];
    BytesU16Put(b, v);
    Bytes(b, 2);
  }
  void I32(int32_t v) {
    uint8_t b[4];
    BytesI32Put(b, v);
    Bytes(b, 4);
  }
  void Block(const CBuffer& block) {
    // An empty block still takes the 4 bytes of its length, and the size sums count them.
    I32(block.used);
    Bytes(block.data, block.used);
  }

 private:
  uint8_t* m_p;
  uint8_t* m_end;
};

// Resets the record's data to n zero bytes; null when n is too large or no memory.
uint8_t* RecordDataReset(CRecord& record, int64_t n) {
  // Leaves room for kRecordOverhead, so that data and overhead together still fit an int32_t.
  if (n < 1 || n > INT32_MAX - kRecordOverhead) return nullptr;
  return record.BufferReset(static_cast<int32_t>(n), static_cast<int32_t>(n));
}

}  // namespace

// --- LocationStruct ---

CRVXTreeRecords::LocationStruct::LocationStruct()
    : name(kTreeNameSize),
      signature(kTreeSignatureSize),
      comment(kTreeCommentSize),
      bearings(nullptr, kBearingJoiner) {
  Clear();
}

CRVXTreeRecords::LocationStruct& CRVXTreeRecords::LocationStruct::operator=(const LocationStruct& other) {
  // Needed for more than speed: BufferFill clears its target first, so copying a structure onto
  // itself would lose the blocks.
  if (this == &other) return *this;
  TextPut(name, other.name.text, -1);
  TextPut(signature, other.signature.text, -1);
  TextPut(comment, other.comment.text, -1);
  BufferCopy(bearings, other.bearings);
  for (int i = 0; i < 3; ++i) relations[i] = other.relations[i];
  BufferCopy(maskSettings, other.maskSettings);
  BufferCopy(maskLines, other.maskLines);
  level = other.level;
  return *this;
}

void CRVXTreeRecords::LocationStruct::Clear() {
  name.BufferClear(0);
  signature.BufferClear(0);
  comment.BufferClear(0);
  bearings.BytesClear();
  for (int32_t& r : relations) r = 0;
  // Unlike the other two blocks, the settings are not emptied but set to their full size in zeros,
  // so a cleared location is written with a full settings block.
  maskSettings.BufferReset(kMaskSettingsSize, kMaskSettingsSize);
  maskLines.BytesClear();
  level = eLevelNone;
}

// When several level bits are set the deepest level wins: point before machine before group.
int32_t CRVXTreeRecords::LocationStruct::LevelFromFlags(uint16_t bits) {
  if (bits & kUserBitPoint) return eLevelPoint;
  if (bits & kUserBitMachine) return eLevelMachine;
  if (bits & kUserBitGroup) return eLevelGroup;
  return eLevelNone;
}

// Offers the levels that may stand below parentLevel, one Visit for each. Below a group these are
// group (ordinal 0) and machine (ordinal 1), and the result is 2. A visitor that returns 0 stops
// the scan and makes the result 0, even at the last entry.
int32_t CRVXTreeRecords::LocationStruct::TypeListScan(int32_t parentLevel, CTypeListScan* visitor) {
  if (!visitor) return 0;
  static const int32_t kUnderGroup[] = {eLevelGroup, eLevelMachine};
  static const int32_t kUnderMachine[] = {eLevelPoint};
  static const int32_t kUnderRoot[] = {eLevelGroup, eLevelMachine, eLevelPoint};
  const int32_t* offer = kUnderRoot;
  int32_t count = 3;
  switch (parentLevel) {
    case eLevelGroup:
      offer = kUnderGroup;
      count = 2;
      break;
    case eLevelMachine:
      offer = kUnderMachine;
      count = 1;
      break;
    case eLevelPoint:
      return 0;
    // Any other level, eLevelNone included, is treated as the root and gets all three levels.
    default:
      break;
  }
  for (int32_t i = 0; i < count; ++i) {
    visitor->level = offer[i];
    visitor->ordinal = i;
    if (visitor->Visit() == 0) return 0;
  }
  return count;
}

void CRVXTreeRecords::PathNamePrepend(CStr& path, const char* name, int32_t length) {
  // The new path is built in a string of its own because the old text must still be read while it
  // is appended. "Machine 1" before "Point 1" gives "Machine 1/Point 1"; an empty path gets no
  // slash.
  CStr joined(name, length);
  if (path.text && path.text[0]) {
    joined.TextAppend("/");
    joined.TextAppend(path.text);
  }
  path.TextSet(joined.text ? joined.text : "", -1);
}

namespace {

// The name of a location record serialised at record (length bytes): into name and length; false when
// the record is not a location with a level.
bool LevelledLocationName(const uint8_t* record, int32_t length, const char** name, int32_t* nameLength) {
  // The header fields lie behind the first 4 bytes, so the prefix must be there before they are
  // read.
  if (length < kRecordPrefixSize) return false;
  const uint8_t* header = record + 4;
  using L = CRecordLocation;
  if (L::FieldGet(header, L::kOffDataKind) != eDataLocation) return false;
  if ((L::Field16Get(header, L::kOffAppBits) & kUserBitsLevel) == 0) return false;
  const char* data = reinterpret_cast<const char*>(record + kRecordOverhead);
  // May be negative for a record that is shorter than its overhead; the loop then does not run and
  // the name has length 0. The name is not copied and ends at its NUL or at the end of the record.
  const int32_t available = length - kRecordOverhead;
  int32_t n = 0;
  while (n < available && data[n]) ++n;
  *name = data;
  *nameLength = n;
  return true;
}

}  // namespace

// Gives the text held by path, so the result lasts only as long as path keeps it. The scan climbs
// from the record towards the root and each name goes in front, which puts the topmost name first.
const char* CRVXTreeRecords::LocationStruct::ParentPathFrom(CBuffer* image, int32_t recordId, CStr& path) {
  // Puts the name of every location with a level in front of the path.
  class CParentScan : public CRecord::CScan {
   public:
    CStr* path = nullptr;
    int32_t Visit() override {
      const char* name = nullptr;
      int32_t n = 0;
      // The scan gives the header, while LevelledLocationName expects the start of the record, 4
      // bytes earlier. Records that are not levelled locations are passed over and the climb goes
      // on.
      if (header && LevelledLocationName(header - 4, length, &name, &n)) PathNamePrepend(*path, name, n);
      return 1;
    }
  };
  path.BufferClear(0);
  if (!image) return nullptr;
  CParentScan scan;
  scan.path = &path;
  const int32_t levels = scan.ParentsScan(image, recordId, &scan);
  // Nothing visited, or the parents form a cycle.
  if (levels < 1) return nullptr;
  // Parents were visited but none had a level: the result is an empty text, which callers can tell
  // from the null of a failure.
  if (!path.text) path.TextSet("", -1);
  return path.text;
}

const char* CRVXTreeRecords::LocationStruct::ParentPathOfRecord(CBuffer* image, const uint8_t* record,
                                                                CStr& path) {
  // The record must point into the image itself, not to a copy, since its offset is taken from the
  // image's start. The refusals in this method leave path as it was, while ParentPathFrom clears
  // it first.
  if (!image || !image->data || !record || record < image->data) return nullptr;
  const int64_t offset = record - image->data;
  // The prefix must fit inside the image before the magic and the id are read from it.
  if (offset + kRecordPrefixSize > image->used) return nullptr;
  if (!CRecord::RecordMagicCheck(record, static_cast<int32_t>(image->used - offset))) return nullptr;
  const int32_t id = CRecordLocation::FieldGet(record + 4, CRecordLocation::kOffRecordId);
  return ParentPathFrom(image, id, path);
}

// --- PointStruct ---

CRVXTreeRecords::PointStruct::PointStruct()
    : name(kTreeNameSize),
      comment(kTreeCommentSize),
      alertLimits(kAlertLimitsCapacity),
      typeParams(kTypeParamsCapacity),
      fftBlock(kFFTBlockSize) {
  // Must be set here because Clear only zeroes the FFT block and does not change its length. A new
  // point thus carries a full block of zeros.
  fftBlock.used = fftBlock.capacity >= kFFTBlockSize ? kFFTBlockSize : 0;
  Clear();
}

CRVXTreeRecords::PointStruct& CRVXTreeRecords::PointStruct::operator=(const PointStruct& other) {
  if (this == &other) return *this;
  TextPut(name, other.name.text, -1);
  typeCode = other.typeCode;
  TextPut(comment, other.comment.text, -1);
  BufferCopy(alertLimits, other.alertLimits);
  BufferCopy(typeParams, other.typeParams);
  for (int i = 0; i < 3; ++i) relations[i] = other.relations[i];
  definedDate = other.definedDate;
  BufferCopy(displayFlags, other.displayFlags);
  BufferCopy(fftBlock, other.fftBlock);
  return *this;
}

void CRVXTreeRecords::PointStruct::Clear() {
  name.BufferClear(0);
  typeCode = 0;
  comment.BufferClear(0);
  alertLimits.BytesClear();
  typeParams.BytesClear();
  for (int32_t& r : relations) r = 0;
  definedDate = CDate();
  // The flags keep their length and every byte goes back to 3; they are not emptied as the limits
  // and parameters are.
  if (displayFlags.used > 0) memset(displayFlags.data, 3, static_cast<size_t>(displayFlags.used));
  FFTBlockClear();
}

uint8_t* CRVXTreeRecords::PointStruct::AlertLimitsGet() {
  // Asking for the block also lengthens it: from then on the full capacity is in use and
  // PointRecordWrite stores all of it. Null when the buffer cannot grow. TypeParamsGet and
  // FFTBlockGet work alike.
  return BlockGrow(alertLimits, kAlertLimitsCapacity);
}
uint8_t* CRVXTreeRecords::PointStruct::TypeParamsGet() {
  return BlockGrow(typeParams, kTypeParamsCapacity);
}
uint8_t* CRVXTreeRecords::PointStruct::FFTBlockGet() {
  return BlockGrow(fftBlock, kFFTBlockSize);
}
uint8_t* CRVXTreeRecords::PointStruct::FFTBlockMarkersGet() {
  uint8_t* p = FFTBlockGet();
  return p ? p + kFFTBlockMarkersOffset : nullptr;
}
uint8_t* CRVXTreeRecords::PointStruct::FFTBlockTailGet() {
  uint8_t* p = FFTBlockGet();
  return p ? p + kFFTBlockTailOffset : nullptr;
}
void CRVXTreeRecords::PointStruct::FFTBlockClear() {
  // Zeroes the whole capacity, not only the bytes in use, so that a later FFTBlockGet that raises
  // the length does not bring old bytes back.
  if (fftBlock.data && fftBlock.capacity > 0)
    memset(fftBlock.data, 0, static_cast<size_t>(fftBlock.capacity));
}

// --- MeasurementStruct ---

CRVXTreeRecords::MeasurementStruct::MeasurementStruct()
    : comment(kTreeCommentSize), raw(kMeasurementRawCapacity) {
  Clear();
}

CRVXTreeRecords::MeasurementStruct& CRVXTreeRecords::MeasurementStruct::operator=(
    const MeasurementStruct& other) {
  if (this == &other) return *this;
  deviceType = other.deviceType;
  deviceKind = other.deviceKind;
  date = other.date;
  time = other.time;
  TextPut(comment, other.comment.text, -1);
  BufferCopy(raw, other.raw);
  return *this;
}

void CRVXTreeRecords::MeasurementStruct::Clear() {
  deviceType = 0;
  deviceKind = 0;
  date = CDate();
  time = CTime();
  comment.BufferClear(0);
  raw.BytesClear();
}

// Gives the first part that fails: 0 for a null out or the zone, then -1 hour, -2 minute, -3
// second. 23:60:61 gives -2. Only a result of 1 fills out.
int32_t CRVXTreeRecords::MeasurementStruct::TimeCheck(CTime* out) const {
  if (!out) return 0;
  if (time.zone > kZoneByteMax) return 0;
  if (time.hour > 23) return -1;
  if (time.minute > 59) return -2;
  if (time.second > 59) return -3;
  *out = time;
  return 1;
}

int32_t CRVXTreeRecords::MeasurementStruct::DateCheck(CDate* out) const {
  // Only upper bounds are tested: month 0 and day 0 pass, and the day is not compared with the
  // length of the month.
  if (!out || date.month > 12 || date.day > 31) return 0;
  *out = date;
  return 1;
}

// --- Writers ---

namespace {

uint16_t LevelBitsReplace(uint16_t bits, int32_t level) {
  // The old level bits go first, so a record that is written again with another level does not
  // keep both. The bits outside the level mask stay as they are.
  bits = static_cast<uint16_t>(bits & ~kUserBitsLevel);
  if (level >= eLevelGroup && level <= eLevelPoint) return static_cast<uint16_t>(bits | (1u << level));
  return static_cast<uint16_t>(bits | kUserBitNoLevel);
}

}  // namespace

int32_t CRVXTreeRecords::LocationRecordWrite(const LocationStruct& l, CRecord& record) {
  if (!l.name.text || !l.comment.text || !l.signature.text) return 0;
  const int32_t nameLength = TextLength(l.name.text);
  const int32_t commentLength = TextLength(l.comment.text);
  const int32_t signatureLength = TextLength(l.signature.text);
  // A comment that already ends with the token gets no second one. Two in a row would make
  // LocationRecordRead end the signature at once and lose it.
  const bool token = !TextEndsWith(l.comment.text, g_LocationSignatureToken);
  const int64_t joined =
      static_cast<int64_t>(commentLength) + (token ? kLocationSignatureTokenLength : 0) + signatureLength;
  // The 24 are three block lengths and three relations of 4 bytes each; the two single bytes are
  // the NULs. The sum is 64-bit so that RecordDataReset can refuse a total that is too large.
  const int64_t length = static_cast<int64_t>(nameLength) + 1 + joined + 1 + 24 + l.bearings.used +
                         l.maskSettings.used + l.maskLines.used;
  uint8_t* data = RecordDataReset(record, length);
  if (!data) return 0;
  // Set only after the reset succeeded, so a refused write leaves the record's level bits alone.
  record.location.appBits = LevelBitsReplace(record.location.appBits, l.level);
  CDataWriter w(data, record.used);
  w.Text(l.name.text, nameLength);
  w.Nul();
  w.Text(l.comment.text, commentLength);
  if (token) w.Text(g_LocationSignatureToken, kLocationSignatureTokenLength);
  w.Text(l.signature.text, signatureLength);
  w.Nul();
  w.Block(l.bearings);
  for (int32_t r : l.relations) w.I32(r);
  w.Block(l.maskSettings);
  w.Block(l.maskLines);
  return record.used;
}

int32_t CRVXTreeRecords::PointRecordWrite(const PointStruct& p, CRecord& record) {
  if (!p.name.text || !p.comment.text) return 0;
  const int32_t nameLength = TextLength(p.name.text);
  const int32_t commentLength = TextLength(p.comment.text);
  // The 36 are two NULs, the type code (2), four block lengths (16), three relations (12) and the
  // date (4).
  const int64_t length = static_cast<int64_t>(nameLength) + commentLength + 36 + p.alertLimits.used +
                         p.typeParams.used + p.displayFlags.used + p.fftBlock.used;
  uint8_t* data = RecordDataReset(record, length);
  if (!data) return 0;
  // Only locations carry a level, so a record reused for a point must lose the level bits.
  record.location.appBits = static_cast<uint16_t>(record.location.appBits & ~kUserBitsLevel);
  CDataWriter w(data, record.used);
  w.Text(p.name.text, nameLength);
  w.Nul();
  w.U16(p.typeCode);
  w.Text(p.comment.text, commentLength);
  w.Nul();
  w.Block(p.alertLimits);
  w.Block(p.typeParams);
  for (int32_t r : p.relations) w.I32(r);
  w.U16(p.definedDate.year);
  w.Bytes(&p.definedDate.month, 1);
  w.Bytes(&p.definedDate.day, 1);
  w.Block(p.displayFlags);
  w.Block(p.fftBlock);
  return record.used;
}

int32_t CRVXTreeRecords::MeasurementRecordWrite(const MeasurementStruct& m, CRecord& record) {
  if (!m.comment.text) return 0;
  const int32_t commentLength = TextLength(m.comment.text);
  const int64_t length = static_cast<int64_t>(kMeasurementHeaderSize) + commentLength + 1 + m.raw.used;
  uint8_t* data = RecordDataReset(record, length);
  if (!data) return 0;
  record.location.appBits = static_cast<uint16_t>(record.location.appBits & ~kUserBitsLevel);
  CDataWriter w(data, record.used);
  w.U16(m.deviceType);
  w.U16(m.deviceKind);
  w.U16(m.date.year);
  // The order of these bytes is part of the layout, with the zone ahead of the hour;
  // MeasurementRecordRead takes them one by one in the same order.
  const uint8_t bytes[6] = {m.date.month, m.date.day, m.time.zone, m.time.hour, m.time.minute, m.time.second};
  w.Bytes(bytes, 6);
  w.Text(m.comment.text, commentLength);
  w.Nul();
  // The values have no length field: they run to the end of the record, so nothing can be stored
  // behind them without a change to the reader.
  w.Bytes(m.raw.data, m.raw.used);
  return record.used;
}

// --- Readers ---

int32_t CRVXTreeRecords::LocationRecordRead(const CRecord& record, LocationStruct& l, int32_t* recordId) {
  // The refusals here come before Clear, so the caller's structure and recordId are untouched.
  if (record.location.dataKind != eDataLocation) return kTreeReadRefused;
  if (!l.name.text || !l.comment.text || !l.signature.text) return kTreeReadRefused;
  // Given before the data is parsed, so the caller knows the id even of a damaged record.
  if (recordId) *recordId = record.location.recordId;
  l.Clear();
  l.level = LocationStruct::LevelFromFlags(record.location.appBits);
  CDataReader r(record.data, record.used);
  r.Text(l.name);
  // Comment, token, signature: the signature ends at a second token or at the end.
  CStr joined(kTreeCommentSize);
  r.Text(joined);
  const char* text = joined.text ? joined.text : "";
  // For the comment "abc" and the signature "xy" the token is found at 3, the comment takes 3
  // characters and the signature starts at 3 + 7 = 10. Without a token the whole text is the
  // comment and the signature stays empty.
  const int32_t at = TextFind(text, -1, g_LocationSignatureToken, 0, kFindIgnoreCase);
  if (at < 0) {
    TextPut(l.comment, text, -1);
  } else {
    TextPut(l.comment, text, at);
    const char* rest = text + at + kLocationSignatureTokenLength;
    const int32_t end = TextFind(rest, -1, g_LocationSignatureToken, 0, kFindIgnoreCase);
    TextPut(l.signature, rest, end < 0 ? -1 : end);
  }
  int32_t n = 0;
  // A buffer that cannot be had is reported as damage in this reader, whereas PointRecordRead
  // reports it as refused.
  if (r.BlockLength(&n) && !BufferFill(l.bearings, r.BlockBytes(n), n)) r.damaged = true;
  if (!r.damaged) {
    for (int32_t& c : l.relations) c = r.I32();
    // An absent or empty block leaves the full-size zeros that Clear set; a shorter one is padded
    // to that size.
    if (r.BlockLength(&n) && n > 0 &&
        !BufferResetCopy(l.maskSettings, r.BlockBytes(n), n, kMaskSettingsSize)) {
      r.damaged = true;
    }
  }
  if (!r.damaged && r.BlockLength(&n) && !BufferFill(l.maskLines, r.BlockBytes(n), n)) r.damaged = true;
  if (r.damaged) {
    // No half-read location is handed out: everything read so far is dropped.
    l.Clear();
    return kTreeReadDamaged;
  }
  return kTreeReadDone;
}

int32_t CRVXTreeRecords::PointRecordRead(const CRecord& record, PointStruct& p, int32_t* recordId) {
  if (record.location.dataKind != eDataPoint) return kTreeReadRefused;
  if (!p.name.text || !p.comment.text) return kTreeReadRefused;
  if (recordId) *recordId = record.location.recordId;
  p.Clear();
  CDataReader r(record.data, record.used);
  r.Text(p.name);
  p.typeCode = r.U16();
  r.Text(p.comment);
  int32_t n = 0;
  int32_t result = kTreeReadDone;
  // Needs the type code read above, as it decides the least size: an acceleration point with 16
  // stored bytes of limits gets 48, the last 32 zero. Even a missing block is brought to that
  // size.
  if (r.BlockLength(&n) && !BufferResetCopy(p.alertLimits, r.BlockBytes(n), n, AlertLimitsSize(p.typeCode))) {
    result = kTreeReadRefused;  // the buffer could not be had
  }
  if (result > 0 && !r.damaged && r.BlockLength(&n) &&
      !BufferResetCopy(p.typeParams, r.BlockBytes(n), n, TypeParamsSize(p.typeCode))) {
    result = kTreeReadRefused;
  }
  if (result > 0 && !r.damaged) {
    for (int32_t& c : p.relations) c = r.I32();
    p.definedDate.year = r.U16();
    p.definedDate.month = r.U8();
    p.definedDate.day = r.U8();
    // The data may end after the date. The point is kept and not cleared; its display flags and
    // FFT block stay as Clear left them.
    if (r.Remaining() == 0) return kTreeReadShort;
    if (r.BlockLength(&n) && !BufferResetCopy(p.displayFlags, r.BlockBytes(n), n, 0))
      result = kTreeReadRefused;
  }
  // An empty block must not reset the buffer, so the zeros from Clear stay with their length.
  if (result > 0 && !r.damaged && r.BlockLength(&n) && n > 0 &&
      !BufferResetCopy(p.fftBlock, r.BlockBytes(n), n, kFFTBlockSize)) {
    result = kTreeReadRefused;
  }
  // Damage replaces whatever result was set before, and any result below 1 empties the point.
  if (r.damaged) result = kTreeReadDamaged;
  if (result < 1) p.Clear();
  return result;
}

int32_t CRVXTreeRecords::MeasurementRecordRead(const CRecord& record, MeasurementStruct& m,
                                               int32_t* recordId) {
  if (record.location.dataKind != eDataMeasurement) return kTreeReadRefused;
  if (!m.comment.text) return kTreeReadRefused;
  if (recordId) *recordId = record.location.recordId;
  m.Clear();
  CDataReader r(record.data, record.used);
  m.deviceType = r.U16();
  m.deviceKind = r.U16();
  m.date.year = r.U16();
  m.date.month = r.U8();
  m.date.day = r.U8();
  m.time.zone = r.U8();
  m.time.hour = r.U8();
  m.time.minute = r.U8();
  m.time.second = r.U8();
  r.Text(m.comment);
  // All that follows the comment is the values; 0 bytes left is a valid measurement without
  // values.
  const int32_t rest = r.Remaining();
  if (!BufferFill(m.raw, r.BlockBytes(rest), rest)) {
    m.Clear();
    return kTreeReadRefused;
  }
  return kTreeReadDone;
}

namespace {

// The offset of the defined date inside PointData bytes; -1 when the data ends before it.
int32_t PointDateOffset(const uint8_t* data, int32_t used) {
  // Walks the layout of PointRecordWrite without copying anything. With the name "P1", an empty
  // comment and two empty blocks the date is at 3 + 2 + 1 + 4 + 4 + 12 = 26.
  int32_t p = 0;
  auto skipText = [&]() {
    while (p < used && data[p]) ++p;
    // A text without its NUL is a failure here, whereas CDataReader takes such a text up to the
    // end of the data.
    if (p >= used) return false;
    ++p;
    return true;
  };
  auto skipBlock = [&]() {
    if (used - p < 4) return false;
    const uint32_t n = BytesU32Get(data + p);
    if (n > static_cast<uint32_t>(used - p - 4)) return false;
    p += 4 + static_cast<int32_t>(n);
    return true;
  };
  if (!skipText()) return -1;
  if (used - p < 2) return -1;
  p += 2;
  if (!skipText() || !skipBlock() || !skipBlock()) return -1;
  // Skips the three relations. This may step past the end; the difference below is then negative
  // and gives -1.
  p += 12;
  return used - p >= 4 ? p : -1;
}

}  // namespace

int32_t CRVXTreeRecords::RecordPointTypeCode(const CRecord& record) {
  if (record.location.dataKind != eDataPoint || !record.data) return -1;
  int32_t p = 0;
  while (p < record.used && record.data[p]) ++p;
  // Needs the NUL of the name and the two bytes of the code behind it. The -1 cannot be mistaken
  // for a code, since codes run from 0 to 65535.
  if (record.used - p < 3) return -1;
  return BytesU16Get(record.data + p + 1);
}

// Changes the 4 date bytes in place, so the record keeps its length and its other fields. Gives 0
// for a record that is not a point and kTreeReadDamaged when the data has no room for a date; in
// both cases nothing is written.
int32_t CRVXTreeRecords::PointRecordDefinedDateSet(CRecord& record, const CDate& date) {
  if (record.location.dataKind != eDataPoint) return 0;
  const int32_t at = record.data ? PointDateOffset(record.data, record.used) : -1;
  if (at < 0) return kTreeReadDamaged;
  BytesU16Put(record.data + at, date.year);
  record.data[at + 2] = date.month;
  record.data[at + 3] = date.day;
  return 1;
}
