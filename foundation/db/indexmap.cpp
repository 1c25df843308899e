// Lookup tables over the entries of an index held in memory.
#include "foundation/db/indexmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRunMax = 64;  // a longer probe run switches a table to the mixing hash

// The most cells a dense table may have for n keys. A dense cell takes 4 bytes, a hashed key up to 24
// (12-byte slots, at most half full): up to some 6 cells a key the dense form is the smaller one.
int64_t DenseRoom(int64_t n) {
  return 4 * n + 1024;
}

// The cell value of one entry at number (-1: its number unknown).
int32_t CellOne(int32_t number) {
  return number >= 0 && number < INT32_MAX ? number + 1 : -1;
}

// The number of entries a non-empty cell counts.
int32_t CellCount(int32_t cell) {
  return cell > 0 ? 1 : -cell;
}

}  // namespace

// --- CIndexKeyTable ---

CIndexKeyTable::~CIndexKeyTable() {
  Free();
}

void CIndexKeyTable::Free() {
  free(m_slots);
  m_slots = nullptr;
  m_mask = 0;
  m_size = 0;
  m_mixed = false;
  free(m_cells);
  m_cells = nullptr;
  m_base = 0;
  m_cellCount = 0;
}

int32_t* CIndexKeyTable::Cell(int32_t key) const {
  const int64_t i = static_cast<int64_t>(key) - m_base;
  return m_cells && i >= 0 && i < m_cellCount ? m_cells + i : nullptr;
}

bool CIndexKeyTable::ReserveRange(int32_t n, int32_t low, int32_t high) {
  Free();
  if (n < 0) n = 0;
  const int64_t range = static_cast<int64_t>(high) - low + 1;
  if (n == 0 || range < 1 || range > DenseRoom(n)) return Reserve(n);
  // Room above the range for the ids handed out after the open.
  const int64_t cells = std::min<int64_t>(range + range / 4 + 64, INT32_MAX);
  m_cells = static_cast<int32_t*>(calloc(static_cast<size_t>(cells), sizeof(int32_t)));
  if (!m_cells) {
    Free();
    return false;
  }
  m_base = low;
  m_cellCount = static_cast<int32_t>(cells);
  return true;
}

bool CIndexKeyTable::DenseFit(int32_t key) {
  if (Cell(key)) return true;
  const int64_t i = static_cast<int64_t>(key) - m_base;
  const int64_t room = DenseRoom(static_cast<int64_t>(m_size) + 1);
  if (i < 0 || i >= room || i >= INT32_MAX) return Undense();
  // Grown upwards by doubling, within the room the keys allow.
  const int64_t cells = std::min<int64_t>(
      std::max<int64_t>(i + 1, std::min<int64_t>(2 * int64_t{m_cellCount}, room)), INT32_MAX);
  int32_t* grown = static_cast<int32_t*>(calloc(static_cast<size_t>(cells), sizeof(int32_t)));
  if (!grown) {
    Free();
    return false;
  }
  memcpy(grown, m_cells, static_cast<size_t>(m_cellCount) * sizeof(int32_t));
  free(m_cells);
  m_cells = grown;
  m_cellCount = static_cast<int32_t>(cells);
  return true;
}

bool CIndexKeyTable::Undense() {
  int32_t* cells = m_cells;
  const int32_t count = m_cellCount;
  const int32_t base = m_base;
  const int32_t size = m_size;
  m_cells = nullptr;
  m_cellCount = 0;
  m_base = 0;
  m_size = 0;
  if (!Reserve(size + 1)) {
    free(cells);
    Free();
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t cell = cells[i];
    if (cell == 0) continue;
    const int32_t key = static_cast<int32_t>(static_cast<int64_t>(base) + i);
    structSlot& s = m_slots[Probe(key, nullptr)];
    s.key = key;
    s.number = cell > 0 ? cell - 1 : -1;
    s.count = CellCount(cell);
    ++m_size;
  }
  free(cells);
  return true;
}

uint32_t CIndexKeyTable::Home(int32_t key) const {
  uint32_t h = static_cast<uint32_t>(key);
  if (m_mixed) {
    h *= 0x9E3779B1u;
    h ^= h >> 15;
  }
  return h & m_mask;
}

uint32_t CIndexKeyTable::Probe(int32_t key, uint32_t* run) const {
  uint32_t i = Home(key);
  uint32_t n = 0;
  while (m_slots[i].count != 0 && m_slots[i].key != key) {
    i = (i + 1) & m_mask;
    ++n;
  }
  if (run) *run = n;
  return i;
}

