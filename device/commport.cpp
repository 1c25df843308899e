/*
 * Sends single bytes and sets the read timeouts, reducing the port's results to 1 or 0.
 */
#include "device/commport.h"

int32_t CCommPort::ByteWrite(uint8_t byte) {
  return BytesWrite(1, &byte) == 1 ? 1 : 0;
}

int32_t CCommPort::ReadTimeoutSet(uint32_t constant) {
  timeouts.readInterval = 0;
  timeouts.readMultiplier = kCommReadMultiplierMs;
  timeouts.readConstant = constant;
  return TimeoutsApply() > 0 ? 1 : 0;
}
