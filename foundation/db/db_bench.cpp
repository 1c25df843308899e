// Benchmark of the indexed record database over 10^3 to 10^6 records: open with the index rebuild,
// find by id, append, update and a chain walk, each given as time per record. Natively it runs under
// Google Benchmark; in the Windows build the same cases run in a plain timing loop that prints the
// figures. Built only with KD_BENCH=ON.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/db/dbindex.h"

#if defined(KD_BENCH_GOOGLE)
#include <benchmark/benchmark.h>
#endif

namespace {

constexpr int32_t kChains = 64;  // records are spread over chains 2 .. 65
const char* const kName = "kd_db_bench.db";

class CBenchDb : public CDatabaseCopy {
 public:
  CBenchDb() : CDatabaseCopy(kName, -1) {}
  int32_t DatabaseOpenCheck() override { return CDatabaseFileIndex::DatabaseOpen(); }
};

// Writes a database of n records (and a header record) straight in the file format: record i has id
// i + 1, stands in chain 2 + i % 64 and carries 20 bytes of data.
void DatabaseWrite(int32_t n) {
  FILE* f = fopen(kName, "wb");
  if (!f) return;
  std::vector<uint8_t> bytes;
  auto record = [&bytes](int32_t chain, int32_t own, int32_t id, int32_t kind, int32_t dataLength) {
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(kRecordOverhead + dataLength));
    uint8_t* p = bytes.data() + at;
    CRecordLocation h;
    h.chainId = chain;
    h.ownChainId = own;
    h.recordId = id;
    h.dataKind = kind;
    h.MagicSet();
    BytesI32Put(p, kRecordOverhead + dataLength);
    h.Encode(p + 4);
    BytesI32Put(p + kRecordPrefixSize, dataLength + 4);
    for (int32_t k = 0; k < dataLength; ++k) p[kRecordOverhead + k] = static_cast<uint8_t>('a' + k % 26);
  };
  record(0, 1, 0, 0, 20);
  for (int32_t i = 0; i < n; ++i) {
    record(2 + i % kChains, 100 + i, i + 1, 1 + i % 3, 20);
    if (bytes.size() > (1u << 22)) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      bytes.clear();
    }
  }
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// One case: set up over n records, then run units of work; each unit returns the records it stands for.
struct structCase {
  const char* name;
  bool perOperation;  // the time is given per operation (find, append, update), else per record
};

const structCase kCases[] = {{"open with index rebuild", false},
                             {"find by id", true},
                             {"append", true},
                             {"update", true},
                             {"chain walk", false}};

class CBench {
 public:
  explicit CBench(int32_t n) : m_n(n) {
    DatabaseWrite(n);
    m_db.DatabaseOpen();
  }
  ~CBench() {
    m_db.databaseFile.ChangeCountSet(0);
    m_db.DatabaseClose();
    remove(kName);
    remove((std::string(kName) + "i").c_str());
  }
  CBench(const CBench&) = delete;
  CBench& operator=(const CBench&) = delete;

  // Runs one unit of case c; returns the number of records it covers (0: it failed).
  int64_t Run(int32_t c) {
    switch (c) {
      case 0: {  // open: the file is read into memory and the index built from it
        m_db.databaseFile.ChangeCountSet(0);
        m_db.DatabaseClose();
        return m_db.DatabaseOpen() == 1 && m_db.IndexIsOpen() ? m_n : 0;
      }
      case 1: {
        const int32_t id = 1 + static_cast<int32_t>(Next() % static_cast<uint32_t>(m_n));
        return m_db.RecordFind(id, eSelectRecordId, nullptr) > 0 ? 1 : 0;
      }
      case 2: {
        m_db.location.Clear();
        m_db.location.chainId = 2;
        m_db.location.ownChainId = 50000000 + m_appended;
        m_db.location.recordId = 50000000 + m_appended++;
        m_db.location.dataKind = 1;
        m_db.TextSet("appended record data", 21);
        return m_db.RecordAppend() > 0 ? 1 : 0;
      }
      case 3: {
        const int32_t i = static_cast<int32_t>(Next() % static_cast<uint32_t>(m_n));
        m_db.location.Clear();
        m_db.location.chainId = 2 + i % kChains;
        m_db.location.ownChainId = 100 + i;
        m_db.location.recordId = i + 1;
        m_db.location.dataKind = 1 + i % 3;
        m_db.TextSet(Next() & 1 ? "a longer text for this record" : "short", 32);
        return m_db.RecordUpdate(i + 1) > 0 ? 1 : 0;
      }
      default: {  // every record of one chain through the index
        CRecord::structChainScan scan;
        if (m_db.ChainScanBegin(2 + static_cast<int32_t>(Next() % kChains), &scan, nullptr) < 1) return 0;
        while (m_db.ChainScanNextHeader(&scan) > 0) {
        }
        return scan.matched;
      }
    }
  }

 private:
  int32_t m_n;
  CBenchDb m_db;
  uint32_t m_state = 12345;
  int32_t m_appended = 0;
  uint32_t Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }
};

const int32_t kSizes[] = {1000, 10000, 100000, 1000000};

}  // namespace

#if defined(KD_BENCH_GOOGLE)

static void CaseRun(benchmark::State& state) {
  const int32_t c = static_cast<int32_t>(state.range(0));
  const int32_t n = static_cast<int32_t>(state.range(1));
  CBench bench(n);
  int64_t records = 0;
  int64_t units = 0;
  for (auto _ : state) {
    const int64_t r = bench.Run(c);
    if (r <= 0) {
      state.SkipWithError("the operation failed");
      break;
    }
    records += r;
    ++units;
  }
  state.SetLabel(kCases[c].name);
  // Seconds per record (open, chain walk) or per operation (find, append, update).
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(kCases[c].perOperation ? units : records),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["records"] = n;
}

static void CaseArgs(benchmark::internal::Benchmark* b) {
  for (int32_t c = 0; c < 5; ++c) {
    for (const int32_t n : kSizes) b->Args({c, n});
  }
}

BENCHMARK(CaseRun)->Apply(CaseArgs)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK_MAIN();

#else

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("%-26s %10s %10s %14s\n", "case", "records", "runs", "time/record");
  for (const int32_t n : kSizes) {
    for (int32_t c = 0; c < 5; ++c) {
      CBench bench(n);  // each case on a fresh database of n records
      using clock = std::chrono::steady_clock;
      const clock::time_point start = clock::now();
      int64_t records = 0;
      int64_t units = 0;
      double seconds = 0;
      do {
        const int64_t r = bench.Run(c);
        if (r <= 0) {
          printf("%-26s %10d failed\n", kCases[c].name, n);
          break;
        }
        records += r;
        ++units;
        seconds = std::chrono::duration<double>(clock::now() - start).count();
      } while (seconds < 0.2 && units < 100000);
      const double per = seconds / static_cast<double>(kCases[c].perOperation ? units : records);
      printf("%-26s %10d %10lld %11.3f us%s\n", kCases[c].name, n, static_cast<long long>(units), per * 1e6,
             kCases[c].perOperation ? " (per operation)" : "");
    }
  }
  return 0;
}

#endif
