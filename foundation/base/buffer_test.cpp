#include "foundation/base/buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/base/str.h"

namespace {

// Bytes of a text literal, embedded NULs included.
template <size_t N>
std::string Bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

const uint8_t* U8(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// A buffer of exactly the given bytes (capacity = used = the byte count).
void Load(CBuffer& b, const std::string& bytes) {
  b.BufferReset(static_cast<int32_t>(bytes.size()), 0);
  b.BytesWrite(0, static_cast<int32_t>(bytes.size()), U8(bytes), 0);
}

std::string Used(const CBuffer& b) {
  return b.data ? std::string(reinterpret_cast<const char*>(b.data), static_cast<size_t>(b.used)) : "";
}

// True when every byte from used to capacity is zero.
bool TailZero(const CBuffer& b) {
  for (int32_t i = b.used; i < b.capacity; ++i) {
    if (b.data[i] != 0) return false;
  }
  return true;
}

// Makes the next allocation fail for the life of the object.
class CAllocFailure {
 public:
  explicit CAllocFailure(int32_t after = 0) { g_MemoryFailAfter = after; }
  ~CAllocFailure() { g_MemoryFailAfter = -1; }
};

// ---------------------------------------------------------------------------------------------------------
// CBuffer

TEST(CBuffer, ConstructorsAndReset) {
  CBuffer empty;
  EXPECT_EQ(empty.capacity, 0);
  EXPECT_EQ(empty.used, 0);
  EXPECT_EQ(empty.data, nullptr);
  CBuffer sized(8);
  EXPECT_EQ(sized.capacity, 8);
  EXPECT_EQ(sized.used, 0);
  ASSERT_NE(sized.data, nullptr);
  EXPECT_TRUE(TailZero(sized));
  CBuffer none(0);
  EXPECT_EQ(none.data, nullptr);
}

TEST(CBuffer, BufferResetTable) {
  struct Case {
    int32_t startCapacity;
    int32_t n;
    int32_t u;
    int32_t capacity;
    int32_t used;
  };
  const Case cases[] = {
      {0, 10, 4, 10, 4},     // allocates
      {0, 10, 20, 10, 10},   // used clamped to n
      {0, 10, -3, 10, 0},    // used clamped to 0
      {16, 10, 12, 16, 10},  // never shrinks; used clamped to n
      {16, 20, 5, 20, 5},    // grows (contents not kept)
      {16, 0, 12, 16, 12},   // n < 1: only zero-fills, used clamped to capacity
      {16, -1, 40, 16, 16},
      {0, 0, 5, 0, 0},                    // nothing allocated
      {0, 3 << 20, 1000, 3 << 20, 1000},  // a large buffer (fresh zero pages for one to fill)
      {3 << 20, 1 << 20, 7, 3 << 20, 7},  // a large one used again
  };
  // BufferResetToFill sizes as BufferReset does and clears what the caller does not fill.
  for (const bool toFill : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << toFill << " " << c.startCapacity << " " << c.n << " " << c.u);
      CBuffer b;
      if (c.startCapacity) {
        b.BufferReset(c.startCapacity, 0);
        b.BytesFill(0, -1, 0xAA);
      }
      uint8_t* r = toFill ? b.BufferResetToFill(c.n, c.u) : b.BufferReset(c.n, c.u);
      EXPECT_EQ(r, b.data);
      EXPECT_EQ(b.capacity, c.capacity);
      EXPECT_EQ(b.used, c.used);
      for (int32_t i = toFill ? b.used : 0; i < b.capacity; ++i) ASSERT_EQ(b.data[i], 0) << i;
    }
  }
}

TEST(CBuffer, BufferResetFailureLeavesEmpty) {
  CBuffer b(4);
  CAllocFailure fail;
  EXPECT_EQ(b.BufferReset(100, 3), nullptr);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(b.used, 0);
  for (const int32_t n : {100, 3 << 20}) {
    CBuffer f(4);
    CAllocFailure failFill;
    EXPECT_EQ(f.BufferResetToFill(n, 3), nullptr);
    EXPECT_EQ(f.data, nullptr);
    EXPECT_EQ(f.capacity, 0);
    EXPECT_EQ(f.used, 0);
  }
}

TEST(CBuffer, SizeGrowRules) {
  CBuffer b;
  Load(b, "ab");
  ASSERT_EQ(b.SizeGrow(8, 0), 1);
  // Already large enough: 2, the bytes from used up to n get the fill byte.
  EXPECT_EQ(b.SizeGrow(5, 'x'), 2);
  EXPECT_EQ(b.capacity, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data), 8), Bytes("abxxx\0\0\0"));
  EXPECT_EQ(b.used, 2);
  // Reallocates to exactly n, keeps the used bytes, fills the rest; used unchanged.
  EXPECT_EQ(b.SizeGrow(12, 'y'), 1);
  EXPECT_EQ(b.capacity, 12);
  EXPECT_EQ(b.used, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data), 12), "abyyyyyyyyyy");
  // Out of memory: -1, the buffer unchanged.
  uint8_t* before = b.data;
  {
    CAllocFailure fail;
    EXPECT_EQ(b.SizeGrow(100, 0), -1);
  }
  EXPECT_EQ(b.data, before);
  EXPECT_EQ(b.capacity, 12);
  EXPECT_EQ(b.used, 2);
}

TEST(CBuffer, BytesDeleteTable) {
  struct Case {
    int32_t offset;
    int32_t count;
    int32_t result;
    const char* left;
  };
  const Case cases[] = {
      {0, 10, 10, ""},                                       // empties the buffer
      {8, 5, 2, "01234567"},                                 // a range past used is cut at used
      {2, 3, 3, "0156789"},                                  // the tail moves down
      {9, 1, 1, "012345678"},                                // the last byte
      {10, 1, 0, "0123456789"},                              // at used: nothing to remove
      {0, 0, 0, "0123456789"},                               // count < 1
      {3, -2, 0, "0123456789"},  {-1, 2, -1, "0123456789"},  // offset < 0
      {11, 1, -2, "0123456789"},                             // offset > used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.count);
    CBuffer b;
    Load(b, "0123456789");
    EXPECT_EQ(b.BytesDelete(c.offset, c.count), c.result);
    EXPECT_EQ(Used(b), c.left);
    EXPECT_TRUE(TailZero(b));
  }
  CBuffer empty;
  EXPECT_EQ(empty.BytesDelete(0, 1), 0);
}

TEST(CBuffer, BytesInsertTable) {
  struct Case {
    int32_t offset;
    int32_t count;
    const char* src;
    int32_t srcLength;
    int32_t result;
    std::string after;
  };
  const Case cases[] = {
      {2, 3, "abc", 3, 3, "wxabcyz"},
      {2, 3, nullptr, 3, 3, Bytes("wx\0\0\0yz")},  // a gap of zero bytes
      {2, 3, "abc", 1, 3, Bytes("wxa\0\0yz")},     // src shorter than the gap
      {2, 3, "abc", 0, 3, Bytes("wx\0\0\0yz")},    // srcLength < 1 copies nothing
      {0, 2, "abcdef", 6, 2, "abwxyz"},            // src cut to count
      {4, 2, "ab", 2, 2, "wxyzab"},                // at used: appends
      {6, 3, "abc", 3, 3, Bytes("wxyz\0\0a")},     // above used: zero bytes up to offset, src cut
      {7, 3, "abc", 3, -2, "wxyz"},                // offset >= used + count
      {-1, 3, "abc", 3, -1, "wxyz"},               // offset < 0
      {1, 0, "abc", 3, 0, "wxyz"},                 // count < 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.count << " " << c.srcLength);
    CBuffer b;
    Load(b, "wxyz");
    EXPECT_EQ(b.BytesInsert(c.offset, c.count, reinterpret_cast<const uint8_t*>(c.src), c.srcLength),
              c.result);
    EXPECT_EQ(Used(b), c.after);
  }
}

TEST(CBuffer, BytesInsertGrowsToUsedPlusCountOrFails) {
  CBuffer b;
  Load(b, "wxyz");
  EXPECT_EQ(b.BytesInsert(1, 2, U8("ab"), 2), 2);
  EXPECT_EQ(b.capacity, 6);
  b.SizeGrow(20, 0);
  EXPECT_EQ(b.BytesInsert(0, 1, U8("c"), 1), 1);
  EXPECT_EQ(b.capacity, 20);  // room enough: no reallocation
  CBuffer full;
  Load(full, "wxyz");
  CAllocFailure fail;
  EXPECT_EQ(full.BytesInsert(2, 3, U8("abc"), 3), -3);
  EXPECT_EQ(Used(full), "wxyz");
}

