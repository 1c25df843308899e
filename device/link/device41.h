// Protocol 4: the commands of the collectors with firmware 4.x and 3.x (the model 724, device types 0, 3
// and 5). The collector keeps its measurements as numbered memory blocks (0 .. count - 1); the host asks
// how many there are, then the size of each block, and reads it in chunks.
//
// Every command is one exchange of CRVXDeviceProtocol::CommandExchange with the installed pair (this
// family always keeps the handshake pair). Multi-byte numbers go most significant byte first. Every
// command gives 0 on any failure: the exchange failed, the status byte is not 0, or the reply is shorter
// than its fields. Fields are read only inside the reply; the device object keeps the packets of a
// failed exchange for the error report.
#pragma once

#include <cstdint>

#include "device/link/protocol.h"
#include "foundation/base/str.h"

// Result of every protocol 4 command on failure.
constexpr int32_t kCommand41Failed = 0;
// Pause of a version 3 collector between a chunk command and its reply.
constexpr int32_t kChunkPauseMs = 100;
// Chunk replies start with the status byte.
constexpr int32_t kChunkReplyHead = 1;

class CRVXDevice41 : public CRVXDeviceProtocol {
 public:
  explicit CRVXDevice41(CCommPort* port = nullptr);

  // A6 07 -> status, two bytes, the identity text ended by a 0 byte that must lie inside the reply.
  // Empties the text first; 1 with the text stripped of leading and trailing blanks; 0 on failure (the
  // text stays empty), also when the reply has no 0 byte after byte 3.
  [[nodiscard]] int32_t IdentityTextRead(CStr& text) override;
  // 07 -> the number of stored measurements as the first reply byte (this reply has no status byte).
  // 0 on failure, so a memory without measurements and a failed query look the same.
  uint8_t MeaCountRead();
  // 'A' block -> status, size high byte, size low byte. The block's size; 0 on failure.
  uint16_t MemoryBlockSizeRead(uint8_t block);
  // 'v' block, offset high, offset low -> status, then the chunk. A version 3 collector gets 100 ms
  // between the command and the reading of its reply. The chunk's length (reply length - 1) with *chunk
  // (may be null) pointing at it inside the result buffer, valid until the next command; 0 on failure
  // (*chunk untouched), also for a reply that holds only the status byte.
  uint8_t MemoryChunkRead(uint8_t block, uint16_t offset, const uint8_t** chunk);
};
