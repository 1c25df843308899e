// Lookup tables over the entries of an index held in memory, so that finds and the index upkeep of the
// writers reach an entry directly instead of reading the entries from the first one: the record id and
// the own chain id each lead to the number of the first entry that carries it, and while the entries'
// positions rise strictly in file order an entry is found by its position with a binary search.
//
// The tables mirror the entries, never the record file: a lookup gives the entry that a search from
// the first entry would give, and the caller checks the record the entry names as before. Entry
// numbers behind an insertion or a removal are brought up to date lazily: numbers below a mark are
// exact; a lookup whose entry moved renumbers the entries from the mark on in one pass. A key carried
// by more than one entry (a damaged or hand-made index) is looked up by walking the entries.
//
// The tables take their memory with malloc, not through the buffer layer (whose failure switch the
// fault tests turn): when they cannot grow they are dropped and every lookup walks the entries again,
// so a lack of memory for them never fails an index operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/db/record.h"

// Offsets of the fields of a 32-byte index entry.
constexpr int32_t kEntryOffRecordId = 0;
constexpr int32_t kEntryOffChainId = 4;
constexpr int32_t kEntryOffDataKind = 8;
constexpr int32_t kEntryOffPosition = 12;
constexpr int32_t kEntryOffOwnChainId = 16;
constexpr int32_t kEntryOffFlags = 20;  // u16 record flags, then u16 application bits
constexpr int32_t kEntryOffLength = 24;
constexpr int32_t kEntryOffDiag = 28;

// Moves of the positions of entries that are not yet written into them, by runs of kRun entries and
// groups of kRunsInGroup runs: the position of entry n is its stored one plus run[n / kRun] plus
// group[n / kGroup] (runs beyond the table add nothing). A record that grows or shrinks moves every entry
// behind it; here that costs the entries up to the end of one run, one addition per run to the end of
// its group and one per group behind it, instead of a pass over all those entries. (Runs of 256 entries:
// shorter ones would make the table of runs, which the first move clears whole, several times longer.)
// The tables take their memory with malloc (as the lookup tables do); without it the entries are
// written as before.
struct structEntryShifts {
  static constexpr int32_t kRunBits = 8;
  static constexpr int32_t kRun = 1 << kRunBits;
  static constexpr int32_t kGroupRunBits = 6;
  static constexpr int32_t kRunsInGroup = 1 << kGroupRunBits;
  static constexpr int32_t kGroupBits = kRunBits + kGroupRunBits;
  static constexpr int32_t kGroup = 1 << kGroupBits;  // entries of a group
  int32_t* run = nullptr;
  int32_t* group = nullptr;
  int32_t runs = 0;    // runs in the table (the groups cover them)
  bool moved = false;  // a run or a group holds a move
  structEntryShifts() = default;
  ~structEntryShifts();
  structEntryShifts(const structEntryShifts&) = delete;
  structEntryShifts& operator=(const structEntryShifts&) = delete;
  // What the moves add to the position of entry n.
  int32_t Of(int32_t n) const {
    if (!moved || (n >> kRunBits) >= runs) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(run[n >> kRunBits]) +
                                static_cast<uint32_t>(group[n >> kGroupBits]));
  }
  // What the moves add to the entries of run r (below runs), taken out of the tables (they add nothing
  // to it afterwards, nor to the rest of its group once Cleared ends the pass).
  int32_t RunTake(int32_t r) {
    const int32_t change = static_cast<int32_t>(static_cast<uint32_t>(run[r]) +
                                                static_cast<uint32_t>(group[r >> kGroupRunBits]));
    run[r] = 0;
    return change;
  }
  // Ends a pass of RunTake over every run: the groups add nothing more.
  void Cleared();
  // Adds change to the entries of the runs from first to last (below runs): to the runs up to the end
  // of first's group, then to each group behind it up to last's (whose runs beyond last hold no entries).
  void Add(int32_t first, int32_t last, int32_t change);
  // Room for the runs of count entries (the new runs add nothing): false without memory.
  bool Reserve(int32_t count);
  // Frees the tables.
  void Free();
};

// The entries of an index image: count whole entries from first (32 bytes each). With shifts, the
// position of an entry is its stored one and the moves not yet written into it.
struct structEntryView {
  uint8_t* first = nullptr;
  int32_t count = 0;
  const structEntryShifts* shifts = nullptr;
  int32_t Field(int32_t n, int32_t offset) const {
    return BytesI32Get(first + static_cast<size_t>(n) * kIndexEntryBytes + offset);
  }
  int32_t Position(int32_t n) const {
    const int32_t stored = Field(n, kEntryOffPosition);
    return shifts ? static_cast<int32_t>(static_cast<uint32_t>(stored) + static_cast<uint32_t>(shifts->Of(n)))
                  : stored;
  }
  void FieldSet(int32_t n, int32_t offset, int32_t v) const {
    BytesI32Put(first + static_cast<size_t>(n) * kIndexEntryBytes + offset, v);
  }
  static constexpr int32_t kIndexEntryBytes = 32;
};

// Key to the number of the first entry that carries it and how many entries carry it, in one of two
// forms. Keys that lie close together (ids are handed out in sequence) get a dense table: one 4-byte
// cell per key of their range, indexed by the key, so that a table of 10^6 ids takes 4 MB. Any other
// key set, or a key that falls far outside the dense range later, gets open addressing with linear
// probing (the dense table is moved into it): keys are spread by their low bits (so a table walk in
// entry order stays in order); a key pattern that makes long probe runs switches it to a mixing hash.
class CIndexKeyTable {
 public:
  struct structSlot {
    int32_t key;
    int32_t number;  // of the first entry carrying key; -1 unknown (looked up by a walk)
    int32_t count;   // entries carrying key; 0 marks an empty slot
  };

