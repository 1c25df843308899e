// Lookup tables over the entries of an index held in memory.
#include "foundation/db/indexmap.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kRunMax = 64;  // a longer probe run switches a table to the mixing hash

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

CIndexKeyTable::structSlot* CIndexKeyTable::Find(int32_t key) {
  if (!m_slots) return nullptr;
  structSlot* s = &m_slots[Probe(key, nullptr)];
  return s->count != 0 ? s : nullptr;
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

bool CIndexMap::Build(const structEntryView& view) {
  Disable();
  if (!m_ids.Reserve(view.count) || !m_ownChains.Reserve(view.count)) {
    Disable();
    return false;
  }
  m_ascending = true;
  for (int32_t n = 0; n < view.count; ++n) {
    if (!KeysAdd(view, n)) {
      Disable();
      return false;
    }
    if (n > 0 && view.Field(n - 1, kEntryOffPosition) >= view.Field(n, kEntryOffPosition)) {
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
    CIndexKeyTable::structSlot* s = m_ids.Find(view.Field(n, kEntryOffRecordId));
    if (s && s->count == 1) s->number = n;
    s = m_ownChains.Find(view.Field(n, kEntryOffOwnChainId));
    if (s && s->count == 1) s->number = n;
  }
  m_exactBelow = view.count;
}

int32_t CIndexMap::KeyFind(const structEntryView& view, int32_t field, int32_t value) {
  CIndexKeyTable::structSlot* s = Table(field).Find(value);
  if (!s) return kNone;
  if (s->count == 1) {
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
      const int32_t n = s->number;
      // The only entry with the key: found when the entry there carries it.
      if (n >= 0 && n < view.count && view.Field(n, field) == value) {
        m_hint = n;
        return n;
      }
      if (attempt > 0 || m_exactBelow >= view.count) break;
      // It moved with an insertion or a removal in front of it.
      Renumber(view);
    }
  }
  // Several entries carry the key, or its number is unknown: the first one is found by a walk.
  for (int32_t n = 0; n < view.count; ++n) {
    if (view.Field(n, field) != value) continue;
    if (s->count == 1) s->number = n;
    m_hint = n;
    return n;
  }
  return kNone;
}

int32_t CIndexMap::PositionAbove(const structEntryView& view, int32_t position) const {
  if (!m_ascending) {
    for (int32_t n = 0; n < view.count; ++n) {
      if (view.Field(n, kEntryOffPosition) > position) return n;
    }
    return view.count;
  }
  int32_t low = 0;
  int32_t high = view.count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (view.Field(mid, kEntryOffPosition) > position) {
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
      if (view.Field(n, kEntryOffPosition) == position) return n;
    }
    return kNone;
  }
  // Positions are unique while they rise: the entry of the last lookup is tried first.
  if (m_hint >= 0 && m_hint < view.count && view.Field(m_hint, kEntryOffPosition) == position) return m_hint;
  int32_t low = 0;
  int32_t high = view.count;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (view.Field(mid, kEntryOffPosition) >= position) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  if (low < view.count && view.Field(low, kEntryOffPosition) == position) {
    m_hint = low;
    return low;
  }
  return kNone;
}

bool CIndexMap::InOrder(const structEntryView& view, int32_t number) const {
  const int32_t p = view.Field(number, kEntryOffPosition);
  if (number > 0 && view.Field(number - 1, kEntryOffPosition) >= p) return false;
  if (number + 1 < view.count && view.Field(number + 1, kEntryOffPosition) <= p) return false;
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
    if ((number > 0 && view.Field(number - 1, kEntryOffPosition) >= p) ||
        (number + 1 < view.count && view.Field(number + 1, kEntryOffPosition) <= p)) {
      m_ascending = false;
    }
  }
}

void CIndexMap::Shifted(const structEntryView& view, int32_t first) {
  if (!m_active || !m_ascending) return;
  // The entries from first on moved together: only the step in front of them can break the order.
  if (first > 0 && first < view.count &&
      view.Field(first - 1, kEntryOffPosition) >= view.Field(first, kEntryOffPosition)) {
    m_ascending = false;
  }
}
