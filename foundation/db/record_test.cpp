// The record object: whole records in files and buffers, the five writes and their change records.
#include "foundation/db/record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/db/db_testutil.h"
#include "tests/fault_fileos.h"

using namespace dbtest;

namespace {

const std::string kName = "kd_db_record.db";

// Records every call of RecordChangeNotify and can refuse phase 0 or fail phase 1.
class CNotifyDb : public CPlainDb {
 public:
  struct structCall {
    int32_t operation;
    int32_t phase;
    bool hasHeader;
    bool hasFound;
    int32_t position;
    int32_t lengthChange;
    int32_t length;
  };
  std::vector<structCall> calls;
  int32_t finds = 0;
  int32_t refuse = -1;     // operation refused in phase 0
  int32_t failAfter = -1;  // operation whose phase 1 fails

  using CPlainDb::CPlainDb;
  int32_t RecordChangeNotify(int32_t operation, int32_t phase, structChange* change) override {
    structCall c{operation, phase, change && change->header, change && change->found, 0, 0, 0};
    if (change) {
      c.position = change->position;
      c.lengthChange = change->lengthChange;
      c.length = change->length;
    }
    calls.push_back(c);
    if (phase == 0 && operation == refuse) return 0;
    if (phase == 1 && operation == failAfter) return 0;
    return 1;
  }
  int32_t RecordFind(int32_t value, int32_t selector, structRecordFound* found) override {
    ++finds;
    return CPlainDb::RecordFind(value, selector, found);
  }
};

// Header record (189 bytes), then records 5, 6, 7 in chain 1 with data "five", "six", "seven".
Bytes Base() {
  return Join({Record(0, 1, 0, 0, std::string(143, 'h')), Record(1, 2, 5, 1, "five"),
               Record(1, 3, 6, 1, "six"), Record(1, 4, 7, 1, "seven")});
}

class RecordTest : public ::testing::TestWithParam<bool> {
 protected:
  kdtest::CWorkDirTemp m_workDir;  // every test in a fresh working directory
  void SetUp() override { FileWrite(kName, Base()); }
  // Opens the base file held in memory (parameter true) or as a stream.
  void Open(CPlainDb& db) {
    if (GetParam()) {
      ASSERT_EQ(db.DatabaseOpen(0, 0), 1);
    } else {
      ASSERT_EQ(db.databaseFile.FileOpen(nullptr, eFileModeUpdate), 1);
      db.file = &db.databaseFile;
    }
    // What the open itself asked is not counted.
    if (CNotifyDb* n = dynamic_cast<CNotifyDb*>(&db)) {
      n->calls.clear();
      n->finds = 0;
    }
  }
  // The file's bytes now (the image, or the file on disk).
  Bytes Now(CPlainDb& db) {
    if (GetParam()) {
      CBuffer* image = db.databaseFile.MemoryImageGet();
      return Bytes(image->data, image->data + image->used);
    }
    return FileRead(kName);
  }
};

TEST_P(RecordTest, InsertBeforeAndAfterARecord) {
  CNotifyDb db(kName);
  Open(db);
  RecordSet(db, 1, 9, 8, 1, "ins");
  ASSERT_EQ(db.RecordInsert(-5), 49);  // directly behind record 5
  RecordSet(db, 1, 9, 9, 1, "pre");
  ASSERT_EQ(db.RecordInsert(5), 49);  // directly before it
  const std::vector<Bytes> b = {Record(0, 1, 0, 0, std::string(143, 'h')),
                                Record(1, 9, 9, 1, "pre"),
                                Record(1, 2, 5, 1, "five"),
                                Record(1, 9, 8, 1, "ins"),
                                Record(1, 3, 6, 1, "six"),
                                Record(1, 4, 7, 1, "seven")};
  EXPECT_EQ(Now(db), Join({b[0], b[1], b[2], b[3], b[4], b[5]}));
  // The change records of the two insertions: header and found record given, position, lengths.
  ASSERT_EQ(db.calls.size(), 4u);
  EXPECT_EQ(db.calls[1].operation, eChangeInsert);
  EXPECT_TRUE(db.calls[1].hasHeader && db.calls[1].hasFound);
  EXPECT_EQ(db.calls[1].position, 189 + 50);
  EXPECT_EQ(db.calls[1].lengthChange, 49);
  EXPECT_EQ(db.calls[3].position, 189);
}

TEST_P(RecordTest, UpdateSameLengthRewritesInPlace) {
  CNotifyDb db(kName);
  Open(db);
  RecordSet(db, 1, 3, 6, 1, "SIX");
  ASSERT_EQ(db.RecordUpdate(6), 49);
  ASSERT_EQ(db.calls.size(), 2u);
  EXPECT_EQ(db.calls[1].lengthChange, 0);
  EXPECT_EQ(db.calls[1].length, 49);
  EXPECT_EQ(Now(db), Join({Record(0, 1, 0, 0, std::string(143, 'h')), Record(1, 2, 5, 1, "five"),
                           Record(1, 3, 6, 1, "SIX"), Record(1, 4, 7, 1, "seven")}));
  // Larger and smaller: the bytes behind move.
  RecordSet(db, 1, 3, 6, 1, "sixty-six");
  ASSERT_EQ(db.RecordUpdate(6), 55);
  EXPECT_EQ(db.calls[3].lengthChange, 6);
  RecordSet(db, 1, 3, 6, 1, "");
  ASSERT_EQ(db.RecordUpdate(6), 46);
  EXPECT_EQ(db.calls[5].lengthChange, -9);
  structHeader h;
  h.chain = 1;
  h.own = 3;
  h.id = 6;
  h.kind = 1;
  EXPECT_EQ(Now(db), Join({Record(0, 1, 0, 0, std::string(143, 'h')), Record(1, 2, 5, 1, "five"),
                           Record(h, Bytes()), Record(1, 4, 7, 1, "seven")}));
  ASSERT_EQ(db.RecordReadFound(6, eSelectRecordId), 46);
  EXPECT_EQ(db.used, 0);
}

TEST_P(RecordTest, AppendAndRemoveWithTheirChangeRecords) {
  CNotifyDb db(kName);
  Open(db);
  RecordSet(db, 1, 9, 9, 2, "nine");
  ASSERT_EQ(db.RecordAppend(), 50);
  ASSERT_EQ(db.RecordRemove(6), 49);
  ASSERT_EQ(db.calls.size(), 4u);
  EXPECT_EQ(db.calls[1].position, 189 + 50 + 49 + 51);
  EXPECT_EQ(db.calls[1].lengthChange, 50);
  EXPECT_FALSE(db.calls[3].hasHeader);
  EXPECT_EQ(db.calls[3].position, 189 + 50);
  EXPECT_EQ(db.calls[3].lengthChange, -49);
  EXPECT_EQ(db.calls[3].length, 49);
  EXPECT_EQ(db.RecordRemove(6), 0);  // not there any more
}

// Reads in between (a find and a chain walk, as a paint or an expand makes them) move the held record
// and the file position; the keeper puts back the record as it was held, changed and not yet written,
// so that the append after them writes what the job meant, and the position the next read starts from.
TEST_P(RecordTest, HeldRecordKeptAcrossReadsInBetween) {
  CPlainDb db(kName);
  Open(db);
  ASSERT_EQ(db.RecordReadFound(6, eSelectRecordId), 49);
  RecordSet(db, 1, 9, 9, 2, "pending");  // the held record, changed in memory only
  ASSERT_EQ(db.file->PositionSet(100), 100);
  {
    CRecordHeldKeep keep(db);
    EXPECT_EQ(keep.Kept(), 1);
    ASSERT_EQ(db.RecordReadFound(7, eSelectRecordId), 51);
    CRecord::structChainScan scan;
    ASSERT_EQ(db.ChainScanBegin(1, &scan, nullptr), 1);
    while (db.ChainScanNextRecord(&scan) == 1) {
    }
    EXPECT_NE(db.location.recordId, 9);
  }
  EXPECT_EQ(db.location.recordId, 9);
  EXPECT_EQ(db.location.chainId, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(db.data), static_cast<size_t>(db.used)),
            std::string("pending"));
  EXPECT_EQ(db.file->PositionGet(), 100);
  ASSERT_EQ(db.RecordAppend(), 53);
  EXPECT_EQ(Now(db), Join({Base(), Record(1, 9, 9, 2, "pending")}));
}

