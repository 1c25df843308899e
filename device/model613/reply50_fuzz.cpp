// Fuzz target: the fuzz input is everything a model 613 sends back. The protocol 5 readers, the memory
// walk with its record pieces and the writers run on it in either packet pair; nothing may read outside
// a reply or record, hang or crash.
//   input byte 0: bit 0 the block pair; byte 1: which commands run (bits).
#include <cstddef>
#include <cstdint>

#include "device/link/fuzzport_testutil.h"
#include "device/link/replyguard_testutil.h"
#include "device/model613/commd613.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are dropped: the target looks for reads past the input, not for what it reads.
  CFuzzPort port(data, size);
  TReplyGuard<CRVXCommD613> device(&port);
  (void)device.PortOpen(1, kConnectRate);
  const uint8_t pair = port.ByteTake();
  const uint8_t commands = port.ByteTake();
  if (pair & 1) device.PairBlockGuard();
  if (commands & 1) {
    CStr text(128);
    (void)device.IdentityTextRead(text);
    uint16_t value = 0;
    (void)device.IdentityValueRead(&value);
  }
  if (commands & 2) {
    CRVXOnyxel613::structMemoryInspect walk;
    if (device.MemoryDetailsRead(walk, kAreaRegular) == 1) {
      while (port.InputLeft() && device.RecordsRead(walk) == CRVXOnyxel613::eWalkRecord) {
      }
    }
    device.MemoryInspectEnd(walk);
  }
  if (commands & 4) {
    CStr report(256);
    structMemoryDetail detail;
    (void)device.Memory(kAreaRoute, &detail, &report);
    (void)device.MemoryContextSet(kAreaRoute);
    (void)device.MachineContextSet(1);
    (void)device.PointContextSet(2);
    (void)device.MeasurementContextSet(3);
  }
  if (commands & 8) {
    (void)device.MemoryAccessOpen();
    (void)device.MemoryErase();
    structMemoryDetail detail;
    detail.value = 5;
    (void)device.MemoryAllocate(detail);
  }
  if (commands & 16) {
    CRVXDevice50::structMachine machine;
    machine.name.TextSet("Machine");
    (void)device.MachineRecordWrite(machine, kWriteNew);
    (void)device.PointRecordWrite(machine, kWriteReplace);
  }
  if (commands & 32) {
    CRVXDevice50::structMeasurement record;
    record.raw.BufferReset(614, 614);
    record.raw.data[0] = 'D';
    (void)device.MeasurementRecordWrite(record, kWritePut);
  }
  if (commands & 64) (void)device.BaudRateSwitch(eBaud57600);
  if (commands & 128) (void)device.TransferEnd();
  return 0;
}
