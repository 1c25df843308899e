#include "foundation/base/buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "foundation/base/str.h"

int32_t g_MemoryFailAfter = -1;

namespace {

// Whether the allocation failure for tests takes this call (and counts it down).
bool MemoryFailNow() {
  if (g_MemoryFailAfter < 0) return false;
  if (g_MemoryFailAfter == 0) {
    g_MemoryFailAfter = -1;
    return true;
  }
  --g_MemoryFailAfter;
  return false;
}

}  // namespace

void* MemoryAlloc(size_t n) {
  if (n == 0 || MemoryFailNow()) return nullptr;
  return std::calloc(n, 1);
}

void* MemoryAllocUncleared(size_t n) {
  if (n == 0 || MemoryFailNow()) return nullptr;
  return std::malloc(n);
}

void MemoryFree(void* p) {
  std::free(p);
}

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

// A byte count that must fit an i32; -1 when it does not.
int32_t SizeFit(int64_t n) {
  return (n < 0 || n > INT32_MAX) ? -1 : static_cast<int32_t>(n);
}

// Frees the allocation of a buffer (which starts headroom bytes before its data).
void AllocationFree(CBuffer* b) {
  MemoryFree(b->data ? b->data - b->headroom : nullptr);
  b->data = nullptr;
  b->headroom = 0;
}

// From this size on a buffer to fill is allocated as zero pages (the system's fresh memory): clearing its
// slack by hand would touch pages nothing else needs.
constexpr int32_t kFillClearedFrom = 1 << 20;

// The headroom an insertion near the start makes at once when it has too little: one move of all the
// used bytes pays for many insertions.
constexpr int64_t kHeadroomStep = 65536;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CBuffer

CBuffer::CBuffer(int32_t n) {
  BufferReset(n, 0);
}

CBuffer::~CBuffer() {
  AllocationFree(this);
  capacity = 0;
  used = 0;
}

void CBuffer::HeadroomTakeBack() {
  if (data && headroom > 0) {
    // The whole allocation is the buffer again.
    data -= headroom;
    capacity += headroom;
    headroom = 0;
  }
}

uint8_t* CBuffer::BufferResetToFill(int32_t n, int32_t u) {
  HeadroomTakeBack();
  bool zero = false;  // all bytes zero already
  if (n >= 1 && n > capacity) {
    AllocationFree(this);
    // A small buffer is not cleared first where the caller fills it, only behind; a large one comes as
    // zero pages that only the caller's bytes touch.
    zero = n >= kFillClearedFrom;
    const size_t bytes = static_cast<size_t>(n);
    data = static_cast<uint8_t*>(zero ? MemoryAlloc(bytes) : MemoryAllocUncleared(bytes));
    capacity = data ? n : 0;
  }
  used = data ? Clamp(u, 0, n >= 1 ? n : capacity) : 0;
  if (data && !zero) memset(data + used, 0, static_cast<size_t>(capacity - used));
  return data;
}

uint8_t* CBuffer::BufferReset(int32_t n, int32_t u) {
  HeadroomTakeBack();
  if (n >= 1 && n > capacity) {
    AllocationFree(this);
    data = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(n)));
    if (!data) {
      // Out of memory: the buffer is left empty.
      capacity = 0;
      used = 0;
      return nullptr;
    }
    capacity = n;
    // MemoryAlloc gives zeroed bytes: a large new buffer is not touched page by page again.
  } else if (data) {
    memset(data, 0, static_cast<size_t>(capacity));
  }
  used = Clamp(u, 0, n >= 1 ? n : capacity);
  return data;
}

int32_t CBuffer::SizeGrow(int32_t n, uint8_t fill) {
  if (n <= capacity) {
    if (n > used) memset(data + used, fill, static_cast<size_t>(n - used));
    return 2;
  }
  uint8_t* grown = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(n)));
  if (!grown) return -1;  // out of memory: the buffer stays as it was
  if (used > 0) memcpy(grown, data, static_cast<size_t>(used));
  // The new bytes are zero already (MemoryAlloc): a large growth step is not touched page by page.
  if (fill != 0) memset(grown + used, fill, static_cast<size_t>(n - used));
  AllocationFree(this);
  data = grown;
  capacity = n;
  return 1;
}

int32_t CBuffer::BytesDelete(int32_t offset, int32_t count) {
  if (count < 1 || used < 1 || !data) return 0;
  if (offset < 0) return -1;
  if (offset > used) return -2;
  if (count > used - offset) count = used - offset;
  memmove(data + offset, data + offset + count, static_cast<size_t>(used - offset - count));
  used -= count;
  memset(data + used, 0, static_cast<size_t>(count));
  return count;
}

int32_t CBuffer::BytesInsert(int32_t offset, int32_t count, const uint8_t* src, int32_t srcLength) {
  if (count < 1) return 0;
  if (offset < 0) return -1;
  const int32_t grown = SizeFit(static_cast<int64_t>(used) + count);
  if (grown < 0 || offset >= grown) return -2;
  if (SizeGrow(grown, 0) < 1) return -3;
  if (offset < used) {
    memmove(data + offset + count, data + offset, static_cast<size_t>(used - offset));
    memset(data + offset, 0, static_cast<size_t>(count));
  }
  if (src && srcLength > 0) {
    int32_t n = count;
    if (srcLength < n) n = srcLength;
    if (grown - offset < n) n = grown - offset;
    memcpy(data + offset, src, static_cast<size_t>(n));
  }
  used = grown;
  return count;
}

int32_t CBuffer::BytesInsertNearer(int32_t offset, int32_t count, const uint8_t* src, int32_t srcLength) {
  if (count < 1 || offset < 0 || !data || offset >= used - offset)
    return BytesInsert(offset, count, src, srcLength);
  if (headroom < count) {
    // Headroom from the spare bytes behind the used ones, at most half of them so that the tail keeps
    // room to grow: everything moves up once.
    int64_t want = std::max<int64_t>(std::max<int64_t>(int64_t{8} * count, kHeadroomStep), used / 256);
    if (want > (capacity - used) / 2) want = (capacity - used) / 2;
    if (headroom + want < count) return BytesInsert(offset, count, src, srcLength);
    const int32_t step = static_cast<int32_t>(want);
    // The bytes behind used at the new place were spare bytes before: zero already.
    memmove(data + step, data, static_cast<size_t>(used));
    data += step;
    capacity -= step;
    headroom += step;
  }
  memmove(data - count, data, static_cast<size_t>(offset));
  data -= count;
  headroom -= count;
  capacity += count;
  memset(data + offset, 0, static_cast<size_t>(count));
  if (src && srcLength > 0) memcpy(data + offset, src, static_cast<size_t>(std::min(count, srcLength)));
  used += count;
  return count;
}

