// A recorded sequence of operations on an indexed database and its replay, for the tests that hold the
// engine to the bytes and results it gave before: every result, every found record, the memory images
// of the database and its index at checkpoints, and the file after each close are folded into digests
// that a replay must reproduce exactly.
//
// The sequence is a text, one operation a line (see Replay for the words); SequenceMake writes one
// from a seed, so that a replay needs no file beside the test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"

namespace dbtest {

// FNV-1a over bytes, 64 bits.
class CDigest {
 public:
  void Bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
      m_value ^= p[i];
      m_value *= 0x100000001b3ull;
    }
  }
  void Int(int64_t v) { Bytes(&v, sizeof v); }
  uint64_t Value() const { return m_value; }

 private:
  uint64_t m_value = 0xcbf29ce484222325ull;
};

// Writes a sequence of n operations from a seed: appends (some with an id that exists already), updates
// that keep, grow or shrink a record and now and then change its ids, removals, insertions, moves,
// chain copies and removals, marks and compaction, property writes, finds by every selector, chain scans
// and counts, and closes with reopens.
inline std::string SequenceMake(uint32_t seed, int32_t n) {
  uint32_t state = seed;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  auto below = [&next](int32_t m) {
    return m > 0 ? static_cast<int32_t>(next() % static_cast<uint32_t>(m)) : 0;
  };
  std::vector<int32_t> ids = {2};
  std::vector<int32_t> chains = {1, 3};
  std::vector<int32_t> fresh = {3};  // own chains of the latest records: small ones to copy
  int32_t nextId = 3;
  int32_t nextChain = 4;
  std::ostringstream out;
  out << "create\n";
  out << "append 1 3 2 1 20 1\n";
  auto anyId = [&]() { return ids[static_cast<size_t>(below(static_cast<int32_t>(ids.size())))]; };
  auto anyChain = [&]() { return chains[static_cast<size_t>(below(static_cast<int32_t>(chains.size())))]; };
  for (int32_t k = 0; k < n; ++k) {
    const int32_t what = below(100);
    if (what < 22 || ids.size() < 8) {
      // Mostly fresh ids; a few reuse an id that a record carries already.
      const int32_t id = below(20) == 0 ? anyId() : nextId++;
      const int32_t own = below(20) == 0 ? anyChain() : nextChain++;
      out << "append " << anyChain() << ' ' << own << ' ' << id << ' ' << 1 + below(3) << ' ' << below(90)
          << ' ' << next() % 1000 << '\n';
      ids.push_back(id);
      chains.push_back(own);
      fresh.push_back(own);
      if (fresh.size() > 8) fresh.erase(fresh.begin());
    } else if (what < 27) {
      out << "chainappend " << anyChain() << ' ' << below(60) << ' ' << next() % 1000 << '\n';
      ids.push_back(nextId++);
    } else if (what < 42) {
      const int32_t id = anyId();
      int32_t newId = id;
      int32_t own = -1;  // keep
      if (below(12) == 0) newId = nextId++;
      if (below(12) == 0) own = nextChain++;
      out << "update " << id << ' ' << anyChain() << ' ' << own << ' ' << newId << ' ' << 1 + below(3) << ' '
          << 2 * below(2) << ' ' << below(16) << ' ' << below(90) << ' ' << next() % 1000 << '\n';
      if (newId != id) ids.push_back(newId);
    } else if (what < 47) {
      out << "remove " << anyId() << '\n';
    } else if (what < 54) {
      const int32_t target = below(2) ? anyId() : -anyId();
      const int32_t id = nextId++;
      out << "insert " << target << ' ' << anyChain() << ' ' << nextChain++ << ' ' << id << ' '
          << 1 + below(3) << ' ' << below(90) << ' ' << next() % 1000 << '\n';
      ids.push_back(id);
    } else if (what < 59) {
      out << "moveto " << anyId() << ' ' << (below(2) ? anyId() : -anyId()) << '\n';
    } else if (what < 63) {
      out << "move " << anyId() << ' ' << (below(2) ? 1 : -1) * (1 + below(2)) << '\n';
    } else if (what < 65) {
      // From a young chain, so that copies do not double the database again and again.
      const int32_t source = fresh[static_cast<size_t>(below(static_cast<int32_t>(fresh.size())))];
      out << "chaincopy " << anyChain() << ' ' << source << ' ' << (below(3) == 0 ? 3 : -1) << " -1\n";
    } else if (what < 66) {
      out << "chainremove " << anyChain() << '\n';
    } else if (what < 68) {
      out << "mark " << anyChain() << '\n';
    } else if (what < 69) {
      out << "reopenindex\n";
    } else if (what < 70) {
      out << "property " << below(2) << ' ' << next() % 1000 << '\n';
    } else if (what < 88) {
      const int32_t selector = below(5);
      int32_t value = anyId();
      if (selector == 0) value = below(static_cast<int32_t>(ids.size()) + 5);
      if (selector == 2 || selector == 3) value = anyChain();
      if (selector == 4) value = below(4);
      out << "find " << value << ' ' << selector << '\n';
    } else if (what < 95) {
      out << "scan " << (below(8) == 0 ? -1 : anyChain()) << '\n';
    } else if (what < 98) {
      out << "count " << anyChain() << '\n';
    } else {
      out << "close\nopen\n";
    }
  }
  out << "close\n";
  return out.str();
}

