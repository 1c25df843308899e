// Opening a measurement database with the check of its file, the repair of a damaged file (records,
// record ids, chain links) and the "machine-point" conversion of a tree without levels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/database/measdb.h"
#include "foundation/base/file.h"
#include "foundation/base/list.h"
#include "foundation/db/record.h"
#include "foundation/texts/textids.h"
#include "foundation/texts/texttable.h"

namespace {

using L = CRecordLocation;

// The memory image for a repair's edits: all of it counts as changed (the save writes it whole).
CBuffer* MemoryImage(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageGet() : nullptr;
}

// The memory image for a walk that only reads, or whose visitor marks each byte it changes
// (ImageChangedMark): nothing counts as changed, so that the next save writes only what was marked.
CBuffer* MemoryImageWalked(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageEdit() : nullptr;
}

// The memory image for a walk that changes nothing: the read-only view of a mapped file stays the view
// (MemoryImageWalked would make it a copy of its own first).
const CBuffer* MemoryImageOnlyRead(CFileIO* file) {
  return file && file->MemoryImageIs() ? file->MemoryImageRead() : nullptr;
}

// The fields of one sound record of an image.
struct structImageRecord {
  int32_t offset = 0;
  int32_t chainId = 0;
  int32_t ownChainId = 0;
  int32_t recordId = 0;
  int32_t dataKind = 0;
  uint16_t flags = 0;
  uint16_t appBits = 0;
};

// Collects the records of the image in file order (room made for expected records first); false when
// one is damaged.
bool ImageRecordsCollect(const CBuffer* image, std::vector<structImageRecord>& out, size_t expected = 0) {
  out.clear();
  out.reserve(expected);
  int32_t p = 0;
  while (p < image->used) {
    const int32_t rest = image->used - p;
    if (rest < kRecordOverhead) return false;
    const uint32_t total = BytesU32Get(image->data + p);
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
        !CRecord::RecordMagicCheck(image->data + p, rest)) {
      return false;
    }
    const uint8_t* h = image->data + p + 4;
    structImageRecord r;
    r.offset = p;
    r.chainId = L::FieldGet(h, L::kOffChainId);
    r.ownChainId = L::FieldGet(h, L::kOffOwnChainId);
    r.recordId = L::FieldGet(h, L::kOffRecordId);
    r.dataKind = L::FieldGet(h, L::kOffDataKind);
    r.flags = L::Field16Get(h, L::kOffFlags);
    r.appBits = L::Field16Get(h, L::kOffAppBits);
    out.push_back(r);
    p += static_cast<int32_t>(total);
  }
  return true;
}

// The chain the header record (the first record of the file) owns: the top locations stand in it.
constexpr int32_t kTopChain = 1;
// The deepest a chain may lie (chain 0 at depth 1) for its records to be walked: the record walks keep
// a path of at most kChainDepthMax chains and enter every record's own chain, also an empty one.
constexpr int32_t kTreeDepthMax = kChainDepthMax - 1;

// 1 when the data of the record at offset reads as a location: behind the name, the text that joins
// comment and signature holds the separator token (every location writer puts it there).
bool DataLooksLikeLocation(const CBuffer* image, int32_t offset) {
  const int32_t total = static_cast<int32_t>(BytesU32Get(image->data + offset));
  const uint8_t* d = image->data + offset + kRecordOverhead;
  const uint8_t* end = image->data + offset + total;
  const uint8_t* name = static_cast<const uint8_t*>(memchr(d, 0, static_cast<size_t>(end - d)));
  if (!name) return false;
  const uint8_t* text = name + 1;
  const uint8_t* textEnd = static_cast<const uint8_t*>(memchr(text, 0, static_cast<size_t>(end - text)));
  if (!textEnd) return false;
  const size_t n = static_cast<size_t>(textEnd - text);
  const size_t k = kLocationSignatureTokenLength;
  for (size_t i = 0; i + k <= n; ++i) {
    if (memcmp(text + i, g_LocationSignatureToken, k) == 0) return true;
  }
  return false;
}

// 1 when the data of the record at offset reads as a property record's: a text (up to its NUL or the
// end) of printable characters holding the separator 0x01 0x01 behind a name (every property record the
// engine writes holds one), and not a location's.
bool DataLooksLikeProperty(const CBuffer* image, int32_t offset) {
  const int32_t total = static_cast<int32_t>(BytesU32Get(image->data + offset));
  const uint8_t* d = image->data + offset + kRecordOverhead;
  const uint8_t* end = image->data + offset + total;
  const uint8_t* nul = static_cast<const uint8_t*>(memchr(d, 0, static_cast<size_t>(end - d)));
  const uint8_t* textEnd = nul ? nul : end;
  bool separator = false;
  for (const uint8_t* c = d; c < textEnd; ++c) {
    if (c > d && c + 1 < textEnd && c[0] == 1 && c[1] == 1) {
      separator = true;
      ++c;
      continue;
    }
    if (*c < 0x20) return false;
  }
  return separator && !DataLooksLikeLocation(image, offset);
}

// The highest record id and chain id a sound tree record carries. The engine gives every new record the
// id after the highest and the chain after the highest as its own; a file holds at most some 46 million
// records (2 GiB of 46 bytes at the least), so ids far above that are damage, and a file repaired to
// ids at most this high has room for every record it can ever take. The property records of chain 0
// are not held to it: the open appends the second one with the ids after the highest, whatever they
// are, so a sound file can have one above (and with two property records it never gets another).
constexpr int32_t kIdsHighest = 1 << 30;

// Whether a record's header makes it a property record: chain 0, data kind 0 (or a negative one, which
// the mend gives back as 0).
bool PropertyIs(int32_t chainId, int32_t dataKind) {
  return chainId == 0 && dataKind <= 0;
}

// A set of int32 values: a bit per value below a limit sized from the values expected (the engine
// hands out record and chain ids one after the other, so those of a file lie close together), the
// others in one open-addressed table (linear probing) that doubles when half full. No allocation per
// value, and the bits of neighbouring ids share cache lines, so a walk over every record of a large
// file stays cheap.
class CIntSet {
 public:
  // Room for expected values before the table grows.
  explicit CIntSet(size_t expected = 0)
      : m_dense((std::min<size_t>(expected, kDenseExpectedMax) * 8 + 4096) / 64),
        m_denseLimit(static_cast<uint32_t>(m_dense.size() * 64)) {
    TableMake(8);
  }
  // true when value was not in the set (it is now).
  bool Insert(int32_t value) {
    if (static_cast<uint32_t>(value) < m_denseLimit) {
      uint64_t& word = m_dense[static_cast<uint32_t>(value) >> 6];
      const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(value) & 63);
      if (word & bit) return false;
      word |= bit;
      return true;
    }
    if (value == kFree) return !std::exchange(m_hasFree, true);
    if (2 * (m_count + 1) > m_slots.size()) TableMake(2 * (m_count + 1));
    size_t at = Home(value);
    while (m_slots[at] != kFree) {
      if (m_slots[at] == value) return false;
      at = (at + 1) & m_mask;
    }
    m_slots[at] = value;
    ++m_count;
    return true;
  }
  bool Contains(int32_t value) const {
    if (static_cast<uint32_t>(value) < m_denseLimit) {
      return (m_dense[static_cast<uint32_t>(value) >> 6] >> (static_cast<uint32_t>(value) & 63)) & 1;
    }
    if (value == kFree) return m_hasFree;
    for (size_t at = Home(value); m_slots[at] != kFree; at = (at + 1) & m_mask) {
      if (m_slots[at] == value) return true;
    }
    return false;
  }

 private:
  static constexpr int32_t kFree = INT32_MIN;  // marks a free slot; the value itself is kept apart
  // The bits cover 8 values per value expected (ids freed by removals leave gaps), up to 2^28 values.
  static constexpr size_t kDenseExpectedMax = size_t{1} << 25;
  std::vector<uint64_t> m_dense;
  uint32_t m_denseLimit;
  std::vector<int32_t> m_slots;
  size_t m_mask = 0;
  int m_bits = 0;
  size_t m_count = 0;
  bool m_hasFree = false;

  size_t Home(int32_t value) const {
    // Fibonacci hashing: the high bits of the product spread neighbouring ids over the table.
    return static_cast<size_t>(
               (static_cast<uint64_t>(static_cast<uint32_t>(value)) * 0x9E3779B97F4A7C15ull) >>
               (64 - m_bits)) &
           m_mask;
  }
  // A table of at least twice expected slots (16 at the least), holding the values of the old one.
  void TableMake(size_t expected) {
    int bits = 4;
    while ((size_t{1} << bits) < 2 * expected) ++bits;
    std::vector<int32_t> old;
    old.swap(m_slots);
    m_bits = bits;
    m_slots.assign(size_t{1} << bits, kFree);
    m_mask = m_slots.size() - 1;
    m_count = 0;
    for (int32_t v : old) {
      if (v != kFree) Insert(v);
    }
  }
};

// Hands out ids that no record carries, below kIdsHighest: one above the highest id in use while there
// is room, then the lowest unused ones from lowest upward. Ids above kIdsHighest are not counted as in
// use: they are the ones being replaced.
class CIdSource {
 public:
  explicit CIdSource(int32_t lowest) : m_max(lowest - 1), m_gap(lowest) {}
  void Use(int32_t id) {
    if (id < 0 || id > kIdsHighest) return;
    m_used.insert(id);
    m_max = std::max(m_max, id);
  }
  // A fresh id; -1 when none is left.
  int32_t Next() {
    if (m_max < kIdsHighest - 1) {
      m_used.insert(++m_max);
      return m_max;
    }
    for (; m_gap < kIdsHighest; ++m_gap) {
      if (m_used.insert(static_cast<int32_t>(m_gap)).second) return static_cast<int32_t>(m_gap++);
    }
    return -1;
  }
  int32_t Max() const { return m_max; }

 private:
  std::unordered_set<int32_t> m_used;
  int32_t m_max;
  int64_t m_gap;
};

