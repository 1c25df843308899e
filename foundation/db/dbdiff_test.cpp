// Differential test of the indexed database: random sequences of appends, updates, removals, inserts
// and moves. After every step the database file equals a model of its records, the index equals a
// fresh rebuild from the file, and every find and chain scan through the index equals the one that
// walks the file; in both storage modes (held in memory, and as streams).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_diff.db";

struct structModelRecord {
  structHeader header;
  Bytes data;
};

Bytes Serialise(const std::vector<structModelRecord>& model) {
  Bytes b;
  for (const structModelRecord& r : model) {
    const Bytes one = Record(r.header, r.data);
    b.insert(b.end(), one.begin(), one.end());
  }
  return b;
}

// The index a rebuild makes of a file: header and one entry per record in file order.
Bytes IndexOf(const std::vector<structModelRecord>& model) {
  Bytes b = IndexHeader();
  int32_t position = 0;
  for (const structModelRecord& r : model) {
    const int32_t length = static_cast<int32_t>(r.data.size()) + 46;
    const Bytes e = IndexEntry(r.header.id, r.header.chain, r.header.kind, position, r.header.own,
                               r.header.flags, r.header.app, length);
    b.insert(b.end(), e.begin(), e.end());
    position += length;
  }
  return b;
}

class CDiff {
 public:
  // blockSize above 0: the image is held in blocks of that size.
  CDiff(bool memory, uint32_t seed, int32_t blockSize) : m_memory(memory), m_random(seed), m_db(kName) {
    if (blockSize > 0) m_db.databaseFile.ImageBlocksAllow(blockSize);
  }

  void Open() {
    FileGone(kName);
    m_model.push_back({{0, 1, 0, 0, 0, 0}, Text("header")});
    m_model.push_back({{0, 2, 1, 0, 0, 0}, Text("routes")});
    FileWrite(kName, Serialise(m_model));
    if (m_memory) {
      ASSERT_EQ(m_db.DatabaseOpen(), 1);
    } else {
      ASSERT_EQ(m_db.databaseFile.FileOpen(nullptr, eFileModeUpdate), 1);
      m_db.file = &m_db.databaseFile;
      ASSERT_EQ(m_db.IndexOpen(), 1);
    }
    ASSERT_EQ(m_db.IndexIsOpen(), 1);
    m_nextId = 2;
    m_nextChain = 3;
  }

  void Close() {
    EXPECT_EQ(m_db.DatabaseClose(), 1);
    EXPECT_EQ(FileRead(kName), Serialise(m_model));
    FileGone(kName);
  }

  // One random step and the checks behind it.
  void Step(int32_t step) {
    SCOPED_TRACE(step);
    const int32_t what = Pick(0, 9);
    if (what <= 2 || m_model.size() < 6) {
      Append();
    } else if (what <= 4) {
      Update();
    } else if (what == 5) {
      Remove();
    } else if (what <= 7) {
      Insert();
    } else {
      Move();
    }
    Check();
  }

 private:
  bool m_memory;
  std::mt19937 m_random;
  CIndexedDb m_db;
  std::vector<structModelRecord> m_model;
  int32_t m_nextId = 0;
  int32_t m_nextChain = 0;

  static Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
  int32_t Pick(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(m_random);
  }
  Bytes RandomData() {
    Bytes d(static_cast<size_t>(Pick(0, 70)));
    for (uint8_t& c : d) c = static_cast<uint8_t>(Pick(0, 255));
    return d;
  }
  // A chain that exists: the own chain of a record (the tree grows under chain 1 and its children).
  int32_t RandomChain() {
    const structModelRecord& r =
        m_model[static_cast<size_t>(Pick(0, static_cast<int32_t>(m_model.size()) - 1))];
    return r.header.own;
  }
  // A tree record (not one of the two property records).
  size_t RandomTree() { return static_cast<size_t>(Pick(2, static_cast<int32_t>(m_model.size()) - 1)); }
  size_t IndexOfId(int32_t id) {
    for (size_t i = 0; i < m_model.size(); ++i) {
      if (m_model[i].header.id == id) return i;
    }
    return m_model.size();
  }
  void Load(CRecord& r, const structModelRecord& m) {
    r.location.Clear();
    r.location.chainId = m.header.chain;
    r.location.ownChainId = m.header.own;
    r.location.recordId = m.header.id;
    r.location.dataKind = m.header.kind;
    r.location.flags = m.header.flags;
    r.location.appBits = m.header.app;
    r.BufferReset(static_cast<int32_t>(m.data.size()), 0);
    if (!m.data.empty()) memcpy(r.data, m.data.data(), m.data.size());
    r.used = static_cast<int32_t>(m.data.size());
  }

