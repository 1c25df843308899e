// A port for the fuzz targets of the reply readers: it plays the fuzz input as everything the collector
// sends, takes every byte written, never waits, and is open from the start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device/link/commport.h"

class CFuzzPort : public CCommPort {
 public:
  CFuzzPort(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  int32_t PortOpen(int32_t port, uint32_t baud) override {
    portNumber = port;
    baudRate = baud;
    return ePortOpenDone;
  }
  void PortClose() override {}
  int32_t PortIsOpen() const override { return 1; }
  int32_t BytesRead(int32_t count, uint8_t* buffer) override {
    int32_t n = 0;
    while (n < count && m_at < m_size) buffer[n++] = m_data[m_at++];
    return n;
  }
  int32_t BytesWrite(int32_t count, const uint8_t*) override { return count; }
  int32_t TimeoutsApply() override { return 1; }
  void Pause(int32_t) override {}

  // The next input byte (0 when none is left), taken outside the replies.
  uint8_t ByteTake() { return m_at < m_size ? m_data[m_at++] : 0; }
  // 1 while input is left.
  int32_t InputLeft() const { return m_at < m_size ? 1 : 0; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};
