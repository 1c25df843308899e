// Fuzz target: the collector's replies to the packet layer, played from the input behind a port: the
// packet readers of both pairs, the handshake writer's wait for the acknowledge, the version reply and
// the kind it names, and the connect step. Nothing may read or write past a buffer on a length the
// collector sent, hang or crash.
#include <cstdint>

#include "device/link/fuzzport_testutil.h"
#include "device/link/protocol.h"

class CFuzzDevice : public CRVXDeviceProtocol {
 public:
  using CRVXDeviceProtocol::CRVXDeviceProtocol;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The answers are dropped: the target looks for reads past the input, not for what it reads.
  if (size > 4096) return 0;
  CFuzzPort port(data, size);
  CFuzzDevice device(&port);
  if (device.PortOpen(1, kConnectRate) < 1) return 0;
  // Each exchange takes what the collector sends next; the input ends them one after the other.
  for (int32_t round = 0; round < 64 && port.InputLeft(); ++round) {
    switch (round % 6) {
      case 0:
        (void)device.VersionRead();
        device.KindFromVersion();
        break;
      case 1:
        (void)device.PacketRead(device.result.get());
        break;
      case 2:
        (void)device.PacketReadAcked(device.result.get());
        break;
      case 3: {
        const uint8_t bytes[3] = {'S', 7, 0};
        device.PairHandshakeSet();
        (void)device.CommandSend(bytes, 2);
        break;
      }
      case 4: {
        const uint8_t bytes[3] = {'U', 0, 0};
        device.PairBlockSet();
        (void)device.CommandSend(bytes, 2);
        break;
      }
      default:
        (void)device.DeviceConnect();
        (void)device.PortOpen(1, kConnectRate);
        break;
    }
  }
  return 0;
}