  void Append() {
    structModelRecord m{{RandomChain(), m_nextChain++, m_nextId++, Pick(1, 3), 0, 0}, RandomData()};
    Load(m_db, m);
    ASSERT_EQ(m_db.RecordAppend(), static_cast<int32_t>(m.data.size()) + 46);
    m_model.push_back(m);
  }
  void Update() {
    structModelRecord& m = m_model[RandomTree()];
    m.data = RandomData();
    m.header.app = static_cast<uint16_t>(Pick(0, 15));
    m.header.flags = static_cast<uint16_t>(2 * Pick(0, 1));  // bit 0 would be compacted away at close
    if (Pick(0, 3) == 0) m.header.chain = RandomChain();     // the record moves to another chain
    Load(m_db, m);
    ASSERT_EQ(m_db.RecordUpdate(m.header.id), static_cast<int32_t>(m.data.size()) + 46);
  }
  void Remove() {
    const size_t i = RandomTree();
    ASSERT_EQ(m_db.RecordRemove(m_model[i].header.id), static_cast<int32_t>(m_model[i].data.size()) + 46);
    m_model.erase(m_model.begin() + static_cast<long>(i));
  }
  void Insert() {
    const size_t at = RandomTree();
    const bool after = Pick(0, 1) == 1;
    structModelRecord m{{RandomChain(), m_nextChain++, m_nextId++, Pick(1, 3), 0, 0}, RandomData()};
    Load(m_db, m);
    const int32_t id = m_model[at].header.id;
    ASSERT_EQ(m_db.RecordInsert(after ? -id : id), static_cast<int32_t>(m.data.size()) + 46);
    m_model.insert(m_model.begin() + static_cast<long>(after ? at + 1 : at), m);
  }
  void Move() {
    const size_t i = RandomTree();
    const int32_t id = m_model[i].header.id;
    if (Pick(0, 1) == 0) {
      // Before or after another record of the tree anywhere in the file.
      const size_t t = RandomTree();
      const int32_t target = m_model[t].header.id;
      const bool after = Pick(0, 1) == 1;
      const int32_t r = m_db.RecordMoveTo(id, after ? -target : target);
      if (t == i) {
        ASSERT_EQ(r, -1);
        return;
      }
      ASSERT_EQ(r, 1);
      const structModelRecord m = m_model[i];
      m_model.erase(m_model.begin() + static_cast<long>(i));
      const size_t at = IndexOfId(target);
      m_model.insert(m_model.begin() + static_cast<long>(after ? at + 1 : at), m);
      return;
    }
    // n places among its siblings.
    int32_t n = Pick(-2, 2);
    if (n == 0) n = 1;
    std::vector<size_t> siblings;
    size_t self = 0;
    for (size_t k = 0; k < m_model.size(); ++k) {
      if (m_model[k].header.chain != m_model[i].header.chain) continue;
      if (k == i) self = siblings.size();
      siblings.push_back(k);
    }
    const int64_t wanted = static_cast<int64_t>(self) + n;
    const int32_t r = m_db.RecordMove(id, n);
    if (wanted < 0 || wanted >= static_cast<int64_t>(siblings.size())) {
      ASSERT_EQ(r, 0);
      return;
    }
    ASSERT_EQ(r, 1);
    const int32_t target = m_model[siblings[static_cast<size_t>(wanted)]].header.id;
    const structModelRecord m = m_model[i];
    m_model.erase(m_model.begin() + static_cast<long>(i));
    const size_t at = IndexOfId(target);
    m_model.insert(m_model.begin() + static_cast<long>(n > 0 ? at + 1 : at), m);
  }