// The insertion and the removal that move the shorter side give the bytes, results and zero tail of
// the plain ones, over a sequence of edits checked against a byte vector; an edit near the start leaves
// the bytes behind it where they are in memory, one near the end those in front of it.
TEST(CBuffer, NearerEditsMatchAByteVector) {
  CBuffer b;
  b.BufferReset(60000, 0);
  std::vector<uint8_t> model;
  for (int32_t i = 0; i < 20000; ++i) model.push_back(static_cast<uint8_t>('a' + i % 26));
  b.BytesWrite(0, static_cast<int32_t>(model.size()), model.data(), 0);
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % n);
  };
  for (int32_t k = 0; k < 3000; ++k) {
    const int32_t size = static_cast<int32_t>(model.size());
    const int32_t at = next(static_cast<uint32_t>(size + 1));
    const int32_t count = 1 + next(40);
    const uint8_t* before = b.data;
    const bool room = b.headroom >= count;
    if (k % 2 == 0) {
      uint8_t src[40];
      for (int32_t i = 0; i < count; ++i) src[i] = static_cast<uint8_t>('A' + next(26));
      const int32_t srcLength = next(static_cast<uint32_t>(count + 1));
      ASSERT_EQ(b.BytesInsertNearer(at, count, src, srcLength), count);
      std::vector<uint8_t> gap(static_cast<size_t>(count), 0);
      std::copy(src, src + srcLength, gap.begin());
      model.insert(model.begin() + at, gap.begin(), gap.end());
      // Whichever side moved, the other one kept its address (the spare bytes suffice here); headroom
      // that had to be made first moved everything once.
      if (at < size - at) {
        if (room) {
          EXPECT_EQ(b.data + at + count, before + at) << k;
        }
      } else {
        EXPECT_EQ(b.data, before) << k;
      }
    } else {
      const int32_t removed = std::min(count, size - at);
      ASSERT_EQ(b.BytesDeleteNearer(at, count), removed);
      model.erase(model.begin() + at, model.begin() + at + removed);
      if (at < size - at - removed) {
        EXPECT_EQ(b.data + at, before + at + removed) << k;
      } else {
        EXPECT_EQ(b.data, before) << k;
      }
    }
    ASSERT_EQ(b.used, static_cast<int32_t>(model.size()));
    ASSERT_EQ(memcmp(b.data, model.data(), model.size()), 0) << k;
    ASSERT_TRUE(TailZero(b)) << k;
  }
  EXPECT_EQ(b.headroom + b.capacity, 60000);  // the one allocation
  // A growth beyond the allocation copies the bytes into a new one without headroom.
  ASSERT_EQ(b.SizeGrow(b.capacity + b.headroom + 1), 1);
  EXPECT_EQ(b.headroom, 0);
  EXPECT_EQ(memcmp(b.data, model.data(), model.size()), 0);
}

// Headroom comes from the spare bytes behind used; without them the tail moves as in BytesInsert. A
// reset gives the whole allocation back to the buffer.
TEST(CBuffer, NearerInsertHeadroomAndReset) {
  CBuffer exact;
  Load(exact, "0123456789");
  EXPECT_EQ(exact.BytesInsertNearer(2, 3, U8("abc"), 3), 3);
  EXPECT_EQ(Used(exact), "01abc23456789");
  EXPECT_EQ(exact.headroom, 0);
  struct Case {
    int32_t offset;
    int32_t count;
    int32_t result;
    std::string after;
  };
  const Case cases[] = {
      {0, 2, 2, Bytes("\0\0wxyz")},  // at the start
      {1, 2, 2, Bytes("w\0\0xyz")},  // in front of the middle: the front moves
      {3, 2, 2, Bytes("wxy\0\0z")},  // behind the middle: the tail moves
      {4, 2, 2, Bytes("wxyz\0\0")},  // at used
      {7, 2, -2, "wxyz"},            // offset >= used + count
      {-1, 2, -1, "wxyz"},           // offset < 0
      {1, 0, 0, "wxyz"},             // count < 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.count);
    CBuffer b;
    b.BufferReset(64, 0);
    b.BytesWrite(0, 4, U8("wxyz"), 0);
    EXPECT_EQ(b.BytesInsertNearer(c.offset, c.count, nullptr, 0), c.result);
    EXPECT_EQ(Used(b), c.after);
    EXPECT_TRUE(TailZero(b));
    EXPECT_EQ(b.headroom + b.capacity, 64);
  }
  CBuffer b;
  b.BufferReset(64, 0);
  b.BytesWrite(0, 10, U8("0123456789"), 0);
  EXPECT_EQ(b.BytesDeleteNearer(1, 3), 3);
  EXPECT_EQ(Used(b), "0456789");
  EXPECT_EQ(b.headroom, 3);
  EXPECT_EQ(b.BufferReset(0, 0), b.data);
  EXPECT_EQ(b.headroom, 0);
  EXPECT_EQ(b.capacity, 64);
  EXPECT_TRUE(TailZero(b));
}

// Blocks hold the bytes a byte vector holds over a sequence of insertions (small ones inside a block,
// long ones that cut it into several), removals across blocks, writes over the end and reads; a span
// is the address of bytes that lie in one block. Without memory an edit leaves the bytes as they were.
TEST(CBufferBlocks, EditsMatchAByteVector) {
  constexpr int32_t kBlock = 64;
  constexpr int32_t kSlack = 16;      // the spare bytes a block of this size is made with
  std::vector<uint8_t> model(10000);  // more blocks than a group of starts holds
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>('a' + i % 26);
  CBuffer flat;
  Load(flat, std::string(model.begin(), model.end()));
  CBufferBlocks blocks;
  EXPECT_EQ(blocks.BlocksTake(&flat, 63), -1);
  ASSERT_EQ(blocks.BlocksTake(&flat, kBlock), 1);
  EXPECT_EQ(flat.data, nullptr);  // the allocation is the blocks' now
  EXPECT_EQ(flat.capacity, 0);
  EXPECT_EQ(blocks.BlockCount(), 157);
  uint32_t state = 777;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % n);
  };
  auto same = [&](int32_t k) {
    ASSERT_EQ(blocks.Length(), static_cast<int32_t>(model.size())) << k;
    CBuffer out;
    ASSERT_EQ(blocks.FlatCopy(&out, 5), 1);
    ASSERT_EQ(out.used, blocks.Length());
    EXPECT_GE(out.capacity, out.used + 5);
    ASSERT_TRUE(out.used == 0 || memcmp(out.data, model.data(), model.size()) == 0) << k;
    int32_t sum = 0;
    for (int32_t i = 0; i < blocks.BlockCount(); ++i) {
      EXPECT_GT(blocks.BlockUsed(i), 0) << k;
      EXPECT_LE(blocks.BlockUsed(i), 2 * kBlock + kSlack) << k;
      sum += blocks.BlockUsed(i);
    }
    EXPECT_EQ(sum, blocks.Length()) << k;
  };
  for (int32_t k = 0; k < 4000; ++k) {
    const int32_t size = static_cast<int32_t>(model.size());
    const int32_t at = next(static_cast<uint32_t>(size + 1));
    const int32_t kind = next(5);
    // Now and then long insertions, so that the bytes do not shrink away.
    const int32_t count = 1 + (kind == 0 && next(8) == 0 ? next(300) : next(20));
    std::vector<uint8_t> src(static_cast<size_t>(count));
    for (uint8_t& c : src) c = static_cast<uint8_t>('A' + next(26));
    if (kind == 0 || kind == 1) {
      const bool zeros = kind == 1;
      ASSERT_EQ(blocks.Insert(at, count, zeros ? nullptr : src.data()), count) << k;
      if (zeros) std::fill(src.begin(), src.end(), 0);
      model.insert(model.begin() + at, src.begin(), src.end());
    } else if (kind == 2) {
      const int32_t removed = std::min(count * 3, size - at);
      ASSERT_EQ(blocks.Delete(at, removed), removed > 0 ? removed : 0) << k;
      model.erase(model.begin() + at, model.begin() + at + removed);
    } else if (kind == 3) {
      ASSERT_EQ(blocks.Write(at, src.data(), count), count) << k;
      if (at + count > size) model.resize(static_cast<size_t>(at + count));
      std::copy(src.begin(), src.end(), model.begin() + at);
    } else {
      uint8_t got[64];
      const int32_t n = 1 + next(64);
      const int32_t expect = at < size ? std::min(n, size - at) : 0;
      ASSERT_EQ(blocks.Read(at, got, n), expect) << k;
      EXPECT_EQ(memcmp(got, model.data() + at, static_cast<size_t>(expect)), 0) << k;
      const uint8_t* span = blocks.Span(at, n);
      if (at + n > size) {
        EXPECT_EQ(span, nullptr) << k;
      } else if (span) {
        EXPECT_EQ(memcmp(span, model.data() + at, static_cast<size_t>(n)), 0) << k;
      }
    }
    if (k % 97 == 0) same(k);
  }
  same(-1);
  // Out of range.
  uint8_t byte = 0;
  EXPECT_EQ(blocks.Insert(blocks.Length() + 1, 1, &byte), -1);
  EXPECT_EQ(blocks.Delete(blocks.Length() - 1, 2), -1);
  EXPECT_EQ(blocks.Write(-1, &byte, 1), -1);
  EXPECT_EQ(blocks.Read(blocks.Length(), &byte, 1), 0);
  // A long insertion that needs new blocks fails whole without memory, as does a write over the end.
  std::vector<uint8_t> big(500, 'Z');
  {
    CAllocFailure failure(1);
    EXPECT_EQ(blocks.Insert(blocks.Length() / 2, 500, big.data()), -3);
  }
  {
    CAllocFailure failure(0);
    EXPECT_EQ(blocks.Write(blocks.Length() - 1, big.data(), 500), -3);
  }
  same(-2);
  // Everything removed, then bytes again.
  ASSERT_EQ(blocks.Delete(0, blocks.Length()), static_cast<int32_t>(model.size()));
  model.clear();
  EXPECT_EQ(blocks.BlockCount(), 0);
  ASSERT_EQ(blocks.Insert(0, 3, U8("xyz")), 3);
  model = {'x', 'y', 'z'};
  same(-3);
}

