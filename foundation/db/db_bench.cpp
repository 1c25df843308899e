// Benchmark of the indexed record database side by side with SQLite 3 doing the same work (an integer
// primary key, a row per record), at 10^3 to 10^6 records of 256 data bytes, in one run. Both sides
// run interleaved, three repetitions (two in the Windows build, five with KD_BENCH_FULL), each
// repetition's ratio taken from the two runs beside each other;
// it prints the median ratio (and the smallest) of engine time / SQLite time of each operation, the open
// and scan against loading the file with a plain read loop, the first find after an open against a
// warm find, a save against writing the same bytes to a new file, an update that grows or shrinks a
// record against moving the bytes behind it once, finds and same-size updates against copying a random
// record's data out of and into the file's bytes in memory (what memory alone gives), the peak memory of an
// open of 10^6 records against the file size (also less the peak of the program that opens nothing), and the
// times themselves. The saves: one update after an open and the close that writes it durably against SQLite's
// update in a transaction of its own, and a batch of 2000 updates and one such close against one SQLite
// transaction of them; the open and first find of a record, and
// the open and scan against the plain read, each alone in a fresh process. With KD_BENCH_SHORT set
// (tests/benchshort.h) every figure is taken once at 100 to 400 records and no goal is judged. Every
// goal is printed beside its figure, with "not met" where the figure misses it. The same code runs
// natively and in the Windows build (under Wine). Built only with KD_BENCH=ON; SQLite is linked into
// this program alone.
#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/base/buffer.h"
#include "foundation/base/fileos.h"
#include "foundation/db/dbindex.h"
#include "tests/benchshort.h"

namespace {

constexpr int32_t kDataSize = 256;
constexpr int32_t kGrowth = 16;  // bytes a growing update adds (a shrinking one takes them off again)
constexpr int32_t kChains = 64;  // records are spread over chains 2 .. 65
constexpr int32_t kFirstId = 2;  // record i has id i + 2 (ids 0 and 1 are the property records)
const char* const kEngineName = "kd_db_bench.db";
const char* const kSqliteName = "kd_db_bench.sqlite";
const char* const kCopyName = "kd_db_bench.copy";
const char* const kPeakName = "kd_db_bench.peak";
const char* const kPeakArgument = "--peak";
// The same process with nothing opened: its peak memory is the program's own (code, libraries).
const char* const kPeakBaseArgument = "--peakbase";
const char* const kLoopArgument = "--loop";
const char* const kFreshArgument = "--fresh";
const char* const kFreshName = "kd_db_bench.fresh";
// With N: creates the engine's file of N records and leaves it (for the fresh runs by hand).
const char* const kCreateArgument = "--create";
// With N, COUNT and OPENS: times COUNT updates that grow or shrink a record of N, beside same-size ones.
const char* const kGrowArgument = "--grow";
const char* const kSaveArgument = "--save";
// With N and COUNT: times COUNT insertions and removals of a few bytes in the image of N records held in
// blocks alone (no records, no index), and reads of a record's bytes beside them.
const char* const kBlocksArgument = "--blocks";
constexpr int32_t kSizeCount = 4;
// The sizes and repetitions of a full run, and of the short mode (tests/benchshort.h).
const int32_t kSizesFull[kSizeCount] = {1000, 10000, 100000, 1000000};
const int32_t kSizesShort[kSizeCount] = {100, 200, 300, 400};
int32_t g_Sizes[kSizeCount] = {1000, 10000, 100000, 1000000};
int32_t g_Repeats = 5;
// The repetitions of the default run, and the share of a full run's batch of random finds and updates
// it times (BatchOf): two repetitions and a tenth in the Windows build, where under Wine SQLite's create
// and scan of 10^6 records take 7 and 6 s a repetition.
#ifdef _WIN32
constexpr int32_t kQuickRepeats = 2;
constexpr int32_t kQuickBatchShare = 10;
#else
constexpr int32_t kQuickRepeats = 3;
constexpr int32_t kQuickBatchShare = 1;
#endif
// The updates of a batch that one durable save keeps (20 in the short mode).
int32_t g_BatchUpdates = 2000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A fixed sequence of pseudo-random numbers, the same for both sides.
class CRandom {
 public:
  explicit CRandom(uint32_t seed) : m_state(seed) {}
  uint32_t Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t m_state;
};

void Fail(const char* what) {
  printf("failed: %s\n", what);
  exit(1);
}

// The data bytes of record i (its length varies for the growing updates).
void DataFill(uint8_t* data, int32_t length, int32_t i) {
  for (int32_t k = 0; k < length; ++k) data[k] = static_cast<uint8_t>('a' + (i + k) % 26);
}

// --- The record engine ---

class CBenchDb : public CDatabaseCopy {
 public:
  // The table of record ids kept beside the file, as a program that opens the same file again does.
  CBenchDb() : CDatabaseCopy(kEngineName, -1) { IndexCacheAllow(1); }
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }

  // Sets the held record to record i with length data bytes.
  void Held(int32_t i, int32_t length) {
    location.Clear();
    location.chainId = 2 + i % kChains;
    location.ownChainId = 100 + i;
    location.recordId = kFirstId + i;
    location.dataKind = 1;
    if (capacity < length) BufferReset(length + kGrowth, 0);
    DataFill(data, length, i);
    used = length;
  }
};

void EngineCreate(int32_t n) {
  remove(kEngineName);
  CBenchDb db;
  if (db.DatabaseCreate() != 1) Fail("engine create");
  for (int32_t i = 0; i < n; ++i) {
    db.Held(i, kDataSize);
    if (db.RecordAppend() < 1) Fail("engine append");
  }
  if (db.DatabaseClose() != 1) Fail("engine close");
}

