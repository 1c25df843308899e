// Fuzz target: every protocol 5 reply, and the memory walk, played from the input behind a port. The
// first byte picks the packet pair; then every command runs once, each taking what the collector sends
// next, and a walk of the area reads records until the input (or the area) ends. Nothing may read or
// write past a buffer on a length or count the collector sent, loop without end or crash.
#include <cstdint>

#include "device/commd613.h"
#include "device/playport_fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  CPlayPort port(data + 1, size - 1);
  CRVXCommD613 device(&port);
  if (device.PortOpen(1, 115200) < 1) return 0;
  if (data[0] & 1) {
    device.PairBlockSet();
  } else {
    device.PairHandshakeSet();
  }
  CStr text;
  uint16_t value = 0;
  structMemoryDetail detail;
  CRVXDevice50::structMachine machine;
  CRVXDevice50::structMeasurement measurement;
  device.IdentityTextRead(text);
  device.IdentityValueRead(&value);
  device.MemoryAccessOpen();
  device.Memory(kAreaRegular, &detail, &text);
  device.MemoryAllocate(detail);
  device.MemoryContextSet(kAreaRoute);
  device.MachineContextSet(1);
  device.PointContextSet(2);
  device.MeasurementContextSet(3);
  device.MachineRecordRead(0, &machine);
  device.PointRecordRead(0, &machine);
  device.MeasurementRecordRead(0, &measurement);
  machine.name.TextSet("Pump");
  device.MachineRecordWrite(machine, data[0] >> 1 & 3);
  device.PointRecordWrite(machine, data[0] >> 3 & 3);
  measurement.raw.BufferReset(700, 700);
  measurement.raw.data[0] = (data[0] & 0x20) ? 'D' : 'A';
  device.MeasurementRecordWrite(measurement, data[0] >> 6 & 3);
  device.MemoryErase();
  device.TransferEnd();
  device.ProtocolOptimize();
  // The walk reads every record of the area it is told of, as long as the collector answers.
  CRVXOnyxel613::structMemoryInspect walk;
  if (device.MemoryDetailsRead(walk, kAreaRegular) == 1) {
    for (int32_t step = 0; step < 100000 && port.Left() > 0; ++step) {
      if (device.RecordsRead(walk) != CRVXOnyxel613::eWalkRecord) break;
    }
  }
  device.MemoryInspectEnd(walk);
  device.MemoryEraseRun();
  device.BaudRateSwitch(data[0] % 8);
  return 0;
}
