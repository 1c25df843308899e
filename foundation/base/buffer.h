// Byte buffers: CBuffer and the unit buffers built on it (CBufferUnit, CBufferStrPtr, CBufferModulo),
// the item buffer CBufferItems, the bit set CBitSet, the packing of texts and tagged doubles inside record
// bytes and the hexadecimal digit operations.
//
// Results: a count, or 1/2, for success; 0 for nothing done; small negative numbers name the check that
// failed, in the order in which the checks are made. Every operation accepts null pointers and negative
// counts and answers with its codes; nothing here throws. A failed allocation leaves a buffer as it was
// (growing operations) or empty (resetting operations).
//
// Formats inside record bytes:
//   text           the characters followed by one NUL byte (an empty text is the NUL byte alone);
//   tagged double  one byte 0x00, then the 8-byte IEEE-754 double, little-endian (9 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

class CStr;

// --- Raw memory of the buffers, arrays and bit sets ---

// n zero-filled bytes; null when memory runs out (never throws). n of 0 gives null.
void* MemoryAlloc(size_t n);
// As MemoryAlloc, but the bytes are not cleared (for memory its caller fills at once); the same failure
// for tests applies. Freed by MemoryFree.
void* MemoryAllocUncleared(size_t n);
// Frees what MemoryAlloc gave; null does nothing.
void MemoryFree(void* p);
// Allocation failure for tests: n >= 0 lets n more MemoryAlloc calls succeed and makes the one after
// them fail (once); -1 (the start value) never fails.
extern int32_t g_MemoryFailAfter;

// --- CBuffer ---

// Byte buffer: capacity bytes allocated at data, the first used of them in use (0 <= used <= capacity).
// data is null exactly when nothing is allocated. The buffer owns data. Bytes between used and capacity
// stay zero through the operations that allocate or clear (new areas get 0 or the given fill byte).
// The two operations that move the shorter side (BytesInsertNearer, BytesDeleteNearer) may leave spare
// bytes in front of data (headroom): the allocation then starts at data - headroom; every other
// operation keeps the headroom, or gives it back with a new allocation.
class CBuffer {
 public:
  int32_t capacity = 0;
  int32_t used = 0;
  uint8_t* data = nullptr;
  int32_t headroom = 0;  // bytes allocated in front of data (0 unless a move of the shorter side left some)

  CBuffer() = default;
  // BufferReset (n, 0).
  explicit CBuffer(int32_t n);
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;
  // Frees data; all fields 0.
  ~CBuffer();

  // n >= 1: when n > capacity the old bytes are freed and n bytes allocated (contents not kept); the
  // whole buffer is zero-filled; used = u clamped to 0..n. n < 1: the existing bytes are zero-filled and
  // used = u clamped to 0..capacity. Never shrinks. Returns data; null when nothing is allocated (after a
  // failed allocation the buffer is empty).
  uint8_t* BufferReset(int32_t n, int32_t u);
  // As BufferReset, but the first used bytes are left as they are for the caller to fill at once (a read
  // into them): only the bytes from used up to the capacity are zero-filled. Returns data; null when
  // nothing is allocated (the buffer is then empty).
  uint8_t* BufferResetToFill(int32_t n, int32_t u);
  // Makes capacity at least n keeping the contents; used never changes.
  // 2 already large enough (bytes from used up to n set to fill); 1 reallocated to exactly n (the used
  // bytes copied, the rest set to fill); -1 no memory (buffer unchanged).
  int32_t SizeGrow(int32_t n, uint8_t fill = 0);
  // Removes count bytes at offset, moving the tail down (a range past used is cut at used).
  // Returns the bytes removed; 0 count < 1, used < 1 or no data; -1 offset < 0; -2 offset > used.
  int32_t BytesDelete(int32_t offset, int32_t count);
  // Opens count zero bytes at offset (growing to used + count), then copies
  // min (count, srcLength, used + count - offset) bytes of src there (none for a null src or
  // srcLength < 1); used += count. An offset above used leaves the bytes from used to offset zero.
  // Returns count; 0 count < 1; -1 offset < 0; -2 offset >= used + count; -3 growth failed.
  int32_t BytesInsert(int32_t offset, int32_t count, const uint8_t* src, int32_t srcLength);
  // As BytesInsert, but when fewer used bytes lie in front of offset than behind it, those in front are
  // moved down into the headroom instead of the ones behind moving up (the headroom is first made from
  // the spare bytes behind used when it is too small and there are enough of them): the bytes at data
  // then start lower in memory and fewer bytes move. The same results as BytesInsert.
  int32_t BytesInsertNearer(int32_t offset, int32_t count, const uint8_t* src, int32_t srcLength);
  // As BytesDelete, but when fewer used bytes lie in front of the removed ones than behind them, those
  // in front move up and the bytes they leave become headroom. The same results as BytesDelete.
  int32_t BytesDeleteNearer(int32_t offset, int32_t count);
  // Moves count bytes within the used part (overlap allowed).
  // 2 done; 1 count 0; 0 count < 0; -1 dest < 0; -2 src < 0; -3 dest + count > used;
  // -4 src + count > used; -5 no data.
  int32_t BytesMove(int32_t dest, int32_t src, int32_t count);
  // Sets count bytes from offset to value (count < 0: up to capacity; offset < 0: at used), cut to
  // capacity; used grows to cover them. Returns data.
  uint8_t* BytesFill(int32_t offset, int32_t count, uint8_t value);
  // Zero-fills all allocated bytes, used = 0. Returns data.
  uint8_t* BytesClear();
  // Copies count bytes of src to offset (offset < 0: at used). An empty buffer is first given count
  // bytes. When they do not fit: extra >= 0 grows the buffer to offset + count + extra; extra < 0 cuts
  // the copy to capacity - offset (nothing when offset > capacity). used grows to cover the written
  // bytes. A null src or count < 1 does nothing. Returns data; null when growth failed.
  uint8_t* BytesWrite(int32_t offset, int32_t count, const uint8_t* src, int32_t extra);
  // Writes value little-endian at used when at least 4 bytes are free (never grows); used += 4.
  // Returns data.
  uint8_t* LongAppend(uint32_t value);

