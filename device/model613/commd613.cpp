/*
 * Installs the handshake packet pair and goes over to the block pair only when the collector's
 * identity text reads as a number of 100 or more.
 */
#include "device/model613/commd613.h"

#include "foundation/base/number.h"

namespace {
constexpr int32_t kIdentityTextSize = 128;
}

CRVXCommD613::CRVXCommD613(CCommPort* given) : CRVXOnyxel613(given) {}

int32_t CRVXCommD613::ProtocolOptimize() {
  PairHandshakeSet();
  CStr identity(kIdentityTextSize);
  if (IdentityTextRead(identity) < 1) return 0;
  int32_t number = 0;
  if (identity.TextLength() > 0 && TextToLong(identity.text, -1, &number) == kTextToLongDone &&
      number >= kIdentityBlockPair) {
    PairBlockSet();
  }
  return 1;
}
