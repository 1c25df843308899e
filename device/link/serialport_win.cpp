/*
 * Drives one COM port through synchronous Win32 calls. PortOpen configures a fresh handle in local
 * variables and stores it in the object only when the system has accepted everything, so a null
 * handle marks a closed port. Reading, writing and applying time-outs test that handle first and
 * answer 0 without it. Time-outs travel both ways: opening copies the driver's values into the
 * shared record, and TimeoutsApply sends the record back after a caller has changed it.
 */
#include "device/link/serialport_win.h"

#include <cstring>
#include <new>

CCommSerial::CCommSerial() : name(kPortNameSize), handle(nullptr) {
  std::memset(&lineSettings, 0, sizeof lineSettings);
}

CCommSerial::~CCommSerial() {
  PortClose();
}

const char* CCommSerial::PortNameFormat(int32_t port) {
  if (port < 1) return "";
  name.Format("\\\\.\\COM%i", static_cast<int>(port));
  return name.text ? name.text : "";
}

int32_t CCommSerial::PortOpen(int32_t port, uint32_t baud) {
  // Replacing a live handle would leak it, so a change of rate needs PortClose first.
  if (handle) return ePortOpenHeld;
  if (port < 1) return ePortOpenFailed;
  const char* path = PortNameFormat(port);
  if (TextIsBlank(path)) return ePortOpenFailed;
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // CreateFileA reports failure as INVALID_HANDLE_VALUE, which is not null; stored as it is, it
  // would pass for an open port.
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return ePortOpenFailed;

  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS t;
  std::memset(&t, 0, sizeof t);
  // The driver's current settings are the starting point, so fields not assigned below keep their
  // values.
  bool ok = GetCommState(h, &dcb) != 0;
  if (ok) {
    dcb.BaudRate = baud;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // The link is binary: XON and XOFF are ordinary bytes (any checksum can be one).
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    ok = SetCommState(h, &dcb) != 0;
  }
  if (ok) ok = GetCommTimeouts(h, &t) != 0;
  if (!ok) {
    // Line settings or time-outs refused: the port is not usable.
    CloseHandle(h);
    return ePortOpenFailed;
  }
  lineSettings = dcb;
  timeouts.readInterval = t.ReadIntervalTimeout;
  timeouts.readMultiplier = t.ReadTotalTimeoutMultiplier;
  timeouts.readConstant = t.ReadTotalTimeoutConstant;
  timeouts.writeMultiplier = t.WriteTotalTimeoutMultiplier;
  timeouts.writeConstant = t.WriteTotalTimeoutConstant;
  handle = h;
  portNumber = port;
  baudRate = baud;
  return ePortOpenDone;
}

void CCommSerial::PortClose() {
  if (!handle) return;
  CloseHandle(handle);
  handle = nullptr;
}

int32_t CCommSerial::PortIsOpen() const {
  return handle ? 1 : 0;
}

int32_t CCommSerial::BytesRead(int32_t count, uint8_t* buffer) {
  if (!handle || !buffer || count < 1) return 0;
  DWORD got = 0;
  // A time-out is no error here: the call succeeds with fewer bytes than asked, possibly none.
  if (!ReadFile(handle, buffer, static_cast<DWORD>(count), &got, nullptr)) return 0;
  return static_cast<int32_t>(got);
}

int32_t CCommSerial::BytesWrite(int32_t count, const uint8_t* bytes) {
  if (!handle || !bytes || count < 1) return 0;
  int32_t done = 0;
  // Short writes are continued: if 6 of 10 bytes are taken, the next call offers 4 from bytes + 6.
  // A failure returns the count reached so far.
  while (done < count) {
    DWORD put = 0;
    if (!WriteFile(handle, bytes + done, static_cast<DWORD>(count - done), &put, nullptr)) break;
    // A write that brings nothing ran into its time-out.
    if (put == 0) break;
    done += static_cast<int32_t>(put);
  }
  return done;
}

int32_t CCommSerial::TimeoutsApply() {
  if (!handle) return 0;
  COMMTIMEOUTS t;
  t.ReadIntervalTimeout = timeouts.readInterval;
  t.ReadTotalTimeoutMultiplier = timeouts.readMultiplier;
  t.ReadTotalTimeoutConstant = timeouts.readConstant;
  t.WriteTotalTimeoutMultiplier = timeouts.writeMultiplier;
  t.WriteTotalTimeoutConstant = timeouts.writeConstant;
  return SetCommTimeouts(handle, &t) ? 1 : 0;
}

void CCommSerial::Pause(int32_t ms) {
  // The check also keeps negative values from the unsigned cast, where -1 would become an endless
  // wait.
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

CCommPort* CommPortSystemCreate() {
  return new (std::nothrow) CCommSerial();
}
