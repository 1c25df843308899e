// Fuzz target: the fuzz input is everything a model 2860 sends back. Every protocol 2 reader and writer
// runs on it, the memory walk over machines, points and the data of every mask bit first; nothing may
// read outside a reply, hang or crash.
//   input byte 0: the version (bit 0: 2.2 / 2.1); byte 1: which commands run (bits).
#include <cstddef>
#include <cstdint>

#include "device/link/fuzzport_testutil.h"
#include "device/link/replyguard_testutil.h"
#include "device/model2860/commd2860.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are dropped: the target looks for reads past the input, not for what it reads.
  CFuzzPort port(data, size);
  TReplyGuard<CRVXCommD2860> device(&port);
  (void)device.PortOpen(1, kConnectRate);
  const uint8_t version = port.ByteTake();
  const uint8_t commands = port.ByteTake();
  device.versionMajor = 2;
  device.versionMinor = version & 1 ? 2 : 1;
  if (commands & 1) {
    CStr text(128);
    (void)device.IdentityTextRead(text);
  }
  if (commands & 2) {
    uint16_t machines = device.CountRead(version & 2 ? kCountRoute : kCountRegular);
    for (uint16_t m = 0; m < machines && port.InputLeft(); ++m) {
      CRVXDevice21::structMachine* machine = device.MachineRecordRead(m);
      if (!machine) continue;
      for (uint8_t p = 0; p < machine->pointCount && port.InputLeft(); ++p) {
        CRVXDevice21::structPoint* point = device.PointRecordRead(p);
        if (!point) continue;
        for (uint32_t bit = 1; bit <= 0x8000; bit <<= 1) {
          if (!(point->measurementMask & bit)) continue;
          int32_t param = 0;
          device.MaskBitKind(bit, &param);
          const uint8_t* bytes = nullptr;
          uint8_t n = device.PointDataRead(CRVXOnyxel2860::MaskBitIndex(bit), &bytes);
          // The data is read where the reader points, as far as it says.
          uint32_t sum = 0;
          for (uint8_t i = 0; i < n; ++i) sum += bytes[i];
          (void)sum;
        }
      }
    }
  }
  if (commands & 4) {
    uint16_t base = 0;
    (void)device.ClockYearBaseRead(&base);
  }
  if (commands & 8) {
    CDate date;
    date.DateSet(2024, 3, 15);
    CTime time;
    time.hour = 10;
    (void)device.ClockWrite(date, time);
  }
  if (commands & 16) device.RouteWriteBegin();
  if (commands & 32) (void)device.RouteNameWrite("Route of twenty ch.X");
  if (commands & 64) {
    CRVXDevice21::structRouteItem item;
    item.machineName.TextSet("Machine");
    item.pointName.TextSet("Point");
    item.mask = 5;
    (void)device.RouteItemWrite(item);
  }
  if (commands & 128) device.CommandAck();
  return 0;
}