int32_t CBuffer::BytesDeleteNearer(int32_t offset, int32_t count) {
  if (count < 1 || used < 1 || !data || offset < 0 || offset > used) return BytesDelete(offset, count);
  if (count > used - offset) count = used - offset;
  if (offset >= used - offset - count) return BytesDelete(offset, count);
  memmove(data + count, data, static_cast<size_t>(offset));
  data += count;
  headroom += count;
  capacity -= count;
  used -= count;
  return count;
}

int32_t CBuffer::BytesMove(int32_t dest, int32_t src, int32_t count) {
  if (count == 0) return 1;
  if (count < 0) return 0;
  if (dest < 0) return -1;
  if (src < 0) return -2;
  if (static_cast<int64_t>(dest) + count > used) return -3;
  if (static_cast<int64_t>(src) + count > used) return -4;
  if (!data) return -5;
  memmove(data + dest, data + src, static_cast<size_t>(count));
  return 2;
}

uint8_t* CBuffer::BytesFill(int32_t offset, int32_t count, uint8_t value) {
  if (!data) return data;
  if (offset < 0) offset = used;
  if (offset >= capacity) return data;
  if (count < 0 || count > capacity - offset) count = capacity - offset;
  memset(data + offset, value, static_cast<size_t>(count));
  if (offset + count > used) used = offset + count;
  return data;
}

uint8_t* CBuffer::BytesClear() {
  if (data) memset(data, 0, static_cast<size_t>(capacity));
  used = 0;
  return data;
}

uint8_t* CBuffer::BytesWrite(int32_t offset, int32_t count, const uint8_t* src, int32_t extra) {
  if (!src || count < 1) return data;
  if (offset < 0) offset = used;
  if (!data && SizeGrow(count, 0) < 1) return nullptr;
  if (static_cast<int64_t>(offset) + count > capacity) {
    if (extra >= 0) {
      const int32_t n = SizeFit(static_cast<int64_t>(offset) + count + extra);
      // A source inside the own bytes is followed to the grown buffer.
      std::less<const uint8_t*> lt;
      const bool own = !lt(src, data) && lt(src, data + capacity);
      const ptrdiff_t at = own ? src - data : 0;
      if (n < 0 || SizeGrow(n, 0) < 1) return nullptr;  // growth failed: nothing written
      if (own) src = data + at;
    } else {
      if (offset > capacity) return data;
      count = capacity - offset;
      if (count < 1) return data;
    }
  }
  memmove(data + offset, src, static_cast<size_t>(count));
  if (offset + count > used) used = offset + count;
  return data;
}

uint8_t* CBuffer::LongAppend(uint32_t value) {
  if (!data || capacity - used < 4) return data;
  for (int i = 0; i < 4; ++i) data[used + i] = static_cast<uint8_t>(value >> (8 * i));
  used += 4;
  return data;
}

int32_t CBuffer::TextPtrRead(CStr** slot, int32_t offset) {
  if (!slot) return -1;
  // A stored text must start inside the used bytes and end with its NUL before used.
  if (offset < 0 || offset >= used || !data) return -2;
  const void* nul = memchr(data + offset, 0, static_cast<size_t>(used - offset));
  if (!nul) return -2;  // damaged record: the text runs to the end of the bytes
  const char* stored = reinterpret_cast<const char*>(data + offset);
  if (stored[0] == 0) {
    if (*slot && (*slot)->size >= 2) (*slot)->BufferClear(0);
  } else if (!*slot) {
    *slot = new (std::nothrow) CStr(stored, -1);
    if (!*slot) return -3;
  } else {
    (*slot)->TextSet(stored, -1);
  }
  return *slot ? (*slot)->TextSize() : 1;
}

int32_t CBuffer::TextPtrWrite(const CStr* text, int32_t offset) {
  static const uint8_t kEmpty[1] = {0};
  const uint8_t* bytes = kEmpty;
  int32_t n = 1;
  if (text && text->text) {
    bytes = reinterpret_cast<const uint8_t*>(text->text);
    n = text->TextSize();
  }
  if (!BytesWrite(offset, n, bytes, 0)) return -1;
  return n;
}

int32_t CBuffer::DoubleRead(int32_t offset, double* out) const {
  if (!out) return 0;
  if (offset < 0 || static_cast<int64_t>(offset) + 9 > used) return -1;
  if (data[offset] != 0) return -2;  // damaged record: not a tagged double
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(data[offset + 1 + i]) << (8 * i);
  double value;
  memcpy(&value, &bits, sizeof value);
  *out = std::isfinite(value) ? value : 0.0;
  return 9;
}

int32_t CBuffer::DoubleWrite(int32_t offset, double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  uint8_t bytes[9];
  bytes[0] = 0;
  for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<uint8_t>(bits >> (8 * i));
  return BytesWrite(offset, 9, bytes, 0) ? 9 : -1;
}

// ---------------------------------------------------------------------------------------------------------
// CBufferUnit

CBufferUnit::CBufferUnit(int32_t capacity, int32_t unitSize, int32_t usedUnits) {
  if (unitSize < 1) return;
  unit = unitSize;
  if (capacity < 1) return;
  if (!UnitsAlloc(capacity, usedUnits, unitSize)) unit = 0;
}

CBufferUnit::~CBufferUnit() = default;

uint8_t* CBufferUnit::UnitsAlloc(int32_t capacityUnits, int32_t usedUnits, int32_t unitSize) {
  unit = unitSize;
  if (capacityUnits < 1) {
    used = 0;
    return nullptr;
  }
  const int32_t bytes = SizeFit(static_cast<int64_t>(capacityUnits) * unitSize);
  const int32_t usedBytes = Clamp(usedUnits, 0, capacityUnits) * unitSize;
  if (bytes < 0) {
    // No buffer can be that large: as a failed allocation.
    AllocationFree(this);
    capacity = 0;
    used = 0;
    unit = 0;
    return nullptr;
  }
  uint8_t* p = BufferReset(bytes, usedBytes);
  if (!p && bytes >= 1) unit = 0;
  return p;
}

int32_t CBufferUnit::UnitCapacity() const {
  return unit < 1 ? -1 : capacity / unit;
}

int32_t CBufferUnit::UnitCount() const {
  return unit < 1 ? -1 : used / unit;
}

uint8_t* CBufferUnit::UnitGet(int32_t n) const {
  if (unit < 1 || n < 0 || n >= used / unit) return nullptr;
  return data + static_cast<size_t>(n) * static_cast<size_t>(unit);
}

void CBufferUnit::UnitsUsedSet(int32_t n) {
  if (unit < 1 || n < 0) return;
  if (static_cast<int64_t>(n) * unit > capacity) return;
  used = n * unit;
}

