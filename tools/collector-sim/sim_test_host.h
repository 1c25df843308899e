// A tiny host side of the packet link for the simulator's own tests, written from the byte layout alone:
// 't', the acknowledge 0x8B, length (payload - 1), payload, checksum 0xC5 XOR the payload bytes.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/collector-sim/sim_link.h"
#include "tools/collector-sim/sim_profile.h"

class CTestHost {
 public:
  using TWrite = std::function<void(const std::vector<uint8_t>&)>;
  // Reads up to count bytes, waiting at most timeout_ms for all of them.
  using TRead = std::function<std::vector<uint8_t>(size_t count, int32_t timeout_ms)>;

  enum enumResult { eOk = 1, eNoLength = -1, eNoAck = -3, eWrongAck = -4, eShort = -5, eChecksum = -6 };

  CTestHost(TWrite write, TRead read) : m_write(write), m_read(read) {}

  // A host on a terminal descriptor (the pty slave).
  static CTestHost ForDescriptor(int fd) {
    return CTestHost(
        [fd](const std::vector<uint8_t>& b) {
          size_t done = 0;
          while (done < b.size()) {
            ssize_t n = write(fd, b.data() + done, b.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
          }
        },
        [fd](size_t count, int32_t timeout_ms) {
          std::vector<uint8_t> got;
          int64_t end = SimClockMs() + timeout_ms;
          while (got.size() < count) {
            int64_t left = end - SimClockMs();
            pollfd p = {fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
            uint8_t buffer[512];
            ssize_t r = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
            if (r <= 0) break;
            got.insert(got.end(), buffer, buffer + r);
          }
          return got;
        });
  }

  static uint8_t Checksum(const std::vector<uint8_t>& payload) {
    uint8_t c = 0xC5;
    for (uint8_t b : payload) c ^= b;
    return c;
  }
  // length, payload, checksum
  static std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> f(1, static_cast<uint8_t>(payload.size() - 1));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(Checksum(payload));
    return f;
  }

  // One command in the given pair; the reply payload in *reply. Returns eOk or the failed step.
  int Exchange(const std::vector<uint8_t>& payload, std::vector<uint8_t>* reply, int pair = ePairHandshake,
               int32_t timeout_ms = 400) {
    std::vector<uint8_t> frame = Frame(payload);
    if (pair == ePairHandshake) {
      m_write({0x74});
      std::vector<uint8_t> ack = m_read(1, 200);
      if (ack.empty()) return eNoAck;
      if (ack[0] != 0x8B) return eWrongAck;
      m_write(frame);
    } else {
      frame.insert(frame.begin(), 0x74);
      m_write(frame);
      std::vector<uint8_t> ack = m_read(1, timeout_ms);
      if (ack.empty()) return eNoAck;
      if (ack[0] != 0x8B) return eWrongAck;
    }
    std::vector<uint8_t> length = m_read(1, timeout_ms);
    if (length.empty()) return eNoLength;
    size_t n = static_cast<size_t>(length[0]) + 1;
    *reply = m_read(n, timeout_ms + static_cast<int32_t>(n));
    if (reply->size() < n) return eShort;
    std::vector<uint8_t> sum = m_read(1, timeout_ms);
    if (sum.empty() || sum[0] != Checksum(*reply)) return eChecksum;
    return eOk;
  }

  // The reply payload, or an empty vector when the exchange failed.
  std::vector<uint8_t> Ask(const std::vector<uint8_t>& payload, int pair = ePairHandshake) {
    std::vector<uint8_t> reply;
    if (Exchange(payload, &reply, pair) != eOk) reply.clear();
    return reply;
  }

  // Sends the command and returns every byte that came back until the line was quiet for quiet_ms
  // (in the handshake pair the packet follows only an 0x8B).
  std::vector<uint8_t> Raw(const std::vector<uint8_t>& payload, int pair, int32_t quiet_ms = 150) {
    std::vector<uint8_t> frame = Frame(payload);
    std::vector<uint8_t> got;
    if (pair == ePairHandshake) {
      m_write({0x74});
      got = m_read(1, 200);
      if (got.empty() || got[0] != 0x8B) return got;
    } else {
      frame.insert(frame.begin(), 0x74);
    }
    m_write(frame);
    for (;;) {
      std::vector<uint8_t> more = m_read(512, quiet_ms);
      if (more.empty()) return got;
      got.insert(got.end(), more.begin(), more.end());
    }
  }

  // Everything that arrives until the line is quiet for quiet_ms.
  std::vector<uint8_t> Drain(int32_t quiet_ms) {
    std::vector<uint8_t> got;
    for (;;) {
      std::vector<uint8_t> more = m_read(512, quiet_ms);
      if (more.empty()) return got;
      got.insert(got.end(), more.begin(), more.end());
    }
  }

  void Write(const std::vector<uint8_t>& bytes) { m_write(bytes); }

 private:
  TWrite m_write;
  TRead m_read;
};