TEST_P(RecordTest, RefusalsAndFailedFollowUps) {
  const Bytes base = Base();
  struct {
    int32_t operation;
    int32_t refused;  // result when phase 0 refuses
  } rows[] = {{eChangeUpdate, 0}, {eChangeAppend, 0}, {eChangeRemove, 0}, {eChangeInsert, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.operation);
    CNotifyDb db(kName);
    Open(db);
    db.refuse = row.operation;
    RecordSet(db, 1, 3, 6, 1, "changed");
    const int32_t r = row.operation == eChangeUpdate   ? db.RecordUpdate(6)
                      : row.operation == eChangeAppend ? db.RecordAppend()
                      : row.operation == eChangeRemove ? db.RecordRemove(6)
                                                       : db.RecordInsert(6);
    EXPECT_EQ(r, row.refused);
    EXPECT_EQ(Now(db), base);
    EXPECT_EQ(db.finds, 0);
    // A follow-up that fails (phase 1) is reported to the writer.
    db.refuse = -1;
    db.failAfter = row.operation;
    RecordSet(db, 1, 3, 6, 1, "changed");
    const int32_t f = row.operation == eChangeUpdate   ? db.RecordUpdate(6)
                      : row.operation == eChangeAppend ? db.RecordAppend()
                      : row.operation == eChangeRemove ? db.RecordRemove(6)
                                                       : db.RecordInsert(6);
    EXPECT_EQ(f, row.operation == eChangeAppend ? -1 : 0);
    db.databaseFile.ChangeCountSet(0);
    EXPECT_GT(db.DatabaseClose(), 0);
    FileWrite(kName, base);
  }
}