  Bytes DatabaseBytes() {
    if (m_memory) {
      CBuffer* image = m_db.databaseFile.MemoryImageGet();
      return Bytes(image->data, image->data + image->used);
    }
    return FileRead(kName);
  }
  Bytes IndexBytes() {
    if (m_memory) {
      CBuffer* image = static_cast<CFileIndex&>(m_db).MemoryImageGet();
      return Bytes(image->data, image->data + image->used);
    }
    return FileRead(kName + "i");
  }

  void FindsAgree(int32_t value, int32_t selector) {
    structRecordFound viaIndex;
    structRecordFound viaFile;
    const int32_t a = m_db.RecordFind(value, selector, &viaIndex);
    const int32_t b = m_db.CRecord::RecordFind(value, selector, &viaFile);
    ASSERT_EQ(a < 0, b < 0) << "selector " << selector << " value " << value;
    if (a < 0) return;
    EXPECT_EQ(a, b);
    EXPECT_EQ(viaIndex.position, viaFile.position);
    EXPECT_EQ(viaIndex.length, viaFile.length);
    EXPECT_EQ(viaIndex.ordinal, viaFile.ordinal);
    EXPECT_EQ(viaIndex.header.recordId, viaFile.header.recordId);
    EXPECT_EQ(viaIndex.header.chainId, viaFile.header.chainId);
    EXPECT_EQ(viaIndex.header.ownChainId, viaFile.header.ownChainId);
    EXPECT_EQ(viaIndex.header.appBits, viaFile.header.appBits);
  }

  void ScansAgree(int32_t chain) {
    CRecord::structChainScan a;
    CRecord::structChainScan b;
    ASSERT_EQ(m_db.ChainScanBegin(chain, &a, nullptr), 1);
    ASSERT_EQ(m_db.CRecord::ChainScanBegin(chain, &b, nullptr), 1);
    for (;;) {
      const int32_t x = m_db.ChainScanNextHeader(&a);
      const int32_t y = m_db.CRecord::ChainScanNextHeader(&b);
      ASSERT_EQ(x, y);
      if (x < 1) break;
      EXPECT_EQ(a.position, b.position);
      EXPECT_EQ(a.header.recordId, b.header.recordId);
    }
    EXPECT_EQ(a.matched, b.matched);
    EXPECT_GE(a.matched, 0);
    EXPECT_EQ(m_db.ChainCount(chain), a.matched);
  }

  // The finds and scans come first: an image held in blocks is made one piece when its bytes are taken.
  void Check() {
    ASSERT_EQ(m_db.IndexIsOpen(), 1);
    // Every record by its id; the other selectors with values drawn at random (absent ones too).
    for (const structModelRecord& r : m_model) FindsAgree(r.header.id, eSelectRecordId);
    for (int32_t selector = eSelectOrdinal; selector <= eSelectDataKind; ++selector) {
      for (int32_t k = 0; k < 6; ++k) FindsAgree(Pick(0, m_nextChain + 1), selector);
    }
    for (int32_t k = 0; k < 4; ++k) ScansAgree(Pick(0, m_nextChain));
    ScansAgree(-1);
    ASSERT_EQ(DatabaseBytes(), Serialise(m_model));
    ASSERT_EQ(IndexBytes(), IndexOf(m_model));
  }
};

// The storage modes: as streams, held in memory, held in memory in blocks of the smallest size.
enum enumDiffMode { eDiffStream, eDiffMemory, eDiffBlocks };

class DbDiff : public ::testing::TestWithParam<enumDiffMode> {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
};

TEST_P(DbDiff, RandomStepsKeepIndexAndFindsEqualToTheFile) {
  for (const uint32_t seed : {1u, 77u, 4242u}) {
    SCOPED_TRACE(seed);
    CDiff diff(GetParam() != eDiffStream, seed, GetParam() == eDiffBlocks ? 64 : 0);
    diff.Open();
    for (int32_t step = 0; step < 250 && !::testing::Test::HasFatalFailure(); ++step) diff.Step(step);
    diff.Close();
  }
}

INSTANTIATE_TEST_SUITE_P(StorageModes, DbDiff, ::testing::Values(eDiffMemory, eDiffStream, eDiffBlocks),
                         [](const ::testing::TestParamInfo<enumDiffMode>& info) {
                           if (info.param == eDiffBlocks) return std::string("MemoryInBlocks");
                           return std::string(info.param == eDiffMemory ? "Memory" : "Stream");
                         });

}  // namespace
