// Ports for tests: the common record keeping of every test port, and a port that serves bytes queued by
// the test and records what the device writes; chosen writes and time-out applications can be made to
// fail.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "device/link/commport.h"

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

using TBytes = std::vector<uint8_t>;

inline TBytes Text(const std::string& s) {
  return TBytes(s.begin(), s.end());
}

inline TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// How a scripted collector answers one handshake exchange: with its reply, with the acknowledge and no
// reply, with a reply whose checksum is wrong, or with a wrong acknowledge (and nothing more).
enum enumAnswer { eReply, eNoReply, eBadChecksum, eWrongAck };

// A scripted identity text reply and what the reader makes of it.
struct structIdentityCase {
  const char* name;
  enumAnswer how;
  TBytes reply;
  int32_t result;
  const char* text;
};

// The payloads of the packets in a written byte stream ('t' length payload checksum ..., as both pairs
// write them).
inline std::vector<std::vector<uint8_t>> WrittenPayloads(const std::vector<uint8_t>& w) {
  std::vector<std::vector<uint8_t>> out;
  size_t i = 0;
  while (i + 2 < w.size() && w[i] == 0x74) {
    size_t n = static_cast<size_t>(w[i + 1]) + 1;
    if (i + 2 + n >= w.size()) break;
    out.emplace_back(w.begin() + static_cast<long>(i + 2), w.begin() + static_cast<long>(i + 2 + n));
    i += n + 3;
  }
  return out;
}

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
  // Queues one answer of the kind `how` (enumAnswer) with the reply payload.
  void AnswerFeed(int how, const TBytes& reply) {
    if (how == eWrongAck) Feed({0x8C});
    if (how == eNoReply) Feed({0x8B});
    if (how == eReply || how == eBadChecksum) ReplyFeed(reply, how == eBadChecksum ? 0x01 : 0x00);
  }
  // Queues the collector's side of one handshake exchange: the acknowledge, then the reply packet
  // (length, payload, checksum; checksumFlip XORed into the checksum).
  void ReplyFeed(const std::vector<uint8_t>& payload, uint8_t checksumFlip = 0) {
    uint8_t sum = 0xC5;
    for (uint8_t b : payload) sum ^= b;
    Feed({0x8B, static_cast<uint8_t>(payload.size() - 1)});
    Feed(payload);
    Feed({static_cast<uint8_t>(sum ^ checksumFlip)});
  }

  std::deque<uint8_t> input;
  std::vector<uint8_t> written;
  std::vector<int32_t> reads;  // the count of every read
  int32_t writeCalls = 0;
  int32_t writeFailAt = 0;   // this write call (1-based) writes nothing
  int32_t writeShortAt = 0;  // this write call writes one byte fewer
};
