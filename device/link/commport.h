// The port a collector connection talks through: the narrow interface the packet framing and the device
// commands use (open at a rate, close, synchronous reads and writes bounded by time-outs, pauses), and the
// system's serial port behind it.
//
// The Windows build's system port is the serial port CCommSerial (serialport_win.h); the native build has
// no serial port (CommPortSystemCreate gives a port that never opens). Tests put their own port behind a
// device object.
#pragma once

#include <cstdint>

// The port's time-outs in milliseconds, as the serial driver takes them: a read waits at most
// readConstant + readMultiplier x bytes asked (readInterval 0: no limit between bytes); a write at most
// writeConstant + writeMultiplier x bytes written.
struct structCommTimeouts {
  uint32_t readInterval = 0;
  uint32_t readMultiplier = 0;
  uint32_t readConstant = 0;
  uint32_t writeMultiplier = 0;
  uint32_t writeConstant = 0;
};

// Read multiplier every time-out setting of the collector protocol uses.
constexpr uint32_t kCommReadMultiplierMs = 100;

// Results of CCommPort::PortOpen.
enum enumPortOpen : int32_t {
  ePortOpenFailed = 0,  // nothing opened
  ePortOpenDone = 1,    // opened at the rate asked
  ePortOpenHeld = 2,    // it was open already: nothing changed, the old rate stays in force
};

// Common base of the framework's event receivers and ports.
class CComm {
 public:
  virtual ~CComm() = default;
};

// A byte line to a collector. Every operation reports failure by its result and never shows anything.
class CCommPort : public CComm {
 public:
  CCommPort() = default;
  CCommPort(const CCommPort&) = delete;
  CCommPort& operator=(const CCommPort&) = delete;

  // Opens port number `port` (1 and above) at `baud` with 8 data bits, no parity, one stop bit and no
  // flow control, and reads the port's time-outs into the time-out record. An open port is left as it
  // is (ePortOpenHeld: a caller that needs another rate closes it first). ePortOpenFailed for a port
  // number below 1 (nothing asked of the system) or a port that cannot be opened.
  [[nodiscard]] virtual int32_t PortOpen(int32_t port, uint32_t baud) = 0;
  // Closes the port; nothing when it is closed.
  virtual void PortClose() = 0;
  // 1 while the port is open, else 0.
  virtual int32_t PortIsOpen() const = 0;
  // One synchronous read of up to count bytes into buffer; returns the bytes read. Fewer than asked
  // means the read time-out ran out; 0 when the port is closed or the read failed.
  virtual int32_t BytesRead(int32_t count, uint8_t* buffer) = 0;
  // Writes count bytes, going on after a partial write until all are written or a write brings nothing;
  // returns the bytes written; 0 when the port is closed or the write failed.
  virtual int32_t BytesWrite(int32_t count, const uint8_t* bytes) = 0;
  // Applies the time-out record to the open port: 1 done, 0 failed (or the port is closed).
  virtual int32_t TimeoutsApply() = 0;
  // Blocks the calling thread for ms milliseconds (the protocol's pauses).
  virtual void Pause(int32_t ms) = 0;

  // Writes one byte: 1, or 0 when the port is closed or the write failed.
  int32_t ByteWrite(uint8_t byte);
  // Read interval 0, read multiplier 100 ms per byte, read constant `constant` ms; the write values
  // stay as they are; then applies the record. 1 done, 0 failed.
  int32_t ReadTimeoutSet(uint32_t constant);
  // Reads and drops whatever the collector still sends (a late reply, stray bytes) until the line has
  // been quiet for quietMs, but never more than kDrainBytesMax bytes; the time-out record is put back
  // and applied again afterwards. The number of bytes dropped; 0 when the port is closed.
  int32_t InputDrain(uint32_t quietMs = kDrainQuietMs);

  // The quiet time that ends a drain: the collector itself drops a packet after a gap this long.
  static constexpr uint32_t kDrainQuietMs = 300;
  // The most bytes a drain takes off the line (a line that never falls quiet cannot hold it up).
  static constexpr int32_t kDrainBytesMax = 4096;

  // The time-out record: what the port read at open and what the next TimeoutsApply applies.
  structCommTimeouts timeouts;
  // Port number and rate of the last successful open (0 before the first).
  int32_t portNumber = 0;
  uint32_t baudRate = 0;
};

// A port whose PortOpen always fails: the native build's system port, and the port of a device whose
// system port could not be made.
class CCommPortNone : public CCommPort {
 public:
  [[nodiscard]] int32_t PortOpen(int32_t, uint32_t) override { return ePortOpenFailed; }
  void PortClose() override {}
  int32_t PortIsOpen() const override { return 0; }
  int32_t BytesRead(int32_t, uint8_t*) override { return 0; }
  int32_t BytesWrite(int32_t, const uint8_t*) override { return 0; }
  int32_t TimeoutsApply() override { return 0; }
  void Pause(int32_t) override {}
};

// A new system port, owned by the caller: the serial port in the Windows build; in the native build a
// CCommPortNone. Null when it could not be made.
CCommPort* CommPortSystemCreate();
