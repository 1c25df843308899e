// The boundaries' net for an allocation that throws: the count and the one telling at a time.
#include "foundation/os/allocnet.h"

#include "foundation/texts/texttable.h"

AllocNetTeller AllocNetDefaultTeller();

namespace {

AllocNetTeller g_pTeller = AllocNetDefaultTeller();
int32_t g_Count = 0;
int32_t g_Told = 0;
bool g_Telling = false;

}  // namespace

AllocNetTeller AllocNetTellerSet(AllocNetTeller teller) {
  const AllocNetTeller before = g_pTeller;
  g_pTeller = teller;
  return before;
}

int32_t AllocNetReport() {
  ++g_Count;
  if (g_Telling) return eAllocNetTelling;
  if (!g_pTeller) return eAllocNetNoTeller;
  g_Telling = true;
  ++g_Told;
  // The teller lets messages run (a message box's own loop): a failure in them is only counted.
  try {
    g_pTeller(CLocalityRVX::TextGetUnchecked(eTextAllocationFailed));
  } catch (const std::bad_alloc&) {
    ++g_Count;
  }
  g_Telling = false;
  return eAllocNetTold;
}

int32_t AllocNetCount() {
  return g_Count;
}

int32_t AllocNetToldCount() {
  return g_Told;
}

void AllocNetCountReset() {
  g_Count = 0;
  g_Told = 0;
}