// ---------------------------------------------------------------------------------------------------------
// CBufferStrPtr

namespace {

constexpr int32_t kPointerUnit = static_cast<int32_t>(sizeof(CStr*));

CStr* SlotRead(const uint8_t* p) {
  CStr* s;
  memcpy(&s, p, sizeof s);
  return s;
}

void SlotWrite(uint8_t* p, CStr* s) {
  memcpy(p, &s, sizeof s);
}

}  // namespace

CBufferStrPtr::CBufferStrPtr(int32_t capacityUnits, int32_t usedUnits)
    : CBufferUnit(capacityUnits, kPointerUnit, usedUnits) {}

CBufferStrPtr::~CBufferStrPtr() {
  ItemsDelete();
}

uint8_t* CBufferStrPtr::UnitsAlloc(int32_t capacityUnits, int32_t usedUnits) {
  // The slots are reset: the texts they hold would be lost, so they are deleted first.
  for (int32_t i = 0; unit > 0 && data && i < capacity / unit; ++i) {
    delete SlotRead(data + i * unit);
    SlotWrite(data + i * unit, nullptr);
  }
  return CBufferUnit::UnitsAlloc(capacityUnits, usedUnits, kPointerUnit);
}

CStr* CBufferStrPtr::ItemGet(int32_t index) {
  if (index < 0 || unit < 1 || !data || index >= capacity / unit) return nullptr;
  uint8_t* p = data + index * unit;
  CStr* s = SlotRead(p);
  if (!s) {
    s = new (std::nothrow) CStr();
    SlotWrite(p, s);
  }
  return s;
}

int32_t CBufferStrPtr::ItemAppend(const char* text) {
  if (used > capacity) return 0;
  if (used == capacity || unit < 1) return -2;
  CStr* s = ItemGet(used / unit);
  if (!s) return -2;
  s->TextSet(text, -1);
  used += unit;
  return 1;
}

void CBufferStrPtr::ItemsDelete() {
  for (int32_t i = 0; unit > 0 && data && i < capacity / unit; ++i) delete SlotRead(data + i * unit);
  AllocationFree(this);
  capacity = 0;
  used = 0;
  unit = 0;
}

// ---------------------------------------------------------------------------------------------------------
// CBufferModulo

CBufferModulo::CBufferModulo(int32_t capacityUnits, int32_t unitSize, int32_t usedUnits)
    : CBufferUnit(capacityUnits, unitSize, usedUnits) {}

int32_t CBufferModulo::PositionNext() {
  const int32_t count = UnitCount();
  if (count < 1) return 0;
  position = static_cast<int32_t>((static_cast<int64_t>(position) + 1) % count);
  if (position < 0) position += count;
  return position;
}

int32_t CBufferModulo::PositionOffset(int32_t n) const {
  const int32_t count = UnitCount();
  // An empty ring has no slot to point at.
  if (position < 0 || count < 1) return 0;
  int32_t r = static_cast<int32_t>((static_cast<int64_t>(position) + n) % count);
  if (r < 0) r += count;
  return r;
}

// ---------------------------------------------------------------------------------------------------------
// CBitSet

CBitSet::CBitSet(uint32_t bits, uint32_t wordsWanted) {
  uint32_t n = bits / 32 + (bits % 32 ? 1 : 0);
  if (wordsWanted > n) n = wordsWanted;
  if (n == 0) {
    bitCount = bits;
    return;
  }
  words = static_cast<uint32_t*>(MemoryAlloc(static_cast<size_t>(n) * sizeof(uint32_t)));
  if (!words) return;  // out of memory: an empty set
  bitCount = bits;
  wordCount = n;
}

CBitSet::~CBitSet() {
  BitsFree();
}

namespace {

// True when bit i exists in the set.
bool BitExists(const CBitSet& s, uint32_t i) {
  return s.words && i < s.bitCount && i / 32 < s.wordCount;
}

}  // namespace

int32_t CBitSet::BitSet(uint32_t i) {
  if (!BitExists(*this, i)) return -1;
  const uint32_t mask = 1u << (i % 32);
  const int32_t was = (words[i / 32] & mask) ? 1 : 0;
  words[i / 32] |= mask;
  return was;
}

int32_t CBitSet::BitClear(uint32_t i) {
  if (!BitExists(*this, i)) return -1;
  const uint32_t mask = 1u << (i % 32);
  const int32_t was = (words[i / 32] & mask) ? 1 : 0;
  words[i / 32] &= ~mask;
  return was;
}

int32_t CBitSet::BitToggle(uint32_t i) {
  if (!BitExists(*this, i)) return -1;
  const uint32_t mask = 1u << (i % 32);
  const int32_t was = (words[i / 32] & mask) ? 1 : 0;
  words[i / 32] ^= mask;
  return was;
}

int32_t CBitSet::BitTest(uint32_t i) const {
  if (!BitExists(*this, i)) return 0;
  return (words[i / 32] >> (i % 32)) & 1u;
}

void CBitSet::AllSet() {
  for (uint32_t i = 0; i < bitCount && i / 32 < wordCount && words; ++i) words[i / 32] |= 1u << (i % 32);
}

void CBitSet::AllClear() {
  if (words) memset(words, 0, static_cast<size_t>(wordCount) * sizeof(uint32_t));
}

uint32_t CBitSet::SetCount() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < bitCount; ++i) n += static_cast<uint32_t>(BitTest(i));
  return n;
}

uint32_t CBitSet::SetBitIndex() const {
  for (uint32_t i = 0; i < bitCount; ++i) {
    if (BitTest(i)) return i;
  }
  return bitCount;
}

void CBitSet::BitsFree() {
  MemoryFree(words);
  words = nullptr;
  bitCount = 0;
  wordCount = 0;
}