int64_t EngineOpenScan() {
  CBenchDb db;
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  CRecord target;
  CRecord::structChainScan scan;
  if (db.ChainScanBegin(-1, &scan, &target) < 1) Fail("engine scan");
  int64_t sum = 0;
  while (db.ChainScanNextRecord(&scan) > 0)
    sum += target.used + (target.used > 0 ? target.data[target.used / 2] : 0);
  if (scan.matched < 0) Fail("engine scan");
  if (db.DatabaseClose() < 1) Fail("engine close");
  return sum;
}

// --- SQLite ---

void Sql(sqlite3* db, const char* text) {
  char* error = nullptr;
  if (sqlite3_exec(db, text, nullptr, nullptr, &error) != SQLITE_OK) {
    printf("sqlite: %s: %s\n", text, error ? error : "?");
    exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* text) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, text, -1, &s, nullptr) != SQLITE_OK) Fail(text);
  return s;
}

sqlite3* SqliteOpen() {
  sqlite3* db = nullptr;
  if (sqlite3_open(kSqliteName, &db) != SQLITE_OK) Fail("sqlite open");
  return db;
}

void SqliteCreate(int32_t n) {
  remove(kSqliteName);
  sqlite3* db = SqliteOpen();
  Sql(db, "BEGIN");
  Sql(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, chain INTEGER, own INTEGER, kind INTEGER, data BLOB)");
  sqlite3_stmt* insert = Prepare(db, "INSERT INTO t VALUES(?, ?, ?, ?, ?)");
  std::vector<uint8_t> data(kDataSize);
  for (int32_t i = 0; i < n; ++i) {
    DataFill(data.data(), kDataSize, i);
    sqlite3_bind_int(insert, 1, kFirstId + i);
    sqlite3_bind_int(insert, 2, 2 + i % kChains);
    sqlite3_bind_int(insert, 3, 100 + i);
    sqlite3_bind_int(insert, 4, 1);
    sqlite3_bind_blob(insert, 5, data.data(), kDataSize, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("sqlite insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Sql(db, "COMMIT");
  sqlite3_close(db);
}

int64_t SqliteOpenScan() {
  sqlite3* db = SqliteOpen();
  sqlite3_stmt* all = Prepare(db, "SELECT id, chain, own, kind, data FROM t");
  int64_t sum = 0;
  while (sqlite3_step(all) == SQLITE_ROW) {
    const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(all, 4));
    sum += sqlite3_column_bytes(all, 4) + (data ? data[kDataSize / 2] : 0) + sqlite3_column_int(all, 1);
  }
  sqlite3_finalize(all);
  sqlite3_close(db);
  return sum;
}

// --- The physical references ---

// The whole file read with a plain read loop into fresh memory (freed by the caller); its length in
// *got.
uint8_t* FileRead(const char* name, size_t* got) {
  FILE* f = fopen(name, "rb");
  if (!f) Fail("reference open");
  fseek(f, 0, SEEK_END);
  const long length = ftell(f);
  fseek(f, 0, SEEK_SET);
  uint8_t* bytes = static_cast<uint8_t*>(malloc(static_cast<size_t>(length)));
  if (!bytes) Fail("reference memory");
  *got = 0;
  while (*got < static_cast<size_t>(length)) {
    const size_t n = fread(bytes + *got, 1, static_cast<size_t>(length) - *got, f);
    if (n == 0) break;
    *got += n;
  }
  fclose(f);
  return bytes;
}

// Loads the file with a plain read loop and walks its records, copying each one's data out.
int64_t FileReadScan() {
  size_t got = 0;
  uint8_t* bytes = FileRead(kEngineName, &got);
  uint8_t copy[4096];
  int64_t sum = 0;
  for (size_t p = 0; p + kRecordOverhead <= got;) {
    const uint32_t total = BytesU32Get(bytes + p);
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > got - p) break;
    const size_t n = std::min<size_t>(total - kRecordOverhead, sizeof copy);
    memcpy(copy, bytes + p + kRecordOverhead, n);
    sum += static_cast<int64_t>(n) + (n > 0 ? copy[n / 2] : 0);
    p += total;
  }
  free(bytes);
  return sum;
}

// Writes n bytes to a new file and hands them to the disk, as a save's copy is written.
void FileWriteNew(const uint8_t* bytes, size_t n) {
  CFileOS& os = FileOSNative();
  FILE* f = os.StreamOpen(kCopyName, "wb", 1, nullptr);
  if (!f || os.StreamWrite(bytes, n, f) != n || os.StreamFlush(f) != 0 || os.StreamCommit(f) != 0 ||
      os.StreamClose(f) != 0) {
    Fail("reference write");
  }
  remove(kCopyName);
}

// What this process used so far: its peak memory in bytes, or (faults) the page faults it took; 0
// when it cannot be read.
double Usage(bool faults) {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(faults ? counters.PageFaultCount : counters.PeakWorkingSetSize);
#else
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return faults ? static_cast<double>(usage.ru_minflt + usage.ru_majflt)
                : static_cast<double>(usage.ru_maxrss) * 1024.0;
#endif
}

// The program run with kPeakArgument: opens the engine's file, finds every tenth record and closes it,
// then writes its peak memory and the file length into kPeakName.
int PeakProbe() {
  CBenchDb db;
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  const int32_t length = db.databaseFile.FileLength();
  const int32_t n = (length / (kRecordOverhead + kDataSize)) - 2;
  for (int32_t i = 0; i < n; i += 10) {
    if (db.RecordReadFound(kFirstId + i, eSelectRecordId) < 1) Fail("engine find");
  }
  if (db.DatabaseClose() < 1) Fail("engine close");
  FILE* f = fopen(kPeakName, "w");
  if (!f) return 1;
  fprintf(f, "%.0f %d\n", Usage(false), length);
  fclose(f);
  return 0;
}

// The program run with kPeakBaseArgument: writes its peak memory with nothing opened into kPeakName.
int PeakBaseProbe() {
  FILE* f = fopen(kPeakName, "w");
  if (!f) return 1;
  fprintf(f, "%.0f 0\n", Usage(false));
  fclose(f);
  return 0;
}

// --- Measuring ---

// The operations timed on both sides.
enum enumOp {
  eCreate,
  eOpenScan,
  eFirstFind,
  eFind,
  eUpdateSame,
  eUpdateGrow,
  eSave,
  eBatch,
  eFreshFind,
  eOpCount
};
const char* const kOpNames[eOpCount] = {"create + append all + close",   "open + scan all",
                                        "first find after an open",      "find by id, with data",
                                        "update, same size, not synced", "update, grows or shrinks",
                                        "save: one update, durable",     "batch: updates, one save",
                                        "open + first find, fresh"};
// The goal of engine / SQLite of each operation (0: none).
const double kOpGoals[eOpCount] = {1.0, 0, 1.0, 1.0, 1.0, 1.0, 3.0, 1.0, 2.0};

// The times of the repetitions of one figure (seconds per operation).
struct structTimes {
  std::vector<double> t;
  double Median() const {
    if (t.empty()) return 0;
    std::vector<double> v = t;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double Min() const { return t.empty() ? 0 : *std::min_element(t.begin(), t.end()); }
};

// The ratio of two figures repetition by repetition (the runs beside each other).
structTimes Ratio(const structTimes& a, const structTimes& b) {
  structTimes r;
  for (size_t i = 0; i < a.t.size() && i < b.t.size(); ++i) r.t.push_back(b.t[i] > 0 ? a.t[i] / b.t[i] : 0);
  return r;
}

struct structFigures {
  structTimes engine[eOpCount][kSizeCount];
  structTimes sqlite[eOpCount][kSizeCount];
  structTimes fileRead[kSizeCount];     // plain read loop of the whole file
  structTimes writeNew[kSizeCount];     // the file's bytes written to a new file and handed to the disk
  structTimes move[kSizeCount];         // moving the bytes behind a record once
  structTimes floorFind[kSizeCount];    // a random record's data copied out of the file's bytes in memory
  structTimes floorWrite[kSizeCount];   // and copied into them
  structTimes freshEngine[kSizeCount];  // open and scan, alone in a fresh process
  structTimes freshRead[kSizeCount];    // the plain read loop, alone in a fresh process
  double peak = 0;                      // of an open of the largest file, bytes
  double peakFile = 0;                  // its length
  double peakBase = 0;                  // the peak of the same program that opens nothing
};

// The time of f, which covers count operations, per operation.
template <class F>
double Timed(F f, int64_t count) {
  const Clock::time_point start = Clock::now();
  f();
  return Seconds(start) / static_cast<double>(count);
}

// The seconds of one of count updates of random records of n that grow and shrink them in turn by
// kGrowth bytes (so the file keeps its size).
double GrowsTimed(CBenchDb& db, CRandom& random, int32_t n, int32_t count) {
  return Timed(
      [&] {
        for (int32_t k = 0; k < count; ++k) {
          const int32_t i = random.Below(n);
          db.Held(i, kDataSize + (k % 2 == 0 ? kGrowth : -kGrowth));
          if (db.RecordUpdate(kFirstId + i) < 1) Fail("engine update that grows");
        }
      },
      count);
}

// count updates of random records of n at their own size; with markAt 0 or more the update k writes k
// into that byte of the record's data (so that the update changes the file).
void UpdatesRandom(CBenchDb& db, CRandom& random, int32_t n, int32_t count, int32_t markAt) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = random.Below(n);
    db.Held(i, kDataSize);
    if (markAt >= 0) db.data[markAt] = static_cast<uint8_t>(k);
    if (db.RecordUpdate(kFirstId + i) < 1) Fail("engine update");
  }
}

