// The port of the collector fuzz targets: it plays the fuzz input as what the collector sends, takes
// every byte written, never waits and fails nothing else. Once the input is used up, reads bring no
// more bytes (a read time-out), as a collector that has gone quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "device/commport.h"

class CPlayPort : public CCommPort {
 public:
  CPlayPort(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  int32_t PortOpen(int32_t port, uint32_t baud) override {
    if (m_open) return ePortOpenHeld;
    if (port < 1) return ePortOpenFailed;
    m_open = true;
    portNumber = port;
    baudRate = baud;
    return ePortOpenDone;
  }
  void PortClose() override { m_open = false; }
  int32_t PortIsOpen() const override { return m_open ? 1 : 0; }
  int32_t BytesRead(int32_t count, uint8_t* buffer) override {
    if (!m_open || count < 1) return 0;
    const size_t n = count < static_cast<int32_t>(m_size - m_at) ? static_cast<size_t>(count) : m_size - m_at;
    memcpy(buffer, m_data + m_at, n);
    m_at += n;
    return static_cast<int32_t>(n);
  }
  int32_t BytesWrite(int32_t count, const uint8_t*) override { return m_open && count > 0 ? count : 0; }
  int32_t TimeoutsApply() override { return m_open ? 1 : 0; }
  void Pause(int32_t) override {}

  // Bytes of the input not read yet.
  size_t Left() const { return m_size - m_at; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  bool m_open = false;
};