bool CIndexKeyTable::Rehash(uint32_t capacity, bool mixed) {
  structSlot* slots = static_cast<structSlot*>(calloc(capacity, sizeof(structSlot)));
  if (!slots) {
    Free();
    return false;
  }
  structSlot* old = m_slots;
  const uint32_t oldCapacity = m_slots ? m_mask + 1 : 0;
  m_slots = slots;
  m_mask = capacity - 1;
  m_mixed = mixed;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (old[i].count == 0) continue;
    m_slots[Probe(old[i].key, nullptr)] = old[i];
  }
  free(old);
  return true;
}

bool CIndexKeyTable::Reserve(int32_t n) {
  // A dense table grows with its keys.
  if (m_cells) return true;
  if (n < 0) n = 0;
  // At most half full.
  uint64_t capacity = 16;
  while (capacity < 2 * static_cast<uint64_t>(n)) capacity *= 2;
  if (capacity > (1u << 30)) {
    Free();
    return false;
  }
  if (m_slots && capacity <= m_mask + 1) return true;
  return Rehash(static_cast<uint32_t>(capacity), m_mixed);
}

bool CIndexKeyTable::Add(int32_t key, int32_t number) {
  int32_t* cell = Cell(key);
  if (cell && *cell == 0) {
    *cell = CellOne(number);
    ++m_size;
    return true;
  }
  if (m_cells && !DenseFit(key)) return false;
  if ((cell = Cell(key)) != nullptr) {
    if (*cell == 0) {
      *cell = CellOne(number);
      ++m_size;
    } else {
      // Several entries carry the key: it is looked up by a walk from now on.
      const int32_t count = CellCount(*cell);
      *cell = count < INT32_MAX ? -(count + 1) : -INT32_MAX;
    }
    return true;
  }
  return HashAdd(key, number);
}

bool CIndexKeyTable::HashAdd(int32_t key, int32_t number) {
  if (!Reserve(m_size + 1)) return false;
  uint32_t run = 0;
  uint32_t i = Probe(key, &run);
  if (m_slots[i].count != 0) {
    structSlot& s = m_slots[i];
    if (s.count < INT32_MAX) ++s.count;
    // Several entries carry the key: it is looked up by a walk from now on.
    s.number = -1;
    return true;
  }
  if (run > kRunMax && !m_mixed) {
    // Keys that crowd one run of slots: spread them with the mixing hash.
    if (!Rehash(m_mask + 1, true)) return false;
    i = Probe(key, nullptr);
  }
  m_slots[i].key = key;
  m_slots[i].number = number;
  m_slots[i].count = 1;
  ++m_size;
  return true;
}

void CIndexKeyTable::Remove(int32_t key) {
  if (m_cells) {
    int32_t* cell = Cell(key);
    if (!cell || *cell == 0) return;
    if (CellCount(*cell) == 1) {
      *cell = 0;
      --m_size;
    } else {
      // Which entry still carries it is found by the next lookup's walk.
      *cell += 1;
    }
    return;
  }
  HashRemove(key);
}

void CIndexKeyTable::HashRemove(int32_t key) {
  if (!m_slots) return;
  uint32_t i = Probe(key, nullptr);
  structSlot& s = m_slots[i];
  if (s.count == 0) return;
  if (s.count > 1) {
    // Which entry still carries it is found by the next lookup's walk.
    --s.count;
    s.number = -1;
    return;
  }
  // Backward-shift deletion: later slots of the run move up so that no probe run is broken.
  uint32_t j = i;
  for (;;) {
    j = (j + 1) & m_mask;
    if (m_slots[j].count == 0) break;
    const uint32_t k = Home(m_slots[j].key);
    const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    m_slots[i] = m_slots[j];
    i = j;
  }
  m_slots[i].count = 0;
  --m_size;
}

const CIndexKeyTable::structSlot* CIndexKeyTable::Find(int32_t key) {
  if (m_cells) {
    const int32_t* cell = Cell(key);
    if (!cell || *cell == 0) return nullptr;
    m_copy.key = key;
    m_copy.number = *cell > 0 ? *cell - 1 : -1;
    m_copy.count = CellCount(*cell);
    return &m_copy;
  }
  if (!m_slots) return nullptr;
  const structSlot* s = &m_slots[Probe(key, nullptr)];
  return s->count != 0 ? s : nullptr;
}

void CIndexKeyTable::NumberSet(int32_t key, int32_t number) {
  if (m_cells) {
    int32_t* cell = Cell(key);
    if (cell && *cell != 0 && CellCount(*cell) == 1) *cell = CellOne(number);
    return;
  }
  if (!m_slots) return;
  structSlot& s = m_slots[Probe(key, nullptr)];
  if (s.count == 1) s.number = number;
}

// --- CIndexMap ---

void CIndexMap::Disable() {
  m_ids.Free();
  m_ownChains.Free();
  m_active = false;
  m_ascending = false;
  m_exactBelow = 0;
  m_hint = -1;
}

