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

}  // namespace

void CBufferBlocks::BlocksFree() {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_blocks[i].own) MemoryFree(m_blocks[i].data);
  }
  MemoryFree(m_taken);
  m_taken = nullptr;
  m_inTaken = 0;
  MemoryFree(m_blocks);
  m_blocks = nullptr;
  MemoryFree(m_starts);
  m_starts = nullptr;
  MemoryFree(m_groups);
  m_groups = nullptr;
  m_count = 0;
  m_slots = 0;
  m_length = 0;
}

bool CBufferBlocks::SlotsReserve(int32_t extra) {
  const int64_t need = static_cast<int64_t>(m_count) + extra;
  if (need <= m_slots) return true;
  const int64_t slots = std::max<int64_t>(need, static_cast<int64_t>(m_slots) * 2 + 16);
  if (slots > INT32_MAX / static_cast<int64_t>(sizeof(structBlock))) return false;
  auto* grown = static_cast<structBlock*>(MemoryAlloc(static_cast<size_t>(slots) * sizeof(structBlock)));
  auto* starts = static_cast<int32_t*>(MemoryAlloc(static_cast<size_t>(slots) * sizeof(int32_t)));
  const size_t groups = static_cast<size_t>((slots >> kGroupBits) + 1);
  auto* groupStarts = static_cast<int32_t*>(MemoryAlloc(groups * sizeof(int32_t)));
  if (!grown || !starts || !groupStarts) {
    MemoryFree(grown);
    MemoryFree(starts);
    MemoryFree(groupStarts);
    return false;
  }
  if (m_count > 0) {
    StartsFold();
    memcpy(grown, m_blocks, static_cast<size_t>(m_count) * sizeof(structBlock));
    memcpy(starts, m_starts, static_cast<size_t>(m_count) * sizeof(int32_t));
  }
  MemoryFree(m_blocks);
  MemoryFree(m_starts);
  MemoryFree(m_groups);
  m_blocks = grown;
  m_starts = starts;
  m_groups = groupStarts;
  m_slots = static_cast<int32_t>(slots);
  return true;
}

void CBufferBlocks::BlockLeave(const structBlock& block) {
  if (block.own) {
    MemoryFree(block.data);
  } else if (--m_inTaken == 0) {
    MemoryFree(m_taken);
    m_taken = nullptr;
  }
}

int32_t CBufferBlocks::BlocksTake(CBuffer* flat, int32_t blockSize) {
  if (!flat || blockSize < 64 || flat->used < 0 || (flat->used > 0 && !flat->data)) return -1;
  BlocksFree();
  m_blockSize = blockSize;
  const int32_t n = flat->used;
  // A long image is taken in fewer, longer blocks: the table is made at the first edit, and the edits
  // cut the blocks they reach.
  const int32_t size = static_cast<int32_t>(
      std::max<int64_t>(blockSize, (static_cast<int64_t>(n) + kTakeBlocksMax - 1) / kTakeBlocksMax));
  const int32_t count = static_cast<int32_t>((static_cast<int64_t>(n) + size - 1) / size);
  // Room in the table for the blocks the first cuts add, so that they do not copy it.
  if (!SlotsReserve(count + kCarveMoveMax / 4)) return -3;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = i * size;
    const int32_t used = std::min(size, n - start);
    m_blocks[i] = {flat->data + start, used, used, false};
    m_starts[i] = start;
  }
  m_count = count;
  m_inTaken = count;
  m_length = n;
  // The flat buffer's allocation is the blocks' now (freed here when it holds no byte).
  uint8_t* allocation = flat->data ? flat->data - flat->headroom : nullptr;
  flat->data = nullptr;
  flat->headroom = 0;
  flat->capacity = 0;
  flat->used = 0;
  if (count > 0) {
    m_taken = allocation;
  } else {
    MemoryFree(allocation);
  }
  return 1;
}

int32_t CBufferBlocks::BlockAt(int32_t position) const {
  if (position >= m_length) return m_count - 1;
  // The block found last, or the one behind it: the parts of one record are read and written in turn.
  if (m_hint < m_count) {
    const int32_t start = Start(m_hint);
    const int32_t end = start + m_blocks[m_hint].used;
    if (position >= start && position < end) return m_hint;
    if (position >= end && m_hint + 1 < m_count && position < end + m_blocks[m_hint + 1].used)
      return ++m_hint;
  }
  // The last block whose start is not behind position.
  int32_t lo = 0;
  int32_t hi = m_count - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (Start(mid) <= position) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  m_hint = lo;
  return lo;
}

