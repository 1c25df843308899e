/*
 * Builds each protocol 4 request as a short byte array and turns the reply into a text, a count, a
 * size or a chunk pointer. Three commands go through CommandSend, while the chunk read fills the
 * command packet itself and runs write and read as separate steps. All four take their answer from
 * the shared result packet, so a chunk must be used or copied before the next command.
 */
#include "device/link/device41.h"

#include <cstring>

#include "foundation/base/text.h"

namespace {

// Identity reply: status, two bytes, then the text.
constexpr int32_t kIdentityTextStart = 3;

}  // namespace

CRVXDevice41::CRVXDevice41(CCommPort* given) : CRVXDeviceProtocol(given) {}

int32_t CRVXDevice41::IdentityTextRead(CStr& text) {
  if (text.text) text.text[0] = 0;
  const uint8_t cmd[] = {0xA6, 0x07};
  if (CommandSend(cmd, 2) < 1 || result->used < 1 || result->data[0] != 0) return kCommand41Failed;
  // The text ends at its 0 byte, which must lie inside the reply: bytes behind the reply belong to an
  // earlier one.
  int32_t n = result->used - kIdentityTextStart;
  // Must precede the cast to size_t: a one-byte reply gives n = -2, which would become a huge
  // search length.
  if (n < 1) return kCommand41Failed;
  const uint8_t* start = result->data + kIdentityTextStart;
  const void* nul = std::memchr(start, 0, static_cast<size_t>(n));
  if (!nul) return kCommand41Failed;
  text.TextSet(reinterpret_cast<const char*>(start),
               static_cast<int32_t>(static_cast<const uint8_t*>(nul) - start));
  text.TextConvert(eTextConvertTrimLeading);
  text.TextConvert(eTextConvertTrimTrailing);
  return 1;
}

uint8_t CRVXDevice41::MeaCountRead() {
  const uint8_t cmd[] = {0x07};
  if (CommandSend(cmd, 1) < 1 || result->used < 1) return kCommand41Failed;
  return result->data[0];
}

uint16_t CRVXDevice41::MemoryBlockSizeRead(uint8_t block) {
  const uint8_t cmd[] = {'A', block};
  if (CommandSend(cmd, 2) < 1 || result->used < 3 || result->data[0] != 0) return kCommand41Failed;
  // Bytes 0x02 0xBC give 700.
  return static_cast<uint16_t>(result->data[1] << 8 | result->data[2]);
}

uint8_t CRVXDevice41::MemoryChunkRead(uint8_t block, uint16_t offset, const uint8_t** chunk) {
  if (!command || !command->data || !result) return kCommand41Failed;
  // Offset 510 goes out as 0x01 0xFE.
  const uint8_t cmd[] = {'v', block, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF)};
  std::memcpy(command->data, cmd, sizeof cmd);
  command->used = sizeof cmd;
  if (PacketWriteInstalled(command.get()) < 1) return kCommand41Failed;
  // A version 3 collector needs time before it answers a chunk command.
  if (versionMajor == 3) port->Pause(kChunkPauseMs);
  if (PacketReadInstalled(result.get()) < 1) return kCommand41Failed;
  if (result->used <= kChunkReplyHead || result->data[0] != 0) return kCommand41Failed;
  if (chunk) *chunk = result->data + kChunkReplyHead;
  return static_cast<uint8_t>(result->used - kChunkReplyHead);
}