  // Reads the text stored at offset (its NUL before used) into the CStr held by slot: an empty stored
  // text empties a CStr already there and leaves a missing one missing; another text creates the CStr
  // (exact size) or is set into it. The slot owns the CStr it receives.
  // Returns the bytes consumed (the slot's text size: length + 1, 1 without text); -1 null slot;
  // -2 offset outside 0..used - 1 or no NUL before used (nothing changed); -3 no CStr could be made.
  int32_t TextPtrRead(CStr** slot, int32_t offset);
  // Writes the text with its NUL at offset (offset < 0: at used), growing exactly as needed; an absent
  // CStr, or one without text, writes an empty text (one NUL byte).
  // Returns the bytes written (length + 1); -1 when the buffer could not grow (nothing written).
  int32_t TextPtrWrite(const CStr* text, int32_t offset);
  // Reads a tagged double at offset into out (a value that is not finite reads as 0.0).
  // Returns 9; -1 offset < 0 or used < offset + 9; -2 tag byte not 0; 0 for a null out.
  int32_t DoubleRead(int32_t offset, double* out) const;
  // Writes a tagged double at offset (offset < 0: at used), growing exactly as needed.
  // Returns 9; -1 when the buffer could not grow.
  int32_t DoubleWrite(int32_t offset, double value);

 private:
  // Makes the headroom part of the buffer again (data at the start of the allocation).
  void HeadroomTakeBack();
};

// --- CBufferUnit ---

// A CBuffer counted in units of unit bytes. Counts in units are byte counts divided by unit (integer
// division); with unit < 1 every unit count is -1.
class CBufferUnit : public CBuffer {
 public:
  int32_t unit = 0;

  // unit < 1: empty with unit 0; capacity < 1: empty with unit kept; otherwise capacity * unit zeroed
  // bytes with usedUnits (clamped to 0..capacity) in use; unit becomes 0 when nothing could be allocated.
  CBufferUnit(int32_t capacity, int32_t unit, int32_t usedUnits);
  // Frees data; capacity, used and data 0.
  virtual ~CBufferUnit();

  // Sets unit; capacity < 1 sets used to 0 and returns null; otherwise BufferReset (capacity * unit,
  // usedUnits clamped to 0..capacity, times unit). unit becomes 0 when the allocation failed.
  // Returns data.
  uint8_t* UnitsAlloc(int32_t capacity, int32_t usedUnits, int32_t unit);
  // capacity / unit; -1 when unit < 1.
  int32_t UnitCapacity() const;
  // used / unit; -1 when unit < 1.
  int32_t UnitCount() const;
  // Address of unit n; null when unit < 1, n < 0 or n >= UnitCount.
  uint8_t* UnitGet(int32_t n) const;
  // used = n * unit when unit > 0 and 0 <= n * unit <= capacity; otherwise nothing.
  void UnitsUsedSet(int32_t n);
};