void CBufferBlocks::StartsFold(int32_t from) {
  if (!m_groups || m_count < 1) return;
  // From the first block of from's group on: the groups in front keep their numbers.
  const int32_t first = from > 0 ? (std::min(from, m_count - 1) >> kGroupBits) : 0;
  for (int32_t b = first << kGroupBits; b < m_count; ++b) m_starts[b] += m_groups[b >> kGroupBits];
  const int32_t groups = ((m_count - 1) >> kGroupBits) + 1;
  for (int32_t g = first; g < groups; ++g) m_groups[g] = 0;
}

void CBufferBlocks::StartsFrom(int32_t i) {
  if (i < 0) i = 0;
  if (m_groups) {
    // The blocks of i's group in front of it take the group's number into their starts, and the groups
    // from there on are 0 again: every start from i on is written below.
    const int32_t g = i >> kGroupBits;
    const int32_t groups = (m_slots >> kGroupBits) + 1;
    if (g < groups) {
      for (int32_t b = g << kGroupBits; b < i && b < m_count; ++b) m_starts[b] += m_groups[g];
      for (int32_t k = g; k < groups; ++k) m_groups[k] = 0;
    }
  }
  // The block in front may lie in a group that was not folded: its start with its group's number.
  int32_t start = i > 0 ? Start(i - 1) + m_blocks[i - 1].used : 0;
  for (; i < m_count; ++i) {
    m_starts[i] = start;
    start += m_blocks[i].used;
  }
}

void CBufferBlocks::StartsAdd(int32_t i, int32_t change) {
  if (i >= m_count) return;
  const int32_t group = i >> kGroupBits;
  const int32_t end = std::min(m_count, (group + 1) << kGroupBits);
  for (; i < end; ++i) m_starts[i] += change;
  const int32_t last = (m_count - 1) >> kGroupBits;
  for (int32_t g = group + 1; g <= last; ++g) m_groups[g] += change;
}

int32_t CBufferBlocks::Read(int32_t position, uint8_t* out, int32_t n) const {
  if (position < 0 || position >= m_length || n < 1 || !out) return 0;
  int32_t done = 0;
  for (int32_t b = BlockAt(position); b < m_count && done < n; ++b) {
    const structBlock& block = m_blocks[b];
    const int32_t offset = position + done - Start(b);
    const int32_t k = std::min(n - done, block.used - offset);
    memcpy(out + done, block.data + offset, static_cast<size_t>(k));
    done += k;
  }
  return done;
}

uint8_t* CBufferBlocks::Span(int32_t position, int32_t n) {
  if (position < 0 || n < 1 || n > m_length - position) return nullptr;
  const int32_t b = BlockAt(position);
  const structBlock& block = m_blocks[b];
  const int32_t offset = position - Start(b);
  return offset + n <= block.used ? block.data + offset : nullptr;
}