// The structure of a record image as two trees: the header record (the first record) in chain 0 with id
// 0 and own chain kTopChain, the root of the measurement tree; further property records (data kind 0)
// in chain 0, each the root of the tree in its own chain (property record 1: the routes); everything
// else reached from a root through own chains, no deeper than kTreeDepthMax. The trees are sound when
// every record is reached, no own chain is reached twice, chain 0 holds the property records and no
// other chain holds one, no chain id is negative or above kIdsHighest, and a live record is reached
// only through live ones (a record below a removed one would be dropped with it at the next
// compaction).
//
// Damaged() tells whether anything would have to change. Mend() changes the image's headers until the
// trees are sound, keeping every link that still holds, and every record in its own tree:
//   - the header record is live, in chain 0, of data kind 0 and owns the top chain; the property
//     records are live; a record of chain 0 of another data kind whose data is a property text is a
//     property record again; a record of data kind 0 in another chain goes back to chain 0 when its
//     data is a property text, else it gets the kind its place gives it (below);
//   - a chain that more than one record owns goes to the owner that may hold all its records, then to
//     the one whose ids place it (ChainWon), of equals to the one reached first; the others lose it;
//   - a negative chain id, or one above kIdsHighest (also an own chain id), stands for one chain: each
//     such value gets one fresh chain id in every record that carries it, so records and their children
//     stay together;
//   - a record whose own chain was reached already (a cycle, a chain owned twice, a record owning the
//     chain it stands in, a property record owning a chain of the tree) loses that own chain;
//   - a record the walk does not reach goes back into its own tree (TreeOf: what the file says of it
//     first: the measurement tree when a measurement hangs below it or below a record of its chain,
//     the tree of a reached record of its chain or of the chain's owner, of the root whose own chain it
//     stands in, the same up through the unreached owners above it; only where nothing tells, the tree
//     of its nearest reached neighbours in the file, and the record is marked kRecordFlagTreeGuessed so
//     that the repair report names it), where
//     its ids still place it: when nothing owns its chain, a reached record that lost its own chain
//     while its ids name this one, failing that one of its tree that lost its own chain, failing that
//     one whose own chain is empty while the ids around it say it was given this chain (OwnLost), that
//     may hold the record takes the chain back (the nearest before it in the file first, then after
//     it); otherwise the record moves into the own chain of the reached record of its tree nearest
//     before it in the file, or of that record's nearest parent, that may hold it and lies high enough;
//     else the same after it (the unreached records of a chain that nothing owns go there together, so
//     that siblings stay siblings); else the nearest reached record of its tree of the kind that holds it (a
//     measurement type for a measurement, a location for anything else), before it first; else below
//     the root of its tree (a measurement whose type is gone and that finds no other: no measurement
//     type is made up). Nothing of one tree goes below a record of the other.
//     A property record goes back to chain 0 with the tree below it. A chain cycle cut off from the
//     tree is opened at its first record in the file, and records deeper than the walks follow come
//     back higher up;
//   - a record that lost its own chain and took none back gets a fresh, empty one;
//   - a negative data kind becomes the kind its place gives it (a property record in chain 0, a
//     measurement under a measurement type, a location under the header record, under a location a
//     location when its data reads as one, else a measurement type);
//   - a removed record that a live record is reached through is live again.
// No record is moved in the file, dropped or changed beyond its header.
class CTreeMend {
 public:
  using Report = bool (*)(void* data);

  // Checks the records of image (only read: it may be the read-only view of the file), or, with
  // mended, mends them in that image (image is mended then).
  CTreeMend(const CBuffer* image, CBuffer* mended, std::vector<structImageRecord>& records)
      : m_image(image), m_mended(mended), m_records(records), m_mend(mended != nullptr) {}

  // True when the tree is not sound (only checking).
  bool Damaged();
  // Mends; report is called with data for every record reached (false aborts). 1 done, -1 aborted,
  // -2 no fresh chain id left. The number of header fields changed goes to *changes.
  int32_t Mend(Report report, void* data, int32_t* changes);

 private:
  const CBuffer* m_image;
  CBuffer* m_mended;  // null while only checking
  std::vector<structImageRecord>& m_records;
  bool m_mend;
  Report m_pReport = nullptr;
  void* m_pReportData = nullptr;
  bool m_aborted = false;
  CIdSource m_chains{kTopChain + 1};
  int32_t m_changes = 0;
  // Chain id -> its records, and own chain id -> the records owning it, each in file order. A record
  // whose chain (own chain) was changed stays listed under the old one: readers skip such entries.
  std::unordered_map<int32_t, std::vector<int32_t>> m_members;
  std::unordered_map<int32_t, std::vector<int32_t>> m_owners;
  CIntSet m_walked;                   // chains reached (or claimed by a property record)
  CIntSet m_held;                     // chains that m_members lists records of
  const std::vector<int32_t> m_none;  // the records of a chain that has none
  std::vector<int32_t> m_parent;      // the record each was reached through; -1 for chain 0
  std::vector<int32_t> m_tree;        // the root each was reached from: the header record or a property
  std::vector<int32_t> m_depth;       // the depth of the chain each stands in (chain 0: 1)
  std::vector<uint8_t> m_reached;
  std::vector<uint8_t> m_chainless;      // lost its own chain
  std::set<int32_t> m_chainlessReached;  // the records that lost their own chain, all reached
  // The records reached while mending below each root (by the root's index): all but the root, the
  // measurement types, the locations.
  struct structTreeReached {
    std::set<int32_t> all;
    std::set<int32_t> types;
    std::set<int32_t> locations;
  };
  std::map<int32_t, structTreeReached> m_trees;
  // Chain id -> the records whose ids and neighbours name it as their own chain (OwnLost); built when
  // first needed.
  std::unordered_multimap<int32_t, int32_t> m_named;
  bool m_namedBuilt = false;
  mutable std::unordered_map<int32_t, int32_t> m_chainBest;  // chain -> the best score of its owners
  std::vector<int32_t> m_order;                              // records in the order reached (while mending)
  std::vector<int32_t> m_roots;  // the roots reached: the header record and the property records

  // The header of record i for a mend's change (only ever asked for while mending).
  uint8_t* Header(int32_t i) { return m_mended->data + m_records[i].offset + 4; }
  const std::vector<int32_t>* Members(int32_t chain) const;
  void ChainSet(int32_t i, int32_t chain);
  void OwnSet(int32_t i, int32_t own);
  void KindSet(int32_t i, int32_t kind);
  void FlagsSet(int32_t i, uint16_t flags);
  int32_t ChainFresh();
  bool Build();
  bool Roots();
  bool Visit(int32_t i, int32_t parent);
  bool Walk(int32_t chain, int32_t parent, int32_t only);
  bool Fits(int32_t child, int32_t owner, bool removedToo = false) const;
  bool RootIs(int32_t i) const;
  bool IdsAgree(int32_t i) const;
  bool ChainWon(int32_t i) const;
  bool MeasurementBelow(int32_t t) const;
  int32_t TreeOf(int32_t t, bool* guessed);
  int32_t TreeTold(int32_t t) const;
  int32_t OwnerNearest(int32_t child, int32_t tree) const;
  int32_t OwnerUnreached(int32_t i) const;
  bool Owned(int32_t chain) const;
  bool OwnLost(int32_t i, int32_t chain) const;
  void ChainlessSet(int32_t i, bool lost);
  int32_t OwnerTakingBack(int32_t t, int32_t chain, int32_t tree);
  void NamedBuild();
  int32_t CyclePick() const;
  bool Attach(int32_t t);
  bool Finish();
};

void CTreeMend::ChainSet(int32_t i, int32_t chain) {
  m_members[chain].push_back(i);
  m_held.Insert(chain);
  m_records[i].chainId = chain;
  L::FieldSet(Header(i), L::kOffChainId, chain);
  ++m_changes;
}

void CTreeMend::OwnSet(int32_t i, int32_t own) {
  m_owners[own].push_back(i);
  m_records[i].ownChainId = own;
  L::FieldSet(Header(i), L::kOffOwnChainId, own);
  ++m_changes;
}

void CTreeMend::KindSet(int32_t i, int32_t kind) {
  m_records[i].dataKind = kind;
  L::FieldSet(Header(i), L::kOffDataKind, kind);
  ++m_changes;
}

void CTreeMend::FlagsSet(int32_t i, uint16_t flags) {
  m_records[i].flags = flags;
  L::Field16Set(Header(i), L::kOffFlags, flags);
  ++m_changes;
}

int32_t CTreeMend::ChainFresh() {
  return m_chains.Next();
}

const std::vector<int32_t>* CTreeMend::Members(int32_t chain) const {
  // Most chains hold no record (every measurement owns an empty one): those are not looked up.
  if (!m_held.Contains(chain)) return &m_none;
  auto it = m_members.find(chain);
  return it == m_members.end() ? &m_none : &it->second;
}

