/*
 * Builds the shared port helpers on the virtual operations; time-outs change in the record first
 * and take effect through TimeoutsApply.
 */
#include "device/link/commport.h"

int32_t CCommPort::ByteWrite(uint8_t byte) {
  return BytesWrite(1, &byte) == 1 ? 1 : 0;
}

int32_t CCommPort::ReadTimeoutSet(uint32_t constant) {
  timeouts.readInterval = 0;
  timeouts.readMultiplier = kCommReadMultiplierMs;
  timeouts.readConstant = constant;
  return TimeoutsApply() > 0 ? 1 : 0;
}

int32_t CCommPort::InputDrain(uint32_t quietMs) {
  if (!PortIsOpen()) return 0;
  const structCommTimeouts kept = timeouts;
  timeouts.readInterval = 0;
  // With the 100 ms multiplier kept, a 256-byte read could wait 25.6 s beyond quietMs.
  timeouts.readMultiplier = 0;
  timeouts.readConstant = quietMs;
  TimeoutsApply();
  uint8_t scrap[256];
  int32_t dropped = 0;
  while (dropped < kDrainBytesMax) {
    const int32_t n = BytesRead(static_cast<int32_t>(sizeof scrap), scrap);
    if (n < 1) break;
    dropped += n;
  }
  // Later reads would otherwise run under the drain's time-outs.
  timeouts = kept;
  TimeoutsApply();
  return dropped;
}