// The first small insertion into a block that still lies in the taken allocation copies none of the
// block's bytes: the bytes in front of it and behind it stay where they were, and bytes added right
// behind the new ones join them. Without memory for the new bytes nothing changes.
TEST(CBufferBlocks, SmallInsertionLeavesItsBlockInPlace) {
  std::string model(1000, ' ');
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>('a' + i % 26);
  CBuffer flat;
  Load(flat, model);
  const uint8_t* const bytes = flat.data;
  CBufferBlocks blocks;
  ASSERT_EQ(blocks.BlocksTake(&flat, 64), 1);
  auto same = [&]() {
    CBuffer out;
    ASSERT_EQ(blocks.FlatCopy(&out, 0), 1);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(out.data), static_cast<size_t>(out.used)), model);
  };
  ASSERT_EQ(blocks.Insert(100, 4, U8("WXYZ")), 4);
  model.insert(100, "WXYZ");
  same();
  EXPECT_EQ(blocks.Span(64, 36), bytes + 64);
  EXPECT_EQ(blocks.Span(104, 28), bytes + 100);
  ASSERT_EQ(blocks.Insert(104, 3, U8("123")), 3);
  model.insert(104, "123");
  same();
  EXPECT_EQ(blocks.Span(107, 28), bytes + 100);
  {
    CAllocFailure failure;
    EXPECT_EQ(blocks.Insert(500, 4, U8("none")), -3);
  }
  same();
  EXPECT_EQ(blocks.Span(457, 20), bytes + 450);
  // Removals across the cut blocks.
  ASSERT_EQ(blocks.Delete(98, 12), 12);
  model.erase(98, 12);
  same();
  ASSERT_EQ(blocks.Insert(98, 2, nullptr), 2);
  model.insert(98, std::string(2, '\0'));
  same();
}

// A long buffer is taken in at most 1024 longer blocks; insertions and removals inside them (cuts
// without copies, while the table stays short) and long insertions that make a block anew keep the bytes
// a byte vector holds.
TEST(CBufferBlocks, LongBufferEditsMatchAByteVector) {
  std::vector<uint8_t> model(200000);
  for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>('a' + i % 23);
  CBuffer flat;
  Load(flat, std::string(model.begin(), model.end()));
  CBufferBlocks blocks;
  ASSERT_EQ(blocks.BlocksTake(&flat, 64), 1);
  EXPECT_EQ(blocks.BlockCount(), 1021);  // blocks of 196 bytes
  uint32_t state = 4242;
  auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % n);
  };
  auto same = [&](int32_t k) {
    CBuffer out;
    ASSERT_EQ(blocks.FlatCopy(&out, 0), 1);
    ASSERT_EQ(out.used, static_cast<int32_t>(model.size())) << k;
    ASSERT_EQ(memcmp(out.data, model.data(), model.size()), 0) << k;
    int32_t sum = 0;
    for (int32_t i = 0; i < blocks.BlockCount(); ++i) sum += blocks.BlockUsed(i);
    EXPECT_EQ(sum, blocks.Length()) << k;
  };
  for (int32_t k = 0; k < 6000; ++k) {
    const int32_t size = static_cast<int32_t>(model.size());
    const int32_t at = next(static_cast<uint32_t>(size));
    const int32_t count = next(16) == 0 ? 40 + next(200) : 1 + next(24);
    if (next(2) == 0) {
      std::vector<uint8_t> src(static_cast<size_t>(count));
      for (uint8_t& c : src) c = static_cast<uint8_t>('A' + next(26));
      ASSERT_EQ(blocks.Insert(at, count, src.data()), count) << k;
      model.insert(model.begin() + at, src.begin(), src.end());
    } else {
      const int32_t removed = std::min(count, size - at);
      ASSERT_EQ(blocks.Delete(at, removed), removed) << k;
      model.erase(model.begin() + at, model.begin() + at + removed);
    }
    if (k % 500 == 0) same(k);
  }
  same(-1);
}

// Blocks beside the flat bytes they stand for: every check reads the bytes back in each way the callers
// do (a flat copy, reads in pieces, the blocks one after the other as the write-back writes them).
class CBlocksBeside {
 public:
  CBufferBlocks blocks;
  std::vector<uint8_t> model;
  int32_t blockSize = 0;

  // An image of size bytes taken in blocks of blockSize.
  void Take(int32_t size, int32_t block) {
    model.resize(static_cast<size_t>(size));
    for (size_t i = 0; i < model.size(); ++i) model[i] = static_cast<uint8_t>(i * 131 + i / 251);
    CBuffer flat;
    Load(flat, std::string(model.begin(), model.end()));
    blockSize = block;
    ASSERT_EQ(blocks.BlocksTake(&flat, block), 1);
  }
  // Start of block i of the whole (BlockCount for the end).
  int32_t BlockStart(int32_t i) const {
    int32_t start = 0;
    for (int32_t b = 0; b < i && b < blocks.BlockCount(); ++b) start += blocks.BlockUsed(b);
    return start;
  }
  int32_t Insert(int32_t at, int32_t n, const uint8_t* src) {
    const int32_t r = blocks.Insert(at, n, src);
    if (r == n) {
      const std::vector<uint8_t> bytes =
          src ? std::vector<uint8_t>(src, src + n) : std::vector<uint8_t>(static_cast<size_t>(n));
      model.insert(model.begin() + at, bytes.begin(), bytes.end());
    }
    return r;
  }
  int32_t Delete(int32_t at, int32_t n) {
    const int32_t r = blocks.Delete(at, n);
    if (r == n) model.erase(model.begin() + at, model.begin() + at + n);
    return r;
  }
  int32_t Write(int32_t at, const uint8_t* src, int32_t n) {
    const int32_t r = blocks.Write(at, src, n);
    if (r == n) {
      if (static_cast<size_t>(at + n) > model.size()) model.resize(static_cast<size_t>(at + n));
      std::copy(src, src + n, model.begin() + at);
    }
    return r;
  }
  // The bytes and the blocks as they must be.
  void Same() const {
    ASSERT_EQ(blocks.Length(), static_cast<int32_t>(model.size()));
    CBuffer out;
    ASSERT_EQ(blocks.FlatCopy(&out, 0), 1);
    ASSERT_EQ(out.used, blocks.Length());
    ASSERT_TRUE(model.empty() || memcmp(out.data, model.data(), model.size()) == 0);
    std::vector<uint8_t> walked;
    for (int32_t i = 0; i < blocks.BlockCount(); ++i) {
      ASSERT_GT(blocks.BlockUsed(i), 0) << i;
      ASSERT_LE(blocks.BlockUsed(i), std::max(2 * blockSize + std::max(blockSize / 16, 16),
                                              static_cast<int32_t>(model.size()) / 1024 + 1))
          << i;
      walked.insert(walked.end(), blocks.BlockData(i), blocks.BlockData(i) + blocks.BlockUsed(i));
    }
    ASSERT_TRUE(walked == model);
    EXPECT_EQ(blocks.BlockData(blocks.BlockCount()), nullptr);
    EXPECT_EQ(blocks.BlockUsed(-1), 0);
    // Reads in pieces of an odd length, and the same pieces backwards (each read finds its block anew).
    std::vector<uint8_t> piece(97);
    for (int32_t back = 0; back < 2; ++back) {
      const int32_t pieces = (blocks.Length() + 96) / 97;
      for (int32_t j = 0; j < pieces; ++j) {
        const int32_t at = (back ? pieces - 1 - j : j) * 97;
        const int32_t got = blocks.Read(at, piece.data(), 97);
        ASSERT_EQ(got, std::min(97, blocks.Length() - at));
        ASSERT_EQ(memcmp(piece.data(), model.data() + at, static_cast<size_t>(got)), 0) << at;
      }
    }
  }
};

// Random insertions, removals, writes and reads against the flat bytes, for images from below one block
// to many groups of blocks and long images taken in long blocks, with the edits at random places, at
// the starts and ends of blocks, and at the blocks where groups meet.
TEST(CBufferBlocks, EditSequencesMatchTheFlatBytes) {
  enum { eRandom, eBlockEdge, eGroupEdge };
  struct Case {
    int32_t size;
    int32_t blockSize;
    int32_t edits;
    int32_t place;
    int32_t longest;  // the longest insertion or removal
  };
  const Case cases[] = {
      {40, 64, 600, eRandom, 30},             // below one block
      {0, 64, 600, eRandom, 40},              // from nothing
      {1000, 64, 3000, eBlockEdge, 20},       // a few blocks
      {64 * 400, 64, 6000, eRandom, 24},      // several groups
      {64 * 400, 64, 6000, eGroupEdge, 24},   // the blocks where groups meet
      {64 * 400, 64, 3000, eBlockEdge, 400},  // long edits that make several blocks and empty others
      {300000, 64, 8000, eRandom, 16},        // taken in 1024 long blocks
      {300000, 256, 4000, eGroupEdge, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.blockSize << " " << c.place);
    CBlocksBeside b;
    b.Take(c.size, c.blockSize);
    uint32_t state = static_cast<uint32_t>(c.size + c.place * 7919);
    auto next = [&state](int32_t n) {
      state = state * 1664525u + 1013904223u;
      return n < 1 ? 0 : static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
    };
    for (int32_t k = 0; k < c.edits; ++k) {
      const int32_t length = b.blocks.Length();
      int32_t at = next(length + 1);
      if (c.place != eRandom && b.blocks.BlockCount() > 0) {
        const int32_t count = b.blocks.BlockCount();
        int32_t block = next(count + 1);
        if (c.place == eGroupEdge) {
          block = std::min(
              count, (next(count / (CBufferBlocks::kGroupMax / 2) + 1) + 1) * (CBufferBlocks::kGroupMax / 2) +
                         next(3) - 1);
        }
        at = std::min(length, std::max(0, b.BlockStart(block) + next(3) - 1));
      }
      const int32_t n = 1 + next(c.longest);
      std::vector<uint8_t> src(static_cast<size_t>(n));
      for (uint8_t& v : src) v = static_cast<uint8_t>(next(256));
      const int32_t kind = next(7);
      if (kind < 3) {
        // Insertions a little more often than removals, so that the image does not shrink away.
        ASSERT_EQ(b.Insert(at, n, kind == 0 ? nullptr : src.data()), n) << k;
      } else if (kind < 5) {
        const int32_t removed = std::min(n, length - at);
        ASSERT_EQ(b.Delete(at, removed), removed) << k;
      } else if (kind == 5) {
        ASSERT_EQ(b.Write(at, src.data(), n), n) << k;
      } else {
        std::vector<uint8_t> got(static_cast<size_t>(n));
        const int32_t expect = at < length ? std::min(n, length - at) : 0;
        ASSERT_EQ(b.blocks.Read(at, got.data(), n), expect) << k;
        ASSERT_EQ(memcmp(got.data(), b.model.data() + at, static_cast<size_t>(expect)), 0) << k;
        const uint8_t* span = b.blocks.Span(at, n);
        if (span) {
          ASSERT_EQ(memcmp(span, b.model.data() + at, static_cast<size_t>(n)), 0) << k;
        }
        if (at + n > length) {
          ASSERT_EQ(span, nullptr) << k;
        }
      }
      if (k % 500 == 0) {
        ASSERT_NO_FATAL_FAILURE(b.Same()) << k;
      }
    }
    ASSERT_NO_FATAL_FAILURE(b.Same());
  }
}

