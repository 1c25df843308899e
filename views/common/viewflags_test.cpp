#include "views/common/viewflags.h"

#include <gtest/gtest.h>

namespace {

// Every bit of a view's flags is set, cleared or left as it was; checked on all bits clear, all set
// and two mixed words.
struct structFlagsRule {
  const char* name;
  uint32_t (*apply)(uint32_t);
  uint32_t set, unchanged;  // the rest is cleared
};

TEST(ViewFlags, EachBitSetClearedOrKept) {
  const structFlagsRule rules[] = {
      {"timing", TimingDisplayFlags, 0x800 | 0x1000000 | 0x2000000 | 0x40000000,
       0x1 | 0x8 | 0x10 | 0x4000 | 0x20000000 | 0x80000000},
      {"coasting", CoastingDisplayFlags, 0x800 | 0x2000000 | 0x10000000,
       0x1 | 0x8 | 0x10 | 0x4000 | 0x20000000 | 0x80000000},
      {"recording", LTRDisplayFlags, 0x800 | 0x2000000 | 0x10000000,
       0x1 | 0x8 | 0x10 | 0x4000 | 0x20000000 | 0x80000000},
      {"phase", PhaseDisplayFlags, 0x2 | 0x4 | 0x800 | 0x10000 | 0x2000000,
       0x1 | 0x8 | 0x10 | 0x2000 | 0x4000 | 0x20000000 | 0x80000000},
  };
  const uint32_t words[] = {0u, 0xFFFFFFFFu, 0x5A5A5A5Au, 0x2061u};
  for (const auto& r : rules) {
    for (uint32_t w : words) {
      EXPECT_EQ(r.apply(w), r.set | (w & r.unchanged)) << r.name << " " << std::hex << w;
    }
  }
}

}  // namespace