// Indexes the chains; while mending gives the header record its place and every negative chain value a
// fresh chain id. False when checking found damage, or when no fresh chain id is left.
bool CTreeMend::Build() {
  const int32_t n = static_cast<int32_t>(m_records.size());
  if (n == 0) return false;
  // The walk checks the chains of every record once; the owners and the ids in use serve the mend.
  m_walked = CIntSet(static_cast<size_t>(n) + 2);
  m_held = CIntSet(static_cast<size_t>(n) + 2);
  std::vector<int32_t>* last = nullptr;  // the records of the chain of the record before
  int32_t lastChain = 0;
  for (int32_t i = 0; i < n; ++i) {
    const structImageRecord& r = m_records[i];
    // Records of one chain mostly follow each other in the file.
    if (!last || r.chainId != lastChain) {
      last = &m_members[r.chainId];
      lastChain = r.chainId;
      m_held.Insert(lastChain);
    }
    last->push_back(i);
    if (!m_mend) continue;
    m_chains.Use(r.chainId);
    m_chains.Use(r.ownChainId);
    m_owners[r.ownChainId].push_back(i);
  }
  m_parent.assign(static_cast<size_t>(n), -1);
  m_tree.assign(static_cast<size_t>(n), 0);
  m_depth.assign(static_cast<size_t>(n), 0);
  m_reached.assign(static_cast<size_t>(n), 0);
  m_chainless.assign(static_cast<size_t>(n), 0);
  // Corruption: a header record that is removed, of another kind, or owns another chain than the top.
  const structImageRecord h = m_records[0];
  if (h.chainId != 0 || h.dataKind != eDataDatabase || h.ownChainId != kTopChain ||
      (h.flags & kRecordFlagRemoved)) {
    if (!m_mend) return false;
    if (h.chainId != 0) ChainSet(0, 0);
    if (h.dataKind != eDataDatabase) KindSet(0, eDataDatabase);
    if (h.flags & kRecordFlagRemoved) FlagsSet(0, static_cast<uint16_t>(h.flags & ~kRecordFlagRemoved));
    if (h.ownChainId != kTopChain) OwnSet(0, kTopChain);
  }
  // Corruption: negative chain ids and data kinds, which the index leaves out, and chain ids above
  // kIdsHighest (a property record's own chain may lie above).
  auto outside = [](int32_t chain) { return chain < 0 || chain > kIdsHighest; };
  auto ownOutside = [&](const structImageRecord& r) {
    return PropertyIs(r.chainId, r.dataKind) ? r.ownChainId < 0 : outside(r.ownChainId);
  };
  std::unordered_map<int32_t, int32_t> fresh;
  for (int32_t i = 0; i < n; ++i) {
    const structImageRecord& r = m_records[i];
    if (!m_mend && (outside(r.chainId) || ownOutside(r) || r.dataKind < 0)) return false;
    for (int32_t v : {r.chainId, r.ownChainId}) {
      if (!outside(v) || fresh.count(v) || (v == r.ownChainId && v != r.chainId && !ownOutside(r))) continue;
      const int32_t id = ChainFresh();
      if (id < 0) return false;
      fresh[v] = id;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    if (outside(m_records[i].chainId)) ChainSet(i, fresh[m_records[i].chainId]);
    if (ownOutside(m_records[i])) OwnSet(i, fresh[m_records[i].ownChainId]);
    // A negative data kind in chain 0 is a property record's.
    if (m_records[i].dataKind < 0 && m_records[i].chainId == 0) KindSet(i, eDataDatabase);
  }
  for (int32_t i = 1; i < n; ++i) {
    const structImageRecord& r = m_records[i];
    if (r.chainId == 0 && r.dataKind != eDataDatabase && DataLooksLikeProperty(m_image, r.offset)) {
      // Corruption: a property record of another data kind (the engine's property table would pass
      // it by, and a new property record would take its place as the root of its tree).
      if (!m_mend) return false;
      KindSet(i, eDataDatabase);
    } else if (r.chainId != 0 && r.dataKind == eDataDatabase) {
      // Corruption: a record of data kind 0 in a tree chain: a property record that lost its place in
      // chain 0 goes back there; any other record gets the kind its place gives it (below).
      if (!m_mend) return false;
      if (DataLooksLikeProperty(m_image, r.offset)) {
        ChainSet(i, 0);
      } else {
        m_records[i].dataKind = -1;
      }
    }
  }
  return true;
}

// Reaches the property records of chain 0 (the chains they own are no part of the tree) and walks the
// tree from the top chain.
bool CTreeMend::Roots() {
  std::vector<int32_t> properties;
  // In file order (the mend may have put property records back into chain 0).
  std::vector<int32_t> roots = *Members(0);
  std::sort(roots.begin(), roots.end());
  for (int32_t i : roots) {
    if (m_records[i].chainId != 0 || m_records[i].dataKind != eDataDatabase || m_reached[i]) continue;
    if (!Visit(i, -1)) return false;
    m_roots.push_back(i);
    if (i != 0) properties.push_back(i);
    // Corruption: a removed property record. The compaction at the next close would drop it and the
    // open after that append a new one in its place.
    if (m_records[i].flags & kRecordFlagRemoved) {
      if (!m_mend) return false;
      FlagsSet(i, static_cast<uint16_t>(m_records[i].flags & ~kRecordFlagRemoved));
    }
  }
  m_walked.Insert(0);
  m_walked.Insert(kTopChain);
  if (!Walk(kTopChain, 0, -1)) return false;
  for (int32_t i : properties) {
    // Corruption: a property record owning a chain of the tree (the walks from chain 0 would meet it
    // twice), or one that another record owns with more right (ChainWon): it loses that chain.
    if (m_walked.Contains(m_records[i].ownChainId) || (m_mend && !ChainWon(i))) {
      if (!m_mend) return false;
      ChainlessSet(i, true);
      continue;
    }
    m_walked.Insert(m_records[i].ownChainId);
    // The tree below a further property record (the routes below property 1) is walked as the tree
    // below the header record is: its records are reached through the property record.
    if (!Walk(m_records[i].ownChainId, i, -1)) return false;
  }
  return true;
}

bool CTreeMend::Visit(int32_t i, int32_t parent) {
  m_reached[i] = 1;
  m_parent[i] = parent;
  m_tree[i] = parent < 0 ? i : m_tree[parent];
  m_depth[i] = parent < 0 ? 1 : m_depth[parent] + 1;
  if (m_mend) {
    m_order.push_back(i);
    if (parent >= 0) {
      structTreeReached& tree = m_trees[m_tree[i]];
      tree.all.insert(i);
      if (m_records[i].dataKind == eDataPoint) tree.types.insert(i);
      if (m_records[i].dataKind == eDataLocation) tree.locations.insert(i);
    }
  }
  if (m_pReport && !m_pReport(m_pReportData)) {
    m_aborted = true;
    return false;
  }
  return true;
}

// Walks the records of the chain reached through parent (only: just that record of it, -1 all) and
// everything below them, depth first in file order. False when aborted or when checking found damage.
bool CTreeMend::Walk(int32_t chain, int32_t parent, int32_t only) {
  struct structFrame {
    int32_t chain;
    int32_t parent;
    size_t next;
    const std::vector<int32_t>* members;  // the records of the chain (stable: the map keeps its nodes)
  };
  std::vector<structFrame> stack;
  stack.reserve(static_cast<size_t>(kChainDepthMax) + 1);
  std::vector<int32_t> single;
  if (only >= 0) single.push_back(only);
  stack.push_back({chain, parent, 0, only >= 0 ? &single : Members(chain)});
  while (!stack.empty()) {
    const structFrame f = stack.back();
    const std::vector<int32_t>& members = *f.members;
    if (f.next >= members.size()) {
      stack.pop_back();
      continue;
    }
    ++stack.back().next;
    const int32_t i = members[f.next];
    const structImageRecord& r = m_records[i];
    if (m_reached[i] || r.chainId != f.chain) continue;
    // Corruption: a chain deeper than the walks follow. Its records stay unreached (they are brought
    // back higher up).
    if (f.parent >= 0 && m_depth[f.parent] + 1 > kTreeDepthMax) {
      if (!m_mend) return false;
      continue;
    }
    if (!Visit(i, f.parent)) return false;
    // Corruption: a live record below a removed one.
    if (!m_mend && !(r.flags & kRecordFlagRemoved)) {
      for (int32_t a = f.parent; a >= 0; a = m_parent[a]) {
        if (m_records[a].flags & kRecordFlagRemoved) return false;
      }
    }
    if (m_mend && !m_walked.Contains(r.ownChainId) && !ChainWon(i)) {
      // Corruption: a chain owned by more than one record goes to the owner that may hold its records
      // and whose ids place it there (ChainWon); the others lose it.
      ChainlessSet(i, true);
      continue;
    }
    if (!m_walked.Insert(r.ownChainId)) {
      // Corruption: the own chain was reached already (a cycle, a chain owned twice, a record owning
      // the chain it stands in): the record loses it.
      if (!m_mend) return false;
      ChainlessSet(i, true);
      continue;
    }
    stack.push_back({r.ownChainId, i, 0, Members(r.ownChainId)});
  }
  return true;
}

// Whether record i is the root of a tree: the header record or a property record.
bool CTreeMend::RootIs(int32_t i) const {
  return i == 0 || PropertyIs(m_records[i].chainId, m_records[i].dataKind);
}

// Whether the record child may stand in the own chain of owner (a live record, unless removedToo): a
// measurement under a measurement type, a measurement type under a location that is a Point (or has
// no level), any other record under a root (the header record, a property record) but a Point, or
// under a location whose level allows it (Group: Group, Machine; Machine: Point; Point: none; a level
// missing on either side: any).
bool CTreeMend::Fits(int32_t child, int32_t owner, bool removedToo) const {
  const structImageRecord& c = m_records[child];
  const structImageRecord& o = m_records[owner];
  if (!removedToo && (o.flags & kRecordFlagRemoved)) return false;
  if (c.dataKind == eDataMeasurement) return o.dataKind == eDataPoint;
  const int32_t parentLevel =
      o.dataKind == eDataLocation ? CRVXTreeRecords::LocationStruct::LevelFromFlags(o.appBits) : eLevelNone;
  if (c.dataKind == eDataPoint) {
    return o.dataKind == eDataLocation && (parentLevel == eLevelPoint || parentLevel == eLevelNone);
  }
  const int32_t childLevel =
      c.dataKind == eDataLocation ? CRVXTreeRecords::LocationStruct::LevelFromFlags(c.appBits) : eLevelNone;
  if (RootIs(owner)) return childLevel != eLevelPoint;
  if (o.dataKind != eDataLocation) return false;
  if (childLevel == eLevelNone) return true;
  switch (parentLevel) {
    case eLevelGroup:
      return childLevel != eLevelPoint;
    case eLevelMachine:
      return childLevel == eLevelPoint;
    case eLevelPoint:
      return false;
    default:
      return true;
  }
}

// Whether the ids of record i place its own chain: the engine gives every new record the next free
// chain id as its own chain and the next free record id as its id, so own chain id minus record id is
// the same for neighbours in the file.
bool CTreeMend::IdsAgree(int32_t i) const {
  if (i == 0) return true;
  const int32_t n = static_cast<int32_t>(m_records.size());
  const int64_t difference = static_cast<int64_t>(m_records[i].ownChainId) - m_records[i].recordId;
  for (int32_t neighbour : {i - 1, i + 1}) {
    if (neighbour < 0 || neighbour >= n) continue;
    if (static_cast<int64_t>(m_records[neighbour].ownChainId) - m_records[neighbour].recordId == difference)
      return true;
  }
  return false;
}

// Whether record i keeps its own chain against the other records that own it: of the owners, the one
// that may hold every record of the chain counts most, then the one whose ids place the chain
// (IdsAgree); i keeps it when no other owner counts more (so that of equals the first reached keeps it).
bool CTreeMend::ChainWon(int32_t i) const {
  const int32_t chain = m_records[i].ownChainId;
  auto owners = m_owners.find(chain);
  if (owners == m_owners.end() || owners->second.size() < 2) return true;
  const std::vector<int32_t>& members = *Members(chain);
  auto score = [&](int32_t o) {
    bool all = true;
    for (int32_t m : members) {
      if (m_records[m].chainId == chain && !Fits(m, o, true)) {
        all = false;
        break;
      }
    }
    return (all ? 2 : 0) + (IdsAgree(o) ? 1 : 0);
  };
  // The best score of the chain's owners, worked out once per chain (many owners of one chain would
  // otherwise cost their number squared).
  auto best = m_chainBest.find(chain);
  if (best == m_chainBest.end()) {
    int32_t top = 0;
    for (int32_t o : owners->second) {
      if (m_records[o].ownChainId == chain) top = std::max(top, score(o));
    }
    best = m_chainBest.emplace(chain, top).first;
  }
  return score(i) >= best->second;
}

// Whether a measurement hangs below the unreached record t (or is t): only the measurement tree holds
// measurements.
bool CTreeMend::MeasurementBelow(int32_t t) const {
  std::vector<int32_t> pending = {t};
  std::unordered_set<int32_t> seen = {t};
  while (!pending.empty()) {
    const int32_t i = pending.back();
    pending.pop_back();
    if (m_records[i].dataKind == eDataMeasurement) return true;
    const int32_t own = m_records[i].ownChainId;
    for (int32_t m : *Members(own)) {
      if (m_records[m].chainId == own && !m_reached[m] && seen.insert(m).second) pending.push_back(m);
    }
  }
  return false;
}

// The tree the file tells for the unreached record t (the index of its root); -1 when nothing tells.
// Up from t through the unreached owners of the chains: the measurement tree when a measurement hangs
// below the record or below another unreached record of its chain (only the measurement tree holds
// measurements); the tree of a reached record of its chain, or of a reached owner of the chain; the
// tree of the root whose own chain the record stands in.
int32_t CTreeMend::TreeTold(int32_t t) const {
  std::unordered_set<int32_t> seen;
  for (int32_t at = t; at >= 0 && seen.insert(at).second; at = OwnerUnreached(at)) {
    if (MeasurementBelow(at)) return 0;
    const int32_t chain = m_records[at].chainId;
    for (int32_t root : m_roots) {
      if ((root == 0 ? kTopChain : m_records[root].ownChainId) == chain && !m_chainless[root]) return root;
    }
    auto owners = m_owners.find(chain);
    if (owners != m_owners.end()) {
      for (int32_t o : owners->second) {
        if (m_reached[o] && m_records[o].ownChainId == chain && !m_chainless[o]) return m_tree[o];
      }
    }
    const std::vector<int32_t>& members = *Members(chain);
    for (int32_t m : members) {
      if (m_reached[m] && m_records[m].chainId == chain) return m_tree[m];
    }
    for (int32_t m : members) {
      if (m != at && !m_reached[m] && m_records[m].chainId == chain && MeasurementBelow(m)) return 0;
    }
  }
  return -1;
}

// The tree an unreached record t belongs to (the index of its root): the one the file tells
// (TreeTold); where nothing tells and the file has more than one root, the tree of the nearest reached
// records before and after it in the file when they agree, or when only one of them is there; of two
// that disagree the one that is of t's kind and level (a sibling, as records written together stand
// side by side), failing that the one before; *guessed is then set. The measurement tree when no
// record is reached.
int32_t CTreeMend::TreeOf(int32_t t, bool* guessed) {
  *guessed = false;
  const int32_t told = TreeTold(t);
  if (told >= 0) return told;
  if (m_roots.size() < 2) return 0;
  *guessed = true;
  if (m_trees.empty()) return 0;
  int32_t before = -1;
  int32_t after = -1;
  for (const auto& [root, reached] : m_trees) {
    auto it = reached.all.upper_bound(t);
    if (it != reached.all.end() && (after < 0 || *it < after)) after = *it;
    if (it != reached.all.begin() && *std::prev(it) > before) before = *std::prev(it);
  }
  if (before < 0 && after < 0) return 0;
  if (before < 0) return m_tree[after];
  if (after < 0 || m_tree[before] == m_tree[after]) return m_tree[before];
  auto sibling = [&](int32_t i) {
    return m_records[i].dataKind == m_records[t].dataKind &&
           (m_records[i].dataKind != eDataLocation ||
            CRVXTreeRecords::LocationStruct::LevelFromFlags(m_records[i].appBits) ==
                CRVXTreeRecords::LocationStruct::LevelFromFlags(m_records[t].appBits));
  };
  if (sibling(after) && !sibling(before)) return m_tree[after];
  return m_tree[before];
}

// The owner of the tree with root tree that takes the unreached record child: the reached record of
// that tree nearest before the child in the file, or its nearest parent, that may hold it and lies high
// enough; else the same after it; else the nearest reached record of the tree of the kind that holds
// the child (a bounded look); else the root.
int32_t CTreeMend::OwnerNearest(int32_t child, int32_t tree) const {
  auto found = m_trees.find(tree);
  if (found == m_trees.end()) return tree;
  const structTreeReached& reached = found->second;
  auto fits = [&](int32_t a) { return m_depth[a] < kTreeDepthMax && Fits(child, a); };
  auto climb = [&](int32_t from) {
    for (int32_t a = from; a >= 0; a = m_parent[a]) {
      if (fits(a)) return a;
    }
    return -1;
  };
  // The reached record right before the child in the file, then the one right after, and their parents.
  auto after = reached.all.upper_bound(child);
  if (after != reached.all.begin()) {
    const int32_t owner = climb(*std::prev(after));
    if (owner >= 0) return owner;
  }
  if (after != reached.all.end()) {
    const int32_t owner = climb(*after);
    if (owner >= 0) return owner;
  }
  // Failing those, the nearest reached record of the kind that holds the child, before it first (a
  // bounded look: levels of locations may not fit).
  const std::set<int32_t>& holders =
      m_records[child].dataKind == eDataMeasurement ? reached.types : reached.locations;
  constexpr int32_t kLooks = 64;
  auto it = holders.upper_bound(child);
  auto back = it;
  for (int32_t k = 0; k < kLooks && back != holders.begin(); ++k) {
    --back;
    if (fits(*back)) return *back;
  }
  for (int32_t k = 0; k < kLooks && it != holders.end(); ++k, ++it) {
    if (fits(*it)) return *it;
  }
  return tree;
}

// The first record in the file, not reached, that owns the chain record i stands in; -1 when none.
int32_t CTreeMend::OwnerUnreached(int32_t i) const {
  const int32_t chain = m_records[i].chainId;
  auto it = m_owners.find(chain);
  if (it == m_owners.end()) return -1;
  for (int32_t o : it->second) {
    if (!m_reached[o] && m_records[o].ownChainId == chain) return o;
  }
  return -1;
}

// Whether record i (reached, not the header record) owns an empty chain while the ids around it say
// it was given chain: the engine gives every new record the next free chain id as its own chain and the
// next free record id as its id, so own chain id minus record id is the same for neighbours in the
// file; i's own chain was lost when its id plus the difference of the record before or after it is
// chain.
bool CTreeMend::OwnLost(int32_t i, int32_t chain) const {
  if (i == 0 || m_chainless[i]) return false;
  const structImageRecord& r = m_records[i];
  auto members = m_members.find(r.ownChainId);
  if (members != m_members.end()) {
    for (int32_t m : members->second) {
      if (m_records[m].chainId == r.ownChainId) return false;  // its own chain holds records
    }
  }
  const int32_t n = static_cast<int32_t>(m_records.size());
  for (int32_t neighbour : {i - 1, i + 1}) {
    if (neighbour < 0 || neighbour >= n) continue;
    const int64_t difference =
        static_cast<int64_t>(m_records[neighbour].ownChainId) - m_records[neighbour].recordId;
    if (static_cast<int64_t>(r.recordId) + difference == chain) return true;
  }
  return false;
}

void CTreeMend::ChainlessSet(int32_t i, bool lost) {
  m_chainless[i] = lost ? 1 : 0;
  if (lost) {
    m_chainlessReached.insert(i);
  } else {
    m_chainlessReached.erase(i);
  }
}

// The reached record that takes back the chain nothing owns, for its record t: one that lost its own
// chain and whose ids name this one (in either tree: the ids say where it belongs), failing that one of
// t's tree that lost its own chain, failing that one that OwnLost names; of several, the nearest
// before t in the file, else the nearest after it. -1 when none may hold t.
int32_t CTreeMend::OwnerTakingBack(int32_t t, int32_t chain, int32_t tree) {
  auto nearest = [t](int32_t best, int32_t i) {
    if (best < 0) return i;
    if ((i < t) != (best < t)) return i < t ? i : best;
    return i < t ? std::max(best, i) : std::min(best, i);
  };
  NamedBuild();
  const auto range = m_named.equal_range(chain);
  int32_t best = -1;
  // A record that lost its own chain and whose ids name this one, in whichever tree.
  for (auto it = range.first; it != range.second; ++it) {
    const int32_t i = it->second;
    if (m_reached[i] && m_chainless[i] && Fits(t, i)) best = nearest(best, i);
  }
  if (best >= 0) return best;
  for (auto it = m_chainlessReached.lower_bound(t); it != m_chainlessReached.begin() && best < 0;) {
    --it;
    if (m_tree[*it] == tree && Fits(t, *it)) best = *it;
  }
  for (auto it = m_chainlessReached.upper_bound(t); it != m_chainlessReached.end() && best < 0; ++it) {
    if (m_tree[*it] == tree && Fits(t, *it)) best = *it;
  }
  if (best >= 0) return best;
  for (auto it = range.first; it != range.second; ++it) {
    const int32_t i = it->second;
    if (m_reached[i] && Fits(t, i) && OwnLost(i, chain)) best = nearest(best, i);
  }
  return best;
}

void CTreeMend::NamedBuild() {
  if (m_namedBuilt) return;
  const int32_t n = static_cast<int32_t>(m_records.size());
  for (int32_t i = 1; i < n; ++i) {
    for (int32_t neighbour : {i - 1, i + 1}) {
      if (neighbour >= n) continue;
      const int64_t named = static_cast<int64_t>(m_records[i].recordId) + m_records[neighbour].ownChainId -
                            m_records[neighbour].recordId;
      if (named >= 0 && named <= INT32_MAX) m_named.emplace(static_cast<int32_t>(named), i);
    }
  }
  m_namedBuilt = true;
}

bool CTreeMend::Owned(int32_t chain) const {
  auto it = m_owners.find(chain);
  if (it == m_owners.end()) return false;
  for (int32_t o : it->second) {
    if (m_records[o].ownChainId == chain) return true;
  }
  return false;
}

// When every unreached record hangs below another unreached one: the first record in the file of the
// cycle that the first unreached record leads up to.
int32_t CTreeMend::CyclePick() const {
  int32_t first = -1;
  for (size_t i = 0; i < m_reached.size() && first < 0; ++i) {
    if (!m_reached[i]) first = static_cast<int32_t>(i);
  }
  if (first < 0) return -1;
  std::unordered_set<int32_t> path;
  int32_t at = first;
  while (at >= 0 && !path.count(at)) {
    path.insert(at);
    at = OwnerUnreached(at);
  }
  if (at < 0) return first;
  int32_t earliest = at;
  for (int32_t c = OwnerUnreached(at); c >= 0 && c != at; c = OwnerUnreached(c))
    earliest = std::min(earliest, c);
  return earliest;
}

// Brings the unreached record t back and walks what hangs below it.
bool CTreeMend::Attach(int32_t t) {
  const int32_t chain = m_records[t].chainId;
  if (m_records[t].dataKind == eDataDatabase) {
    // A property record goes back to chain 0, as the root of the tree below it.
    if (chain != 0) ChainSet(t, 0);
    if (m_records[t].flags & kRecordFlagRemoved) {
      FlagsSet(t, static_cast<uint16_t>(m_records[t].flags & ~kRecordFlagRemoved));
    }
    if (!Visit(t, -1)) return false;
    if (!m_walked.Insert(m_records[t].ownChainId)) {
      ChainlessSet(t, true);
      return true;
    }
    return Walk(m_records[t].ownChainId, t, -1);
  }
  // Every record goes into its own tree only.
  bool guessed = false;
  const int32_t tree = TreeOf(t, &guessed);
  if (chain != 0 && !m_walked.Contains(chain) && !Owned(chain)) {
    // Nothing owns the chain: a record that lost its own chain, or one that the ids name as its owner,
    // takes it back.
    const int32_t best = OwnerTakingBack(t, chain, tree);
    if (best >= 0) {
      if (guessed) {
        // The records of the chain come along into the owner's tree: the report names them.
        for (int32_t m : *Members(chain)) {
          if (!m_reached[m] && m_records[m].chainId == chain)
            FlagsSet(m, static_cast<uint16_t>(m_records[m].flags | kRecordFlagTreeGuessed));
        }
      }
      ChainlessSet(best, false);
      OwnSet(best, chain);
      m_walked.Insert(chain);
      return Walk(chain, best, -1);
    }
  }
  const int32_t owner = OwnerNearest(t, tree);
  if (m_chainless[owner]) {
    const int32_t own = ChainFresh();
    if (own < 0) return false;
    ChainlessSet(owner, false);
    OwnSet(owner, own);
    m_walked.Insert(own);
  }
  // The unreached records of a chain that nothing owns go with t (siblings stay siblings, in one
  // tree); a record of another chain alone.
  std::vector<int32_t> family = {t};
  if (chain != 0 && !m_walked.Contains(chain) && !Owned(chain)) {
    for (int32_t m : *Members(chain)) {
      if (m != t && !m_reached[m] && m_records[m].chainId == chain &&
          m_records[m].dataKind != eDataDatabase && Fits(m, owner))
        family.push_back(m);
    }
  }
  const int32_t into = m_records[owner].ownChainId;
  for (int32_t m : family) {
    ChainSet(m, into);
    // The repair report names the records whose tree was guessed.
    if (guessed) FlagsSet(m, static_cast<uint16_t>(m_records[m].flags | kRecordFlagTreeGuessed));
  }
  if (family.size() == 1) return Walk(into, owner, t);
  for (int32_t m : family) {
    if (!m_reached[m] && !Walk(into, owner, m)) return false;
  }
  return true;
}

bool CTreeMend::Finish() {
  const int32_t n = static_cast<int32_t>(m_records.size());
  for (int32_t i = 0; i < n; ++i) {
    if (!m_chainless[i]) continue;
    const int32_t own = ChainFresh();
    if (own < 0) return false;
    ChainlessSet(i, false);
    OwnSet(i, own);
  }
  // Negative data kinds, in the order reached: a parent's kind is settled before its children's.
  for (int32_t i : m_order) {
    if (m_records[i].dataKind >= 0) continue;
    const int32_t p = m_parent[i];
    int32_t kind = eDataLocation;
    if (p < 0) {
      kind = eDataDatabase;
    } else if (m_records[p].dataKind == eDataPoint || m_records[p].dataKind == eDataMeasurement) {
      kind = eDataMeasurement;
    } else if (m_records[p].dataKind == eDataLocation) {
      kind = DataLooksLikeLocation(m_image, m_records[i].offset) ? eDataLocation : eDataPoint;
    }
    KindSet(i, kind);
  }
  // A removed record that a live one is reached through is live again.
  for (int32_t i : m_order) {
    if (m_records[i].flags & kRecordFlagRemoved) continue;
    for (int32_t a = m_parent[i]; a >= 0; a = m_parent[a]) {
      if (!(m_records[a].flags & kRecordFlagRemoved)) break;
      FlagsSet(a, static_cast<uint16_t>(m_records[a].flags & ~kRecordFlagRemoved));
    }
  }
  return true;
}

bool CTreeMend::Damaged() {
  if (!Build()) return true;
  // Corruption: a header record with another id than 0.
  if (m_records[0].recordId != 0) return true;
  if (!Roots()) return true;
  for (uint8_t reached : m_reached) {
    if (!reached) return true;  // corruption: a record the walk does not reach
  }
  return false;
}

int32_t CTreeMend::Mend(Report report, void* data, int32_t* changes) {
  m_pReport = report;
  m_pReportData = data;
  auto result = [&](int32_t r) {
    if (changes) *changes = m_changes;
    return r;
  };
  auto failed = [&]() { return result(m_aborted ? -1 : -2); };
  if (!Build()) return failed();
  if (!Roots()) return failed();
  // Passes over the file: every record not reached whose chain no unreached record owns is brought
  // back in file order; a pass that finds none opens a cycle.
  const int32_t n = static_cast<int32_t>(m_records.size());
  for (;;) {
    bool any = false;
    bool left = false;
    for (int32_t i = 0; i < n; ++i) {
      if (m_reached[i]) continue;
      if (OwnerUnreached(i) >= 0) {
        left = true;
        continue;
      }
      if (!Attach(i)) return failed();
      any = true;
    }
    if (!left) break;
    if (!any) {
      const int32_t t = CyclePick();
      if (t < 0) break;
      if (!Attach(t)) return failed();
    }
  }
  if (!Finish()) return failed();
  return result(1);
}

}  // namespace

