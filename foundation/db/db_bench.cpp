// Benchmark of the indexed record database side by side with SQLite 3 doing the same work (an integer
// primary key, a row per record), at 10^3 to 10^6 records of 256 data bytes, in one run. It prints the
// ratio engine time / SQLite time of each operation, the open and scan against loading the file with a
// plain read loop, an update that grows or shrinks a record against moving the bytes behind it once, and
// the times themselves. The same code runs natively and in the Windows build (under Wine). Built only
// with KD_BENCH=ON; SQLite is linked into this program alone.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/db/dbindex.h"

namespace {

constexpr int32_t kDataSize = 256;
constexpr int32_t kGrowth = 16;  // bytes a growing update adds (a shrinking one takes them off again)
constexpr int32_t kChains = 64;  // records are spread over chains 2 .. 65
constexpr int32_t kFirstId = 2;  // record i has id i + 2 (ids 0 and 1 are the property records)
const char* const kEngineName = "kd_db_bench.db";
const char* const kSqliteName = "kd_db_bench.sqlite";
const int32_t kSizes[] = {1000, 10000, 100000, 1000000};
constexpr int32_t kSizeCount = 4;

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
  CBenchDb() : CDatabaseCopy(kEngineName, -1) {}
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
  db.DatabaseClose();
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
  Sql(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, chain INTEGER, own INTEGER, kind INTEGER, data BLOB)");
  Sql(db, "BEGIN");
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

// Loads the file with a plain read loop and walks its records, copying each one's data out.
int64_t FileReadScan() {
  FILE* f = fopen(kEngineName, "rb");
  if (!f) Fail("reference open");
  fseek(f, 0, SEEK_END);
  const long length = ftell(f);
  fseek(f, 0, SEEK_SET);
  uint8_t* bytes = static_cast<uint8_t*>(malloc(static_cast<size_t>(length)));
  if (!bytes) Fail("reference memory");
  size_t got = 0;
  while (got < static_cast<size_t>(length)) {
    const size_t n = fread(bytes + got, 1, static_cast<size_t>(length) - got, f);
    if (n == 0) break;
    got += n;
  }
  fclose(f);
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

// --- Measuring ---

// Runs f (which covers `count` operations) until about minSeconds have passed; the best time of one run
// divided by count.
template <class F>
double Best(F f, int64_t count, double minSeconds, int32_t minRuns) {
  double best = 1e30;
  double total = 0;
  for (int32_t run = 0; run < minRuns || total < minSeconds; ++run) {
    const Clock::time_point start = Clock::now();
    f();
    const double t = Seconds(start);
    best = std::min(best, t);
    total += t;
    if (run >= 1000) break;
  }
  return best / static_cast<double>(count);
}

// The operations, each with its time per operation on both sides at every size.
enum enumOp { eCreate, eOpenScan, eFind, eUpdateSame, eUpdateGrow, eOpCount };
const char* const kOpNames[eOpCount] = {"create + append all + close", "open + scan all",
                                        "find by id, with data", "update, same size, not synced",
                                        "update, grows or shrinks"};

struct structFigures {
  double engine[eOpCount][kSizeCount] = {};
  double sqlite[eOpCount][kSizeCount] = {};
  double fileRead[kSizeCount] = {};  // plain read loop of the whole file
  double move[kSizeCount] = {};      // moving the bytes behind a record once
};

int32_t BatchOf(int32_t n) {
  return n >= 1000000 ? 20000 : 50000;
}

void MeasureSize(int32_t s, structFigures& fig) {
  const int32_t n = kSizes[s];
  const double repeat = n >= 1000000 ? 0.0 : 0.3;
  const int32_t wholeRuns = n >= 1000000 ? 2 : 3;
  printf("%d records ...\n", n);

  fig.engine[eCreate][s] = Best([&] { EngineCreate(n); }, 1, repeat, wholeRuns);
  fig.sqlite[eCreate][s] = Best([&] { SqliteCreate(n); }, 1, repeat, wholeRuns);
  int64_t check[3] = {0, 0, 0};
  fig.engine[eOpenScan][s] = Best([&] { check[0] = EngineOpenScan(); }, 1, repeat, wholeRuns + 1);
  fig.sqlite[eOpenScan][s] = Best([&] { check[1] = SqliteOpenScan(); }, 1, repeat, wholeRuns + 1);
  fig.fileRead[s] = Best([&] { check[2] = FileReadScan(); }, 1, repeat, wholeRuns + 1);
  if (check[0] != check[2]) Fail("the engine's scan differs from the file");

  const int32_t batch = BatchOf(n);
  {
    CBenchDb db;
    if (db.DatabaseOpen() != 1 || !db.IndexIsOpen()) Fail("engine open");
    CRandom random(7);
    fig.engine[eFind][s] = Best(
        [&] {
          for (int32_t k = 0; k < batch; ++k) {
            if (db.RecordReadFound(kFirstId + random.Below(n), eSelectRecordId) < 1) Fail("engine find");
          }
        },
        batch, 0.2, 2);
    fig.engine[eUpdateSame][s] = Best(
        [&] {
          for (int32_t k = 0; k < batch; ++k) {
            const int32_t i = random.Below(n);
            db.Held(i, kDataSize);
            db.data[0] = static_cast<uint8_t>(k);
            if (db.RecordUpdate(kFirstId + i) < 1) Fail("engine update");
          }
        },
        batch, 0.2, 2);
    // Records grow and shrink in turn, so the file keeps its size.
    const int32_t moves = n >= 100000 ? 40 : 400;
    int32_t turn = 0;
    fig.engine[eUpdateGrow][s] = Best(
        [&] {
          for (int32_t k = 0; k < moves; ++k, ++turn) {
            const int32_t i = random.Below(n);
            db.Held(i, kDataSize + (turn % 2 == 0 ? kGrowth : -kGrowth));
            if (db.RecordUpdate(kFirstId + i) < 1) Fail("engine update that grows");
          }
        },
        moves, 0.2, 2);
    // Moving the bytes behind a record once, back and forth, in the same memory (the file's image,
    // not written back). The updates above leave records of three sizes, and as many of them as the
    // timing ran, so the file is not n records of one size any more: a move starts no later than one
    // record before the end, and never reaches past the image.
    CBuffer* image = db.databaseFile.MemoryImageGet();
    const int32_t length = image->used - kGrowth;
    const int32_t record = kRecordOverhead + kDataSize;
    turn = 0;
    fig.move[s] = Best(
        [&] {
          for (int32_t k = 0; k < moves; ++k, ++turn) {
            const int32_t at = std::min(random.Below(n) * record, length - record);
            const size_t tail = static_cast<size_t>(length - at - record);
            if (turn % 2 == 0) {
              memmove(image->data + at + record + kGrowth, image->data + at + record, tail);
            } else {
              memmove(image->data + at + record, image->data + at + record + kGrowth, tail);
            }
          }
        },
        moves, 0.2, 2);
    db.databaseFile.ChangeCountSet(0);
    db.DatabaseClose();
  }
  {
    sqlite3* db = SqliteOpen();
    sqlite3_stmt* find = Prepare(db, "SELECT chain, own, kind, data FROM t WHERE id = ?");
    CRandom random(7);
    // One read transaction for the batch: the file is locked and checked once, not at every find.
    Sql(db, "BEGIN");
    fig.sqlite[eFind][s] = Best(
        [&] {
          for (int32_t k = 0; k < batch; ++k) {
            sqlite3_bind_int(find, 1, kFirstId + random.Below(n));
            if (sqlite3_step(find) != SQLITE_ROW || !sqlite3_column_blob(find, 3)) Fail("sqlite find");
            sqlite3_reset(find);
          }
        },
        batch, 0.2, 2);
    sqlite3_finalize(find);
    Sql(db, "COMMIT");
    // Changes in memory until a commit, as the engine holds them until its close: one open transaction.
    Sql(db, "BEGIN");
    sqlite3_stmt* update = Prepare(db, "UPDATE t SET data = ? WHERE id = ?");
    std::vector<uint8_t> data(kDataSize + kGrowth);
    fig.sqlite[eUpdateSame][s] = Best(
        [&] {
          for (int32_t k = 0; k < batch; ++k) {
            const int32_t i = random.Below(n);
            DataFill(data.data(), kDataSize, i);
            data[0] = static_cast<uint8_t>(k);
            sqlite3_bind_blob(update, 1, data.data(), kDataSize, SQLITE_STATIC);
            sqlite3_bind_int(update, 2, kFirstId + i);
            if (sqlite3_step(update) != SQLITE_DONE) Fail("sqlite update");
            sqlite3_reset(update);
          }
        },
        batch, 0.2, 2);
    int32_t turn = 0;
    fig.sqlite[eUpdateGrow][s] = Best(
        [&] {
          for (int32_t k = 0; k < batch; ++k, ++turn) {
            const int32_t i = random.Below(n);
            const int32_t length = kDataSize + (turn % 2 == 0 ? kGrowth : -kGrowth);
            DataFill(data.data(), length, i);
            sqlite3_bind_blob(update, 1, data.data(), length, SQLITE_STATIC);
            sqlite3_bind_int(update, 2, kFirstId + i);
            if (sqlite3_step(update) != SQLITE_DONE) Fail("sqlite update that grows");
            sqlite3_reset(update);
          }
        },
        batch, 0.2, 2);
    sqlite3_finalize(update);
    Sql(db, "ROLLBACK");
    sqlite3_close(db);
  }
  remove(kEngineName);
  remove((std::string(kEngineName) + "i").c_str());
  remove(kSqliteName);
}

const char* const kHeads = "                                      10^3       10^4       10^5       10^6";

void RatioLine(const char* name, const double* a, const double* b, const char* unit) {
  printf("%-34s", name);
  for (int32_t s = 0; s < kSizeCount; ++s) printf("  %7.2f %s", a[s] / b[s], unit);
  printf("\n");
}

void TimeLine(const char* name, const double* t) {
  printf("%-34s", name);
  for (int32_t s = 0; s < kSizeCount; ++s) {
    const double us = t[s] * 1e6;
    if (us >= 100000) {
      printf("  %7.0f ms", us / 1000);
    } else if (us >= 100) {
      printf("  %7.1f us", us);
    } else {
      printf("  %7.3f us", us);
    }
  }
  printf("\n");
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  structFigures fig;
  for (int32_t s = 0; s < kSizeCount; ++s) MeasureSize(s, fig);

  printf("\nrecord engine against SQLite %s, %d-byte records, one run (engine time / other time)\n",
         sqlite3_libversion(), kDataSize);
  printf("%s\n", kHeads);
  for (int32_t op = 0; op < eOpCount; ++op) RatioLine(kOpNames[op], fig.engine[op], fig.sqlite[op], "x");
  RatioLine("open + scan all / read file", fig.engine[eOpenScan], fig.fileRead, "x");
  RatioLine("grows or shrinks / move bytes once", fig.engine[eUpdateGrow], fig.move, "x");

  printf("\ntimes (whole database for create and scan, else per operation)\n%s\n", kHeads);
  for (int32_t op = 0; op < eOpCount; ++op) {
    TimeLine((std::string("engine: ") + kOpNames[op]).c_str(), fig.engine[op]);
    TimeLine((std::string("sqlite: ") + kOpNames[op]).c_str(), fig.sqlite[op]);
  }
  TimeLine("plain read loop of the file", fig.fileRead);
  TimeLine("moving the bytes behind once", fig.move);
  return 0;
}