// What a user pays to keep one change: one random record updated with the mark in its second byte, and
// the close that writes the file durably.
void UpdateOneAndSave(CBenchDb& db, CRandom& random, int32_t n, uint8_t mark) {
  const int32_t i = random.Below(n);
  db.Held(i, kDataSize);
  db.data[1] = mark;
  if (db.RecordUpdate(kFirstId + i) < 1 || db.DatabaseClose() != 1) Fail("engine save");
}

// The finds and updates of random records timed at once. The default run of the Windows build takes a
// tenth (kQuickBatchShare): under Wine each of SQLite's costs 25 to 500 us from 10^4 records on, and the
// full number made that benchmark take four minutes of the default run.
int32_t BatchOf(int32_t n) {
  const int32_t share = BenchFullIs() ? 1 : kQuickBatchShare;
  return (n >= 1000000 ? 20000 : 50000) / share;
}

// What memory alone gives for the finds and updates of random records at this size: the file's bytes
// read into memory (every page touched), a table of each record's position by id, and batch random
// records' data copied out of them, then into them. The floor under the engine's finds and updates:
// at 10^6 records every one misses the processor's caches for the table and for the record, which at
// 10^3 all lie in them.
void FloorTimed(int32_t s, structFigures& fig, CRandom& random, uint8_t* bytes, size_t got) {
  const int32_t n = g_Sizes[s];
  // Each record's data: its position and length (the updates before left three lengths).
  std::vector<std::pair<uint32_t, uint32_t>> at;
  at.reserve(static_cast<size_t>(n) + kFirstId);
  for (size_t p = 0; p + kRecordOverhead <= got;) {
    const uint32_t total = BytesU32Get(bytes + p);
    if (total < static_cast<uint32_t>(kRecordOverhead) || total > got - p) break;
    at.emplace_back(static_cast<uint32_t>(p) + kRecordOverhead,
                    std::min<uint32_t>(total - kRecordOverhead, kDataSize + kGrowth));
    p += total;
  }
  if (at.size() < static_cast<size_t>(n) + kFirstId) Fail("the floor's records");
  const int32_t batch = BatchOf(n);
  uint8_t copy[kDataSize + kGrowth] = {};
  int64_t sum = 0;
  fig.floorFind[s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k) {
          const auto& r = at[static_cast<size_t>(kFirstId + random.Below(n))];
          memcpy(copy, bytes + r.first, r.second);
          sum += copy[k % (kDataSize - kGrowth)];
        }
      },
      batch));
  fig.floorWrite[s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k) {
          const auto& r = at[static_cast<size_t>(kFirstId + random.Below(n))];
          copy[0] = static_cast<uint8_t>(k);
          memcpy(bytes + r.first, copy, r.second);
        }
      },
      batch));
  if (sum == -1) Fail("the floor's sum");  // keeps the reads
}