// --- CScanRecords ---

namespace {

// Whether the record magic at position (its header at position + 4) can stand at the start of a record:
// lengths that agree (a stored length from 46 up to the end of the image, a data-length field 42
// below it) mark a record whatever its header holds; otherwise the header must be one that no damage
// of a single length makes: non-negative chain id, own chain id, record id and data kind, a zero
// reserved u16, an own chain other than its chain, no flag but "removed", id 0 only at position 0 (the
// header record). Garbage that holds the magic behind zero bytes is no record start.
bool RecordStartPlausible(const CBuffer* image, int32_t position) {
  const int64_t rest = image->used - position;
  const int64_t total = BytesU32Get(image->data + position);
  if (rest >= kRecordOverhead && total >= kRecordOverhead && total <= rest &&
      BytesU32Get(image->data + position + kRecordPrefixSize) + static_cast<int64_t>(kRecordPrefixSize) ==
          total) {
    return true;
  }
  const uint8_t* h = image->data + position + 4;
  const int32_t chain = L::FieldGet(h, L::kOffChainId);
  const int32_t own = L::FieldGet(h, L::kOffOwnChainId);
  const int32_t id = L::FieldGet(h, L::kOffRecordId);
  return chain >= 0 && own >= 0 && id >= 0 && L::FieldGet(h, L::kOffDataKind) >= 0 &&
         L::Field16Get(h, L::kOffReserved) == 0 && chain != own && (id != 0 || position == 0) &&
         (L::Field16Get(h, L::kOffFlags) & ~kRecordFlagRemoved) == 0;
}

}  // namespace