  CIndexKeyTable() = default;
  ~CIndexKeyTable();
  CIndexKeyTable(const CIndexKeyTable&) = delete;
  CIndexKeyTable& operator=(const CIndexKeyTable&) = delete;

  // Empties the table and frees its memory.
  void Free();
  // Room for n keys without growing; false when the memory could not be had (the table is freed).
  bool Reserve(int32_t n);
  // An empty table for n keys that all lie in low..high: dense when the range is small enough for n,
  // else as Reserve. false when the memory could not be had (the table is freed).
  bool ReserveRange(int32_t n, int32_t low, int32_t high);
  // One more entry carries key, at number (kept only when it is the first). false: no memory (the
  // table is freed).
  bool Add(int32_t key, int32_t number);
  // One entry less carries key.
  void Remove(int32_t key);
  // The slot of key; null when no entry carries it. Read only: in a dense table it is a copy, valid
  // until the next call (numbers are set with NumberSet).
  const structSlot* Find(int32_t key);
  // Sets the number of the entry that carries key when it is the only one.
  void NumberSet(int32_t key, int32_t number);
  int32_t Size() const { return m_size; }
  // 1 while the table is dense.
  bool DenseIs() const { return m_cells != nullptr; }

 private:
  structSlot* m_slots = nullptr;
  uint32_t m_mask = 0;  // capacity - 1 (a power of two), 0 without slots
  int32_t m_size = 0;
  bool m_mixed = false;
  // The dense form: cell key - m_base holds 0 for no entry, number + 1 for one entry at a known number,
  // -1 for one entry at an unknown number, -count for several entries.
  int32_t* m_cells = nullptr;
  int32_t m_base = 0;
  int32_t m_cellCount = 0;
  structSlot m_copy = {};  // what Find gives for a dense table

  uint32_t Home(int32_t key) const;
  bool Rehash(uint32_t capacity, bool mixed);
  // The slot where key is or would go; probe: the run length walked.
  uint32_t Probe(int32_t key, uint32_t* run) const;
  // The cell of key in the dense table, null outside its range.
  int32_t* Cell(int32_t key) const;
  // Makes room in the dense table for key (growing it upwards, or moving every key into the hashed
  // form when key lies too far away). false: no memory (the table is freed).
  bool DenseFit(int32_t key);
  // Moves the dense table into the hashed form. false: no memory (the table is freed).
  bool Undense();
  bool HashAdd(int32_t key, int32_t number);
  void HashRemove(int32_t key);
};

// What a build that writes the entries in file order learns of them on its way: how many it wrote, the
// ranges of their record ids and own chain ids, and that their positions rise.
struct structEntryKeys {
  int32_t count = 0;
  int32_t idLow = INT32_MAX;
  int32_t idHigh = INT32_MIN;
  int32_t ownLow = INT32_MAX;
  int32_t ownHigh = INT32_MIN;
  void Add(int32_t id, int32_t own) {
    ++count;
    if (id < idLow) idLow = id;
    if (id > idHigh) idHigh = id;
    if (own < ownLow) ownLow = own;
    if (own > ownHigh) ownHigh = own;
  }
};

class CIndexMap {
 public:
  // Results of the lookups.
  static constexpr int32_t kNone = -1;  // no entry matches

  // 1 while the tables follow the entries.
  bool Active() const { return m_active; }
  // Drops the tables: lookups are no longer answered here.
  void Disable();
  // Builds the tables from the entries; false when there was no memory (the map stays off). keys (may be
  // null) from the build that wrote the view's entries in file order spares the pass that learns it.
  bool Build(const structEntryView& view, const structEntryKeys* keys = nullptr);

  // The number of the first entry whose field (kEntryOffRecordId or kEntryOffOwnChainId) equals
  // value; kNone when none does.
  int32_t KeyFind(const structEntryView& view, int32_t field, int32_t value);
  // The number of the first entry at position; kNone when none is.
  int32_t PositionFind(const structEntryView& view, int32_t position);
  // The number of the first entry whose position is greater than position; view.count when none is.
  int32_t PositionAbove(const structEntryView& view, int32_t position) const;
  // 1 while the positions rise strictly from entry to entry.
  bool Ascending() const { return m_ascending; }

  // The entry now at number was inserted (or appended) into the view.
  void Inserted(const structEntryView& view, int32_t number);
  // The entry at number (of the view before the removal) is about to be removed; call Removed after.
  void Removing(const structEntryView& view, int32_t number);
  // The entry at number is about to be overwritten with the 32 bytes at entry.
  void Replacing(const structEntryView& view, int32_t number, const uint8_t* entry);
  // The positions of the entries from first on were moved by the same amount.
  void Shifted(const structEntryView& view, int32_t first);

 private:
  CIndexKeyTable m_ids;
  CIndexKeyTable m_ownChains;
  bool m_active = false;
  bool m_ascending = false;
  int32_t m_exactBelow = 0;  // entry numbers in the tables are exact below this one
  int32_t m_hint = -1;       // the entry a lookup gave last

  CIndexKeyTable& Table(int32_t field) { return field == kEntryOffRecordId ? m_ids : m_ownChains; }
  bool KeysAdd(const structEntryView& view, int32_t number);
  void KeysRemove(const structEntryView& view, int32_t number);
  // Brings the numbers of the entries from the mark on up to date.
  void Renumber(const structEntryView& view);
  // 1 when entry number's position lies strictly between its neighbours'.
  bool InOrder(const structEntryView& view, int32_t number) const;
};