// The engine's part of one repetition: create, open and scan (and the plain read of the file beside
// it), then in one open the first find, warm finds, updates and a durable commit; then the file's bytes
// written anew and moved in memory.
void EngineRepeat(int32_t s, structFigures& fig, int64_t* check) {
  const int32_t n = g_Sizes[s];
  fig.engine[eCreate][s].t.push_back(Timed([&] { EngineCreate(n); }, 1));
  fig.engine[eOpenScan][s].t.push_back(Timed([&] { *check = EngineOpenScan(); }, 1));
  int64_t read = 0;
  fig.fileRead[s].t.push_back(Timed([&] { read = FileReadScan(); }, 1));
  if (*check != read) Fail("the engine's scan differs from the file");
  const int32_t batch = BatchOf(n);
  CBenchDb db;
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  CRandom random(7 + static_cast<uint32_t>(fig.engine[eCreate][s].t.size()));
  fig.engine[eFirstFind][s].t.push_back(Timed(
      [&] {
        if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
      },
      1));
  fig.engine[eFind][s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k) {
          if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
        }
      },
      batch));
  fig.engine[eUpdateSame][s].t.push_back(Timed([&] { UpdatesRandom(db, random, n, batch, 0); }, batch));
  // Records grow and shrink in turn, so the file keeps its size.
  const int32_t moves = n >= 100000 ? 40 : 400;
  fig.engine[eUpdateGrow][s].t.push_back(GrowsTimed(db, random, n, moves));
  if (db.DatabaseClose() != 1) Fail("engine close");
  // What a user pays to keep a change: after an open, one update and the close that writes the file
  // durably; then a batch of updates and one such close.
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  const uint8_t mark = static_cast<uint8_t>(fig.engine[eSave][s].t.size());
  fig.engine[eSave][s].t.push_back(Timed([&] { UpdateOneAndSave(db, random, n, mark); }, 1));
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  fig.engine[eBatch][s].t.push_back(Timed(
      [&] {
        UpdatesRandom(db, random, n, g_BatchUpdates, 2);
        if (db.DatabaseClose() != 1) Fail("engine save");
      },
      1));
  size_t got = 0;
  uint8_t* bytes = FileRead(kEngineName, &got);
  fig.writeNew[s].t.push_back(Timed([&] { FileWriteNew(bytes, got); }, 1));
  FloorTimed(s, fig, random, bytes, got);
  // Moving the bytes behind a record once, back and forth, in the file's bytes in memory. The updates
  // above leave records of three sizes, so the file is not n records of one size any more: a move
  // starts no later than one record before the end, and never reaches past the bytes.
  const int32_t length = static_cast<int32_t>(got) - kGrowth;
  const int32_t record = kRecordOverhead + kDataSize;
  fig.move[s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < moves; ++k) {
          const int32_t at = std::min(random.Below(n) * record, length - record);
          const size_t tail = static_cast<size_t>(length - at - record);
          if (k % 2 == 0) {
            memmove(bytes + at + record + kGrowth, bytes + at + record, tail);
          } else {
            memmove(bytes + at + record, bytes + at + record + kGrowth, tail);
          }
        }
      },
      moves));
  free(bytes);
}