bool CIndexMap::Build(const structEntryView& view, const structEntryKeys* keys) {
  Disable();
  // The ranges of the keys choose each table's form.
  const bool known = keys && keys->count == view.count;
  structEntryKeys ranges;
  if (known) {
    ranges = *keys;
  } else {
    for (int32_t n = 0; n < view.count; ++n) {
      ranges.Add(view.Field(n, kEntryOffRecordId), view.Field(n, kEntryOffOwnChainId));
    }
  }
  if (!m_ids.ReserveRange(view.count, ranges.idLow, ranges.idHigh) ||
      !m_ownChains.ReserveRange(view.count, ranges.ownLow, ranges.ownHigh)) {
    Disable();
    return false;
  }
  // Entries written in file order have rising positions.
  m_ascending = true;
  for (int32_t n = 0; n < view.count; ++n) {
    if (!KeysAdd(view, n)) {
      Disable();
      return false;
    }
    if (!known && n > 0 && view.Position(n - 1) >= view.Position(n)) {
      m_ascending = false;
    }
  }
  m_exactBelow = view.count;
  m_active = true;
  return true;
}

bool CIndexMap::KeysAdd(const structEntryView& view, int32_t number) {
  return m_ids.Add(view.Field(number, kEntryOffRecordId), number) &&
         m_ownChains.Add(view.Field(number, kEntryOffOwnChainId), number);
}

void CIndexMap::KeysRemove(const structEntryView& view, int32_t number) {
  m_ids.Remove(view.Field(number, kEntryOffRecordId));
  m_ownChains.Remove(view.Field(number, kEntryOffOwnChainId));
}

void CIndexMap::Renumber(const structEntryView& view) {
  for (int32_t n = m_exactBelow; n < view.count; ++n) {
    m_ids.NumberSet(view.Field(n, kEntryOffRecordId), n);
    m_ownChains.NumberSet(view.Field(n, kEntryOffOwnChainId), n);
  }
  m_exactBelow = view.count;
}

int32_t CIndexMap::KeyFind(const structEntryView& view, int32_t field, int32_t value) {
  CIndexKeyTable& table = Table(field);
  const CIndexKeyTable::structSlot* s = table.Find(value);
  if (!s) return kNone;
  const bool only = s->count == 1;
  if (only) {
    for (int32_t attempt = 0; attempt < 2 && s; ++attempt) {
      const int32_t n = s->number;
      // The only entry with the key: found when the entry there carries it.
      if (n >= 0 && n < view.count && view.Field(n, field) == value) {
        m_hint = n;
        return n;
      }
      if (attempt > 0 || m_exactBelow >= view.count) break;
      // It moved with an insertion or a removal in front of it.
      Renumber(view);
      s = table.Find(value);
    }
  }
  // Several entries carry the key, or its number is unknown: the first one is found by a walk.
  for (int32_t n = 0; n < view.count; ++n) {
    if (view.Field(n, field) != value) continue;
    if (only) table.NumberSet(value, n);
    m_hint = n;
    return n;
  }
  return kNone;
}