TEST_P(RecordTest, ReadFoundChecksBeforeItAsks) {
  CNotifyDb db(kName);
  Open(db);
  EXPECT_EQ(db.RecordReadFound(-1, eSelectRecordId), 0);
  EXPECT_EQ(db.RecordReadFound(0, 5), 0);
  EXPECT_TRUE(db.calls.empty());
  EXPECT_EQ(db.finds, 0);
  EXPECT_EQ(db.RecordReadFound(7, eSelectRecordId), 51);
  EXPECT_EQ(DataText(db), "seven");
  EXPECT_EQ(db.location.ownChainId, 4);
  ASSERT_EQ(db.calls.size(), 1u);
  EXPECT_EQ(db.calls[0].operation, eChangeRead);
  db.refuse = eChangeRead;
  EXPECT_EQ(db.RecordReadFound(5, eSelectRecordId), 0);
}

TEST_P(RecordTest, ListedPositions) {
  CPlainDb db(kName);
  Open(db);
  const uint32_t positions[] = {189 + 50, 0};
  db.positions.BytesWrite(0, 8, reinterpret_cast<const uint8_t*>(positions), 0);
  EXPECT_EQ(db.RecordReadListed(0, 0), 49);
  EXPECT_EQ(DataText(db), "six");
  EXPECT_EQ(db.RecordReadListed(0, 1), 189);
  EXPECT_EQ(db.RecordReadListed(0, 2), 0);
  EXPECT_EQ(db.RecordReadListed(1, 0), 0);
  EXPECT_EQ(db.RecordReadListed(0, -1), 0);
}

TEST_P(RecordTest, AppendRaisesOnlyKnownCounters) {
  CPlainDb db(kName);
  Open(db);
  RecordSet(db, 1, 40, 30, 1, "x");
  ASSERT_GT(db.RecordAppend(), 0);
  // Not counted yet: they stay unknown, and the next user counts the whole file.
  EXPECT_EQ(db.nextFreeChainId, -1);
  EXPECT_EQ(db.nextFreeRecordId, -1);
  EXPECT_EQ(db.FreeIdsRecount(), 5);
  EXPECT_EQ(db.nextFreeChainId, 41);
  EXPECT_EQ(db.nextFreeRecordId, 31);
  RecordSet(db, 50, 2, 60, 1, "y");
  ASSERT_GT(db.RecordAppend(), 0);
  EXPECT_EQ(db.nextFreeChainId, 51);
  EXPECT_EQ(db.nextFreeRecordId, 61);
  EXPECT_EQ(db.recordCount, 5);  // left as the last recount set it
}

