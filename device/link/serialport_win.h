// CCommSerial, the Win32 serial port of a collector connection (the system port of the Windows build).
//
// All I/O is synchronous (no overlapped I/O, no comm events, no modem-line calls) and bounded by the
// port's COMMTIMEOUTS.
#pragma once

#include <windows.h>

#include <cstdint>

#include "device/link/commport.h"
#include "foundation/base/str.h"

// Size of the port name buffer.
constexpr int32_t kPortNameSize = 256;

class CCommSerial : public CCommPort {
 public:
  // Everything zeroed; the name buffer allocated (an empty name when that fails).
  CCommSerial();
  // Closes the handle.
  ~CCommSerial() override;

  // Writes "\\.\COM%i" (the device namespace form, which also reaches COM10 and above) into the name
  // and returns it; a port number below 1 leaves the name alone and returns "".
  const char* PortNameFormat(int32_t port);

  // CCommPort. PortOpen: CreateFileA on the name (read-write, no sharing, existing device, no overlapped
  // I/O); the driver's line settings with the rate, 8 data bits, no parity, one stop bit and software
  // flow control off; the driver's time-outs read into the record. A failure after the handle was made
  // closes it again.
  int32_t PortOpen(int32_t port, uint32_t baud) override;
  void PortClose() override;
  int32_t PortIsOpen() const override;
  int32_t BytesRead(int32_t count, uint8_t* buffer) override;
  int32_t BytesWrite(int32_t count, const uint8_t* bytes) override;
  int32_t TimeoutsApply() override;
  void Pause(int32_t ms) override;

  CStr name;         // the port name of the last open
  DCB lineSettings;  // the settings applied at the last open
  HANDLE handle;     // null while closed
};