// --- CBufferStrPtr ---

// A list of owned texts: a CBufferUnit of pointer-sized units, each a CStr* (null until first used).
// The list owns the CStr objects.
class CBufferStrPtr : public CBufferUnit {
 public:
  // capacity slots, usedUnits of them in use (as CBufferUnit).
  explicit CBufferStrPtr(int32_t capacity = 0, int32_t usedUnits = 0);
  // ItemsDelete.
  ~CBufferStrPtr() override;

  // Deletes the texts held, then reallocates for capacity slots as CBufferUnit::UnitsAlloc (the unit is
  // always the pointer size). Returns data.
  uint8_t* UnitsAlloc(int32_t capacity, int32_t usedUnits);
  // The CStr of slot index, created empty on first use; slots beyond used are valid within the
  // capacity. Null when index < 0, index >= capacity / unit, or no CStr could be made.
  CStr* ItemGet(int32_t index);
  // Sets text (CStr::TextSet (text, -1)) into the CStr of slot used / unit, then used grows by one unit.
  // 1 done; -2 the list is full or no CStr could be made; 0 when used exceeds capacity.
  int32_t ItemAppend(const char* text);
  // Deletes the CStr of every slot up to the capacity (used or not) and frees the slots; capacity, used
  // and unit 0.
  void ItemsDelete();
};

// --- CBufferModulo ---

// A ring over the used units of a CBufferUnit; position is the current unit index.
class CBufferModulo : public CBufferUnit {
 public:
  int32_t position = 0;

  CBufferModulo(int32_t capacity, int32_t unit, int32_t usedUnits);

  // position = (position + 1) mod UnitCount, kept non-negative; returns it. 0 (position unchanged) when
  // unit < 1 or no unit is used.
  int32_t PositionNext();
  // (position + n) mod UnitCount, made non-negative by adding the count; the position is not changed.
  // 0 when the position is negative, unit < 1 or no unit is used.
  int32_t PositionOffset(int32_t n) const;
};

// --- CBufferItems ---

// Items stored one after another with the separator between them (not behind the last one). A null or
// empty separator is the NUL separator (one NUL byte), so that each item is a NUL-terminated text. The
// joiner stands between the two items of a pair (items 2i and 2i + 1) when the pair is shown as one
// line. Separator and joiner are not owned: they must live as long as the buffer (texts of the code).
// The bytes behind the last item are zero while capacity exceeds used.
class CBufferItems : public CBuffer {
 public:
  const char* separator = nullptr;
  const char* joiner = nullptr;

  explicit CBufferItems(const char* separator = nullptr, const char* joiner = nullptr);

  // Byte offset of item n (from 0); through length (when given) its length in bytes up to its separator
  // or, for the last item, up to used. Returns used (length 0) when item n does not exist; 0 (length 0)
  // for an empty buffer; -1 (length 0) for n < 0.
  int32_t ItemFind(int32_t n, int32_t* length) const;
  // Appends the separator (only when the buffer already holds bytes), then len bytes of data, growing
  // exactly with fill byte 0. Returns the new item's offset; -4 when growth failed; used when there is
  // nothing to append.
  int32_t ItemAppend(const uint8_t* data, int32_t len);
  // ItemAppend of the text's characters (without its NUL); a null text appends an empty item.
  int32_t ItemTextAppend(const char* text);
  // Removes item n with the separator behind it (the last item: without one).
  // 1 done; 0 n < 0; -1 not found (empty buffer); -3 n past the end; -4 removal failed.
  int32_t ItemDelete(int32_t n);
  // Exchanges the bytes of items a and b (the bytes between them move when the lengths differ).
  // 1 done; -1 b < 0; -2 item a not found (a < 0, empty buffer); -3 a past the end; -4 item b not found;
  // -5 b past the end.
  int32_t ItemSwap(int32_t a, int32_t b);
  // Length of the separator, at least 1 (1 for the NUL separator).
  int32_t SeparatorLength() const;
  // Character i of the separator; NUL when the separator is the NUL separator or i is outside it.
  char SeparatorChar(int32_t i) const;
  // 1 for the NUL separator, 0 for a text separator.
  int32_t SeparatorIsNul() const;
  // 1 when the separator is the NUL separator, used >= n and the n bytes from used - 1 on are all NUL
  // (a byte outside the allocated bytes counts as not NUL); else 0.
  int32_t EndIsTerminated(int32_t n) const;
  // Writes pair n as one line into out, cut to its size: item 2n, the joiner, item 2n + 1. Both items
  // must exist and be non-blank. Returns out's text; null otherwise.
  char* PairText(int32_t n, CStr& out) const;
  // Splits line at the first joiner (case ignored): first (when given) gets the text before it, second
  // (when given) the text behind it. 1 split; 0 (nothing written) when the joiner is missing, stands at
  // position 0 or ends the line.
  int32_t PairSplit(const char* line, CStr* first, CStr* second) const;
  // Swaps items 1 and 2n + 1, then items 0 and 2n, so that pair n becomes the first pair.
  // 1 done; -1 the first swap failed; -2 the second failed.
  int32_t PairSwapFirst(int32_t n);
  // 1 when items 0 and 1 both exist and are non-blank, else 0.
  int32_t FirstPairIsSet() const;