TEST_P(RecordTest, InsertRaisesKnownCountersLikeAppend) {
  CPlainDb db(kName);
  Open(db);
  RecordSet(db, 1, 40, 30, 1, "x");
  ASSERT_GT(db.RecordAppend(), 0);
  ASSERT_GE(db.FreeIdsRecount(), 1);
  // Inserted before record 30: the ids it takes must not be handed out again.
  RecordSet(db, 1, 70, 80, 1, "y");
  ASSERT_GT(db.RecordInsert(30), 0);
  EXPECT_EQ(db.nextFreeChainId, 71);
  EXPECT_EQ(db.nextFreeRecordId, 81);
}

INSTANTIATE_TEST_SUITE_P(BothStorageModes, RecordTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Memory") : std::string("Stream");
                         });

// --- Records in buffers ---

CBuffer* BufferOf(CBuffer& b, const Bytes& bytes) {
  b.BytesWrite(0, static_cast<int32_t>(bytes.size()), bytes.data(), 0);
  return &b;
}

TEST(RecordBuffer, LengthCheckCodes) {
  const Bytes one = Record(1, 2, 3, 4, "data");  // 50 bytes
  CBuffer empty;
  uint8_t* header = nullptr;
  EXPECT_EQ(CRecord::RecordLengthCheck(&empty, 0, &header), 0);
  CBuffer b;
  BufferOf(b, Join({one, Bytes(10, 0)}));
  EXPECT_EQ(CRecord::RecordLengthCheck(&b, -1, &header), -1);
  EXPECT_EQ(CRecord::RecordLengthCheck(&b, 60 - 42, &header), -2);
  EXPECT_EQ(CRecord::RecordLengthCheck(&b, 0, &header), 50);
  EXPECT_EQ(header, b.data + 4);
  Bytes shortLength = one;
  shortLength[0] = 41;
  CBuffer c;
  EXPECT_EQ(CRecord::RecordLengthCheck(BufferOf(c, Join({shortLength, Bytes(10, 0)})), 0, &header), -3);
  Bytes badMagic = one;
  badMagic[31] ^= 1;
  CBuffer d;
  EXPECT_EQ(CRecord::RecordLengthCheck(BufferOf(d, Join({badMagic, Bytes(10, 0)})), 0, &header), -5);
  // A record reaching past the used bytes.
  CBuffer e;
  EXPECT_EQ(CRecord::RecordLengthCheck(BufferOf(e, Bytes(one.begin(), one.end() - 1)), 0, &header), -6);
  EXPECT_EQ(CRecord::RecordMagicCheck(one.data(), 50), 1);
  EXPECT_EQ(CRecord::RecordMagicCheck(one.data(), 41), 0);
  EXPECT_EQ(CRecord::RecordMagicCheck(badMagic.data(), 50), 0);
  Bytes copy = one;
  EXPECT_EQ(CRecord::RecordHeaderGet(copy.data(), 50), copy.data() + 4);
  EXPECT_EQ(CRecord::RecordHeaderGet(badMagic.data(), 50), nullptr);
}

TEST(RecordBuffer, ParseCopiesHeaderAndData) {
  CBuffer b;
  BufferOf(b, Join({Record(1, 2, 3, 4, "ab"), Record(5, 6, 7, 8, "")}));
  CRecord r;
  EXPECT_EQ(CRecord::RecordParse(&b, 0, &r), 48);
  EXPECT_EQ(DataText(r), "ab");
  EXPECT_EQ(r.location.recordId, 3);
  EXPECT_EQ(r.location.MagicIs(), 1);
  EXPECT_EQ(CRecord::RecordParse(&b, 48, &r), 46);
  EXPECT_EQ(r.used, 0);
  EXPECT_EQ(r.location.dataKind, 8);
  EXPECT_EQ(CRecord::RecordParse(&b, 94, &r), -1);
  EXPECT_EQ(CRecord::RecordParse(&b, 60, &r), -2);
  EXPECT_EQ(CRecord::RecordParse(&b, 2, &r), -3);
}