// The database under the replay.
class CReplayDb : public CDatabaseCopy {
 public:
  explicit CReplayDb(const std::string& name) : CDatabaseCopy(name.c_str(), -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

struct structReplay {
  std::vector<uint64_t> checkpoints;  // digest of results and images every `every` operations
  std::vector<uint64_t> closes;       // digest of the file after each close
  uint64_t results = 0;               // digest of every result
  int32_t operations = 0;
};

inline void ReplayData(CRecord& r, int32_t length, uint32_t seed) {
  r.BufferReset(length, 0);
  for (int32_t i = 0; i < length; ++i)
    r.data[i] = static_cast<uint8_t>((seed * 131u + static_cast<uint32_t>(i) * 7u) & 0xff);
  r.used = length;
}

inline void ReplayFound(CDigest& d, int32_t r, const structRecordFound& f) {
  d.Int(r);
  if (r < 0) return;
  d.Int(f.position);
  d.Int(f.ordinal);
  d.Int(f.entry);
  d.Int(f.length);
  uint8_t h[kRecordHeaderSize];
  f.header.Encode(h);
  d.Bytes(h, sizeof h);
}

inline void ReplayImages(CDigest& d, CReplayDb& db) {
  CBuffer* image = db.databaseFile.MemoryImageIs() ? db.databaseFile.MemoryImageGet() : nullptr;
  d.Int(image ? image->used : -1);
  if (image && image->used > 0) d.Bytes(image->data, static_cast<size_t>(image->used));
  CFileIndex& index = db;
  CBuffer* entries = index.MemoryImageIs() ? index.MemoryImageGet() : nullptr;
  d.Int(entries ? entries->used : -1);
  if (entries && entries->used > 0) d.Bytes(entries->data, static_cast<size_t>(entries->used));
}

// Replays the sequence on the database file name (removed first), with a checkpoint every `every`
// operations. With keep, the file after close number k is also kept as keep + k (for comparing files).
// blockSize above 0 holds the database's image in blocks of that size once it is four blocks long.
inline structReplay Replay(const std::string& sequence, const std::string& name, int32_t every,
                           const char* keep = nullptr, int32_t blockSize = 0) {
  structReplay out;
  FileGone(name);
  CReplayDb db(name);
  if (blockSize > 0) db.databaseFile.ImageBlocksAllow(blockSize);
  CDigest all;
  CDigest run;
  std::istringstream in(sequence);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string op;
    words >> op;
    int32_t a[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t& v : a) words >> v;
    CDigest d;
    d.Bytes(op.data(), op.size());
    if (op == "create") {
      d.Int(db.DatabaseCreate());
    } else if (op == "open") {
      d.Int(db.DatabaseOpen());
    } else if (op == "close") {
      d.Int(db.DatabaseClose());
      const Bytes file = FileRead(name);
      CDigest f;
      f.Int(static_cast<int64_t>(file.size()));
      if (!file.empty()) f.Bytes(file.data(), file.size());
      out.closes.push_back(f.Value());
      if (keep) FileWrite(std::string(keep) + std::to_string(out.closes.size()), file);
    } else if (op == "append") {
      RecordSet(db, a[0], a[1], a[2], a[3], "");
      ReplayData(db, a[4], static_cast<uint32_t>(a[5]));
      d.Int(db.RecordAppend());
    } else if (op == "chainappend") {
      CRecord source;
      RecordSet(source, 0, 0, 0, 2, "");
      ReplayData(source, a[1], static_cast<uint32_t>(a[2]));
      d.Int(db.ChainAppend(a[0], &source));
      d.Int(db.location.recordId);
    } else if (op == "update") {
      // Keeps the stored own chain id when asked (-1), as an editor that rewrites a record does.
      structRecordFound f;
      const int32_t found = db.RecordFind(a[0], eSelectRecordId, &f);
      d.Int(found);
      const int32_t own = a[2] >= 0 ? a[2] : (found >= 0 ? f.header.ownChainId : 0);
      RecordSet(db, a[1], own, a[3], a[4], "");
      db.location.flags = static_cast<uint16_t>(a[5]);
      db.location.appBits = static_cast<uint16_t>(a[6]);
      ReplayData(db, a[7], static_cast<uint32_t>(a[8]));
      d.Int(db.RecordUpdate(a[0]));
    } else if (op == "remove") {
      d.Int(db.RecordRemove(a[0]));
    } else if (op == "insert") {
      RecordSet(db, a[1], a[2], a[3], a[4], "");
      ReplayData(db, a[5], static_cast<uint32_t>(a[6]));
      d.Int(db.RecordInsert(a[0]));
    } else if (op == "moveto") {
      d.Int(db.RecordMoveTo(a[0], a[1]));
    } else if (op == "move") {
      d.Int(db.RecordMove(a[0], a[1]));
    } else if (op == "chaincopy") {
      d.Int(db.ChainCopy(a[0], a[1], &db, a[2], a[3]));
    } else if (op == "chainremove") {
      d.Int(db.ChainRemove(a[0]));
    } else if (op == "mark") {
      d.Int(db.ImageChainRemove(a[0]));
    } else if (op == "reopenindex") {
      d.Int(db.IndexReopen());
    } else if (op == "property") {
      db.HeaderTextSet(("Property " + std::to_string(a[1])).c_str());
      const CRecordLocation* e = db.PropertyWrite(a[0]);
      d.Int(e ? e->recordId : -1);
      const CRecordLocation* r = db.PropertyRead(a[0]);
      d.Int(r ? r->recordId : -1);
      d.Bytes(db.PropertyValueGet(), strlen(db.PropertyValueGet()));
    } else if (op == "find") {
      structRecordFound f;
      const int32_t r = db.RecordFind(a[0], a[1], &f);
      ReplayFound(d, r, f);
      const int32_t read = db.RecordReadFound(a[0], a[1]);
      d.Int(read);
      if (read > 0) d.Bytes(db.data, static_cast<size_t>(db.used));
      structRecordFound n;
      ReplayFound(d, db.RecordSearch(1, a[0], &n), n);
      ReplayFound(d, db.RecordSearch(-1, a[0], &n), n);
    } else if (op == "scan") {
      CRecord target;
      CRecord::structChainScan scan;
      d.Int(db.ChainScanBegin(a[0], &scan, &target));
      while (db.ChainScanNextRecord(&scan) > 0) {
        d.Int(scan.position);
        d.Int(scan.length);
        d.Int(target.location.recordId);
        d.Int(target.used);
      }
      d.Int(scan.matched);
      CRecord::structChainScan headers;
      d.Int(db.ChainScanBegin(a[0], &headers, nullptr));
      while (db.ChainScanNextHeader(&headers) > 0) d.Int(headers.header.ownChainId);
      d.Int(headers.matched);
    } else if (op == "count") {
      d.Int(db.ChainCount(a[0]));
      d.Int(db.FreeIdsRecount());
    } else {
      continue;
    }
    ++out.operations;
    all.Int(static_cast<int64_t>(d.Value()));
    run.Int(static_cast<int64_t>(d.Value()));
    if (every > 0 && out.operations % every == 0) {
      ReplayImages(run, db);
      out.checkpoints.push_back(run.Value());
      run = CDigest();
    }
  }
  out.results = all.Value();
  FileGone(name);
  return out;
}

}  // namespace dbtest