 private:
  // Finds item n: true with its offset, length and whether a separator follows it.
  bool ItemLocate(int32_t n, int32_t* offset, int32_t* length, bool* separated) const;
};

// --- CBitSet ---

// The platform's headers define BitTest as a macro of their own; here it is the bit set's operation.
#ifdef BitTest
#undef BitTest
#endif

// Bits numbered from 0: bit i is bit (i mod 32) of words[i / 32]. The set owns its words.
class CBitSet {
 public:
  uint32_t bitCount = 0;
  uint32_t wordCount = 0;
  uint32_t* words = nullptr;

  CBitSet() = default;
  // bitCount zeroed bits in max (wordCount, words needed) words; an empty set when memory runs out.
  explicit CBitSet(uint32_t bitCount, uint32_t wordCount = 0);
  CBitSet(const CBitSet&) = delete;
  CBitSet& operator=(const CBitSet&) = delete;
  ~CBitSet();

  // Each returns the bit's previous state (0 or 1) and changes it; -1 (nothing changed) when
  // i >= bitCount or there are no words.
  int32_t BitSet(uint32_t i);
  int32_t BitClear(uint32_t i);
  int32_t BitToggle(uint32_t i);
  // 1 when bit i is set; 0 when it is clear or does not exist.
  int32_t BitTest(uint32_t i) const;
  // Set or clear every bit.
  void AllSet();
  void AllClear();
  // Number of set bits.
  uint32_t SetCount() const;
  // Index of the first set bit from bit 0; bitCount when none is set (0 for a set of 0 bits).
  uint32_t SetBitIndex() const;
  // Frees the words; both counts 0.
  void BitsFree();
  // Sets bits 1, 2 and 3 (as far as the set reaches), then bits 4 and 5. 1 when bits 4 and 5 exist,
  // else 0.
  int32_t BitsOneToFiveSet();
};

// --- CBufferBlocks ---
// The bytes of one long buffer held in blocks of their own, each with spare room behind its bytes, so
// that an insertion or a removal moves bytes within one block only. A block whose room runs out is made
// anew with spare room (a sixteenth of its bytes, at least 16 bytes and at most a sixteenth of the
// block size), cut into blocks of the block size when it would hold more than twice the block size,
// and taking in the short blocks beside it while they all hold at most an eighth of the block size. A
// block that still lies in the taken allocation and is longer than a sixteenth of the block size is cut
// where an insertion goes, its two parts staying where they lie with new blocks for the inserted bytes
// between them, and a removal inside it moves its start or cuts it in two: a small edit copies at most
// about twice the block size and moves the entries of one group, however long the whole. The blocks lie in
// the order of the bytes, in groups of at most kGroupMax entries; each group keeps the position of each of
// its blocks from its first byte, and the table of groups the start of each group in the whole, so that an
// edit rewrites the entries of one group and one number per group. The object owns its blocks. Positions and
// counts are those of the whole; an operation that fails for want of memory leaves the bytes as they were.
class CBufferBlocks {
 public:
  CBufferBlocks() = default;
  ~CBufferBlocks() { BlocksFree(); }
  CBufferBlocks(const CBufferBlocks&) = delete;
  CBufferBlocks& operator=(const CBufferBlocks&) = delete;

