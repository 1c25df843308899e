// The native build has no serial port: its system port never opens.
#include "device/link/commport.h"

namespace {

class CCommPortNone : public CCommPort {
 public:
  int32_t PortOpen(int32_t, uint32_t) override { return ePortOpenFailed; }
  void PortClose() override {}
  int32_t PortIsOpen() const override { return 0; }
  int32_t BytesRead(int32_t, uint8_t*) override { return 0; }
  int32_t BytesWrite(int32_t, const uint8_t*) override { return 0; }
  int32_t TimeoutsApply() override { return 0; }
  void Pause(int32_t) override {}
};

}  // namespace

CCommPort* CommPortSystemCreate() {
  return new CCommPortNone();
}