// SQLite's part of one repetition, the same work.
void SqliteRepeat(int32_t s, structFigures& fig, int64_t* check) {
  const int32_t n = g_Sizes[s];
  fig.sqlite[eCreate][s].t.push_back(Timed([&] { SqliteCreate(n); }, 1));
  fig.sqlite[eOpenScan][s].t.push_back(Timed([&] { *check = SqliteOpenScan(); }, 1));
  const int32_t batch = BatchOf(n);
  sqlite3* db = SqliteOpen();
  CRandom random(7 + static_cast<uint32_t>(fig.sqlite[eCreate][s].t.size()));
  sqlite3_stmt* find = nullptr;
  // The first find of a fresh connection reads the schema to prepare its statement.
  fig.sqlite[eFirstFind][s].t.push_back(Timed(
      [&] {
        find = Prepare(db, "SELECT chain, own, kind, data FROM t WHERE id = ?");
        sqlite3_bind_int(find, 1, kFirstId + random.Below(n));
        if (sqlite3_step(find) != SQLITE_ROW || !sqlite3_column_blob(find, 3)) Fail("sqlite find");
        sqlite3_reset(find);
      },
      1));
  // One read transaction for the batch: the file is locked and checked once, not at every find.
  Sql(db, "BEGIN");
  fig.sqlite[eFind][s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k) {
          sqlite3_bind_int(find, 1, kFirstId + random.Below(n));
          if (sqlite3_step(find) != SQLITE_ROW || !sqlite3_column_blob(find, 3)) Fail("sqlite find");
          sqlite3_reset(find);
        }
      },
      batch));
  sqlite3_finalize(find);
  Sql(db, "COMMIT");
  // Changes in memory until a commit, as the engine holds them until its close: one open transaction.
  Sql(db, "BEGIN");
  sqlite3_stmt* update = Prepare(db, "UPDATE t SET data = ? WHERE id = ?");
  std::vector<uint8_t> data(kDataSize + kGrowth);
  // The data of record i with one byte changed by mark, as the engine's updates change it: SQLite
  // writes nothing for a row that gets its own bytes again (no page changes, no journal, no sync).
  auto updateOne = [&](int32_t i, int32_t length, int32_t mark) {
    DataFill(data.data(), length, i);
    data[static_cast<size_t>(mark) % 3] = static_cast<uint8_t>(mark);
    sqlite3_bind_blob(update, 1, data.data(), length, SQLITE_STATIC);
    sqlite3_bind_int(update, 2, kFirstId + i);
    if (sqlite3_step(update) != SQLITE_DONE) Fail("sqlite update");
    sqlite3_reset(update);
  };
  fig.sqlite[eUpdateSame][s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k) updateOne(random.Below(n), kDataSize, k);
      },
      batch));
  fig.sqlite[eUpdateGrow][s].t.push_back(Timed(
      [&] {
        for (int32_t k = 0; k < batch; ++k)
          updateOne(random.Below(n), kDataSize + (k % 2 == 0 ? kGrowth : -kGrowth), k);
      },
      batch));
  Sql(db, "ROLLBACK");
  // One update in its own transaction: SQLite's commit hands it to the disk.
  const int32_t saves = static_cast<int32_t>(fig.sqlite[eSave][s].t.size());
  fig.sqlite[eSave][s].t.push_back(Timed([&] { updateOne(random.Below(n), kDataSize, 1 + saves); }, 1));
  // A batch of updates in one transaction.
  fig.sqlite[eBatch][s].t.push_back(Timed(
      [&] {
        Sql(db, "BEGIN");
        for (int32_t k = 0; k < g_BatchUpdates; ++k) updateOne(random.Below(n), kDataSize, k);
        Sql(db, "COMMIT");
      },
      1));
  sqlite3_finalize(update);
  sqlite3_close(db);
}

// The seconds of the engine's open and the find of record id with its data (the close after them is not
// timed); the data bytes found in *got.
double EngineOpenFind(int32_t id, int64_t* got) {
  CBenchDb db;
  const Clock::time_point start = Clock::now();
  if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
  if (db.RecordReadFound(id, eSelectRecordId) < 1) Fail("engine find");
  const double t = Seconds(start);
  *got = db.used;
  if (db.DatabaseClose() < 1) Fail("engine close");
  return t;
}

// The same for SQLite's open and the find of the row with id (its first statement reads the schema).
double SqliteOpenFind(int32_t id, int64_t* got) {
  const Clock::time_point start = Clock::now();
  sqlite3* db = SqliteOpen();
  sqlite3_stmt* find = Prepare(db, "SELECT chain, own, kind, data FROM t WHERE id = ?");
  sqlite3_bind_int(find, 1, id);
  if (sqlite3_step(find) != SQLITE_ROW || !sqlite3_column_blob(find, 3)) Fail("sqlite find");
  const double t = Seconds(start);
  *got = sqlite3_column_bytes(find, 3);
  sqlite3_finalize(find);
  sqlite3_close(db);
  return t;
}

// The program run with kFreshArgument and "engine" or "read": the engine's open and scan of its file,
// or the plain read loop of it, as the only work of a fresh process (all its memory fresh, as at a
// program's start); with "find" or "sqlitefind" and a record id the open and the first find of that
// record, the engine's or SQLite's (not the close behind them). Writes the seconds and the scan's sum
// (the bytes found) into kFreshName.
int FreshProbe(const char* what, int32_t id) {
  const bool engine = strcmp(what, "engine") == 0;
  const bool find = strcmp(what, "find") == 0;
  const bool sqliteFind = strcmp(what, "sqlitefind") == 0;
  int64_t sum = 0;
  double t = 0;
  if (find) {
    t = EngineOpenFind(id, &sum);
  } else if (sqliteFind) {
    t = SqliteOpenFind(id, &sum);
  } else {
    t = Timed([&] { sum = engine ? EngineOpenScan() : FileReadScan(); }, 1);
  }
  FILE* f = fopen(kFreshName, "w");
  if (!f) return 1;
  fprintf(f, "%.9f %lld\n", t, static_cast<long long>(sum));
  fclose(f);
  return 0;
}

// Runs this program again with kFreshArgument and what: the seconds, the sum in *sum.
double FreshRun(const char* self, const char* what, int64_t* sum, int32_t id = 0) {
  remove(kFreshName);
  const std::string command =
      std::string("\"") + self + "\" " + kFreshArgument + " " + what + " " + std::to_string(id);
  if (system(command.c_str()) != 0) Fail("fresh process");
  FILE* f = fopen(kFreshName, "r");
  if (!f) Fail("fresh process figures");
  double t = 0;
  long long got = 0;
  if (fscanf(f, "%lf %lld", &t, &got) != 2) Fail("fresh process figures");
  fclose(f);
  remove(kFreshName);
  *sum = got;
  return t;
}

