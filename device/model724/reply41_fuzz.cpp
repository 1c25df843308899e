// Fuzz target: the fuzz input is everything a model 724 sends back. Every protocol 4 reader and the
// block read and kind mapping run on it; nothing may read outside a reply or block, hang or crash.
//   input byte 0: the version (bit 0 3.0 / 4.x, bit 1 minor 3 / 1); byte 1: which commands run (bits).
#include <cstddef>
#include <cstdint>

#include "device/link/fuzzport_testutil.h"
#include "device/link/replyguard_testutil.h"
#include "device/model724/commd724.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are dropped: the target looks for reads past the input, not for what it reads.
  CFuzzPort port(data, size);
  TReplyGuard<CRVXCommD724> device(&port);
  (void)device.PortOpen(1, kConnectRate);
  const uint8_t version = port.ByteTake();
  const uint8_t commands = port.ByteTake();
  device.versionMajor = version & 1 ? 3 : 4;
  device.versionMinor = version & 2 ? 3 : 1;
  if (commands & 1) (void)device.VersionRead();
  if (commands & 2) {
    CStr text(128);
    (void)device.IdentityTextRead(text);
  }
  if (commands & 4) device.MemoryBlockSizeRead(1);
  if (commands & 8) device.MemoryChunkRead(1, 0x0102, nullptr);
  uint8_t count = commands & 16 ? device.MeaCountRead() : 255;
  for (uint16_t i = 0; i < count && port.InputLeft(); ++i) {
    BufferGuardLift(device.block.get());
    uint8_t* bytes = nullptr;
    device.MemoryBlockRead(static_cast<uint8_t>(i), &bytes);
    // Whatever lies behind the block in its buffer is out of reach.
    BufferGuard(device.block.get());
    device.IdentityCopy();
    uint8_t param = 0;
    device.KindFromBlock(device.RecordTypeGet(), &param);
  }
  BufferGuardLift(device.block.get());
  return 0;
}
