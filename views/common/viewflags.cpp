#include "views/common/viewflags.h"

namespace {

// Set by the series load for at most one measurement: the graph is not laid out.
constexpr uint32_t kResultsListOnly = 0x2000;

uint32_t FlagsOf(uint32_t flags, uint32_t kept, uint32_t set) {
  return (flags & kept) | set;
}

}  // namespace

uint32_t TimingDisplayFlags(uint32_t flags) {
  return FlagsOf(flags & ~kResultsListOnly, 0xE3006819u, 0x43000800u);
}

uint32_t CoastingDisplayFlags(uint32_t flags) {
  return FlagsOf(flags & ~kResultsListOnly, 0xB2006819u, 0x12000800u);
}

uint32_t LTRDisplayFlags(uint32_t flags) {
  return CoastingDisplayFlags(flags);
}

uint32_t PhaseDisplayFlags(uint32_t flags) {
  return FlagsOf(flags, 0xA201681Fu, 0x02010806u);
}