bool CBufferBlocks::BlockRebuild(int32_t i, int32_t head, int32_t n, const uint8_t* src) {
  const structBlock old = m_blocks[i];
  const int64_t total = static_cast<int64_t>(old.used) + n;
  if (total > INT32_MAX - m_length + old.used) return false;
  const int32_t slack = BlockSlack(m_blockSize);
  // One block up to twice the block size, else blocks of the block size (the last one takes the rest).
  const int32_t pieces = total <= 2 * static_cast<int64_t>(m_blockSize)
                             ? 1
                             : static_cast<int32_t>((total + m_blockSize - 1) / m_blockSize);
  if (!SlotsReserve(pieces - 1)) return false;
  structBlock* made =
      static_cast<structBlock*>(MemoryAlloc(static_cast<size_t>(pieces) * sizeof(structBlock)));
  if (!made) return false;
  for (int32_t k = 0; k < pieces; ++k) {
    const int64_t from = pieces == 1 ? 0 : static_cast<int64_t>(k) * m_blockSize;
    const int32_t used =
        static_cast<int32_t>(pieces == 1 ? total : std::min<int64_t>(m_blockSize, total - from));
    made[k].data = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(used) + static_cast<size_t>(slack)));
    made[k].used = used;
    made[k].capacity = used + slack;
    made[k].own = true;
    if (!made[k].data) {
      for (int32_t j = 0; j < k; ++j) MemoryFree(made[j].data);
      MemoryFree(made);
      return false;
    }
  }
  // The bytes in their new order: the head of the old block, the n new bytes, the rest of the old block.
  int32_t piece = 0;
  int32_t at = 0;
  auto put = [&](const uint8_t* from, int32_t count) {
    while (count > 0) {
      const int32_t k = std::min(count, made[piece].used - at);
      if (from) {
        memcpy(made[piece].data + at, from, static_cast<size_t>(k));
        from += k;
      }
      at += k;
      count -= k;
      if (at == made[piece].used && piece + 1 < pieces) {
        ++piece;
        at = 0;
      }
    }
  };
  if (old.used > 0) put(old.data, head);
  put(src, n);
  if (old.used > 0) put(old.data + head, old.used - head);
  if (old.data) BlockLeave(old);
  if (pieces > 1) {
    // (StartsFrom below writes every start from i on.)
    memmove(m_blocks + i + pieces, m_blocks + i + 1,
            static_cast<size_t>(m_count - i - 1) * sizeof(structBlock));
  }
  memcpy(m_blocks + i, made, static_cast<size_t>(pieces) * sizeof(structBlock));
  MemoryFree(made);
  m_count += pieces - 1;
  m_length += n;
  if (pieces == 1) {
    StartsAdd(i + 1, n);
  } else {
    StartsFrom(i);
  }
  return true;
}

bool CBufferBlocks::BlockCarve(int32_t i, int32_t offset, int32_t n, const uint8_t* src) {
  const structBlock old = m_blocks[i];
  const int32_t head = offset;
  const int32_t tail = old.used - offset;
  const int32_t pieces = 1 + (head > 0 ? 1 : 0) + (tail > 0 ? 1 : 0);
  if (!SlotsReserve(pieces - 1)) return false;
  // Room for as many bytes again and a little more: the same spot often grows again.
  const int32_t capacity = 2 * n + kCarveSlack;
  uint8_t* bytes = static_cast<uint8_t*>(MemoryAllocUncleared(static_cast<size_t>(capacity)));
  if (!bytes) return false;
  if (src) {
    memcpy(bytes, src, static_cast<size_t>(n));
  } else {
    memset(bytes, 0, static_cast<size_t>(n));
  }
  structBlock made[3];
  int32_t k = 0;
  if (head > 0) made[k++] = {old.data, head, head, false};
  made[k++] = {bytes, n, capacity, true};
  if (tail > 0) made[k++] = {old.data + offset, tail, old.capacity - offset, false};
  // The head and the tail stay where they lie, each a block of the taken allocation.
  m_inTaken += pieces - 1;
  BlockLeave(old);
  // (StartsFrom below writes every start from i on.)
  memmove(m_blocks + i + pieces, m_blocks + i + 1,
          static_cast<size_t>(m_count - i - 1) * sizeof(structBlock));
  memcpy(m_blocks + i, made, static_cast<size_t>(pieces) * sizeof(structBlock));
  m_count += pieces - 1;
  m_length += n;
  StartsFrom(i);
  return true;
}

int32_t CBufferBlocks::Insert(int32_t position, int32_t n, const uint8_t* src) {
  if (n < 1) return 0;
  if (position < 0 || position > m_length) return -1;
  if (n > INT32_MAX - m_length) return -3;
  if (m_count == 0) {
    // The first bytes: an empty block takes them.
    if (m_blockSize < 64 || !SlotsReserve(1)) return -3;
    m_blocks[0] = {nullptr, 0, 0, true};
    m_starts[0] = 0;
    m_count = 1;
    if (!BlockRebuild(0, 0, n, src)) {
      m_count = 0;
      return -3;
    }
    return n;
  }
  int32_t b = BlockAt(position);
  int32_t offset = position - Start(b);
  // At the start of a block without room the bytes may as well go to the end of the block in front.
  if (offset == 0 && b > 0 && m_blocks[b].used + n > m_blocks[b].capacity &&
      m_blocks[b - 1].used + n <= m_blocks[b - 1].capacity) {
    --b;
    offset = m_blocks[b].used;
  }
  structBlock& block = m_blocks[b];
  const bool full = block.used + n > block.capacity;
  // A block still in the taken allocation is cut around the new bytes rather than copied whole (or its
  // long rest moved), while the entries behind it are few enough to move.
  if (!block.own && (full || block.used - offset > m_blockSize) && n <= m_blockSize / 2 &&
      m_count - b <= kCarveMoveMax) {
    return BlockCarve(b, offset, n, src) ? n : -3;
  }
  if (full) return BlockRebuild(b, offset, n, src) ? n : -3;
  memmove(block.data + offset + n, block.data + offset, static_cast<size_t>(block.used - offset));
  if (src) {
    memcpy(block.data + offset, src, static_cast<size_t>(n));
  } else {
    memset(block.data + offset, 0, static_cast<size_t>(n));
  }
  block.used += n;
  m_length += n;
  StartsAdd(b + 1, n);
  return n;
}