int32_t CScanRecords::NextRecordFind(int32_t position, const CBuffer* image) {
  if (!image || !image->data) return kNextNoImage;
  if (position < 0) return kNextNegative;
  if (position > image->used) return kNextPastEnd;
  if (image->used - position < kRecordHeaderSize) return kNextTooShort;
  const uint8_t* d = image->data;
  for (int32_t s = position; s + kRecordPrefixSize <= image->used; ++s) {
    const uint8_t* h = d + s + 4;
    if (h[kRecordMagicOffset] != static_cast<uint8_t>(g_RecordMagic[0])) continue;
    if (memcmp(h + kRecordMagicOffset, g_RecordMagic, kRecordMagicSize) != 0) continue;
    if (RecordStartPlausible(image, s)) return s;
  }
  return image->used;
}

namespace {

// The walk of ImageScan over image.
int32_t ImageRecordsWalk(CScanRecords* visitor, CBuffer* image) {
  CScanRecords plain;
  CScanRecords* v = visitor ? visitor : &plain;
  v->image = image;
  v->count = 0;
  int32_t p = 0;
  while (p < image->used) {
    const int32_t rest = image->used - p;
    // Corruption: a tail too short for a record.
    if (rest < kRecordPrefixSize) return kImageShort;
    const uint32_t total = BytesU32Get(image->data + p);
    // Corruption: a stored length too small for a record or running past the end.
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest)) {
      return kImageBadLength;
    }
    if (!CRecord::RecordMagicCheck(image->data + p, rest)) return kImageBadMagic;
    const uint64_t field = BytesU32Get(image->data + p + kRecordPrefixSize);
    // Corruption: the data-length field disagrees with the stored length.
    if (field + kRecordPrefixSize != total) return kImageLengthsDisagree;
    v->offset = p;
    v->length = static_cast<int32_t>(total);
    v->header = image->data + p + 4;
    const int32_t r = v->Visit();
    if (r == 1) return kImageAborted;
    ++v->count;
    if (r == 2) return v->count;
    p += static_cast<int32_t>(total);
  }
  if (p != image->used) return kImageBadEnd;
  return v->count;
}

}  // namespace

int32_t CScanRecords::ImageScan(CScanRecords* visitor, CFileIO* file) {
  CBuffer* image = MemoryImageWalked(file);
  if (!image) return kImageNotInMemory;
  return ImageRecordsWalk(visitor, image);
}

int32_t CScanRecords::ImageScanRead(CScanRecords* visitor, CFileIO* file) {
  const CBuffer* image = MemoryImageOnlyRead(file);
  if (!image) return kImageNotInMemory;
  // The visitor only reads: the buffer and the headers it is shown may be the read-only view.
  return ImageRecordsWalk(visitor, const_cast<CBuffer*>(image));
}

namespace {

// 1 when position is the end of the image or a plausible record start.
bool RecordStartIs(const CBuffer* image, int64_t position) {
  if (position == image->used) return true;
  if (position < 0 || position > image->used) return false;
  return CScanRecords::NextRecordFind(static_cast<int32_t>(position), image) == position;
}

// A plausible record start inside the record at from, before to, whose lengths agree and whose end is
// a record start or the end of the image; -1 when there is none.
int32_t FalseStartFind(const CBuffer* image, int32_t from, int32_t to) {
  for (int32_t s = from + 1; s < to && s + kRecordPrefixSize <= image->used; ++s) {
    if (!CRecord::RecordMagicCheck(image->data + s, image->used - s)) continue;
    const int64_t total = BytesU32Get(image->data + s);
    if (image->used - s < kRecordOverhead || total < kRecordOverhead || total > image->used - s) continue;
    if (BytesU32Get(image->data + s + kRecordPrefixSize) + static_cast<int64_t>(kRecordPrefixSize) != total)
      continue;
    if (RecordStartIs(image, s + total)) return s;
  }
  return -1;
}

// Mends a record at p whose data-length field disagrees with its stored length total (found: the
// stored length as the record was found, before a length past the end was cut; extended: the record
// was just extended over garbage). Which of the two lengths holds:
//   - a field that names less than a record, or one that asks for more bytes than the stored length
//     while a record starts right behind the stored length, is implausible: the field is rewritten;
//   - a field that ends right at a record start while the stored length does not: the stored length
//     was the damaged one and becomes the field's;
//   - a field that agrees with the length the record was found with (the end of the file or a lost
//     record start cut it short): zero bytes fill the record up, at most the image's size;
//   - a shorter field behind an extension over garbage: the garbage behind the field is cut out;
//   - a shorter field when neither length ends at a record start: the record ends at the first
//     plausible record start behind its 46 bytes when that comes before the field's end (the field
//     is rewritten); otherwise the bytes from the field's end up to that start are cut out;
//   - else the stored length holds and the field is rewritten.
// Returns the record's new total length, or a kRepair code.
int64_t RecordLengthsMend(CBuffer* image, int32_t p, int64_t found, int64_t total, bool extended) {
  const int64_t want =
      static_cast<int64_t>(BytesU32Get(image->data + p + kRecordPrefixSize)) + kRecordPrefixSize;
  enum { eFieldRewrite, eStoredFromField, ePad, eCut } mend = eFieldRewrite;
  int64_t cutEnd = p + total;  // eCut: the bytes from the field's end up to here go
  if (want < kRecordOverhead) {
    mend = eFieldRewrite;
  } else if (want < total) {
    if (RecordStartIs(image, p + want)) {
      mend = eStoredFromField;
    } else if (!extended && RecordStartIs(image, p + total)) {
      mend = eFieldRewrite;
    } else if (extended) {
      mend = eCut;
    } else {
      // Neither length ends at a record start: the next one decides.
      int64_t next = CScanRecords::NextRecordFind(p + kRecordOverhead, image);
      if (next < 0 || next > p + total) next = p + total;
      if (next < p + want) {
        total = next - p;
        mend = eFieldRewrite;
      } else {
        cutEnd = next;
        mend = eCut;
      }
    }
  } else if (want == found && want - total <= image->used) {
    mend = ePad;
  } else if (RecordStartIs(image, p + total)) {
    mend = eFieldRewrite;
  } else if (p + want <= image->used && RecordStartIs(image, p + want)) {
    mend = eStoredFromField;
  }
  switch (mend) {
    case eFieldRewrite:
      BytesU32Put(image->data + p, static_cast<uint32_t>(total));
      BytesU32Put(image->data + p + kRecordPrefixSize, static_cast<uint32_t>(total - kRecordPrefixSize));
      return total;
    case eCut: {
      const int32_t count = static_cast<int32_t>(cutEnd - (p + want));
      if (count > 0 && image->BytesDelete(p + static_cast<int32_t>(want), count) != count)
        return kRepairRemoveFailed;
      break;
    }
    case ePad: {
      const int32_t add = static_cast<int32_t>(want - total);
      if (image->BytesInsert(p + static_cast<int32_t>(total), add, nullptr, 0) != add)
        return kRepairInsertFailed;
      break;
    }
    case eStoredFromField:
      break;
  }
  BytesU32Put(image->data + p, static_cast<uint32_t>(want));
  return want;
}

}  // namespace