// The engine's open and scan and the plain read, each in a fresh process of its own, taking turns at
// going first: the figure the interleaved runs in one process cannot give, where the engine's image
// comes as fresh pages after the create's close while the read loop gets memory the process touched
// before.
void FreshMeasure(int32_t s, structFigures& fig, const char* self) {
  for (int32_t r = 0; r < g_Repeats; ++r) {
    int64_t sums[2] = {0, 0};
    double t[2] = {0, 0};
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t side = (r + k) % 2;
      t[side] = FreshRun(self, side == 0 ? "engine" : "read", &sums[side]);
    }
    if (sums[0] != sums[1]) Fail("the engine's scan differs from the file");
    fig.freshEngine[s].t.push_back(t[0]);
    fig.freshRead[s].t.push_back(t[1]);
    // The open and the first find of one record, the engine's and SQLite's, taking turns.
    const int32_t id =
        kFirstId + static_cast<int32_t>((static_cast<int64_t>(r) * 7919 + g_Sizes[s] / 2) % g_Sizes[s]);
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t side = (r + k) % 2;
      t[side] = FreshRun(self, side == 0 ? "find" : "sqlitefind", &sums[side], id);
    }
    // (the updates before left the record of other lengths on each side: the sums are not compared)
    fig.engine[eFreshFind][s].t.push_back(t[0]);
    fig.sqlite[eFreshFind][s].t.push_back(t[1]);
  }
}

// Runs this program again with kPeakArgument on the engine's file; the figures from kPeakName.
void PeakMeasure(const char* self, structFigures& fig) {
  for (const char* argument : {kPeakBaseArgument, kPeakArgument}) {
    remove(kPeakName);
    const std::string command = std::string("\"") + self + "\" " + argument;
    if (system(command.c_str()) != 0) return;
    FILE* f = fopen(kPeakName, "r");
    if (!f) return;
    double peak = 0;
    double file = 0;
    if (fscanf(f, "%lf %lf", &peak, &file) != 2) peak = file = 0;
    fclose(f);
    remove(kPeakName);
    if (argument == kPeakBaseArgument) {
      fig.peakBase = peak;
    } else {
      fig.peak = peak;
      fig.peakFile = file;
    }
  }
}

void MeasureSize(int32_t s, structFigures& fig, const char* self) {
  const int32_t n = g_Sizes[s];
  printf("%d records ...\n", n);
  for (int32_t r = 0; r < g_Repeats; ++r) {
    int64_t check[2] = {0, 0};
    // The sides take turns at going first.
    if (r % 2 == 0) {
      EngineRepeat(s, fig, &check[0]);
      SqliteRepeat(s, fig, &check[1]);
    } else {
      SqliteRepeat(s, fig, &check[1]);
      EngineRepeat(s, fig, &check[0]);
    }
  }
  FreshMeasure(s, fig, self);
  if (s == kSizeCount - 1) PeakMeasure(self, fig);
  remove(kEngineName);
  remove((std::string(kEngineName) + "i").c_str());
  remove(kSqliteName);
}

const char* const kHeads =
    "                                         10^3          10^4          10^5          10^6     goal";

// A ratio line: the median (and the smallest) ratio of the repetitions at each size, the goal (0: none)
// and "not met" when a median misses it.
void RatioLine(const char* name, const structTimes* a, const structTimes* b, double goal) {
  if (BenchShortIs()) goal = 0;
  printf("%-34s", name);
  bool met = true;
  for (int32_t s = 0; s < kSizeCount; ++s) {
    const structTimes r = Ratio(a[s], b[s]);
    printf("  %6.2f (%5.2f)", r.Median(), r.Min());
    if (goal > 0 && r.Median() > goal) met = false;
  }
  if (goal > 0) printf("  <= %.2f%s", goal, met ? "" : "  not met");
  printf("\n");
}

void TimeLine(const char* name, const structTimes* t) {
  printf("%-34s", name);
  for (int32_t s = 0; s < kSizeCount; ++s) {
    const double us = t[s].Median() * 1e6;
    if (us >= 100000) {
      printf("  %9.0f ms ", us / 1000);
    } else if (us >= 100) {
      printf("  %9.1f us ", us);
    } else {
      printf("  %9.3f us ", us);
    }
  }
  printf("\n");
}

// A time that should stay flat: the median at the largest size against the one at the smallest.
void FlatLine(const char* name, const structTimes* t, double goal) {
  const double ratio = t[kSizeCount - 1].Median() / t[0].Median();
  if (goal <= 0 || BenchShortIs()) {
    printf("%-34s  %6.2f x from 10^3 to 10^6\n", name, ratio);
    return;
  }
  printf("%-34s  %6.2f x from 10^3 to 10^6 (flat: <= %.2f)%s\n", name, ratio, goal,
         ratio <= goal ? "" : "  not met");
}

// What a grow or shrink adds to a same-size update of a random record, repetition by repetition: the
// find and the write both do are taken off (at 10^6 the find waits for memory that at 10^3 lies in the
// cache).
void GrowOwnLines(const structFigures& fig) {
  structTimes own[kSizeCount];
  for (int32_t s = 0; s < kSizeCount; ++s) {
    const std::vector<double>& grow = fig.engine[eUpdateGrow][s].t;
    const std::vector<double>& same = fig.engine[eUpdateSame][s].t;
    for (size_t r = 0; r < grow.size() && r < same.size(); ++r) own[s].t.push_back(grow[r] - same[r]);
  }
  FlatLine("engine: update, same size", fig.engine[eUpdateSame], 0);
  FlatLine("engine: grow's own part", own, 0);
}