// A group left with few blocks takes in a small group beside it: the bytes of both are found where they
// were, read across the place where the groups met. Two groups of 64 taken blocks of 64 bytes; the front
// of one group is removed (its first block cut in the middle), then the blocks of the other from an
// entry on, so that it has fewer than 16 entries and joins the group in front of it (the entry removed
// last lies behind that group's own entries) or takes in the group behind it.
TEST(CBufferBlocks, GroupsThatJoinKeepTheirBytesInPlace) {
  constexpr int32_t kBlock = 64;
  constexpr int32_t kFill = CBufferBlocks::kGroupMax / 2;
  struct Case {
    const char* name;
    int32_t firstKept;   // blocks left of the group cut first (its front removed)
    int32_t secondKept;  // entries left of the other group (those from there on removed)
    bool frontFirst;     // the first group is cut first (it is then the one taken in)
  };
  const Case cases[] = {
      {"into the group in front", 5, 12, true},
      {"the group behind taken in", 12, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlocksBeside b;
    b.Take(2 * kFill * kBlock, kBlock);
    ASSERT_EQ(b.blocks.BlockCount(), 2 * kFill);
    if (c.frontFirst) {
      ASSERT_EQ(b.Delete(0, (kFill - c.firstKept) * kBlock + 10), (kFill - c.firstKept) * kBlock + 10);
      ASSERT_NO_FATAL_FAILURE(b.Same());
      const int32_t at = b.BlockStart(c.firstKept + c.secondKept);
      ASSERT_EQ(b.Delete(at, b.blocks.Length() - at), b.blocks.Length() - at);
      EXPECT_EQ(b.blocks.BlockCount(), c.firstKept + c.secondKept);
    } else {
      const int32_t at = b.BlockStart(kFill + c.secondKept);
      ASSERT_EQ(b.Delete(at, b.blocks.Length() - at), b.blocks.Length() - at);
      ASSERT_NO_FATAL_FAILURE(b.Same());
      ASSERT_EQ(b.Delete(0, (kFill - c.firstKept) * kBlock + 10), (kFill - c.firstKept) * kBlock + 10);
      EXPECT_EQ(b.blocks.BlockCount(), c.firstKept + c.secondKept);
    }
    ASSERT_NO_FATAL_FAILURE(b.Same());
    // An insertion and a write across the place where the groups met.
    const int32_t met = b.BlockStart(c.firstKept);
    const uint8_t bytes[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(b.Insert(met - 3, 7, bytes), 7);
    ASSERT_EQ(b.Write(met - 20, bytes, 40), 40);
    ASSERT_NO_FATAL_FAILURE(b.Same());
  }
}

// Many small edits of a long image at random places cost no copy of a whole long block and leave no
// litter of small blocks: the blocks made anew take in the short pieces of earlier cuts beside them.
TEST(CBufferBlocks, SmallEditsKeepTheBlocksLong) {
  constexpr int32_t kBlock = 16384;
  constexpr int32_t kLength = 1 << 23;  // 512 blocks of the block size
  CBlocksBeside b;
  b.Take(kLength, kBlock);
  uint32_t state = 99;
  auto next = [&state](int32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
  };
  const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // (The bytes themselves are checked by the sequences above.)
  for (int32_t k = 0; k < 40000; ++k) {
    const int32_t at = next(b.blocks.Length() - 16);
    ASSERT_EQ(k % 2 == 0 ? b.blocks.Insert(at, 16, bytes) : b.blocks.Delete(at, 16), 16) << k;
  }
  EXPECT_EQ(b.blocks.Length(), kLength);
  // On average a block holds at least a thirty-second of the block size.
  EXPECT_LE(b.blocks.BlockCount(), kLength / (kBlock / 32)) << b.blocks.BlockCount();
}

// Every allocation an edit makes may fail: the edit then answers -3 and the bytes stay as they were (a
// removal never fails: without memory to cut a block the bytes behind move). Each edit is tried with
// its first, second, ... allocation failing until it goes through: a cut of a taken block, a block made
// anew in several, a long insertion needing several groups and a removal, each in a full group of
// blocks (which they cut in two or more), the first bytes of an empty buffer and a write over the end.
TEST(CBufferBlocks, EditsWithoutMemoryLeaveTheBytes) {
  constexpr int32_t kBlock = 64;
  constexpr int32_t kFill = CBufferBlocks::kGroupMax / 2;  // blocks per group when an image is taken
  enum { eCarve, eRebuild, eLong, eDelete, eFirst, eWriteOver };
  for (const int32_t kind : {eCarve, eRebuild, eLong, eDelete, eFirst, eWriteOver}) {
    SCOPED_TRACE(kind);
    CBlocksBeside b;
    b.Take(kind == eFirst ? 0 : kBlock * 3 * kFill, kBlock);
    // Cuts in the middle of the first group's blocks fill it to kGroupMax entries.
    for (int32_t j = 0; kind != eFirst && j < kFill / 2; ++j) {
      const uint8_t one = 'x';
      ASSERT_EQ(b.Insert(j * (kBlock + 1) + kBlock / 2, 1, &one), 1);
    }
    ASSERT_NO_FATAL_FAILURE(b.Same());
    const int32_t inGroup = (kFill / 2) * (kBlock + 1) + 5 * kBlock + kBlock / 2;  // a taken block of group 0
    std::vector<uint8_t> src(kBlock * 300, 'L');
    int32_t result = -3;
    int32_t failing = 0;
    for (; result == -3 && failing < 1000; ++failing) {
      CAllocFailure failure(failing);
      switch (kind) {
        case eCarve:
          result = b.Insert(inGroup, 3, src.data());
          break;
        case eRebuild:
          result = b.Insert(kBlock / 2, 200, src.data());
          break;  // the first cut's own block
        case eLong:
          result = b.Insert(inGroup, static_cast<int32_t>(src.size()), src.data());
          break;
        case eDelete:
          result = b.Delete(inGroup, 5) == 5 ? 1 : -1;
          break;
        case eFirst:
          result = b.Insert(0, static_cast<int32_t>(src.size()), src.data());
          break;
        default:
          result = b.Write(b.blocks.Length() - 10, src.data(), 500) == 500 ? 1 : -3;
          break;
      }
      if (result == -3) {
        ASSERT_NO_FATAL_FAILURE(b.Same()) << failing;
      }
    }
    EXPECT_GT(result, 0);
    ASSERT_NO_FATAL_FAILURE(b.Same());
    if (kind != eDelete) {
      EXPECT_GT(failing, 2);  // it needed memory
    }
  }
  // Without memory for its table an image is not taken: the flat bytes stay.
  for (int32_t failing = 0; failing < 2; ++failing) {
    CBuffer flat;
    Load(flat, std::string(1000, 'f'));
    CBufferBlocks blocks;
    CAllocFailure failure(failing);
    EXPECT_EQ(blocks.BlocksTake(&flat, kBlock), -3);
    EXPECT_EQ(Used(flat), std::string(1000, 'f'));
    EXPECT_EQ(blocks.Length(), 0);
  }
}

TEST(CBuffer, BytesMoveTable) {
  struct Case {
    int32_t dest;
    int32_t src;
    int32_t count;
    int32_t result;
    const char* after;
  };
  const Case cases[] = {
      {0, 4, 3, 2, "45634567"},  // down
      {2, 0, 4, 2, "01012367"},  // up, overlapping
      {0, 0, 0, 1, "01234567"},  // count 0
      {0, 0, -1, 0, "01234567"},  {-1, 0, 1, -1, "01234567"},
      {0, -1, 1, -2, "01234567"}, {6, 0, 3, -3, "01234567"},  // dest + count > used
      {0, 6, 3, -4, "01234567"},                              // src + count > used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dest << " " << c.src << " " << c.count);
    CBuffer b;
    Load(b, "01234567");
    EXPECT_EQ(b.BytesMove(c.dest, c.src, c.count), c.result);
    EXPECT_EQ(Used(b), c.after);
  }
  CBuffer empty;
  EXPECT_EQ(empty.BytesMove(0, 0, 0), 1);
  EXPECT_EQ(empty.BytesMove(0, 0, 1), -3);
}

TEST(CBuffer, BytesFillTable) {
  struct Case {
    int32_t offset;
    int32_t count;
    int32_t used;
    std::string whole;
  };
  // Start: 8 bytes, "abc" used.
  const Case cases[] = {
      {1, 1, 3, Bytes("a-c\0\0\0\0\0")},
      {-1, 2, 5, Bytes("abc--\0\0\0")},   // offset < 0: at used
      {2, -1, 8, "ab------"},             // count < 0: up to capacity
      {6, 5, 8, Bytes("abc\0\0\0--")},    // cut to capacity; used covers the bytes
      {8, 1, 3, Bytes("abc\0\0\0\0\0")},  // at capacity: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.count);
    CBuffer b(8);
    b.BytesWrite(0, 3, U8("abc"), 0);
    EXPECT_EQ(b.BytesFill(c.offset, c.count, '-'), b.data);
    EXPECT_EQ(b.used, c.used);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data), 8), c.whole);
  }
  CBuffer empty;
  EXPECT_EQ(empty.BytesFill(0, 4, '-'), nullptr);
  EXPECT_EQ(empty.used, 0);
}