int32_t CScanRecords::ImageRepair(CScanRecords* visitor, CFileIO* file) {
  CBuffer* image = MemoryImage(file);
  if (!image) return kImageNotInMemory;
  if (image->used < kRecordPrefixSize) return kRepairTooShort;
  CScanRecords plain;
  CScanRecords* v = visitor ? visitor : &plain;
  v->image = image;
  v->count = 0;
  // A record is handed to the visitor only once the position behind it proved to be a record start
  // (or the end): until then it may still be extended over garbage and mended again.
  int32_t pending = -1;
  int32_t pendingPadded = 0;  // the zero bytes the pending record was filled up with
  auto visitPending = [&]() {
    if (pending < 0) return true;
    v->offset = pending;
    v->length = static_cast<int32_t>(BytesU32Get(image->data + pending));
    v->header = image->data + pending + 4;
    v->padded = pendingPadded;
    pending = -1;
    pendingPadded = 0;
    if (v->Visit() == 1) return false;
    ++v->count;
    return true;
  };
  int32_t last = -1;    // the last good record
  int32_t before = -1;  // the good record before it
  bool extended = false;
  int32_t p = 0;
  while (image->used - p >= kRecordPrefixSize) {
    // Corruption: no record starts here (no magic, or a magic behind a header no record has with
    // lengths that do not hold either).
    const bool garbage = !CRecord::RecordMagicCheck(image->data + p, image->used - p) ||
                         (p > 0 && !RecordStartPlausible(image, p));
    if (garbage) {
      // Corruption: garbage where a record should begin. The record before is extended over it up to
      // the next plausible record start and mended again: its data-length field cuts the garbage off.
      if (p == 0 || last <= 0) return kRepairMagicFirst;
      // The last record was a false start (a header left without its record, say) when a record whose
      // lengths agree starts inside it and ends at a record start: the bytes before that go.
      const int32_t start = FalseStartFind(image, last, p);
      if (start > last && before >= 0) {
        if (image->BytesDelete(last, start - last) != start - last) return kRepairRemoveFailed;
        pending = -1;
        pendingPadded = 0;
        p = last;
        last = before;
        before = -1;
        extended = false;
        continue;
      }
      int32_t next = NextRecordFind(p, image);
      if (next < 0) next = image->used;
      BytesU32Put(image->data + last, static_cast<uint32_t>(next - last));
      pending = -1;
      pendingPadded = 0;
      p = last;
      last = -1;
      extended = true;
      continue;
    }
    if (!visitPending()) return kRepairAborted;
    const int64_t rest = image->used - p;
    const int32_t usedBefore = image->used;
    const int64_t found = BytesU32Get(image->data + p);
    int64_t total = found;
    if (total < kRecordOverhead || total > rest) {
      // Corruption: a stored length too small for a record or running past the end: it reaches to the
      // next plausible record start (or the end).
      int32_t next = rest >= 2 * kRecordOverhead ? NextRecordFind(p + kRecordOverhead, image) : -1;
      if (next < 0 || next > image->used) next = image->used;
      total = next - p;
      // Too few bytes for a record: the tail is cut off below.
      if (total < kRecordOverhead) break;
      BytesU32Put(image->data + p, static_cast<uint32_t>(total));
    }
    // Corruption: the data-length field disagrees with the stored length.
    if (BytesU32Get(image->data + p + kRecordPrefixSize) + static_cast<int64_t>(kRecordPrefixSize) != total) {
      total = RecordLengthsMend(image, p, found, total, extended);
      if (total < 0) return static_cast<int32_t>(total);
    }
    extended = false;
    // Zero bytes filled the record up (the image grew by them).
    pendingPadded = image->used > usedBefore ? image->used - usedBefore : 0;
    pending = p;
    if (last != p) before = last;
    last = p;
    p += static_cast<int32_t>(total);
  }
  if (!visitPending()) return kRepairAborted;
  // The tail behind the last record is cut off.
  if (p < image->used) image->used = p;
  return v->count;
}

// --- Statistics ---

void CRVXDbMea::CRecordScanStat::Clear() {
  for (int32_t& c : counters) c = 0;
}

int32_t CRVXDbMea::CRecordScanStat::Visit() {
  auto add = [&](int32_t pair) {
    ++counters[pair];
    counters[pair + 1] += length;
  };
  const int32_t kind = L::FieldGet(header, L::kOffDataKind);
  const uint16_t bits = L::Field16Get(header, L::kOffAppBits);
  const bool removed = (L::Field16Get(header, L::kOffFlags) & kRecordFlagRemoved) != 0;
  add(eStatAll);
  if (kind >= eDataDatabase && kind <= eDataMeasurement) add(eStatKind0 + 2 * kind);
  if (bits & kUserBitTransmission) add(removed ? eStatTransmittedRemoved : eStatTransmitted);
  if (removed) add(eStatRemoved);
  if (bits & kUserBitGroup) add(eStatGroups);
  if (bits & kUserBitMachine) add(eStatMachines);
  if (bits & kUserBitPoint) add(eStatPointLevel);
  return 0;
}

const int32_t* CRVXDbMea::RecordStatCollect() {
  stat.Clear();
  return CScanRecords::ImageScanRead(&stat, file) > 0 ? stat.counters : nullptr;
}

namespace {

// Clears the removed flag of the property records of chain 0 and of every record that a live record
// hangs below through the chain ids as they stand (the first owner of each chain, up to chain 0): the
// reopening after a repair compacts the image, and a removed record dropped there would take the place
// of live ones in the tree with it (or a property record with it). Returns the number of records made
// live.
int32_t RemovedAboveLiveRevive(CBuffer* image) {
  std::vector<structImageRecord> records;
  if (!ImageRecordsCollect(image, records) || records.empty()) return 0;
  std::unordered_map<int32_t, int32_t> owner;  // own chain id -> its first owner
  for (size_t i = 0; i < records.size(); ++i) owner.emplace(records[i].ownChainId, static_cast<int32_t>(i));
  int32_t revived = 0;
  auto revive = [&](int32_t i) {
    records[i].flags = static_cast<uint16_t>(records[i].flags & ~kRecordFlagRemoved);
    L::Field16Set(image->data + records[i].offset + 4, L::kOffFlags, records[i].flags);
    ++revived;
  };
  // The header record (the first record, whatever its kind says) and the property records.
  for (size_t i = 0; i < records.size(); ++i) {
    const bool property = i == 0 || PropertyIs(records[i].chainId, records[i].dataKind);
    if (property && (records[i].flags & kRecordFlagRemoved)) revive(static_cast<int32_t>(i));
  }
  std::vector<uint8_t> climbed(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].flags & kRecordFlagRemoved) continue;
    // Up from a live record until chain 0, a record climbed from already, or a cycle.
    int32_t at = static_cast<int32_t>(i);
    while (records[at].chainId != 0 && !climbed[at]) {
      climbed[at] = 1;
      auto it = owner.find(records[at].chainId);
      if (it == owner.end()) break;
      at = it->second;
      if (records[at].flags & kRecordFlagRemoved) revive(at);
    }
  }
  return revived;
}

// Gives the measurement at offset, which the repair filled up with zero bytes, the note of the text
// eTextRepairedBytesLost at the end of its comment ("Repaired: 21 of 42 data bytes were lost.") and the
// mark kRecordFlagRepairNote; its data bytes before the note go to *dataBytes. A record of another
// kind, a removed one (the compaction drops it) or one without the room of a measurement's header is
// left alone. 1 noted; 0 left alone; -1 the note could not be inserted (no memory).
int32_t ZeroFilledNote(CBuffer* image, int32_t offset, int32_t zeros, int32_t* dataBytes) {
  if (!image) return -1;
  uint8_t* h = image->data + offset + 4;
  if (L::FieldGet(h, L::kOffDataKind) != eDataMeasurement) return 0;
  if (L::Field16Get(h, L::kOffFlags) & kRecordFlagRemoved) return 0;
  const int32_t total = static_cast<int32_t>(BytesU32Get(image->data + offset));
  const int32_t dataLength = total - kRecordOverhead;
  if (dataLength <= kMeasurementHeaderSize) return 0;
  const uint8_t* comment = image->data + offset + kRecordOverhead + kMeasurementHeaderSize;
  const uint8_t* end = static_cast<const uint8_t*>(
      memchr(comment, 0, static_cast<size_t>(dataLength - kMeasurementHeaderSize)));
  if (!end) return 0;  // (the zero bytes end the comment at the latest)
  const int32_t commentLength = static_cast<int32_t>(end - comment);
  char note[160];
  const int written = snprintf(note, sizeof note, "%s%s", commentLength > 0 ? " " : "",
                               CLocalityRVX::TextGetUnchecked(eTextRepairedBytesLost));
  char text[200];
  const int n = snprintf(text, sizeof text, note, static_cast<int>(zeros), static_cast<int>(dataLength));
  if (written < 0 || n <= 0 || n >= static_cast<int>(sizeof text)) return 0;
  const int32_t at = offset + kRecordOverhead + kMeasurementHeaderSize + commentLength;
  if (image->BytesInsert(at, n, reinterpret_cast<const uint8_t*>(text), n) != n) return -1;
  BytesU32Put(image->data + offset, static_cast<uint32_t>(total + n));
  BytesU32Put(image->data + offset + kRecordPrefixSize, static_cast<uint32_t>(total + n - kRecordPrefixSize));
  h = image->data + offset + 4;
  L::Field16Set(h, L::kOffFlags,
                static_cast<uint16_t>(L::Field16Get(h, L::kOffFlags) | kRecordFlagRepairNote));
  *dataBytes = dataLength;
  return 1;
}

}  // namespace

