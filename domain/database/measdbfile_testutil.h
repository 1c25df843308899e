// Helpers of the database check's tests: the records of a database file's bytes and their fields by
// offset, for damaging files and looking at what an open made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/db/record.h"

namespace measdbtest {

using Bytes = std::vector<uint8_t>;

// Offsets inside a record: the header fields at 4 + their header offset, the data-length field, the
// data.
constexpr size_t kChain = 4, kOwn = 8, kId = 12, kKind = 16, kFlags = 22, kApp = 24, kMagic = 26;
constexpr size_t kDataLength = 42, kData = 46;

inline uint32_t U32Get(const Bytes& b, size_t offset) {
  return BytesU32Get(b.data() + offset);
}
inline void U32Set(Bytes& b, size_t offset, uint32_t v) {
  BytesU32Put(b.data() + offset, v);
}

struct structRec {
  size_t offset;
  size_t length;
};

// The records of a file from its start, as far as they lie whole in it and carry the magic.
inline std::vector<structRec> Records(const Bytes& b) {
  std::vector<structRec> out;
  size_t p = 0;
  while (p + kData <= b.size()) {
    const size_t n = U32Get(b, p);
    if (n < kData || n > b.size() - p || memcmp(b.data() + p + kMagic, g_RecordMagic, kRecordMagicSize) != 0)
      break;
    out.push_back({p, n});
    p += n;
  }
  return out;
}

}  // namespace measdbtest