TEST(CBuffer, BytesClear) {
  CBuffer b;
  Load(b, "abcdef");
  EXPECT_EQ(b.BytesClear(), b.data);
  EXPECT_EQ(b.used, 0);
  EXPECT_EQ(b.capacity, 6);
  EXPECT_TRUE(TailZero(b));
}

TEST(CBuffer, BytesWriteTable) {
  struct Case {
    int32_t startCapacity;  // 0: an empty buffer; otherwise "abcd" used
    int32_t offset;
    int32_t count;
    int32_t extra;
    int32_t capacity;
    std::string used;
  };
  const Case cases[] = {
      {0, -1, 5, 0, 5, "12345"},   // empty: exactly count bytes
      {0, -1, 5, 16, 5, "12345"},  // extra only when it does not fit
      {0, 2, 5, 16, 23,
       Bytes("\0\0"
             "12345")},                 // empty then too small: offset + count + extra
      {8, -1, 3, 0, 8, "abcd123"},      // fits: appended at used
      {8, -1, 5, 16, 25, "abcd12345"},  // does not fit: grows to offset + count + extra
      {8, -1, 5, 0, 9, "abcd12345"},    // extra 0: exactly
      {8, -1, 5, -1, 8, "abcd1234"},    // extra < 0: cut to capacity
      {8, 1, 2, -1, 8, "a12d"},         // overwrite inside used
      {8, 8, 2, -1, 8, "abcd"},         // at capacity, cut: nothing
      {8, 9, 2, -1, 8, "abcd"},         // past capacity, cut: nothing
      {8, 6, 2, -1, 8,
       Bytes("abcd\0\0"
             "12")},  // behind used: the gap stays zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startCapacity << " " << c.offset << " " << c.count << " "
                                    << c.extra);
    CBuffer b;
    if (c.startCapacity) {
      b.BufferReset(c.startCapacity, 0);
      b.BytesWrite(0, 4, U8("abcd"), 0);
    }
    EXPECT_EQ(b.BytesWrite(c.offset, c.count, U8("12345"), c.extra), b.data);
    EXPECT_EQ(b.capacity, c.capacity);
    EXPECT_EQ(Used(b), c.used);
    EXPECT_TRUE(TailZero(b));
  }
}

TEST(CBuffer, BytesWriteNothingAndFailure) {
  CBuffer b;
  Load(b, "abcd");
  EXPECT_EQ(b.BytesWrite(0, 3, nullptr, 0), b.data);
  EXPECT_EQ(b.BytesWrite(0, 0, U8("x"), 0), b.data);
  EXPECT_EQ(Used(b), "abcd");
  {
    CAllocFailure fail;
    EXPECT_EQ(b.BytesWrite(-1, 4, U8("1234"), 0), nullptr);
  }
  EXPECT_EQ(Used(b), "abcd");
  EXPECT_EQ(b.capacity, 4);
  CBuffer empty;
  CAllocFailure fail;
  EXPECT_EQ(empty.BytesWrite(-1, 4, U8("1234"), 0), nullptr);
  EXPECT_EQ(empty.used, 0);
}

TEST(CBuffer, BytesWriteFromOwnBytesWhileGrowing) {
  CBuffer b;
  Load(b, "abcd");
  EXPECT_NE(b.BytesWrite(-1, 4, b.data, 0), nullptr);
  EXPECT_EQ(Used(b), "abcdabcd");
}

