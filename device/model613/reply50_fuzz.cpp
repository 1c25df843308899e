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
  CFuzzPort port(data, size);
  TReplyGuard<CRVXCommD613> device(&port);
  device.PortOpen(1, kConnectRate);
  const uint8_t pair = port.ByteTake();
  const uint8_t commands = port.ByteTake();
  if (pair & 1) device.PairBlockGuard();
  if (commands & 1) {
    CStr text(128);
    device.IdentityTextRead(text);
    uint16_t value = 0;
    device.IdentityValueRead(&value);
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
    device.Memory(kAreaRoute, &detail, &report);
    device.MemoryContextSet(kAreaRoute);
    device.MachineContextSet(1);
    device.PointContextSet(2);
    device.MeasurementContextSet(3);
  }
  if (commands & 8) {
    device.MemoryAccessOpen();
    device.MemoryErase();
    structMemoryDetail detail;
    detail.value = 5;
    device.MemoryAllocate(detail);
  }
  if (commands & 16) {
    CRVXDevice50::structMachine machine;
    machine.name.TextSet("Machine");
    device.MachineRecordWrite(machine, kWriteNew);
    device.PointRecordWrite(machine, kWriteReplace);
  }
  if (commands & 32) {
    CRVXDevice50::structMeasurement record;
    record.raw.BufferReset(614, 614);
    record.raw.data[0] = 'D';
    device.MeasurementRecordWrite(record, kWritePut);
  }
  if (commands & 64) device.BaudRateSwitch(eBaud57600);
  if (commands & 128) device.TransferEnd();
  return 0;
}