TEST(RecordBuffer, HeaderCopiesAndData) {
  const Bytes one = Record(11, 12, 13, 14, "");
  CRecordLocation h;
  EXPECT_EQ(CRecordLocation::CopyBounded(&h, one.data() + 4, one.data() + 4 + 8), 8);
  EXPECT_EQ(h.chainId, 11);
  EXPECT_EQ(h.ownChainId, 12);
  EXPECT_EQ(h.recordId, 0);  // zero-filled behind the end
  EXPECT_EQ(CRecordLocation::CopyBounded(&h, nullptr, nullptr), 0);
  EXPECT_EQ(h.chainId, 0);
  EXPECT_EQ(CRecordLocation::CopyBounded(&h, one.data() + 4, nullptr), 38);
  EXPECT_EQ(h.dataKind, 14);
  uint8_t encoded[38];
  h.Encode(encoded);
  EXPECT_EQ(Bytes(encoded, encoded + 38), Bytes(one.begin() + 4, one.begin() + 42));

  CRecord a;
  CRecord b;
  RecordSet(a, 1, 2, 3, 4, "payload");
  EXPECT_EQ(b.RecordAssign(&a), 7 + 38);
  EXPECT_EQ(DataText(b), "payload");
  EXPECT_EQ(b.location.recordId, 3);
  EXPECT_EQ(b.RecordAssign(nullptr), -1);
  CRecord empty;
  EXPECT_EQ(CData::DataCopy(&empty, &b, nullptr), 0);
  EXPECT_EQ(b.used, 0);
  CStr text("name\x01\x01value", -1);
  EXPECT_EQ(b.DataTextSet(text), 12);
  EXPECT_EQ(DataText(b), std::string("name\x01\x01value\0", 12));
  CRecord fresh;
  EXPECT_EQ(fresh.TextSet("abcdef", 4), 4);  // cut to the size asked for
  EXPECT_EQ(DataText(fresh), "abcd");
  EXPECT_EQ(b.TextSet(nullptr, 8), 0);
  EXPECT_EQ(b.used, 0);
}

TEST(RecordFile, WrittenRecordReadsBackAndOneChangedMagicByteFails) {
  kdtest::CWorkDirTemp workDir;
  const std::string name = "kd_db_record_raw.db";
  CFile f;
  ASSERT_EQ(f.FileOpen(name.c_str(), eFileModeReadWrite), 1);
  CRecord r;
  RecordSet(r, 3, 4, 5, 6, "");
  r.location.appBits = 0x1234;
  EXPECT_EQ(r.RecordWriteRaw(&f, 0), 46);
  RecordSet(r, 7, 8, 9, 10, "xyz");
  EXPECT_EQ(r.RecordWriteRaw(&f, -1), 49);
  CRecord back;
  EXPECT_EQ(back.RecordRead(&f, 0), 46);
  EXPECT_EQ(back.used, 0);
  EXPECT_EQ(back.location.appBits, 0x1234);
  EXPECT_EQ(back.RecordRead(&f, -1), 49);
  EXPECT_EQ(DataText(back), "xyz");
  EXPECT_GT(f.FileClose(), 0);
  structHeader h;
  h.chain = 3;
  h.own = 4;
  h.id = 5;
  h.kind = 6;
  h.app = 0x1234;
  Bytes expected = Join({Record(h, Bytes()), Record(7, 8, 9, 10, "xyz")});
  EXPECT_EQ(FileRead(name), expected);
  expected[4 + 22 + 5] ^= 1;
  FileWrite(name, expected);
  ASSERT_EQ(f.FileOpen(name.c_str(), eFileModeRead), 1);
  EXPECT_EQ(back.RecordRead(&f, 0), -3);
  EXPECT_EQ(back.RecordRead(&f, 46), 49);
  EXPECT_EQ(back.RecordRead(&f, 95), -1);
  EXPECT_GT(f.FileClose(), 0);
}