int32_t CIndexMap::PositionAbove(const structEntryView& view, int32_t position) const {
  if (!m_ascending) {
    for (int32_t n = 0; n < view.count; ++n) {
      if (view.Position(n) > position) return n;
    }
    return view.count;
  }
  // The entry a lookup gave last is mostly the record the position names (an update's length change):
  // the entries behind it are the ones above.
  if (m_hint >= 0 && m_hint < view.count && view.Position(m_hint) <= position &&
      (m_hint + 1 == view.count || view.Position(m_hint + 1) > position)) {
    return m_hint + 1;
  }
  int32_t low = 0;
  int32_t high = view.count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (view.Position(mid) > position) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

int32_t CIndexMap::PositionFind(const structEntryView& view, int32_t position) {
  if (!m_ascending) {
    for (int32_t n = 0; n < view.count; ++n) {
      if (view.Position(n) == position) return n;
    }
    return kNone;
  }
  // Positions are unique while they rise: the entry of the last lookup is tried first.
  if (m_hint >= 0 && m_hint < view.count && view.Position(m_hint) == position) return m_hint;
  int32_t low = 0;
  int32_t high = view.count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (view.Position(mid) >= position) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  if (low < view.count && view.Position(low) == position) {
    m_hint = low;
    return low;
  }
  return kNone;
}

bool CIndexMap::InOrder(const structEntryView& view, int32_t number) const {
  const int32_t p = view.Position(number);
  if (number > 0 && view.Position(number - 1) >= p) return false;
  if (number + 1 < view.count && view.Position(number + 1) <= p) return false;
  return true;
}

void CIndexMap::Inserted(const structEntryView& view, int32_t number) {
  if (!m_active) return;
  if (!KeysAdd(view, number)) {
    Disable();
    return;
  }
  // The entries behind it moved up by one; those in front of it kept their numbers.
  if (m_exactBelow >= number) m_exactBelow = number + 1;
  if (m_ascending && !InOrder(view, number)) m_ascending = false;
  m_hint = number;
}

void CIndexMap::Removing(const structEntryView& view, int32_t number) {
  if (!m_active) return;
  KeysRemove(view, number);
  if (m_exactBelow > number) m_exactBelow = number;
  m_hint = -1;
}

void CIndexMap::Replacing(const structEntryView& view, int32_t number, const uint8_t* entry) {
  if (!m_active) return;
  const int32_t id = BytesI32Get(entry + kEntryOffRecordId);
  const int32_t own = BytesI32Get(entry + kEntryOffOwnChainId);
  if (view.Field(number, kEntryOffRecordId) != id) {
    m_ids.Remove(view.Field(number, kEntryOffRecordId));
    if (!m_ids.Add(id, number)) {
      Disable();
      return;
    }
  }
  if (view.Field(number, kEntryOffOwnChainId) != own) {
    m_ownChains.Remove(view.Field(number, kEntryOffOwnChainId));
    if (!m_ownChains.Add(own, number)) {
      Disable();
      return;
    }
  }
  if (m_ascending) {
    const int32_t p = BytesI32Get(entry + kEntryOffPosition);
    if ((number > 0 && view.Position(number - 1) >= p) ||
        (number + 1 < view.count && view.Position(number + 1) <= p)) {
      m_ascending = false;
    }
  }
}

void CIndexMap::Shifted(const structEntryView& view, int32_t first) {
  if (!m_active || !m_ascending) return;
  // The entries from first on moved together: only the step in front of them can break the order.
  if (first > 0 && first < view.count && view.Position(first - 1) >= view.Position(first)) {
    m_ascending = false;
  }
}

structEntryShifts::~structEntryShifts() {
  Free();
}

bool structEntryShifts::Reserve(int32_t count) {
  const int32_t need = count > 0 ? ((count - 1) >> kRunBits) + 1 : 0;
  if (need <= runs) return true;
  const int32_t grown = need + need / 2 + 8;
  const int32_t groupsNow = (runs + kRunsInGroup - 1) >> kGroupRunBits;
  const int32_t groups = (grown + kRunsInGroup - 1) >> kGroupRunBits;
  // Each table keeps what it holds when the other cannot grow (runs stays as it was then). The first
  // tables come cleared from the system: only the pages an edit reaches are ever touched.
  auto* runTable = static_cast<int32_t*>(run ? realloc(run, static_cast<size_t>(grown) * sizeof(int32_t))
                                             : calloc(static_cast<size_t>(grown), sizeof(int32_t)));
  if (!runTable) return false;
  if (run) {
    for (int32_t k = runs; k < grown; ++k) runTable[k] = 0;
  }
  run = runTable;
  auto* groupTable =
      static_cast<int32_t*>(group ? realloc(group, static_cast<size_t>(groups) * sizeof(int32_t))
                                  : calloc(static_cast<size_t>(groups), sizeof(int32_t)));
  if (!groupTable) return false;
  if (group) {
    for (int32_t k = groupsNow; k < groups; ++k) groupTable[k] = 0;
  }
  group = groupTable;
  // The last group held before may reach into the new runs: its move does not belong to them.
  if (groupsNow > 0 && group[groupsNow - 1] != 0) {
    const int32_t end = std::min(grown, groupsNow << kGroupRunBits);
    for (int32_t k = runs; k < end; ++k) {
      run[k] = static_cast<int32_t>(0u - static_cast<uint32_t>(group[groupsNow - 1]));
    }
  }
  runs = grown;
  return true;
}

void structEntryShifts::Cleared() {
  const int32_t groups = (runs + kRunsInGroup - 1) >> kGroupRunBits;
  for (int32_t g = 0; g < groups; ++g) group[g] = 0;
  moved = false;
}

void structEntryShifts::Add(int32_t first, int32_t last, int32_t change) {
  if (first > last) return;
  const uint32_t by = static_cast<uint32_t>(change);
  const int32_t firstGroup = first >> kGroupRunBits;
  const int32_t end = std::min(last, ((firstGroup + 1) << kGroupRunBits) - 1);
  for (int32_t r = first; r <= end; ++r) run[r] = static_cast<int32_t>(static_cast<uint32_t>(run[r]) + by);
  const int32_t lastGroup = last >> kGroupRunBits;
  for (int32_t g = firstGroup + 1; g <= lastGroup; ++g) {
    group[g] = static_cast<int32_t>(static_cast<uint32_t>(group[g]) + by);
  }
  moved = true;
}

void structEntryShifts::Free() {
  free(run);
  free(group);
  run = nullptr;
  group = nullptr;
  runs = 0;
  moved = false;
}