  // Takes over the allocation of flat (which is empty afterwards) and holds its used bytes as blocks of
  // blockSize (at least 64) bytes, or as kTakeBlocksMax longer ones when they would be more, that lie in
  // that allocation until an edit makes one of them anew or cuts it; what was held before is freed. 1 done;
  // -1 a bad argument (nothing changed); -3 no memory (flat unchanged, nothing held).
  int32_t BlocksTake(CBuffer* flat, int32_t blockSize);
  // Holds the length bytes of a read-only view (a mapped file that the caller keeps open while
  // ViewHeld) as blocks of blockSize bytes (longer ones as by BlocksTake) that lie in the view until an
  // edit reaches them: nothing is ever written into the view, a write into one of its blocks puts the
  // written bytes into a block of their own there (copy-on-write of the touched part), and the view is
  // never freed here. What was held before is freed. 1 done; -1 a bad argument; -3 no memory.
  int32_t BlocksView(const uint8_t* view, int32_t length, int32_t blockSize);
  // True while a block lies in the view of BlocksView.
  bool ViewHeld() const { return m_viewTaken && m_taken != nullptr; }
  // Copies into blocks of their own the blocks lying in the view whose bytes there reach from or
  // beyond, or meet one of the count ranges [starts[i], ends[i]) (in order, apart) of the view's
  // offsets, so that those bytes of the file behind the view can be written. true done; false without
  // memory (the blocks copied so far stay copied: the bytes are the same).
  bool ViewRelease(int32_t from, const int32_t* starts, const int32_t* ends, int32_t count);
  // Frees every block: the length is 0.
  void BlocksFree();
  // Bytes held.
  int32_t Length() const { return m_length; }
  // Copies up to n bytes from position on into out: the bytes copied (fewer at the end); 0 position
  // outside 0..Length or n < 1.
  int32_t Read(int32_t position, uint8_t* out, int32_t n) const;
  // Writes n bytes of src at position (0..Length), over the bytes there and behind the end when they
  // reach past it. n; 0 nothing to write; -1 position outside; -3 no memory.
  int32_t Write(int32_t position, const uint8_t* src, int32_t n);
  // Opens n bytes at position (0..Length) holding src (null: zero bytes). n; 0 n < 1; -1 position
  // outside; -3 no memory.
  int32_t Insert(int32_t position, int32_t n, const uint8_t* src);
  // Removes n bytes at position (position + n <= Length). n; 0 n < 1; -1 the range lies outside; -3 no
  // memory (a cut inside a block of a view).
  int32_t Delete(int32_t position, int32_t n);
  // The address of the n bytes at position when they lie in one block, else null (also for a range
  // outside). Valid until the next change.
  uint8_t* Span(int32_t position, int32_t n);
  // Block count, the bytes of block i and their count (null / 0 for i outside). Blocks asked for in
  // their order are found at once.
  int32_t BlockCount() const { return m_count; }
  const uint8_t* BlockData(int32_t i) const;
  int32_t BlockUsed(int32_t i) const;
  // Copies all bytes into out (BufferReset to Length + extra bytes, used = Length). 1 done; -1 null
  // out; -3 no memory (out is then empty).
  int32_t FlatCopy(CBuffer* out, int32_t extra) const;

  // The most entries of a group.
  static constexpr int32_t kGroupMax = 128;

 private:
  struct structBlock {
    uint8_t* data;
    int32_t used;
    int32_t capacity;
    bool own;  // made for the block (else a part of the taken allocation)
  };
  // Blocks that follow each other: at[k] is the position of block k's first byte from the group's first
  // byte; length the group's bytes. Both arrays have kGroupMax entries in one allocation (at blocks).
  struct structGroup {
    structBlock* blocks;
    int32_t* at;
    int32_t count;
    int32_t length;
  };
  structGroup* m_groups = nullptr;
  int32_t* m_groupStarts = nullptr;  // the position of each group's first byte in the whole
  int32_t m_groupCount = 0;
  int32_t m_groupSlots = 0;
  int32_t m_count = 0;  // blocks in all groups
  int32_t m_length = 0;
  int32_t m_blockSize = 0;
  uint8_t* m_taken = nullptr;       // the allocation BlocksTake took over, freed once no block lies in it
  bool m_viewTaken = false;         // m_taken is the read-only view of BlocksView (never freed here)
  int32_t m_inTaken = 0;            // blocks that lie in it
  mutable int32_t m_hintGroup = 0;  // the block BlockAt found last
  mutable int32_t m_hintBlock = 0;
  mutable int32_t m_cursorGroup = 0;  // the group BlockData found last, and the index of its first block
  mutable int32_t m_cursorFirst = 0;