// The program run with kLoopArgument, n, count and fresh: creates a file of n records (before every
// repetition with fresh 1, as the benchmark does) and times, count times each, the open and scan beside
// the plain read of the file, the open alone, and the first find after an open beside a warm find;
// prints the medians. A quick loop to profile one size with (perf record).
int LoopProbe(int32_t n, int32_t count, int32_t fresh) {
  EngineCreate(n);
  structTimes openScan, read, open, first, warm, second;
  double faults[2] = {0, 0};
  CRandom random(11);
  int64_t check = 0;
  int64_t sum = 0;
  for (int32_t r = 0; r < count; ++r) {
    if (fresh && r > 0) EngineCreate(n);
    const double f0 = Usage(true);
    openScan.t.push_back(Timed([&] { check = EngineOpenScan(); }, 1));
    const double f1 = Usage(true);
    read.t.push_back(Timed([&] { sum = FileReadScan(); }, 1));
    const double f2 = Usage(true);
    faults[0] += f1 - f0;
    faults[1] += f2 - f1;
    if (check != sum) Fail("the engine's scan differs from the file");
    CBenchDb db;
    open.t.push_back(Timed(
        [&] {
          if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
        },
        1));
    first.t.push_back(Timed(
        [&] {
          if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
        },
        1));
    second.t.push_back(Timed(
        [&] {
          if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
        },
        1));
    warm.t.push_back(Timed(
        [&] {
          for (int32_t k = 0; k < 1000; ++k) {
            if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
          }
        },
        1000));
    if (db.DatabaseClose() < 1) Fail("engine close");
  }
  remove(kEngineName);
  printf(
      "%d records, %d times: open + scan %.1f us, plain read %.1f us (%.2f x), open %.1f us, first find "
      "%.3f us, warm find %.3f us (%.2f x)\n",
      n, count, openScan.Median() * 1e6, read.Median() * 1e6, openScan.Median() / read.Median(),
      open.Median() * 1e6, first.Median() * 1e6, warm.Median() * 1e6, first.Median() / warm.Median());
  printf("second find %.3f us\n", second.Median() * 1e6);
  printf("page faults: %.1f in an open + scan, %.1f in a plain read\n", faults[0] / count, faults[1] / count);
  return 0;
}

// The program run with kGrowArgument, n, count and opens (1 when not given): creates a file of n
// records, opens it and times count updates that grow or shrink a random record (in turn) beside count
// same-size updates of random records, and the close that writes the file; with opens above 1 it opens
// the file that many times and drops each open's changes (the close writes nothing then, so that the
// first updates after an open can be profiled). Prints the medians over the opens.
int GrowProbe(int32_t n, int32_t count, int32_t opens) {
  EngineCreate(n);
  CRandom random(13);
  structTimes same, grow, close;
  for (int32_t o = 0; o < std::max(1, opens); ++o) {
    CBenchDb db;
    if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
    same.t.push_back(Timed([&] { UpdatesRandom(db, random, n, count, -1); }, count));
    grow.t.push_back(GrowsTimed(db, random, n, count));
    if (opens > 1) db.databaseFile.ChangeCountSet(0);
    close.t.push_back(Timed(
        [&] {
          if (db.DatabaseClose() < 1) Fail("engine close");
        },
        1));
  }
  remove(kEngineName);
  printf("%d records, %d updates: same size %.3f us, grows or shrinks %.3f us, close %.1f ms\n", n, count,
         same.Median() * 1e6, grow.Median() * 1e6, close.Median() * 1e3);
  return 0;
}

// The program run with kSaveArgument, n and count: creates a file of n records, then count times opens
// it, updates one record and closes it (the durable save), then count times opens it, makes a batch of
// updates and closes it; prints the medians of the save, the batch's updates and its close.
int SaveProbe(int32_t n, int32_t count) {
  EngineCreate(n);
  CRandom random(19);
  structTimes save, updates, close;
  for (int32_t o = 0; o < count; ++o) {
    CBenchDb db;
    if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
    save.t.push_back(Timed([&] { UpdateOneAndSave(db, random, n, static_cast<uint8_t>(o)); }, 1));
  }
  for (int32_t o = 0; o < count; ++o) {
    CBenchDb db;
    if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
    updates.t.push_back(Timed([&] { UpdatesRandom(db, random, n, g_BatchUpdates, 2); }, 1));
    close.t.push_back(Timed(
        [&] {
          if (db.DatabaseClose() != 1) Fail("engine save");
        },
        1));
  }
  remove(kEngineName);
  printf(
      "%d records, %d times: save of one update %.2f ms; batch of %d updates %.2f ms and its close %.2f ms\n",
      n, count, save.Median() * 1e3, g_BatchUpdates, updates.Median() * 1e3, close.Median() * 1e3);
  return 0;
}