// A record taken from the image after the caller's check is what a read of it gives: data, header and
// the file position behind it; a length that leaves the image is refused.
TEST(RecordFile, TakeCheckedGivesWhatAReadGives) {
  kdtest::CWorkDirTemp workDir;
  const std::string name = "kd_db_record_take.db";
  FileWrite(name, Join({Record(1, 2, 3, 1, "abc"), Record(1, 4, 5, 2, ""), Record(2, 6, 7, 3, "xyz!")}));
  CFile f;
  ASSERT_GT(f.FileOpen(name.c_str(), eFileModeRead | eFileModeMemory), 0);
  const CBuffer* image = f.MemoryImageGet();
  CRecord read;
  CRecord taken;
  taken.TextSet("a longer text held before", 40);
  for (int32_t position = 0; position < image->used;) {
    SCOPED_TRACE(position);
    const int32_t total = read.RecordRead(&f, position);
    ASSERT_GT(total, 0);
    const int32_t after = f.PositionGet();
    EXPECT_EQ(f.PositionSet(0), 0);
    EXPECT_EQ(taken.RecordTakeChecked(&f, image, position, total), total);
    EXPECT_EQ(f.PositionGet(), after);
    EXPECT_EQ(DataText(taken), DataText(read));
    EXPECT_EQ(taken.used, read.used);
    EXPECT_EQ(taken.location.recordId, read.location.recordId);
    EXPECT_EQ(taken.location.dataKind, read.location.dataKind);
    EXPECT_EQ(taken.location.MagicIs(), 1);
    position += total;
  }
  EXPECT_EQ(taken.RecordTakeChecked(&f, image, 0, image->used + 1), -1);
  EXPECT_EQ(taken.RecordTakeChecked(&f, image, 49, image->used - 48), -1);
  EXPECT_EQ(taken.RecordTakeChecked(&f, image, -1, 49), -1);
  EXPECT_EQ(taken.RecordTakeChecked(&f, image, 0, 45), -1);
  EXPECT_EQ(taken.RecordTakeChecked(&f, nullptr, 0, 49), -1);
  EXPECT_GT(f.FileClose(), 0);
  FileGone(name);
}

// A record whose length fields agree but which does not fit in the file is refused before anything
// is allocated: a damaged length never asks for memory (about 2 GiB here). A sound record allocates
// its data, which shows that the count sees the allocation.
TEST(RecordFile, ARecordThatDoesNotFitAllocatesNothing) {
  kdtest::CWorkDirTemp workDir;
  const std::string name = "kd_db_record_fit.db";
  const Bytes sound = Record(1, 2, 3, 1, std::string(20, 'd'));
  // The first record's two length fields set to total and total - 42.
  auto claiming = [&sound](uint32_t total) {
    Bytes b = sound;
    for (int i = 0; i < 4; ++i) {
      b[i] = static_cast<uint8_t>(total >> (8 * i));
      b[42 + i] = static_cast<uint8_t>((total - 42) >> (8 * i));
    }
    return Join({b, sound});
  };
  const struct {
    const char* what;
    Bytes file;
    int32_t result;
    bool allocates;
  } cases[] = {
      {"sound", sound, 66, true},
      {"about 2 GiB", claiming(0x7FFFFFF0u), -4, false},
      {"past 4 GiB when added to the position", claiming(0xFFFFFFF0u), -4, false},
      {"one byte more than the file", claiming(2 * 66 + 1), -4, false},
      {"exactly the file", claiming(2 * 66), 2 * 66, true},
  };
  for (int32_t mode : {int32_t{eFileModeRead}, eFileModeRead | eFileModeMemory}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mode & eFileModeMemory ? ", in memory" : ", stream"));
      FileGone(name);
      FileWrite(name, c.file);
      CFile f;
      ASSERT_GT(f.FileOpen(name.c_str(), mode), 0);
      CRecord r;
      int32_t result = 0;
      int32_t allocations = 0;
      {
        CFileOSFault fault;  // counts the allocations from here on
        result = r.RecordRead(&f, 0);
        allocations = fault.Count(CFileOSFault::eFaultAlloc);
      }
      EXPECT_EQ(result, c.result);
      if (c.allocates) {
        EXPECT_GT(allocations, 0);
      } else {
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(r.used, 0);
        EXPECT_EQ(r.data, nullptr);
      }
      EXPECT_GT(f.FileClose(), 0);
    }
  }
  FileGone(name);
}

}  // namespace
