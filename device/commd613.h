// The model 613 family's transfer object (device types 4 and 6). Here: the choice of the packet pair
// that every transfer of the family makes after connecting.
#pragma once

#include <cstdint>

#include "device/onyxel613.h"

// Identity numbers from this one on speak the block pair.
constexpr int32_t kIdentityBlockPair = 100;

class CRVXCommD613 : public CRVXOnyxel613 {
 public:
  explicit CRVXCommD613(CCommPort* port = nullptr);

  // Installs the handshake pair, reads the identity text ('S' 07) and, when it reads as a number of 100
  // or more, installs the block pair. 1; 0 when the identity could not be read (the handshake pair
  // stays). The pair stays in force until the next call.
  int32_t ProtocolOptimize();
};