// The program run with kBlocksArgument, n and count: an image of n records of the file's size held in
// blocks as the record engine holds it, count insertions and removals of kGrowth bytes at random
// positions in turn, then count reads of a record's bytes; prints the mean of each and the blocks made.
int BlocksProbe(int32_t n, int32_t count) {
  constexpr int32_t kRecordBytes = kDataSize + 32;  // about a record's bytes in the file
  constexpr int32_t kBlockSize = 16384;             // the record engine's
  CBuffer flat;
  const int32_t length = n * kRecordBytes;
  if (!flat.BufferResetToFill(length, length)) Fail("image memory");
  for (int32_t i = 0; i < length; ++i) flat.data[i] = static_cast<uint8_t>(i * 7);
  CBufferBlocks blocks;
  if (blocks.BlocksTake(&flat, kBlockSize) != 1) Fail("blocks take");
  CRandom random(17);
  uint8_t bytes[kDataSize] = {};
  const double edit = Timed(
      [&] {
        for (int32_t k = 0; k < count; ++k) {
          const int32_t at = random.Below(blocks.Length() - kGrowth);
          const int32_t r = k % 2 == 0 ? blocks.Insert(at, kGrowth, bytes) : blocks.Delete(at, kGrowth);
          if (r != kGrowth) Fail("blocks edit");
        }
      },
      count);
  const double read = Timed(
      [&] {
        for (int32_t k = 0; k < count; ++k) {
          const int32_t at = random.Below(blocks.Length() - kDataSize);
          if (blocks.Read(at, bytes, kDataSize) != kDataSize) Fail("blocks read");
        }
      },
      count);
  printf("%d records, %d edits: insert or delete %.3f us, read %.3f us, %d blocks\n", n, count, edit * 1e6,
         read * 1e6, blocks.BlockCount());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], kPeakArgument) == 0) return PeakProbe();
  if (argc > 1 && strcmp(argv[1], kPeakBaseArgument) == 0) return PeakBaseProbe();
  if (argc > 2 && strcmp(argv[1], kFreshArgument) == 0)
    return FreshProbe(argv[2], argc > 3 ? atoi(argv[3]) : 0);
  if (argc > 2 && strcmp(argv[1], kCreateArgument) == 0) {
    EngineCreate(atoi(argv[2]));
    return 0;
  }
  if (argc > 3 && strcmp(argv[1], kLoopArgument) == 0) {
    return LoopProbe(atoi(argv[2]), atoi(argv[3]), argc > 4 ? atoi(argv[4]) : 0);
  }
  if (argc > 3 && strcmp(argv[1], kGrowArgument) == 0) {
    return GrowProbe(atoi(argv[2]), atoi(argv[3]), argc > 4 ? atoi(argv[4]) : 1);
  }
  if (argc > 3 && strcmp(argv[1], kSaveArgument) == 0) return SaveProbe(atoi(argv[2]), atoi(argv[3]));
  if (argc > 3 && strcmp(argv[1], kBlocksArgument) == 0) return BlocksProbe(atoi(argv[2]), atoi(argv[3]));
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (BenchShortIs()) {
    for (int32_t s = 0; s < kSizeCount; ++s) g_Sizes[s] = kSizesShort[s];
    g_Repeats = 1;
    g_BatchUpdates = 20;
    printf("short run: every figure once at small sizes, no goal judged\n");
  } else {
    for (int32_t s = 0; s < kSizeCount; ++s) g_Sizes[s] = kSizesFull[s];
    // Five repetitions in a full run (KD_BENCH_FULL), else kQuickRepeats.
    if (!BenchFullIs()) g_Repeats = kQuickRepeats;
  }
  static structFigures fig;
  for (int32_t s = 0; s < kSizeCount; ++s) MeasureSize(s, fig, argv[0]);

  printf("\nrecord engine against SQLite %s, %d-byte records, %d interleaved repetitions\n",
         sqlite3_libversion(), kDataSize, g_Repeats);
  printf("ratios: median (smallest) of engine time / other time\n%s\n", kHeads);
  for (int32_t op = 0; op < eOpCount; ++op)
    RatioLine(kOpNames[op], fig.engine[op], fig.sqlite[op], kOpGoals[op]);
  RatioLine("open + scan all / read file", fig.engine[eOpenScan], fig.fileRead, 1.3);
  RatioLine("open + scan / read, fresh processes", fig.freshEngine, fig.freshRead, 1.3);
  RatioLine("first find / warm find", fig.engine[eFirstFind], fig.engine[eFind], 2.0);
  RatioLine("save / write the bytes anew", fig.engine[eSave], fig.writeNew, 0);
  RatioLine("grows or shrinks / move bytes once", fig.engine[eUpdateGrow], fig.move, 0);
  RatioLine("find by id / memory alone", fig.engine[eFind], fig.floorFind, 0);
  RatioLine("update, same size / memory alone", fig.engine[eUpdateSame], fig.floorWrite, 0);
  FlatLine("engine: save, one update, durable", fig.engine[eSave], 2.0);
  FlatLine("engine: find by id", fig.engine[eFind], 2.0);
  FlatLine("engine: update, grows or shrinks", fig.engine[eUpdateGrow], 2.0);
  GrowOwnLines(fig);
  FlatLine("memory alone: a record copied out", fig.floorFind, 0);
  FlatLine("memory alone: a record copied in", fig.floorWrite, 0);
  if (fig.peakFile > 0) {
    const double ratio = fig.peak / fig.peakFile;
    printf("%-34s  %6.2f x the file (%.0f MB for %.0f MB; goal <= 1.05)%s\n", "peak memory, open of 10^6",
           ratio, fig.peak / 1048576, fig.peakFile / 1048576, ratio <= 1.05 ? "" : "  not met");
    // What the open itself adds: the peak less the program's own, with nothing opened.
    if (fig.peakBase > 0 && fig.peak > fig.peakBase) {
      const double own = (fig.peak - fig.peakBase) / fig.peakFile;
      printf("%-34s  %6.2f x the file (%.0f MB less the program's own %.0f MB; goal <= 1.05)%s\n",
             "peak memory, the open's own", own, fig.peak / 1048576, fig.peakBase / 1048576,
             own <= 1.05 ? "" : "  not met");
    }
  } else {
    printf("%-34s  not measured\n", "peak memory, open of 10^6");
  }

  printf("\ntimes, median (whole database for create, scan, save and batch, else per operation)\n%s\n",
         kHeads);
  for (int32_t op = 0; op < eOpCount; ++op) {
    TimeLine((std::string("engine: ") + kOpNames[op]).c_str(), fig.engine[op]);
    TimeLine((std::string("sqlite: ") + kOpNames[op]).c_str(), fig.sqlite[op]);
  }
  TimeLine("plain read loop of the file", fig.fileRead);
  TimeLine("engine: open + scan, fresh process", fig.freshEngine);
  TimeLine("plain read loop, fresh process", fig.freshRead);
  TimeLine("the bytes written to a new file", fig.writeNew);
  TimeLine("moving the bytes behind once", fig.move);
  TimeLine("memory alone: a record copied out", fig.floorFind);
  TimeLine("memory alone: a record copied in", fig.floorWrite);
  return 0;
}