int32_t CBufferBlocks::Delete(int32_t position, int32_t n) {
  if (n < 1) return 0;
  if (position < 0 || position >= m_length || n > m_length - position) return -1;
  const int32_t first = BlockAt(position);
  int32_t b = first;
  int32_t offset = position - Start(b);
  int32_t rest = n;
  bool one = true;  // the bytes came out of one block that stays
  while (rest > 0) {
    const int32_t k = std::min(rest, m_blocks[b].used - offset);
    const int32_t behind = m_blocks[b].used - offset - k;
    if (!m_blocks[b].own && offset == 0 && behind > 0) {
      // The front of a block of the taken allocation: the block starts behind the bytes, none moves.
      m_blocks[b].data += k;
      m_blocks[b].used -= k;
      m_blocks[b].capacity -= k;
    } else if (!m_blocks[b].own && offset > 0 && behind > m_blockSize && m_count - b <= kCarveMoveMax &&
               SlotsReserve(1)) {
      // Inside a long block of the taken allocation: cut in two around the bytes, none moves.
      const structBlock tail = {m_blocks[b].data + offset + k, behind, m_blocks[b].capacity - offset - k,
                                false};
      // (StartsFrom at the end writes every start from the first block on.)
      memmove(m_blocks + b + 2, m_blocks + b + 1, static_cast<size_t>(m_count - b - 1) * sizeof(structBlock));
      m_blocks[b].used = offset;
      m_blocks[b].capacity = offset;
      m_blocks[b + 1] = tail;
      ++m_count;
      ++m_inTaken;
      one = false;
    } else {
      structBlock& block = m_blocks[b];
      memmove(block.data + offset, block.data + offset + k, static_cast<size_t>(behind));
      memset(block.data + block.used - k, 0, static_cast<size_t>(k));
      block.used -= k;
    }
    structBlock& block = m_blocks[b];
    rest -= k;
    if (block.used == 0) {
      // An emptied block goes.
      BlockLeave(block);
      StartsFold(b);
      memmove(m_blocks + b, m_blocks + b + 1, static_cast<size_t>(m_count - b - 1) * sizeof(structBlock));
      memmove(m_starts + b, m_starts + b + 1, static_cast<size_t>(m_count - b - 1) * sizeof(int32_t));
      --m_count;
      one = false;
    } else {
      ++b;
    }
    if (rest > 0) one = false;
    offset = 0;
  }
  m_length -= n;
  if (one) {
    StartsAdd(first + 1, -n);
  } else {
    StartsFrom(first);
  }
  return n;
}

int32_t CBufferBlocks::Write(int32_t position, const uint8_t* src, int32_t n) {
  if (n < 1 || !src) return 0;
  if (position < 0 || position > m_length) return -1;
  // The bytes behind the end first: when they cannot be had, nothing is written.
  const int32_t over = std::min(n, m_length - position);
  if (over < n && Insert(m_length, n - over, src + over) != n - over) return -3;
  int32_t done = 0;
  for (int32_t b = over > 0 ? BlockAt(position) : m_count; done < over; ++b) {
    structBlock& block = m_blocks[b];
    const int32_t offset = position + done - Start(b);
    const int32_t k = std::min(over - done, block.used - offset);
    memcpy(block.data + offset, src + done, static_cast<size_t>(k));
    done += k;
  }
  return n;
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
  for (int32_t i = 0; i < m_count; ++i) {
    memcpy(out->data + Start(i), m_blocks[i].data, static_cast<size_t>(m_blocks[i].used));
  }
  out->used = m_length;
  return 1;
}