const int32_t* CRVXDbMea::RecordRepair() {
  try {
    // The statistics, and the records that were filled up with zero bytes.
    class CRepairVisit : public CRecordScanStat {
     public:
      std::vector<std::pair<int32_t, int32_t>> padded;  // offset, zero bytes
      int32_t Visit() override {
        if (CScanRecords::padded > 0) padded.emplace_back(offset, CScanRecords::padded);
        return CRecordScanStat::Visit();
      }
    } visit;
    stat.Clear();
    if (CScanRecords::ImageRepair(&visit, file) < 1) return nullptr;
    memcpy(stat.counters, visit.counters, sizeof stat.counters);
    // From the last to the first, so that the offsets before stay; the notes in file order.
    std::vector<structRepairNote> notes;
    for (auto it = visit.padded.rbegin(); it != visit.padded.rend(); ++it) {
      structRepairNote note;
      note.kind = eNoteZeroFilled;
      note.lost = it->second;
      const int32_t noted = ZeroFilledNote(MemoryImage(file), it->first, it->second, &note.total);
      if (noted < 0) return nullptr;
      if (noted > 0) notes.push_back(note);
    }
    repairNotes.assign(notes.rbegin(), notes.rend());
    if (!visit.padded.empty()) {
      // The counters follow the notes.
      stat.Clear();
      if (CScanRecords::ImageScan(&stat, file) < 1) return nullptr;
    }
    if (RemovedAboveLiveRevive(MemoryImage(file)) > 0) {
      // The counters follow the records made live.
      stat.Clear();
      if (CScanRecords::ImageScan(&stat, file) < 1) return nullptr;
    }
    return stat.counters;
  } catch (const std::bad_alloc&) {
    // No memory for the walk: nothing is written back.
    return nullptr;
  }
}

// --- Record ids and chains ---

int32_t CRVXDbMea::RecordIdsRepair() {
  try {
    ids.recordMax = -1;
    ids.renumbered = 0;
    CBuffer* image = MemoryImage(file);
    if (!image) return -1;
    std::vector<structImageRecord> records;
    if (!ImageRecordsCollect(image, records)) return -3;
    if (records.empty()) return 0;
    std::vector<int32_t> sorted;
    sorted.reserve(records.size());
    CIdSource fresh(1);
    for (const structImageRecord& r : records) {
      sorted.push_back(r.recordId);
      fresh.Use(r.recordId);
    }
    std::sort(sorted.begin(), sorted.end());
    auto renumber = [&](const structImageRecord& r) {
      const int32_t id = fresh.Next();
      if (id < 0) return false;
      L::FieldSet(image->data + r.offset + 4, L::kOffRecordId, id);
      ++ids.renumbered;
      return true;
    };
    // Corruption: the header record (the first record) carries another id than 0: it gets 0 back.
    if (records[0].recordId != 0) {
      L::FieldSet(image->data + records[0].offset + 4, L::kOffRecordId, 0);
      ++ids.renumbered;
    }
    for (size_t i = 1; i < records.size(); ++i) {
      const structImageRecord& r = records[i];
      const auto span = std::equal_range(sorted.begin(), sorted.end(), r.recordId);
      // Corruption: a negative id (the index leaves the record out), the header record's id 0, an id above
      // kIdsHighest (but on a property record), or an id carried by more than one record: the record
      // gets a fresh id.
      const bool high = r.recordId > kIdsHighest && !PropertyIs(r.chainId, r.dataKind);
      if (r.recordId > 0 && !high && span.second - span.first < 2) continue;
      if (!renumber(r)) return -4;
    }
    ids.recordMax = fresh.Max();
    if (ids.renumbered > 0) file->ChangeCountAdd(1);
    return static_cast<int32_t>(records.size());
  } catch (const std::bad_alloc&) {
    return kIdsNoMemory;
  }
}