  // Lays the used bytes of flat out as the blocks of BlocksTake (they lie in flat's bytes; m_taken is
  // flat's data). 1; -3 no memory.
  int32_t BlocksLay(const CBuffer* flat, int32_t blockSize);
  // A block that is dropped or made anew leaves the taken allocation.
  void BlockLeave(const structBlock& block);
  // The block holding position (0 <= position < Length) as group g and entry k; for position == Length
  // the last block. The position of its first byte through start.
  void BlockAt(int32_t position, int32_t* g, int32_t* k, int32_t* start) const;
  // Block i in the order of all blocks; null outside.
  const structBlock* BlockEntry(int32_t i) const;
  // A group with room for kGroupMax entries: false without memory.
  static bool GroupMake(structGroup* group);
  // Room in the table for extra more groups: false without memory.
  bool GroupSlotsReserve(int32_t extra);
  // Sets the positions and the length of group g from its blocks, from entry from on (the positions in
  // front of it are right).
  void GroupMeasure(int32_t g, int32_t from = 0);
  // Sets the starts of the groups from g on from the lengths of the groups in front of them.
  void GroupStartsFrom(int32_t g);
  // Block k of group g changed its length by change (its used is set already): the positions behind it
  // and the length of the whole.
  void BlockGrew(int32_t g, int32_t k, int32_t change);
  // Replaces the removed entries from k of group g by the pieces blocks of made (the group is cut into
  // several when they do not fit; an emptied group goes, a small one takes in a small one beside it),
  // and sets the positions from there on; a removal alone needs no memory. The length of the whole is the
  // caller's. false without memory (nothing changed; the blocks of made are the caller's then, else the
  // table's).
  bool BlocksPut(int32_t g, int32_t k, int32_t removed, const structBlock* made, int32_t pieces);
  // Makes pieces own blocks for total bytes (one up to twice the block size, else blocks of the block
  // size; a single one with room for capacityOne bytes when capacityOne > total), their entries from
  // made[spare] on in room for spare more entries in front of them and behind them. false without memory
  // (none made). The caller frees made with MemoryFree.
  bool BlocksMake(int64_t total, int32_t capacityOne, int32_t spare, structBlock** made,
                  int32_t* pieces) const;
  // Replaces block k of group g by the bytes of its front (head bytes), then n bytes of src (null:
  // zeros), then the rest of the block, cut into blocks of the block size; the short blocks beside it
  // join it while they all hold at most an eighth of the block size. false without memory (nothing changed).
  bool BlockRebuild(int32_t g, int32_t k, int32_t head, int32_t n, const uint8_t* src);
  // Cuts block k of group g, which lies in the taken allocation, at offset: its front and its rest stay
  // where they lie as blocks of their own, and new blocks between them hold n bytes of src (null: zeros)
  // with room behind them. false without memory (nothing changed).
  // With skip, the skip bytes of the block at offset are left out (overwritten by the new ones).
  bool BlockCarve(int32_t g, int32_t k, int32_t offset, int32_t n, const uint8_t* src, int32_t skip = 0);
  // Removes count bytes at offset of block k of group g (offset + count <= its used); an emptied block
  // goes. Needs no memory, but for a cut inside a block of a view: false without it (nothing changed).
  bool BlockCut(int32_t g, int32_t k, int32_t offset, int32_t count);
  // Makes block k of group g, which lies in the view, a block of its own with the same bytes. false
  // without memory.
  bool BlockOwn(int32_t g, int32_t k);
  // Overwrites n bytes at offset of block k of group g, which lies in the view: the bytes go to the end
  // of the own block in front when they start the block and fit its room, else into a block of their
  // own between the parts of the block in front of them and behind them. false without memory.
  bool ViewWrite(int32_t g, int32_t k, int32_t offset, int32_t n, const uint8_t* src);
  // The most blocks an image is taken in (longer ones for a longer image).
  static constexpr int32_t kTakeBlocksMax = 1024;
  // Room a cut's new block gets beyond twice its bytes.
  static constexpr int32_t kCarveSlack = 64;
};

// --- Hexadecimal digits (upper case; CStr::HexByteAppend and CStr::HexWordAppend are defined here) ---

// Reads the first two characters of text as a byte, high nibble first, into out. Digits and the letters
// A-F (a-f too) are read. 1 done; 0 (out untouched) when text or out is null, text is shorter than 2 or
// a character is not a hexadecimal digit.
int32_t HexByteParse(const char* text, uint8_t* out);
