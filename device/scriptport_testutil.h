// Ports for tests: the common record keeping of every test port, and a port that serves bytes queued by
// the test and records what the device writes; chosen writes and time-out applications can be made to
// fail.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "device/commport.h"

// What every test port keeps: open state, the rates opened at, the time-out records applied and the
// pauses made. Opening fails for port numbers below 1 and while openFails is set.
class CTestPort : public CCommPort {
 public:
  int32_t PortOpen(int32_t port, uint32_t baud) override {
    if (open) return ePortOpenHeld;
    if (port < 1 || openFails) return ePortOpenFailed;
    open = true;
    portNumber = port;
    baudRate = baud;
    opens.push_back(baud);
    timeouts = structCommTimeouts();
    Opened(baud);
    return ePortOpenDone;
  }
  void PortClose() override {
    if (open) ++closes;
    open = false;
  }
  int32_t PortIsOpen() const override { return open ? 1 : 0; }
  int32_t TimeoutsApply() override {
    if (!open) return 0;
    ++applyCalls;
    if (applyCalls == applyFailAt) return 0;
    applied.push_back(timeouts);
    return 1;
  }

  bool open = false;
  bool openFails = false;
  int32_t closes = 0;
  std::vector<uint32_t> opens;  // the rate of every open
  std::vector<structCommTimeouts> applied;
  std::vector<int32_t> pauses;
  int32_t applyCalls = 0;
  int32_t applyFailAt = 0;  // this TimeoutsApply call (1-based) fails

 protected:
  // Called after every successful open with its rate.
  virtual void Opened(uint32_t) {}
};

class CScriptPort : public CTestPort {
 public:
  int32_t BytesRead(int32_t count, uint8_t* buffer) override {
    if (!open) return 0;
    int32_t n = 0;
    while (n < count && !input.empty()) {
      buffer[n++] = input.front();
      input.pop_front();
    }
    reads.push_back(count);
    return n;
  }
  int32_t BytesWrite(int32_t count, const uint8_t* bytes) override {
    if (!open) return 0;
    ++writeCalls;
    if (writeCalls == writeFailAt) return 0;
    int32_t n = count;
    if (writeCalls == writeShortAt) n = count - 1;
    written.insert(written.end(), bytes, bytes + n);
    return n;
  }
  void Pause(int32_t ms) override { pauses.push_back(ms); }

  // Queues bytes for the device to read.
  void Feed(const std::vector<uint8_t>& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }

  std::deque<uint8_t> input;
  std::vector<uint8_t> written;
  std::vector<int32_t> reads;  // the count of every read
  int32_t writeCalls = 0;
  int32_t writeFailAt = 0;   // this write call (1-based) writes nothing
  int32_t writeShortAt = 0;  // this write call writes one byte fewer
};