const CRVXDbMea::CRecordScanChain* CRVXDbMea::ChainsCheck() {
  try {
    chains.chainMax = -1;
    chains.reached = 0;
    chains.cut = 0;
    CBuffer* image = MemoryImage(file);
    if (!image) return nullptr;
    std::vector<structImageRecord> records;
    if (!ImageRecordsCollect(image, records) || records.empty()) return nullptr;
    // Diagnostic counters only: an index not held in memory has none to reset.
    (void)CFileIndex::IndexDiagCounterReset(&indexScan);
    CTreeMend mend(image, image, records);
    int32_t changes = 0;
    const int32_t r = mend.Mend(
        [](void* data) {
          CRVXDbMea* db = static_cast<CRVXDbMea*>(data);
          ++db->chains.reached;
          return db->EventSend(eEventChainsProgress) != 0;
        },
        this, &changes);
    for (const structImageRecord& rec : records) {
      chains.chainMax = std::max(chains.chainMax, std::max(rec.chainId, rec.ownChainId));
    }
    chains.cut = changes;
    if (changes > 0) file->ChangeCountAdd(1);
    return r > 0 ? &chains : nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CRVXDbMea::StructureSound() {
  try {
    // The check mends nothing: it reads the image as it is, the view of a mapped file too.
    const CBuffer* image = MemoryImageOnlyRead(file);
    if (!image) return -1;
    std::vector<structImageRecord> records;
    // The statistics of the open counted the records just before.
    const size_t expected = static_cast<size_t>(std::max(stat.counters[eStatAll], 0));
    if (!ImageRecordsCollect(image, records, expected) || records.empty()) return 0;
    for (const structImageRecord& r : records) {
      // Corruption: a negative record id (the index leaves the record out), or one above kIdsHighest (but
      // on a property record).
      if (r.recordId < 0 || (r.recordId > kIdsHighest && !PropertyIs(r.chainId, r.dataKind))) return 0;
    }
    CIntSet ids(records.size());
    for (const structImageRecord& r : records) {
      // Corruption: a record id carried twice.
      if (!ids.Insert(r.recordId)) return 0;
    }
    CTreeMend check(image, nullptr, records);
    return check.Damaged() ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return kSoundNoMemory;
  }
}

// --- Open, check and repair ---

namespace {

constexpr int32_t kFailCopiesMax = 99;

}  // namespace

bool FailCopyName(const char* name, CStr& copy) {
  for (int32_t n = 1; n <= kFailCopiesMax; ++n) {
    copy.TextSet(name, -1);
    if (n == 1) {
      copy.TextAppend("-fail");
    } else {
      char suffix[16];
      snprintf(suffix, sizeof suffix, "-fail%d", static_cast<int>(n));
      copy.TextAppend(suffix);
    }
    if (!FileExists(copy.text)) return true;
  }
  return false;
}

int32_t CRVXDbMea::OpenFail(int32_t result) {
  // Nothing is written into a file the open refuses: not a half-done repair, not a property record
  // that the reopening appended, not a conversion.
  databaseFile.ChangeCountSet(0);
  (void)DatabaseClose();  // error path: closed unwritten, the open's failure is the result
  // A database the open created in an empty file (or where there was none) goes again.
  CreationUndo();
  // A working index file left on disk by an index build that failed on the damaged file (best effort:
  // the next open cuts it).
  const char* index = CFileIndex::FileNameGet();
  if (!TextIsBlank(index, -1) && !CFileIndex::OpenIs()) (void)FileDeleteExisting(index);
  return result;
}

int32_t CRVXDbMea::OpenFailedWhy() {
  (void)DatabaseClose();  // error path: the open failed, nothing of it is kept
  // The first record read on its own: a sound header record there means that the file holds a
  // database that could not be read whole (a read error, no memory), not one of a wrong format.
  CFileIO look;
  bool unreadable = look.StreamOpen(databaseFile.FileNameGet(), eFileModeRead) != eFileOpened;
  if (!unreadable) {
    const int32_t length = look.FileLength();
    CRecordLocation header;
    // (A file too short for a record is of a wrong format.)
    const int32_t total = length >= kRecordOverhead ? RecordHeaderPeek(&look, 0, length, &header) : 0;
    unreadable = length < 0 || total == -1 || (total > 0 && header.chainId == 0 && header.recordId == 0);
  }
  (void)look.FileClose();  // only read
  if (unreadable) {
    EventSend(eEventUnreadable);
    return OpenFail(eOpenCannotCreate);
  }
  EventSend(eEventWrongFormat);
  return OpenFail(eOpenWrongFormat);
}

int32_t CRVXDbMea::OpenRepair() {
  if (EventSend(eEventFixAsk) == 0) {
    return OpenFail(eOpenFixDeclined);
  }
  if (EventSend(eEventRecordsRecover) == 0) {
    return OpenFail(eOpenRefused);
  }
  // The copy of the file as it is on disk, before anything is changed.
  CStr copy;
  const char* name = databaseFile.FileNameGet();
  if (!FailCopyName(name, copy) || FileCopy(name, copy.text) < 1) {
    EventSend(eEventFailCopyFailed);
    return OpenFail(eOpenNoFailCopy);
  }
  if (!RecordRepair()) {
    EventSend(eEventRestoreFailed);
    // The image is not written back: the file keeps its content.
    return OpenFail(eOpenRepairFailed);
  }
  if (EventSend(eEventReopen) == 0) return OpenFail(eOpenRefused);
  // The records are sound now: the removed ones go, in memory. The file is written back once, when
  // the whole repair is done (the close below), so that the file on disk is either the damaged one or
  // the repaired one, never a step between. The index of the damaged image is of no use any more.
  databaseFile.ChangeCountAdd(1);
  if (ImageCompact() < 0) {
    return OpenFail(eOpenReopenFailed);
  }
  IndexDrop();
  if (EventSend(eEventIdsRecover) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (RecordIdsRepair() < 0) {
    EventSend(eEventIdsFailed);
    return OpenFail(eOpenIdsFailed);
  }
  if (EventSend(eEventChainsCheck) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (!ChainsCheck()) {
    EventSend(eEventChainsFailed);
    return OpenFail(eOpenChainsFailed);
  }
  if (EventSend(eEventReopen) == 0) {
    return OpenFail(eOpenRefused);
  }
  if (!RepairNotesTake()) {
    EventSend(eEventChainsFailed);
    return OpenFail(eOpenChainsFailed);
  }
  databaseFile.ChangeCountAdd(1);
  if (DatabaseClose() < 1) return eOpenCloseFailed;
  return 1;
}

bool CRVXDbMea::RepairNotesTake() {
  CBuffer* image = MemoryImage(file);
  if (!image) return false;
  try {
    std::vector<structImageRecord> records;
    if (!ImageRecordsCollect(image, records)) return false;
    size_t zeroFilled = 0;
    std::vector<structRepairNote> guessed;
    for (const structImageRecord& r : records) {
      if (!(r.flags & (kRecordFlagRepairNote | kRecordFlagTreeGuessed))) continue;
      if ((r.flags & kRecordFlagRepairNote) && zeroFilled < repairNotes.size())
        repairNotes[zeroFilled++].recordId = r.recordId;
      if (r.flags & kRecordFlagTreeGuessed) {
        structRepairNote note;
        note.kind = eNoteTreeGuessed;
        note.recordId = r.recordId;
        guessed.push_back(note);
      }
      L::Field16Set(image->data + r.offset + 4, L::kOffFlags,
                    static_cast<uint16_t>(r.flags & ~(kRecordFlagRepairNote | kRecordFlagTreeGuessed)));
    }
    // (A noted measurement the repair dropped after all is not listed.)
    repairNotes.resize(zeroFilled);
    repairNotes.insert(repairNotes.end(), guessed.begin(), guessed.end());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int32_t CRVXDbMea::OpenConvert() {
  CFileIO* f = file;
  const int32_t length = f ? f->FileLength() : -1;
  if (length < 1) {
    return OpenFail(eOpenConvertLength);
  }
  if (f->PositionSet(0) != 0) {
    return OpenFail(eOpenConvertSeek);
  }
  CBuffer bytes;
  if (!bytes.BufferReset(length, length) || f->DataRead(bytes.data, length, length) != length) {
    return OpenFail(eOpenConvertRead);
  }
  // The image keeps the bytes as they were until the conversion is done, so that it tells whether
  // the conversion changes anything.
  CBuffer* image = MemoryImage(f);
  if (!image || image->used != length) {
    return OpenFail(eOpenConvertRead);
  }
  // The table of the records of kinds 0, 1 and 2; on the way every measurement loses its level bits
  // and every other record becomes a Group.
  int32_t entries = 0;
  for (int32_t pass = 0; pass < 2; ++pass) {
    TArray<CRecord::CView, long> table(pass == 1 ? entries : 0, std::nothrow);
    if (table.count < (pass == 1 ? entries : 0)) {
      // No memory for the table.
      return OpenFail(eOpenConvertTable);
    }
    int32_t n = 0;
    int32_t p = 0;
    while (p < length) {
      const int32_t rest = length - p;
      const uint32_t total = rest >= kRecordOverhead ? BytesU32Get(bytes.data + p) : 0;
      // Corruption: a record running past the end of the file.
      if (total < static_cast<uint32_t>(kRecordOverhead) || total > static_cast<uint32_t>(rest) ||
          !CRecord::RecordMagicCheck(bytes.data + p, rest)) {
        return OpenFail(eOpenConvertTable);
      }
      uint8_t* h = bytes.data + p + 4;
      const int32_t kind = L::FieldGet(h, L::kOffDataKind);
      if (pass == 1) {
        const uint16_t bits = static_cast<uint16_t>(L::Field16Get(h, L::kOffAppBits) & ~kUserBitsLevel);
        L::Field16Set(h, L::kOffAppBits,
                      kind == eDataMeasurement ? bits : static_cast<uint16_t>(bits | kUserBitGroup));
      }
      if (kind >= eDataDatabase && kind <= eDataPoint) {
        if (n < table.count) {
          CRecord::CView& view = table.data[n];
          view.record = bytes.data + p;
          view.header = h;
          view.dataLength = bytes.data + p + kRecordPrefixSize;
          view.data = bytes.data + p + kRecordOverhead;
        }
        ++n;
      }
      p += static_cast<int32_t>(total);
    }
    if (pass == 0) {
      entries = n;
      continue;
    }
    CViewIndex* head = nullptr;
    int32_t types = 0;
    const int32_t built = CViewIndex::ChainBuild(0, &head, &table, &types, nullptr);
    TListAuto<CViewIndex, long>::ListDelete(&head);
    if (built < 0) {
      return OpenFail(eOpenConvertTree);
    }
  }
  // A tree whose levels are what the conversion gives is left alone: the conversion of a converted
  // tree changes nothing, so a file that still meets the test (a tree without points, say) is not
  // written again at every open.
  if (memcmp(image->data, bytes.data, static_cast<size_t>(length)) == 0) return 1;
  if (EventSend(eEventConversion) == 0) {
    return OpenFail(eOpenRefused);
  }
  // Only level bits change: the converted bytes take the image's place, and the file is written once,
  // at the end of the open (OpenComplete), so that a failed open leaves it as it was.
  memcpy(image->data, bytes.data, static_cast<size_t>(length));
  if (EventSend(eEventReopen) == 0) {
    return OpenFail(eOpenRefused);
  }
  // The index entries and the property table carry the level bits: both are made anew from the image
  // (the table takes the two property records there are). The engine's failure there closes the file,
  // writing a changed image back: the image counts no change until it is done.
  const int32_t changes = f->ChangeCountGet();
  f->ChangeCountSet(0);
  IndexDrop();
  const int32_t reopened = CDatabaseFileIndex::DatabaseOpenComplete();
  if (reopened < 1) {
    return OpenFail(eOpenConvertReopen);
  }
  f->ChangeCountSet(changes + 1);
  return reopened;
}

int32_t CRVXDbMea::OpenComplete(int32_t result, int32_t failure) {
  if (!databaseFile.ModifiedIs()) return result;
  const int32_t written = databaseFile.MemoryImageFlush();
  if (written == eWriteBackDone || written == eWriteBackNotDurable) return result;
  if (written != eWriteBackReopenFailed) {
    // The file keeps what it held: the write-back replaces it only once the new content is complete.
    return OpenFail(failure);
  }
  // The completed file is in place, but it could not be opened again: it is opened as a sound file
  // is.
  const int32_t opened = CDatabaseFileIndex::DatabaseOpen();
  if (opened < 1 || CDatabaseFileIndex::DatabaseOpenComplete() < 1 || !PropertyRead(0)) {
    return OpenFail(failure);
  }
  return opened;
}

void CRVXDbMea::CreationUndo() {
  const char* name = databaseFile.FileNameGet();
  if (m_openCreated == eCreatedFromEmpty) {
    // Emptied again (opened for writing, nothing written).
    CFileIO empty;
    if (empty.StreamOpen(name, eFileModeWrite) == eFileOpened) (void)empty.FileClose();  // best effort
  } else if (m_openCreated == eCreatedFromNothing) {
    (void)FileDeleteExisting(name);  // best effort: the file the open created goes again
  }
  m_openCreated = eCreatedNot;
}

int32_t CRVXDbMea::DatabaseOpenCheck() {
  try {
    return OpenSteps();
  } catch (const std::bad_alloc&) {
    // A standard container of the file layer or of a step without memory.
    EventSend(eEventUnreadable);
    return OpenFail(eOpenCannotCreate);
  }
}

int32_t CRVXDbMea::OpenSteps() {
  // The check walks every record and the property table asks for the whole index: the opens below
  // build it at once, not the table of record ids first (which would read the whole file once more).
  struct structWholeIndex {
    CDatabaseFileIndex& db;
    const int32_t deferFrom;
    explicit structWholeIndex(CDatabaseFileIndex& d) : db(d), deferFrom(d.IndexDeferFromGet()) {
      db.IndexDeferFromSet(0);
    }
    ~structWholeIndex() { db.IndexDeferFromSet(deferFrom); }
  } wholeIndex(*this);
  const char* name = databaseFile.FileNameGet();
  int32_t recheck = 0;
  m_openCreated = eCreatedNot;
  repairNotes.clear();
  // An existing empty file counts as a missing one: it is created. A file that is there but cannot be
  // looked at is neither: it is not opened, and nothing is created over it.
  const int32_t data = FileDataCheck(name);
  if (data == eFileDataUnreadable) {
    EventSend(eEventUnreadable);
    return OpenFail(eOpenCannotCreate);
  }
  const int32_t opened = data == eFileDataNone ? 0 : CDatabaseFileIndex::DatabaseOpen();
  if (opened < 0) return OpenFailedWhy();
  if (opened == 0) {
    stat.Clear();
    recheck = 1;
    // The creation below writes the header record: a failed open takes it back.
    m_openCreated = FileExists(name) ? eCreatedFromEmpty : eCreatedFromNothing;
  } else {
    if (EventSend(eEventCheckBegin) == 0) {
      return OpenFail(eOpenRefused);
    }
    // Sound: every record checks, no record id is carried twice and no chain leads back into the tree.
    const int32_t sound = RecordStatCollect() ? StructureSound() : 0;
    if (sound == kSoundNoMemory) {
      EventSend(eEventUnreadable);
      return OpenFail(eOpenCannotCreate);
    }
    if (sound < 1) {
      const int32_t r = OpenRepair();
      if (r < 1) return r;
      recheck = 1;
    }
  }
  // A sound file stays open as it was read, with its index; a new or repaired one is opened afresh.
  const int32_t created =
      recheck ? CDatabaseFileIndex::DatabaseCreate() : CDatabaseFileIndex::DatabaseOpenComplete();
  if (created < 1) {
    return OpenFail(eOpenCannotCreate);
  }
  if (!PropertyRead(0)) {
    return OpenFail(eOpenNoHeader);
  }
  const uint16_t headerBits = location.appBits;
  if (recheck) {
    if (EventSend(eEventCheckBegin) == 0) {
      return OpenFail(eOpenRefused);
    }
    const int32_t sound = RecordStatCollect() ? StructureSound() : 0;
    if (sound == kSoundNoMemory) {
      EventSend(eEventUnreadable);
      return OpenFail(eOpenCannotCreate);
    }
    if (sound < 1) {
      EventSend(eEventUnrecoverable);
      return OpenFail(eOpenStillDamaged);
    }
  }
  const int32_t* c = stat.counters;
  int32_t result = created;
  bool converted = false;
  if (!(headerBits & kUserBitGroup) ||
      (c[eStatAll] > 2 && (c[eStatMachines] == 0 || c[eStatPointLevel] == 0))) {
    const int32_t r = OpenConvert();
    if (r < 1) return r;
    converted = databaseFile.ModifiedIs() != 0;
    if (r == eIndexedOpenedUnindexed) result = r;
  }
  // What the open completed (the second property record, the header record of a new file, the
  // conversion) is written in one write-back, the last step: before it the file is as it was.
  result = OpenComplete(result, converted ? eOpenConvertWrite : eOpenCannotCreate);
  if (result > 0) m_openCreated = eCreatedNot;
  return result;
}