int32_t CBitSet::BitsOneToFiveSet() {
  for (uint32_t i = 1; i <= 3; ++i) BitSet(i);
  const bool fourSet = BitSet(4) >= 0;
  const bool fiveSet = BitSet(5) >= 0;
  return (fourSet && fiveSet) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Hexadecimal digits

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit; -1 for another character.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int32_t CStr::HexByteAppend(uint8_t value) {
  const char digits[2] = {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
  for (char d : digits) {
    const int32_t length = TextLength();
    if (length + 1 >= size) break;
    text[length] = d;
    text[length + 1] = 0;
  }
  return 1;
}

char* CStr::HexWordAppend(const uint8_t bytes[2]) {
  if (!bytes) return text;
  return FormatAppend("%02X %02X", bytes[0], bytes[1]);
}

int32_t HexByteParse(const char* text, uint8_t* out) {
  if (!text || !out || TextLengthLimit(text, 2) < 2) return 0;
  const int high = HexDigitValue(text[0]);
  const int low = HexDigitValue(text[1]);
  if (high < 0 || low < 0) return 0;
  *out = static_cast<uint8_t>(high * 16 + low);
  return 1;
}
// ---------------------------------------------------------------------------------------------------------
// CBufferBlocks

namespace {

// Spare bytes a block gets behind its bytes when it is made: room for many small insertions.
int32_t BlockSlack(int32_t blockSize) {
  return std::max(blockSize / 16, 16);
}

// A block of the taken allocation longer than this is cut where an edit goes, a shorter one made anew.
int32_t CarveFrom(int32_t blockSize) {
  return blockSize / 16;
}

// A block made anew takes in the blocks beside it while they all hold at most this many bytes.
int32_t JoinMax(int32_t blockSize) {
  return blockSize / 8;
}

// The entries a group gets when an image is taken: room for the cuts of the first edits.
constexpr int32_t kGroupFill = CBufferBlocks::kGroupMax / 2;
// The most entries of each group a full group is cut into.
constexpr int32_t kGroupCutFill = CBufferBlocks::kGroupMax * 3 / 4;
// A group with fewer entries takes in its neighbour when both fit in kGroupFill.
constexpr int32_t kGroupFew = CBufferBlocks::kGroupMax / 8;

// Copies count bytes of from (null: zeros) into the blocks made, from byte at of block piece on.
template <typename TBlock>
void PiecesPut(TBlock* made, int32_t pieces, int32_t* piece, int32_t* at, const uint8_t* from,
               int32_t count) {
  while (count > 0) {
    const int32_t k = std::min(count, made[*piece].used - *at);
    if (from) {
      memcpy(made[*piece].data + *at, from, static_cast<size_t>(k));
      from += k;
    } else {
      memset(made[*piece].data + *at, 0, static_cast<size_t>(k));
    }
    *at += k;
    count -= k;
    if (*at == made[*piece].used && *piece + 1 < pieces) {
      ++*piece;
      *at = 0;
    }
  }
}

}  // namespace

void CBufferBlocks::BlocksFree() {
  for (int32_t g = 0; g < m_groupCount; ++g) {
    const structGroup& group = m_groups[g];
    for (int32_t k = 0; k < group.count; ++k) {
      if (group.blocks[k].own) MemoryFree(group.blocks[k].data);
    }
    MemoryFree(group.blocks);
  }
  if (!m_viewTaken) MemoryFree(m_taken);
  m_taken = nullptr;
  m_viewTaken = false;
  m_inTaken = 0;
  MemoryFree(m_groups);
  m_groups = nullptr;
  MemoryFree(m_groupStarts);
  m_groupStarts = nullptr;
  m_groupCount = 0;
  m_groupSlots = 0;
  m_count = 0;
  m_length = 0;
  m_hintGroup = 0;
  m_hintBlock = 0;
  m_cursorGroup = 0;
  m_cursorFirst = 0;
}

bool CBufferBlocks::GroupMake(structGroup* group) {
  const size_t bytes = static_cast<size_t>(kGroupMax) * (sizeof(structBlock) + sizeof(int32_t));
  auto* blocks = static_cast<structBlock*>(MemoryAllocUncleared(bytes));
  if (!blocks) return false;
  group->blocks = blocks;
  group->at = reinterpret_cast<int32_t*>(blocks + kGroupMax);
  group->count = 0;
  group->length = 0;
  return true;
}

bool CBufferBlocks::GroupSlotsReserve(int32_t extra) {
  const int64_t need = static_cast<int64_t>(m_groupCount) + extra;
  if (need <= m_groupSlots) return true;
  const int64_t slots = std::max<int64_t>(need, static_cast<int64_t>(m_groupSlots) * 2 + 8);
  if (slots > INT32_MAX / static_cast<int64_t>(sizeof(structGroup))) return false;
  auto* groups =
      static_cast<structGroup*>(MemoryAllocUncleared(static_cast<size_t>(slots) * sizeof(structGroup)));
  auto* starts = static_cast<int32_t*>(MemoryAllocUncleared(static_cast<size_t>(slots) * sizeof(int32_t)));
  if (!groups || !starts) {
    MemoryFree(groups);
    MemoryFree(starts);
    return false;
  }
  if (m_groupCount > 0) {
    memcpy(groups, m_groups, static_cast<size_t>(m_groupCount) * sizeof(structGroup));
    memcpy(starts, m_groupStarts, static_cast<size_t>(m_groupCount) * sizeof(int32_t));
  }
  MemoryFree(m_groups);
  MemoryFree(m_groupStarts);
  m_groups = groups;
  m_groupStarts = starts;
  m_groupSlots = static_cast<int32_t>(slots);
  return true;
}

void CBufferBlocks::GroupMeasure(int32_t g, int32_t from) {
  structGroup& group = m_groups[g];
  if (from < 0 || from >= group.count) from = 0;
  int32_t at = from > 0 ? group.at[from - 1] + group.blocks[from - 1].used : 0;
  for (int32_t k = from; k < group.count; ++k) {
    group.at[k] = at;
    at += group.blocks[k].used;
  }
  group.length = at;
}

void CBufferBlocks::GroupStartsFrom(int32_t g) {
  if (g < 0) g = 0;
  int32_t start = g > 0 ? m_groupStarts[g - 1] + m_groups[g - 1].length : 0;
  for (; g < m_groupCount; ++g) {
    m_groupStarts[g] = start;
    start += m_groups[g].length;
  }
}

void CBufferBlocks::BlockGrew(int32_t g, int32_t k, int32_t change) {
  structGroup& group = m_groups[g];
  for (int32_t j = k + 1; j < group.count; ++j) group.at[j] += change;
  group.length += change;
  for (int32_t h = g + 1; h < m_groupCount; ++h) m_groupStarts[h] += change;
  m_length += change;
}

bool CBufferBlocks::BlocksPut(int32_t g, int32_t k, int32_t removed, const structBlock* made,
                              int32_t pieces) {
  const int32_t total = m_groups[g].count - removed + pieces;
  if (total > kGroupMax) {
    // The group is cut into groups of at most kGroupCutFill entries: all memory first.
    const int32_t groups = (total + kGroupCutFill - 1) / kGroupCutFill;
    const int32_t extra = groups - 1;
    auto* all =
        static_cast<structBlock*>(MemoryAllocUncleared(static_cast<size_t>(total) * sizeof(structBlock)));
    auto* fresh =
        static_cast<structGroup*>(MemoryAllocUncleared(static_cast<size_t>(extra) * sizeof(structGroup)));
    int32_t groupsMade = 0;
    bool ok = all && fresh && GroupSlotsReserve(extra);
    while (ok && groupsMade < extra) {
      ok = GroupMake(&fresh[groupsMade]);
      if (ok) ++groupsMade;
    }
    if (!ok) {
      for (int32_t j = 0; j < groupsMade; ++j) MemoryFree(fresh[j].blocks);
      MemoryFree(all);
      MemoryFree(fresh);
      return false;
    }
    // The entries in their new order, dealt out to the group and the new ones behind it.
    structGroup& group = m_groups[g];
    const int32_t behind = group.count - k - removed;
    memcpy(all, group.blocks, static_cast<size_t>(k) * sizeof(structBlock));
    if (pieces > 0) memcpy(all + k, made, static_cast<size_t>(pieces) * sizeof(structBlock));
    memcpy(all + k + pieces, group.blocks + k + removed, static_cast<size_t>(behind) * sizeof(structBlock));
    memmove(m_groups + g + groups, m_groups + g + 1,
            static_cast<size_t>(m_groupCount - g - 1) * sizeof(structGroup));
    memcpy(m_groups + g + 1, fresh, static_cast<size_t>(extra) * sizeof(structGroup));
    m_groupCount += extra;
    int32_t from = 0;
    for (int32_t j = 0; j < groups; ++j) {
      structGroup& to = m_groups[g + j];
      to.count = total / groups + (j < total % groups ? 1 : 0);
      memcpy(to.blocks, all + from, static_cast<size_t>(to.count) * sizeof(structBlock));
      from += to.count;
      GroupMeasure(g + j);
    }
    MemoryFree(all);
    MemoryFree(fresh);
  } else {
    structGroup& group = m_groups[g];
    memmove(group.blocks + k + pieces, group.blocks + k + removed,
            static_cast<size_t>(group.count - k - removed) * sizeof(structBlock));
    if (pieces > 0) memcpy(group.blocks + k, made, static_cast<size_t>(pieces) * sizeof(structBlock));
    group.count = total;
    // An emptied group goes; a group of few entries takes in a small one beside it.
    int32_t gone = -1;
    if (total == 0) {
      gone = g;
    } else if (total < kGroupFew) {
      if (g + 1 < m_groupCount && total + m_groups[g + 1].count <= kGroupFill) {
        gone = g + 1;
      } else if (g > 0 && total + m_groups[g - 1].count <= kGroupFill) {
        gone = g;
        --g;
      }
      if (gone >= 0) {
        structGroup& into = m_groups[gone - 1];
        const structGroup& taken = m_groups[gone];
        memcpy(into.blocks + into.count, taken.blocks,
               static_cast<size_t>(taken.count) * sizeof(structBlock));
        into.count += taken.count;
      }
    }
    if (gone >= 0) {
      MemoryFree(m_groups[gone].blocks);
      memmove(m_groups + gone, m_groups + gone + 1,
              static_cast<size_t>(m_groupCount - gone - 1) * sizeof(structGroup));
      --m_groupCount;
    }
    // The entries in front of k kept their places (unless a group joined in front).
    if (g < m_groupCount && m_groups[g].count > 0) GroupMeasure(g, gone >= 0 ? 0 : k);
  }
  m_count += pieces - removed;
  GroupStartsFrom(g);
  // The entries moved: BlockData looks its blocks up from the first group again.
  m_cursorGroup = 0;
  m_cursorFirst = 0;
  return true;
}

bool CBufferBlocks::BlocksMake(int64_t total, int32_t capacityOne, int32_t spare, structBlock** made,
                               int32_t* pieces) const {
  // A short block gets room in proportion to its bytes.
  const int32_t slack =
      static_cast<int32_t>(std::min<int64_t>(BlockSlack(m_blockSize), std::max<int64_t>(16, total / 16)));
  // One block up to twice the block size, else blocks of the block size (the last one takes the rest).
  const int64_t count64 =
      total <= 2 * static_cast<int64_t>(m_blockSize) ? 1 : (total + m_blockSize - 1) / m_blockSize;
  const int32_t count = static_cast<int32_t>(count64);
  auto* blocks = static_cast<structBlock*>(
      MemoryAllocUncleared(static_cast<size_t>(count + 2 * spare) * sizeof(structBlock)));
  if (!blocks) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t used = static_cast<int32_t>(
        count == 1 ? total : std::min<int64_t>(m_blockSize, total - static_cast<int64_t>(i) * m_blockSize));
    const int32_t capacity = count == 1 && capacityOne > used ? capacityOne : used + slack;
    auto* data = static_cast<uint8_t*>(MemoryAllocUncleared(static_cast<size_t>(capacity)));
    if (!data) {
      for (int32_t j = 0; j < i; ++j) MemoryFree(blocks[spare + j].data);
      MemoryFree(blocks);
      return false;
    }
    blocks[spare + i] = {data, used, capacity, true};
  }
  *made = blocks;
  *pieces = count;
  return true;
}

void CBufferBlocks::BlockLeave(const structBlock& block) {
  if (block.own) {
    MemoryFree(block.data);
  } else if (--m_inTaken == 0) {
    if (!m_viewTaken) MemoryFree(m_taken);
    m_taken = nullptr;
  }
}

int32_t CBufferBlocks::BlocksView(const uint8_t* view, int32_t length, int32_t blockSize) {
  if (!view || length < 1 || blockSize < 64) return -1;
  CBuffer flat;
  flat.data = const_cast<uint8_t*>(view);  // only read: the blocks lie in it until an edit reaches them
  flat.used = length;
  flat.capacity = length;
  const int32_t r = BlocksLay(&flat, blockSize);
  flat.data = nullptr;
  flat.used = 0;
  flat.capacity = 0;
  if (r == 1) m_viewTaken = true;
  return r;
}

int32_t CBufferBlocks::BlocksTake(CBuffer* flat, int32_t blockSize) {
  if (!flat || blockSize < 64 || flat->used < 0 || (flat->used > 0 && !flat->data)) return -1;
  const int32_t r = BlocksLay(flat, blockSize);
  if (r < 1) return r;
  // The flat buffer's allocation is the blocks' now (freed here when it holds no byte).
  uint8_t* allocation = flat->data ? flat->data - flat->headroom : nullptr;
  flat->data = nullptr;
  flat->headroom = 0;
  flat->capacity = 0;
  flat->used = 0;
  if (m_count > 0) {
    m_taken = allocation;
  } else {
    MemoryFree(allocation);
  }
  return 1;
}

int32_t CBufferBlocks::BlocksLay(const CBuffer* flat, int32_t blockSize) {
  BlocksFree();
  m_blockSize = blockSize;
  const int32_t n = flat->used;
  // A long image is taken in fewer, longer blocks: the edits cut the blocks they reach.
  const int32_t size = static_cast<int32_t>(
      std::max<int64_t>(blockSize, (static_cast<int64_t>(n) + kTakeBlocksMax - 1) / kTakeBlocksMax));
  const int32_t count = static_cast<int32_t>((static_cast<int64_t>(n) + size - 1) / size);
  const int32_t groups = (count + kGroupFill - 1) / kGroupFill;
  if (!GroupSlotsReserve(groups)) return -3;
  for (; m_groupCount < groups; ++m_groupCount) {
    if (!GroupMake(&m_groups[m_groupCount])) {
      BlocksFree();
      return -3;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    structGroup& group = m_groups[i / kGroupFill];
    const int32_t start = i * size;
    const int32_t used = std::min(size, n - start);
    group.blocks[group.count++] = {flat->data + start, used, used, false};
  }
  for (int32_t g = 0; g < groups; ++g) GroupMeasure(g);
  GroupStartsFrom(0);
  m_count = count;
  m_inTaken = count;
  m_length = n;
  // BlocksView keeps the view here; BlocksTake replaces it by the allocation (data less headroom)
  m_taken = count > 0 ? flat->data : nullptr;
  return 1;
}

namespace {

// The last of the n ascending values (n >= 1, the first not above key) that is not above key. The
// halving takes each step without a branch: a random position's search over a block table mispredicted
// nearly every step (a tenth of a record's update at 10^3 records).
int32_t LastNotAbove(const int32_t* values, int32_t n, int32_t key) {
  int32_t base = 0;
  while (n > 1) {
    const int32_t half = n / 2;
    base = values[base + half] <= key ? base + half : base;
    n -= half;
  }
  return base;
}

}  // namespace

void CBufferBlocks::BlockAt(int32_t position, int32_t* g, int32_t* k, int32_t* start) const {
  if (position >= m_length) {
    *g = m_groupCount - 1;
    *k = m_groups[*g].count - 1;
    *start = m_groupStarts[*g] + m_groups[*g].at[*k];
    return;
  }
  // The block found last, or the one behind it: the parts of one record are read and written in turn.
  if (m_hintGroup < m_groupCount && m_hintBlock < m_groups[m_hintGroup].count) {
    const structGroup& group = m_groups[m_hintGroup];
    const int32_t first = m_groupStarts[m_hintGroup] + group.at[m_hintBlock];
    const int32_t end = first + group.blocks[m_hintBlock].used;
    if (position >= first && position < end) {
      *g = m_hintGroup;
      *k = m_hintBlock;
      *start = first;
      return;
    }
    int32_t hg = m_hintGroup;
    int32_t hk = m_hintBlock + 1;
    if (hk == group.count) {
      ++hg;
      hk = 0;
    }
    if (position >= end && hg < m_groupCount && position < end + m_groups[hg].blocks[hk].used) {
      m_hintGroup = *g = hg;
      m_hintBlock = *k = hk;
      *start = end;
      return;
    }
  }
  // The last group, then the last block in it, whose start is not behind position.
  const int32_t lo = LastNotAbove(m_groupStarts, m_groupCount, position);
  const structGroup& group = m_groups[lo];
  const int32_t offset = position - m_groupStarts[lo];
  const int32_t a = LastNotAbove(group.at, group.count, offset);
  m_hintGroup = *g = lo;
  m_hintBlock = *k = a;
  *start = m_groupStarts[lo] + group.at[a];
}

const CBufferBlocks::structBlock* CBufferBlocks::BlockEntry(int32_t i) const {
  if (i < 0 || i >= m_count) return nullptr;
  if (m_cursorGroup >= m_groupCount || i < m_cursorFirst) {
    m_cursorGroup = 0;
    m_cursorFirst = 0;
  }
  while (i >= m_cursorFirst + m_groups[m_cursorGroup].count) {
    m_cursorFirst += m_groups[m_cursorGroup].count;
    ++m_cursorGroup;
  }
  return &m_groups[m_cursorGroup].blocks[i - m_cursorFirst];
}

const uint8_t* CBufferBlocks::BlockData(int32_t i) const {
  const structBlock* block = BlockEntry(i);
  return block ? block->data : nullptr;
}

int32_t CBufferBlocks::BlockUsed(int32_t i) const {
  const structBlock* block = BlockEntry(i);
  return block ? block->used : 0;
}

int32_t CBufferBlocks::Read(int32_t position, uint8_t* out, int32_t n) const {
  if (position < 0 || position >= m_length || n < 1 || !out) return 0;
  int32_t g = 0;
  int32_t k = 0;
  int32_t start = 0;
  BlockAt(position, &g, &k, &start);
  int32_t offset = position - start;
  int32_t done = 0;
  while (done < n && g < m_groupCount) {
    const structBlock& block = m_groups[g].blocks[k];
    const int32_t c = std::min(n - done, block.used - offset);
    memcpy(out + done, block.data + offset, static_cast<size_t>(c));
    done += c;
    offset = 0;
    if (++k == m_groups[g].count) {
      ++g;
      k = 0;
    }
  }
  return done;
}

uint8_t* CBufferBlocks::Span(int32_t position, int32_t n) {
  if (position < 0 || n < 1 || n > m_length - position) return nullptr;
  int32_t g = 0;
  int32_t k = 0;
  int32_t start = 0;
  BlockAt(position, &g, &k, &start);
  const structBlock& block = m_groups[g].blocks[k];
  const int32_t offset = position - start;
  return offset + n <= block.used ? block.data + offset : nullptr;
}

bool CBufferBlocks::BlockRebuild(int32_t g, int32_t k, int32_t head, int32_t n, const uint8_t* src) {
  const structGroup& group = m_groups[g];
  const structBlock old = group.blocks[k];
  if (static_cast<int64_t>(n) > INT32_MAX - m_length) return false;
  // Short blocks beside it in its group join it while they all hold at most JoinMax bytes: the pieces
  // of earlier cuts become one block again.
  int64_t total = static_cast<int64_t>(old.used) + n;
  int32_t first = k;
  int32_t last = k;
  while (first > 0 && total + group.blocks[first - 1].used <= JoinMax(m_blockSize))
    total += group.blocks[--first].used;
  while (last + 1 < group.count && total + group.blocks[last + 1].used <= JoinMax(m_blockSize)) {
    total += group.blocks[++last].used;
  }
  structBlock* made = nullptr;
  int32_t pieces = 0;
  if (!BlocksMake(total, 0, 0, &made, &pieces)) return false;
  // The bytes in their new order: the blocks in front, the head of the block, the n new bytes, the rest
  // of the block, the blocks behind it.
  structBlock replaced[kGroupMax];
  const int32_t removed = last - first + 1;
  memcpy(replaced, group.blocks + first, static_cast<size_t>(removed) * sizeof(structBlock));
  int32_t piece = 0;
  int32_t at = 0;
  for (int32_t j = first; j < k; ++j)
    PiecesPut(made, pieces, &piece, &at, group.blocks[j].data, group.blocks[j].used);
  PiecesPut(made, pieces, &piece, &at, old.data, head);
  PiecesPut(made, pieces, &piece, &at, src, n);
  PiecesPut(made, pieces, &piece, &at, old.data + head, old.used - head);
  for (int32_t j = k + 1; j <= last; ++j)
    PiecesPut(made, pieces, &piece, &at, group.blocks[j].data, group.blocks[j].used);
  if (!BlocksPut(g, first, removed, made, pieces)) {
    for (int32_t j = 0; j < pieces; ++j) MemoryFree(made[j].data);
    MemoryFree(made);
    return false;
  }
  MemoryFree(made);
  for (int32_t j = 0; j < removed; ++j) BlockLeave(replaced[j]);
  m_length += n;
  return true;
}

bool CBufferBlocks::BlockCarve(int32_t g, int32_t k, int32_t offset, int32_t n, const uint8_t* src,
                               int32_t skip) {
  const structBlock old = m_groups[g].blocks[k];
  const int32_t head = offset;
  const int32_t tail = old.used - offset - skip;
  // A small insertion gets room for as many bytes again and a little more: the same spot often grows
  // again.
  const int32_t one = n <= m_blockSize / 2 ? 2 * n + kCarveSlack : 0;
  structBlock* made = nullptr;
  int32_t pieces = 0;
  if (!BlocksMake(n, one, 1, &made, &pieces)) return false;
  int32_t piece = 0;
  int32_t at = 0;
  PiecesPut(made + 1, pieces, &piece, &at, src, n);
  // The head and the tail stay where they lie, each a block of the taken allocation.
  int32_t c = 0;
  if (head > 0) {
    made[c++] = {old.data, head, head, false};
  } else {
    memmove(made, made + 1, static_cast<size_t>(pieces) * sizeof(structBlock));
  }
  c += pieces;
  if (tail > 0) made[c++] = {old.data + offset + skip, tail, old.capacity - offset - skip, false};
  if (!BlocksPut(g, k, 1, made, c)) {
    for (int32_t j = 0; j < c; ++j) {
      if (made[j].own) MemoryFree(made[j].data);
    }
    MemoryFree(made);
    return false;
  }
  MemoryFree(made);
  m_inTaken += (head > 0 ? 1 : 0) + (tail > 0 ? 1 : 0);
  BlockLeave(old);
  m_length += n - skip;
  return true;
}

int32_t CBufferBlocks::Insert(int32_t position, int32_t n, const uint8_t* src) {
  if (n < 1) return 0;
  if (position < 0 || position > m_length) return -1;
  if (n > INT32_MAX - m_length) return -3;
  if (m_count == 0) {
    // The first bytes: a group of their own blocks.
    if (m_blockSize < 64) return -3;
    structBlock* made = nullptr;
    int32_t pieces = 0;
    if (!BlocksMake(n, 0, 0, &made, &pieces)) return -3;
    int32_t piece = 0;
    int32_t at = 0;
    PiecesPut(made, pieces, &piece, &at, src, n);
    bool ok = GroupSlotsReserve(1) && GroupMake(&m_groups[0]);
    if (ok) {
      m_groupCount = 1;
      ok = BlocksPut(0, 0, 0, made, pieces);
      if (!ok) {
        MemoryFree(m_groups[0].blocks);
        m_groupCount = 0;
      }
    }
    if (!ok) {
      for (int32_t j = 0; j < pieces; ++j) MemoryFree(made[j].data);
    }
    MemoryFree(made);
    if (!ok) return -3;
    m_length = n;
    return n;
  }
  int32_t g = 0;
  int32_t k = 0;
  int32_t start = 0;
  BlockAt(position, &g, &k, &start);
  int32_t offset = position - start;
  // At the start of a block without room the bytes may as well go to the end of the block in front.
  if (offset == 0 && (k > 0 || g > 0)) {
    const int32_t pg = k > 0 ? g : g - 1;
    const int32_t pk = k > 0 ? k - 1 : m_groups[pg].count - 1;
    const structBlock& here = m_groups[g].blocks[k];
    const structBlock& front = m_groups[pg].blocks[pk];
    if (here.used + n > here.capacity && front.used + n <= front.capacity) {
      g = pg;
      k = pk;
      offset = front.used;
    }
  }
  structBlock& block = m_groups[g].blocks[k];
  const bool full = block.used + n > block.capacity;
  // A long block still in the taken allocation is cut around the new bytes rather than copied whole (or
  // its long rest moved); a short one is made anew with the short ones beside it.
  if (!block.own && (full || block.used - offset > m_blockSize)) {
    if (block.used > CarveFrom(m_blockSize)) return BlockCarve(g, k, offset, n, src) ? n : -3;
    return BlockRebuild(g, k, offset, n, src) ? n : -3;
  }
  if (full) return BlockRebuild(g, k, offset, n, src) ? n : -3;
  memmove(block.data + offset + n, block.data + offset, static_cast<size_t>(block.used - offset));
  if (src) {
    memcpy(block.data + offset, src, static_cast<size_t>(n));
  } else {
    memset(block.data + offset, 0, static_cast<size_t>(n));
  }
  block.used += n;
  BlockGrew(g, k, n);
  return n;
}

bool CBufferBlocks::BlockCut(int32_t g, int32_t k, int32_t offset, int32_t count) {
  structBlock& block = m_groups[g].blocks[k];
  if (count == block.used) {
    // An emptied block goes (a removal from a group needs no memory).
    const structBlock old = block;
    BlocksPut(g, k, 1, nullptr, 0);
    BlockLeave(old);
    m_length -= count;
    return true;
  }
  const int32_t behind = block.used - offset - count;
  if (!block.own && offset == 0) {
    // The front of a block of the taken allocation: the block starts behind the bytes, none moves.
    block.data += count;
    block.used -= count;
    block.capacity -= count;
    BlockGrew(g, k, -count);
    return true;
  }
  if (!block.own && (behind > CarveFrom(m_blockSize) || (m_viewTaken && behind > 0))) {
    // Inside a long block of the taken allocation: cut in two around the bytes, none moves.
    const structBlock pair[2] = {
        {block.data, offset, offset, false},
        {block.data + offset + count, behind, block.capacity - offset - count, false}};
    if (BlocksPut(g, k, 1, pair, 2)) {
      ++m_inTaken;
      m_length -= count;
      return true;
    }
    // Without memory for the table the bytes behind move instead (a block of the view is copied first).
  }
  if (!block.own && m_viewTaken && behind == 0) {
    // The end of a block of the view: it ends in front of the bytes, none moves.
    block.used -= count;
    block.capacity -= count;
    BlockGrew(g, k, -count);
    return true;
  }
  if (!m_groups[g].blocks[k].own && m_viewTaken && !BlockOwn(g, k)) return false;  // error path: no memory
  structBlock& moved = m_groups[g].blocks[k];
  memmove(moved.data + offset, moved.data + offset + count, static_cast<size_t>(behind));
  memset(moved.data + moved.used - count, 0, static_cast<size_t>(count));
  moved.used -= count;
  BlockGrew(g, k, -count);
  return true;
}

int32_t CBufferBlocks::Delete(int32_t position, int32_t n) {
  if (n < 1) return 0;
  if (position < 0 || position >= m_length || n > m_length - position) return -1;
  // The bytes still to remove start at position each time: the block holding them is found anew.
  for (int32_t rest = n; rest > 0;) {
    int32_t g = 0;
    int32_t k = 0;
    int32_t start = 0;
    BlockAt(position, &g, &k, &start);
    const int32_t offset = position - start;
    const int32_t count = std::min(rest, m_groups[g].blocks[k].used - offset);
    // Only a cut inside one block of a view needs memory: nothing was removed when it fails.
    if (!BlockCut(g, k, offset, count)) return -3;
    rest -= count;
  }
  return n;
}

int32_t CBufferBlocks::Write(int32_t position, const uint8_t* src, int32_t n) {
  if (n < 1 || !src) return 0;
  if (position < 0 || position > m_length) return -1;
  // The bytes behind the end first: when they cannot be had, nothing is written.
  const int32_t over = std::min(n, m_length - position);
  if (over < n && Insert(m_length, n - over, src + over) != n - over) return -3;
  if (over < 1) return n;
  int32_t g = 0;
  int32_t k = 0;
  int32_t start = 0;
  BlockAt(position, &g, &k, &start);
  int32_t offset = position - start;
  for (int32_t done = 0; done < over;) {
    structBlock& block = m_groups[g].blocks[k];
    const int32_t c = std::min(over - done, block.used - offset);
    if (!block.own && m_viewTaken) {
      // Never into the view: the bytes get a block of their own, and the blocks are found anew.
      if (!ViewWrite(g, k, offset, c, src + done)) return -3;
      done += c;
      if (done < over) BlockAt(position + done, &g, &k, &start);
      offset = position + done - start;
      continue;
    }
    memcpy(block.data + offset, src + done, static_cast<size_t>(c));
    done += c;
    offset = 0;
    if (++k == m_groups[g].count) {
      ++g;
      k = 0;
    }
  }
  return n;
}

bool CBufferBlocks::BlockOwn(int32_t g, int32_t k) {
  structBlock& block = m_groups[g].blocks[k];
  const int32_t capacity = block.used + std::min(BlockSlack(m_blockSize), std::max(16, block.used / 16));
  auto* data = static_cast<uint8_t*>(MemoryAllocUncleared(static_cast<size_t>(capacity)));
  if (!data) return false;
  memcpy(data, block.data, static_cast<size_t>(block.used));
  const structBlock old = block;
  block = {data, old.used, capacity, true};
  BlockLeave(old);
  return true;
}

bool CBufferBlocks::ViewWrite(int32_t g, int32_t k, int32_t offset, int32_t n, const uint8_t* src) {
  structBlock& block = m_groups[g].blocks[k];
  if (offset == 0 && (k > 0 || g > 0)) {
    // The parts of one record are written one after the other: each goes behind the one before.
    const int32_t pg = k > 0 ? g : g - 1;
    const int32_t pk = k > 0 ? k - 1 : m_groups[pg].count - 1;
    structBlock& front = m_groups[pg].blocks[pk];
    if (front.own && front.used + n <= front.capacity && n < block.used) {
      memcpy(front.data + front.used, src, static_cast<size_t>(n));
      front.used += n;
      block.data += n;
      block.used -= n;
      block.capacity -= n;
      if (pg == g) {
        m_groups[g].at[k] += n;
      } else {
        // The group starts n bytes later: the blocks behind the first keep their places.
        for (int32_t j = 1; j < m_groups[g].count; ++j) m_groups[g].at[j] -= n;
        m_groups[pg].length += n;
        m_groups[g].length -= n;
        GroupStartsFrom(g);
      }
      return true;
    }
  }
  // A short block is copied whole, a long one cut around the bytes.
  if (block.used <= CarveFrom(m_blockSize)) {
    if (!BlockOwn(g, k)) return false;
    memcpy(m_groups[g].blocks[k].data + offset, src, static_cast<size_t>(n));
    return true;
  }
  return BlockCarve(g, k, offset, n, src, n);
}

bool CBufferBlocks::ViewRelease(int32_t from, const int32_t* starts, const int32_t* ends, int32_t count) {
  if (!ViewHeld()) return true;
  int32_t r = 0;  // the first range that may meet the blocks still to come
  for (int32_t g = 0; g < m_groupCount && ViewHeld(); ++g) {
    for (int32_t k = 0; k < m_groups[g].count && ViewHeld(); ++k) {
      const structBlock& block = m_groups[g].blocks[k];
      if (block.own) continue;
      const int64_t at = block.data - m_taken;
      const int64_t end = at + block.used;
      bool copy = end > from;
      // The blocks lying in the view keep their order there: the ranges are walked once.
      while (!copy && r < count && ends[r] <= at) ++r;
      for (int32_t i = r; !copy && i < count && starts[i] < end; ++i) copy = ends[i] > at;
      if (copy && !BlockOwn(g, k)) return false;
    }
  }
  return true;
}

int32_t CBufferBlocks::FlatCopy(CBuffer* out, int32_t extra) const {
  if (!out) return -1;
  const int64_t size = static_cast<int64_t>(m_length) + std::max(extra, 0);
  const int32_t n = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
  if (n < 1) {
    out->BufferReset(0, 0);
    return 1;
  }
  if (!out->BufferReset(n, 0) || out->capacity < m_length) return -3;
  for (int32_t g = 0; g < m_groupCount; ++g) {
    const structGroup& group = m_groups[g];
    uint8_t* to = out->data + m_groupStarts[g];
    for (int32_t k = 0; k < group.count; ++k) {
      memcpy(to + group.at[k], group.blocks[k].data, static_cast<size_t>(group.blocks[k].used));
    }
  }
  out->used = m_length;
  return 1;
}