TEST(CBuffer, LongAppendLittleEndianWithoutGrowth) {
  CBuffer b(6);
  EXPECT_EQ(b.LongAppend(0x11223344u), b.data);
  EXPECT_EQ(Used(b), "\x44\x33\x22\x11");
  EXPECT_EQ(b.LongAppend(0xAABBCCDDu), b.data);  // only 2 bytes free: nothing
  EXPECT_EQ(b.used, 4);
  EXPECT_EQ(b.capacity, 6);
  CBuffer empty;
  EXPECT_EQ(empty.LongAppend(1), nullptr);
  EXPECT_EQ(empty.used, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Texts and tagged doubles inside record bytes

TEST(CBufferText, WriteTable) {
  struct Case {
    const char* text;  // null: no CStr
    bool noBuffer;     // a CStr without text
    int32_t result;
    std::string bytes;
  };
  const Case cases[] = {
      {"abc", false, 4, Bytes("xyabc\0")},
      {"", false, 1, Bytes("xy\0")},
      {nullptr, false, 1, Bytes("xy\0")},
      {nullptr, true, 1, Bytes("xy\0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    CBuffer b;
    Load(b, "xy");
    CStr s;
    if (c.text) s.TextSet(c.text, -1);
    const CStr* p = (c.text || c.noBuffer) ? &s : nullptr;
    EXPECT_EQ(b.TextPtrWrite(p, -1), c.result);
    EXPECT_EQ(Used(b), c.bytes);
    EXPECT_EQ(b.capacity, b.used);  // grows exactly as needed
  }
}

TEST(CBufferText, WriteFailureIsReported) {
  CBuffer b;
  Load(b, "xy");
  CStr s("abc", -1);
  CAllocFailure fail;
  EXPECT_EQ(b.TextPtrWrite(&s, -1), -1);
  EXPECT_EQ(Used(b), "xy");
}

TEST(CBufferText, WriteOverwritesAtOffset) {
  CBuffer b;
  Load(b, "0123456789");
  CStr s("ab", -1);
  EXPECT_EQ(b.TextPtrWrite(&s, 2), 3);
  EXPECT_EQ(Used(b), Bytes("01ab\0"
                           "56789"));
  EXPECT_EQ(b.capacity, 10);
}

TEST(CBufferText, ReadTable) {
  // Bytes: "ab" NUL, an empty text, "c" without its NUL.
  const std::string stored = Bytes("ab\0\0c");
  struct Case {
    int32_t offset;
    const char* start;  // the slot's CStr before the read; null: no CStr
    int32_t result;
    const char* text;  // the slot's text after; null: no CStr (or no text)
  };
  const Case cases[] = {
      {0, nullptr, 3, "ab"},                           // created from the text
      {0, "xyzw", 3, "ab"},                            // set into the existing CStr
      {1, nullptr, 2, "b"},       {3, "xyzw", 1, ""},  // an empty text empties the CStr
      {3, nullptr, 1, nullptr},                        // ... and leaves a missing one missing
      {4, "keep", -2, "keep"},                         // no NUL before used: nothing changes
      {5, "keep", -2, "keep"},                         // offset at used
      {-1, "keep", -2, "keep"},                        // a negative offset is refused
      {-3, nullptr, -2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << (c.start ? c.start : "(null)"));
    CBuffer b;
    Load(b, stored);
    CStr* slot = c.start ? new CStr(c.start, -1) : nullptr;
    EXPECT_EQ(b.TextPtrRead(&slot, c.offset), c.result);
    if (c.text) {
      ASSERT_NE(slot, nullptr);
      EXPECT_STREQ(slot->text, c.text);
    } else {
      EXPECT_EQ(slot, nullptr);
    }
    delete slot;
  }
  CBuffer b;
  Load(b, stored);
  EXPECT_EQ(b.TextPtrRead(nullptr, 0), -1);
  CBuffer empty;
  CStr* slot = nullptr;
  EXPECT_EQ(empty.TextPtrRead(&slot, 0), -2);
}

TEST(CBufferText, EmptyTextRoundTrip) {
  CBuffer b;
  CStr empty(8);
  EXPECT_EQ(b.TextPtrWrite(&empty, -1), 1);
  EXPECT_EQ(Used(b), Bytes("\0"));
  CStr* slot = new CStr("old", -1);
  EXPECT_EQ(b.TextPtrRead(&slot, 0), 1);
  EXPECT_STREQ(slot->text, "");
  delete slot;
}

TEST(CBufferText, ReadAdvancesThroughSeveralTexts) {
  CBuffer b;
  CStr one("first", -1), two("", -1), three("third", -1);
  b.TextPtrWrite(&one, -1);
  b.TextPtrWrite(&two, -1);
  b.TextPtrWrite(&three, -1);
  CStr* slots[3] = {nullptr, new CStr(4), nullptr};
  int32_t offset = 0;
  for (CStr*& s : slots) {
    const int32_t n = b.TextPtrRead(&s, offset);
    ASSERT_GT(n, 0);
    offset += n;
  }
  EXPECT_EQ(offset, b.used);
  EXPECT_STREQ(slots[0]->text, "first");
  EXPECT_STREQ(slots[1]->text, "");
  EXPECT_STREQ(slots[2]->text, "third");
  for (CStr* s : slots) delete s;
}

TEST(CBufferDouble, ReadTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string bytes;
    int32_t offset;
    int32_t result;
    double value;  // expected out; -7 when out must stay untouched
  };
  auto tagged = [](double v, uint8_t tag) {
    CBuffer b;
    b.DoubleWrite(-1, v);
    std::string s = Used(b);
    s[0] = static_cast<char>(tag);
    return s;
  };
  const Case cases[] = {
      {tagged(1.5, 0), 0, 9, 1.5},
      {"x" + tagged(-2.25, 0), 1, 9, -2.25},
      {tagged(nan, 0), 0, 9, 0.0},  // not finite: 0.0
      {tagged(inf, 0), 0, 9, 0.0},
      {tagged(-inf, 0), 0, 9, 0.0},
      {tagged(1.5, 1), 0, -2, -7},               // tag byte not 0
      {tagged(1.5, 0).substr(0, 8), 0, -1, -7},  // too short
      {tagged(1.5, 0), 1, -1, -7},               // used < offset + 9
      {"x" + tagged(1.5, 0), -1, -1, -7},        // negative offset refused
      {tagged(1.5, 0), INT32_MAX, -1, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.result);
    CBuffer b;
    Load(b, c.bytes);
    double out = -7;
    EXPECT_EQ(b.DoubleRead(c.offset, &out), c.result);
    EXPECT_EQ(out, c.value);
  }
  CBuffer b;
  Load(b, tagged(1.5, 0));
  EXPECT_EQ(b.DoubleRead(0, nullptr), 0);
}

TEST(CBufferDouble, WriteLittleEndian) {
  CBuffer b;
  EXPECT_EQ(b.DoubleWrite(-1, 1.0), 9);
  EXPECT_EQ(Used(b), Bytes("\0\0\0\0\0\0\0\xF0\x3F"));
  EXPECT_EQ(b.DoubleWrite(0, -2.0), 9);
  EXPECT_EQ(Used(b), Bytes("\0\0\0\0\0\0\0\0\xC0"));
  CAllocFailure fail;
  EXPECT_EQ(b.DoubleWrite(-1, 3.0), -1);
  EXPECT_EQ(b.used, 9);
}

// ---------------------------------------------------------------------------------------------------------
// CBufferUnit

TEST(CBufferUnit, ConstructorTable) {
  struct Case {
    int32_t capacity;
    int32_t unit;
    int32_t usedUnits;
    int32_t unitAfter;
    int32_t bytes;
    int32_t usedBytes;
    int32_t unitCapacity;
    int32_t unitCount;
  };
  const Case cases[] = {
      {4, 3, 2, 3, 12, 6, 4, 2},   {4, 3, 9, 3, 12, 12, 4, 4},          // used clamped to the capacity
      {4, 3, -1, 3, 12, 0, 4, 0},  {0, 3, 2, 3, 0, 0, 0, 0},            // capacity < 1: empty, unit kept
      {4, 0, 2, 0, 0, 0, -1, -1},                                       // unit < 1: empty, unit 0, counts -1
      {4, -5, 2, 0, 0, 0, -1, -1}, {INT32_MAX, 8, 0, 0, 0, 0, -1, -1},  // too large: as a failed allocation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.unit << " " << c.usedUnits);
    CBufferUnit u(c.capacity, c.unit, c.usedUnits);
    EXPECT_EQ(u.unit, c.unitAfter);
    EXPECT_EQ(u.capacity, c.bytes);
    EXPECT_EQ(u.used, c.usedBytes);
    EXPECT_EQ(u.UnitCapacity(), c.unitCapacity);
    EXPECT_EQ(u.UnitCount(), c.unitCount);
  }
}

TEST(CBufferUnit, AllocationFailureClearsUnit) {
  {
    CAllocFailure fail;
    CBufferUnit u(4, 3, 1);
    EXPECT_EQ(u.unit, 0);
    EXPECT_EQ(u.data, nullptr);
    EXPECT_EQ(u.UnitCount(), -1);
  }
  CBufferUnit u(2, 4, 1);
  CAllocFailure fail;
  EXPECT_EQ(u.UnitsAlloc(10, 1, 4), nullptr);
  EXPECT_EQ(u.unit, 0);
  EXPECT_EQ(u.capacity, 0);
}

TEST(CBufferUnit, UnitsAllocTable) {
  struct Case {
    int32_t capacity;
    int32_t usedUnits;
    int32_t unit;
    bool data;
    int32_t bytes;
    int32_t usedBytes;
  };
  // Start: 2 units of 4 bytes, 1 used.
  const Case cases[] = {
      {5, 3, 2, true, 10, 6},  // a new unit size
      {1, 1, 4, true, 8, 4},   // never shrinks: BufferReset keeps the 8 bytes
      {3, 7, 4, true, 12, 12},
      {0, 3, 4, false, 8, 0},  // capacity < 1: used 0, result null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.usedUnits << " " << c.unit);
    CBufferUnit u(2, 4, 1);
    u.BytesFill(0, -1, 0xEE);
    uint8_t* r = u.UnitsAlloc(c.capacity, c.usedUnits, c.unit);
    EXPECT_EQ(r != nullptr, c.data);
    EXPECT_EQ(u.unit, c.unit);
    EXPECT_EQ(u.capacity, c.bytes);
    EXPECT_EQ(u.used, c.usedBytes);
    if (c.data) {
      EXPECT_TRUE(u.data[0] == 0 && u.data[u.capacity - 1] == 0);
    }
  }
}

TEST(CBufferUnit, UnitsUsedSetAndUnitGet) {
  struct Case {
    int32_t n;
    int32_t used;
  };
  const Case cases[] = {
      {3, 12}, {4, 16}, {0, 0}, {5, 8},  // beyond the capacity: nothing
      {-1, 8},                           // negative: nothing (used never goes below 0)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    CBufferUnit u(4, 4, 2);
    u.UnitsUsedSet(c.n);
    EXPECT_EQ(u.used, c.used);
  }
  CBufferUnit u(4, 4, 2);
  EXPECT_EQ(u.UnitGet(0), u.data);
  EXPECT_EQ(u.UnitGet(1), u.data + 4);
  EXPECT_EQ(u.UnitGet(2), nullptr);  // not below the unit count
  EXPECT_EQ(u.UnitGet(-1), nullptr);
  CBufferUnit none(4, 0, 2);
  none.UnitsUsedSet(1);
  EXPECT_EQ(none.used, 0);
  EXPECT_EQ(none.UnitGet(0), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// CBufferStrPtr

TEST(CBufferStrPtr, ItemGetRange) {
  CBufferStrPtr empty;
  EXPECT_EQ(empty.ItemGet(0), nullptr);
  CBufferStrPtr list(3, 1);
  EXPECT_EQ(list.unit, static_cast<int32_t>(sizeof(CStr*)));
  CStr* first = list.ItemGet(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text, nullptr);      // created empty
  EXPECT_EQ(list.ItemGet(0), first);    // the same CStr on the next access
  EXPECT_NE(list.ItemGet(2), nullptr);  // beyond used, within the capacity
  EXPECT_EQ(list.ItemGet(3), nullptr);
  EXPECT_EQ(list.ItemGet(-1), nullptr);
}

TEST(CBufferStrPtr, ItemAppendUntilFull) {
  CBufferStrPtr list(2, 0);
  EXPECT_EQ(list.ItemAppend("alpha"), 1);
  EXPECT_EQ(list.ItemAppend("beta"), 1);
  EXPECT_EQ(list.ItemAppend("gamma"), -2);  // full
  EXPECT_EQ(list.UnitCount(), 2);
  EXPECT_STREQ(list.ItemGet(0)->text, "alpha");
  EXPECT_STREQ(list.ItemGet(1)->text, "beta");
  list.used = list.capacity + list.unit;  // a damaged count
  EXPECT_EQ(list.ItemAppend("x"), 0);
  list.used = 0;
  CBufferStrPtr none;
  EXPECT_EQ(none.ItemAppend("x"), -2);
}

TEST(CBufferStrPtr, ResetAndDeleteFreeTheTexts) {
  CBufferStrPtr list(3, 0);
  list.ItemAppend("one");
  list.ItemGet(2)->TextSet("unused slot", -1);
  // Reset to a new size: the texts are deleted (the leak checker of the native build would see them).
  ASSERT_NE(list.UnitsAlloc(4, 0), nullptr);
  EXPECT_EQ(list.UnitCapacity(), 4);
  EXPECT_EQ(list.UnitCount(), 0);
  EXPECT_EQ(list.ItemAppend("two"), 1);
  EXPECT_STREQ(list.ItemGet(0)->text, "two");
  list.ItemGet(3)->TextSet("last", -1);
  list.ItemsDelete();
  EXPECT_EQ(list.data, nullptr);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.used, 0);
  EXPECT_EQ(list.unit, 0);
  EXPECT_EQ(list.ItemGet(0), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// CBufferModulo

TEST(CBufferModulo, PositionNextTable) {
  struct Case {
    int32_t usedUnits;
    int32_t position;
    int32_t result;
    int32_t after;
  };
  const Case cases[] = {
      {3, 2, 0, 0},                 // wraps
      {3, 0, 1, 1},  {3, 7, 2, 2},  // a position beyond the ring is brought back
      {3, -2, 2, 2},                // kept non-negative
      {0, 1, 0, 1},                 // no unit used: position unchanged
      {1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usedUnits << " " << c.position);
    CBufferModulo ring(4, 8, c.usedUnits);
    ring.position = c.position;
    EXPECT_EQ(ring.PositionNext(), c.result);
    EXPECT_EQ(ring.position, c.after);
  }
  CBufferModulo noUnit(4, 0, 2);
  noUnit.position = 3;
  EXPECT_EQ(noUnit.PositionNext(), 0);
  EXPECT_EQ(noUnit.position, 3);
}

TEST(CBufferModulo, PositionOffsetTable) {
  struct Case {
    int32_t usedUnits;
    int32_t position;
    int32_t n;
    int32_t result;
  };
  const Case cases[] = {
      {5, 1, 2, 3},  {5, 4, 3, 2},                          // wraps forwards
      {5, 1, -3, 3},                                        // wraps backwards, made non-negative
      {5, 0, -5, 0}, {5, 2, -12, 0}, {5, 2, INT32_MAX, 4},  // (2 + 2147483647) mod 5, without overflow
      {5, -1, 1, 0},                                        // negative position
      {0, 0, 1, 0},                                         // an empty ring: no division by zero
      {0, 3, -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usedUnits << " " << c.position << " " << c.n);
    CBufferModulo ring(5, 4, c.usedUnits);
    ring.position = c.position;
    EXPECT_EQ(ring.PositionOffset(c.n), c.result);
    EXPECT_EQ(ring.position, c.position);
  }
}

// ---------------------------------------------------------------------------------------------------------
// CBufferItems

// Items appended one by one.
void ItemsLoad(CBufferItems& items, const std::vector<const char*>& texts) {
  for (const char* t : texts) items.ItemTextAppend(t);
}

TEST(CBufferItems, SeparatorQueries) {
  struct Case {
    const char* separator;
    int32_t length;
    int32_t isNul;
    char first;
    char second;
  };
  const Case cases[] = {
      {nullptr, 1, 1, 0, 0},
      {"", 1, 1, 0, 0},
      {";", 1, 0, ';', 0},
      {"<>", 2, 0, '<', '>'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separator ? c.separator : "(null)");
    CBufferItems items(c.separator, ":");
    EXPECT_EQ(items.SeparatorLength(), c.length);
    EXPECT_EQ(items.SeparatorIsNul(), c.isNul);
    EXPECT_EQ(items.SeparatorChar(0), c.first);
    EXPECT_EQ(items.SeparatorChar(1), c.second);
    EXPECT_EQ(items.SeparatorChar(-1), 0);
    EXPECT_EQ(items.SeparatorChar(5), 0);
  }
}

TEST(CBufferItems, AppendWithNulSeparator) {
  CBufferItems items;
  EXPECT_EQ(items.ItemTextAppend("ab"), 0);
  EXPECT_EQ(items.ItemTextAppend("cd"), 3);
  EXPECT_EQ(Used(items), Bytes("ab\0cd"));
  EXPECT_EQ(items.used, 5);
  EXPECT_EQ(items.capacity, 5);                 // grows exactly
  EXPECT_EQ(items.ItemTextAppend(nullptr), 6);  // an empty item: the separator alone
  EXPECT_EQ(Used(items), Bytes("ab\0cd\0"));
  CBufferItems empty;
  EXPECT_EQ(empty.ItemTextAppend(""), 0);  // nothing to append
  EXPECT_EQ(empty.used, 0);
  EXPECT_EQ(empty.ItemAppend(U8("xyz"), -1), 0);
}

TEST(CBufferItems, AppendWithTextSeparatorAndFailure) {
  CBufferItems items(", ", nullptr);
  ItemsLoad(items, {"a", "bc", ""});
  EXPECT_EQ(Used(items), "a, bc, ");
  CAllocFailure fail;
  EXPECT_EQ(items.ItemTextAppend("d"), -4);
  EXPECT_EQ(Used(items), "a, bc, ");
}

TEST(CBufferItems, ItemFindTable) {
  struct Case {
    const char* separator;
    std::string bytes;
    int32_t n;
    int32_t offset;
    int32_t length;
  };
  const Case cases[] = {
      {nullptr, Bytes("ab\0cd"), 0, 0, 2},
      {nullptr, Bytes("ab\0cd"), 1, 3, 2},
      {nullptr, Bytes("ab\0cd"), 2, 5, 0},  // no item 2: used
      {nullptr, Bytes("ab\0cd"), -1, -1, 0},
      {nullptr, Bytes("ab\0"), 1, 3, 0},  // an empty last item behind a final NUL
      {nullptr, Bytes("\0\0x"), 1, 1, 0},
      {nullptr, Bytes("\0\0x"), 2, 2, 1},
      {nullptr, "", 0, 0, 0},       // empty buffer
      {"<>", "a<b<>c<>", 0, 0, 3},  // a partial separator is item text
      {"<>", "a<b<>c<>", 1, 5, 1},
      {"<>", "a<b<>c<>", 2, 8, 0},
      {"<>", "a<b<>c<>", 3, 8, 0},
      {"<>", "ab<", 0, 0, 3},  // a separator cut by used does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.separator ? c.separator : "NUL") << " n=" << c.n);
    CBufferItems items(c.separator, nullptr);
    if (!c.bytes.empty()) Load(items, c.bytes);
    int32_t length = -9;
    EXPECT_EQ(items.ItemFind(c.n, &length), c.offset);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(items.ItemFind(c.n, nullptr), c.offset);
  }
}

TEST(CBufferItems, ItemDeleteTable) {
  struct Case {
    int32_t n;
    int32_t result;
    std::string after;
  };
  const Case cases[] = {
      {0, 1, Bytes("cd\0ef")},      {1, 1, Bytes("ab\0ef")},
      {2, 1, Bytes("ab\0cd\0")},  // the last item: its separator stays before it
      {3, -3, Bytes("ab\0cd\0ef")}, {-1, 0, Bytes("ab\0cd\0ef")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    CBufferItems items;
    ItemsLoad(items, {"ab", "cd", "ef"});
    EXPECT_EQ(items.ItemDelete(c.n), c.result);
    EXPECT_EQ(Used(items), c.after);
    EXPECT_TRUE(TailZero(items));
  }
  CBufferItems empty;
  EXPECT_EQ(empty.ItemDelete(0), -1);
  CBufferItems text(", ", nullptr);
  ItemsLoad(text, {"a", "bc", "d"});
  EXPECT_EQ(text.ItemDelete(1), 1);
  EXPECT_EQ(Used(text), "a, d");
}

TEST(CBufferItems, ItemSwapTable) {
  struct Case {
    int32_t a;
    int32_t b;
    int32_t result;
    std::string after;
  };
  const std::string start = "a, bbb, cc, dddd";
  const Case cases[] = {
      {0, 3, 1, "dddd, bbb, cc, a"},  // lengths differ: the middle moves
      {3, 0, 1, "dddd, bbb, cc, a"},
      {1, 2, 1, "a, cc, bbb, dddd"},
      {2, 2, 1, start},
      {0, -1, -1, start},
      {-1, 0, -2, start},
      {4, 0, -3, start},
      {0, 4, -5, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    CBufferItems items(", ", nullptr);
    ItemsLoad(items, {"a", "bbb", "cc", "dddd"});
    EXPECT_EQ(items.ItemSwap(c.a, c.b), c.result);
    EXPECT_EQ(Used(items), c.after);
  }
  CBufferItems empty;
  EXPECT_EQ(empty.ItemSwap(0, 0), -2);
}

TEST(CBufferItems, EndIsTerminatedTable) {
  struct Case {
    const char* separator;
    std::string bytes;
    int32_t capacity;
    int32_t n;
    int32_t result;
  };
  const Case cases[] = {
      {nullptr, Bytes("ab\0"), 3, 1, 1},
      {nullptr, Bytes("ab"), 3, 1, 0},    // last item without its NUL
      {nullptr, Bytes("ab\0"), 3, 2, 0},  // byte at used is outside the allocated bytes
      {nullptr, Bytes("ab\0"), 8, 2, 1},  // ... and inside them (zero)
      {nullptr, Bytes("a\0"), 8, 3, 0},   // used < n
      {nullptr, "", 0, 1, 0},
      {";", Bytes("ab\0"), 3, 1, 0},  // a text separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " " << c.capacity << " " << c.n);
    CBufferItems items(c.separator, nullptr);
    if (c.capacity) {
      items.BufferReset(c.capacity, 0);
      items.BytesWrite(0, static_cast<int32_t>(c.bytes.size()), U8(c.bytes), -1);
    }
    EXPECT_EQ(items.EndIsTerminated(c.n), c.result);
  }
}

TEST(CBufferItems, PairTextJoinsItemPairs) {
  struct Case {
    std::vector<const char*> texts;
    int32_t n;
    int32_t size;
    const char* result;  // null: no pair
  };
  const Case cases[] = {
      {{"SKF", "6205", "FAG", "6306"}, 0, 32, "SKF:6205"},
      {{"SKF", "6205", "FAG", "6306"}, 1, 32, "FAG:6306"},
      {{"SKF", "6205", "FAG", "6306"}, 1, 6, "FAG:6"},  // cut at size - 1
      {{"SKF", "6205", "FAG", "6306"}, 0, 3, "SK"},
      {{"SKF", "6205", "FAG", "6306"}, 2, 32, nullptr},  // missing
      {{"SKF", "6205", "FAG"}, 1, 32, nullptr},          // second item missing
      {{"SKF", "  ", "FAG", "6306"}, 0, 32, nullptr},    // blank item
      {{"", "6205"}, 0, 32, nullptr},
      {{"SKF", "6205"}, -1, 32, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.size);
    CBufferItems items(nullptr, ":");
    ItemsLoad(items, c.texts);
    CStr out(c.size);
    char* r = items.PairText(c.n, out);
    if (c.result) {
      ASSERT_EQ(r, out.text);
      EXPECT_STREQ(out.text, c.result);
    } else {
      EXPECT_EQ(r, nullptr);
    }
  }
  CBufferItems text(";", " = ");
  ItemsLoad(text, {"key", "value"});
  CStr out(32);
  EXPECT_STREQ(text.PairText(0, out), "key = value");
  CStr none;
  EXPECT_EQ(text.PairText(0, none), nullptr);
}

TEST(CBufferItems, PairSplitTable) {
  struct Case {
    const char* joiner;
    const char* line;
    int32_t result;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"=", "a=b", 1, "a", "b"},
      {"c", "abc", 0, "old1", "old2"},              // the joiner is the last character
      {"=", "=ab", 0, "old1", "old2"},              // at position 0
      {"=", "ab", 0, "old1", "old2"},               // missing
      {":", "SKF:6205:2RS", 1, "SKF", "6205:2RS"},  // the first joiner
      {"x", "aXb", 1, "a", "b"},                    // case ignored
      {" - ", "SKF - 6205", 1, "SKF", "6205"},      // a longer joiner is skipped whole
      {" - ", "SKF - ", 0, "old1", "old2"},
      {"", "a=b", 0, "old1", "old2"},
      {nullptr, "a=b", 0, "old1", "old2"},
      {"=", nullptr, 0, "old1", "old2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.joiner ? c.joiner : "(null)") << " "
                                    << (c.line ? c.line : "(null)"));
    CBufferItems items(nullptr, c.joiner);
    CStr first("old1", -1), second("old2", -1);
    EXPECT_EQ(items.PairSplit(c.line, &first, &second), c.result);
    EXPECT_STREQ(first.text, c.first);
    EXPECT_STREQ(second.text, c.second);
  }
  CBufferItems items(nullptr, "=");
  CStr second;
  EXPECT_EQ(items.PairSplit("k=v", nullptr, &second), 1);
  EXPECT_STREQ(second.text, "v");
  EXPECT_EQ(items.PairSplit("k=v", nullptr, nullptr), 1);
}

TEST(CBufferItems, PairSwapFirstAndFirstPairIsSet) {
  CBufferItems items(nullptr, ":");
  ItemsLoad(items, {"SKF", "6205", "FAG", "6306", "NSK", "7204"});
  EXPECT_EQ(items.PairSwapFirst(2), 1);
  CStr out(32);
  EXPECT_STREQ(items.PairText(0, out), "NSK:7204");
  EXPECT_STREQ(items.PairText(2, out), "SKF:6205");
  EXPECT_STREQ(items.PairText(1, out), "FAG:6306");
  EXPECT_EQ(items.PairSwapFirst(0), 1);
  EXPECT_EQ(items.PairSwapFirst(3), -1);  // item 7 missing
  CBufferItems odd(nullptr, ":");
  ItemsLoad(odd, {"a", "b", "c"});
  EXPECT_EQ(odd.PairSwapFirst(1), -1);
  EXPECT_EQ(odd.PairSwapFirst(-1), -1);

  struct Case {
    std::vector<const char*> texts;
    int32_t result;
  };
  const Case cases[] = {
      {{"a", "b"}, 1}, {{"a", "b", "c"}, 1}, {{"a"}, 0}, {{"a", " "}, 0}, {{" ", "b"}, 0}, {{}, 0},
  };
  for (const Case& c : cases) {
    CBufferItems set(nullptr, ":");
    ItemsLoad(set, c.texts);
    EXPECT_EQ(set.FirstPairIsSet(), c.result) << c.texts.size();
  }
}

// ---------------------------------------------------------------------------------------------------------
// CBitSet

TEST(CBitSet, ChangeTable) {
  CBitSet bits(40);
  EXPECT_EQ(bits.bitCount, 40u);
  EXPECT_EQ(bits.wordCount, 2u);
  struct Case {
    char op;  // s set, c clear, t toggle
    uint32_t i;
    int32_t result;
  };
  const Case cases[] = {
      {'s', 0, 0}, {'s', 0, 1},  {'s', 33, 0},  {'t', 33, 1},  {'t', 33, 0},    {'c', 0, 1},
      {'c', 0, 0}, {'s', 39, 0}, {'s', 40, -1}, {'c', 40, -1}, {'t', 1000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.i);
    int32_t r = c.op == 's' ? bits.BitSet(c.i) : c.op == 'c' ? bits.BitClear(c.i) : bits.BitToggle(c.i);
    EXPECT_EQ(r, c.result);
  }
  EXPECT_EQ(bits.words[0], 0u);
  EXPECT_EQ(bits.words[1], (1u << 1) | (1u << 7));  // bits 33 and 39
  EXPECT_EQ(bits.BitTest(33), 1);
  EXPECT_EQ(bits.BitTest(39), 1);
  EXPECT_EQ(bits.BitTest(40), 0);
  EXPECT_EQ(bits.SetCount(), 2u);
  EXPECT_EQ(bits.SetBitIndex(), 33u);
  CBitSet none;
  EXPECT_EQ(none.BitSet(0), -1);
  EXPECT_EQ(none.BitTest(0), 0);
}

TEST(CBitSet, WholeSetOperations) {
  CBitSet bits(37);
  EXPECT_EQ(bits.SetBitIndex(), 37u);  // none set
  bits.AllSet();
  EXPECT_EQ(bits.SetCount(), 37u);
  EXPECT_EQ(bits.words[1], 0x1Fu);  // nothing beyond the bit count
  EXPECT_EQ(bits.SetBitIndex(), 0u);
  bits.AllClear();
  EXPECT_EQ(bits.SetCount(), 0u);
  bits.BitsFree();
  EXPECT_EQ(bits.words, nullptr);
  EXPECT_EQ(bits.bitCount, 0u);
  EXPECT_EQ(bits.wordCount, 0u);
  EXPECT_EQ(bits.SetBitIndex(), 0u);  // a set of 0 bits
  CBitSet wide(105, 4);
  EXPECT_EQ(wide.wordCount, 4u);
  CBitSet more(90, 4);  // more words than needed on request
  EXPECT_EQ(more.wordCount, 4u);
  CAllocFailure fail;
  CBitSet failed(64);
  EXPECT_EQ(failed.words, nullptr);
  EXPECT_EQ(failed.bitCount, 0u);
}

TEST(CBitSet, BitsOneToFiveSetTable) {
  struct Case {
    uint32_t bitCount;
    int32_t result;
    uint32_t word;
  };
  const Case cases[] = {
      {3, 0, 0x6u},   // bits 1 and 2 only
      {5, 0, 0x1Eu},  // bit 5 missing
      {6, 1, 0x3Eu},
      {40, 1, 0x3Eu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    CBitSet bits(c.bitCount);
    EXPECT_EQ(bits.BitsOneToFiveSet(), c.result);
    EXPECT_EQ(bits.words[0], c.word);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Hexadecimal digits

TEST(Hex, ByteAppendCutsToSize) {
  struct Case {
    int32_t size;
    const char* start;
    const char* result;
  };
  const Case cases[] = {
      {8, "", "A50F"}, {8, "x", "xA50F"}, {4, "x", "xA5"}, {3, "x", "xA"}, {2, "x", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CStr s(c.size);
    s.TextCopy(c.start, -1);
    EXPECT_EQ(s.HexByteAppend(0xA5), 1);
    EXPECT_EQ(s.HexByteAppend(0x0F), 1);
    EXPECT_STREQ(s.text, c.result);
  }
  CStr none;
  EXPECT_EQ(none.HexByteAppend(0xFF), 1);
  EXPECT_EQ(none.text, nullptr);
}

TEST(Hex, WordAppend) {
  const uint8_t bytes[2] = {0x0A, 0xF3};
  CStr s(16);
  s.TextCopy("W:", -1);
  EXPECT_STREQ(s.HexWordAppend(bytes), "W:0A F3");
  CStr small(6);
  EXPECT_STREQ(small.HexWordAppend(bytes), "0A F3");
  CStr smaller(4);
  EXPECT_STREQ(smaller.HexWordAppend(bytes), "0A ");
}

TEST(Hex, ByteParseTable) {
  struct Case {
    const char* text;
    int32_t result;
    uint8_t value;
  };
  const Case cases[] = {
      {"A5", 1, 0xA5}, {"00", 1, 0x00}, {"FF", 1, 0xFF},    {"7e", 1, 0x7E}, {"0A F3", 1, 0x0A},
      {"A", 0, 0x11},  {"", 0, 0x11},   {nullptr, 0, 0x11}, {"G1", 0, 0x11}, {"1 ", 0, 0x11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    uint8_t out = 0x11;
    EXPECT_EQ(HexByteParse(c.text, &out), c.result);
    EXPECT_EQ(out, c.value);
  }
  EXPECT_EQ(HexByteParse("A5", nullptr), 0);
  // The digits written are the digits read.
  for (int v = 0; v < 256; ++v) {
    CStr s(3);
    s.HexByteAppend(static_cast<uint8_t>(v));
    uint8_t out = 0;
    ASSERT_EQ(HexByteParse(s.text, &out), 1);
    ASSERT_EQ(out, v);
  }
}

}  // namespace
