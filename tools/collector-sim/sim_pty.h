// The master side of a pseudo-terminal as the simulator's line.
//
// Open() creates the pair, puts the slave in raw mode (no XON/XOFF, no echo, no line editing, 8 bits) and
// keeps one slave descriptor open for the object's life: the settings stay in force for the program that
// opens the slave later (Wine sees it as a COM port), the master never sees a hang-up between the
// program's opens, and the line speed the program sets can be read back.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "tools/collector-sim/sim_link.h"

class CSimPty : public CSimLink {
 public:
  enum enumOpen {
    eOpenDone = 1,
    eOpenMaster = -1,
    eOpenGrant = -2,
    eOpenName = -3,
    eOpenSlave = -4,
    eOpenRaw = -5
  };

  CSimPty() = default;
  ~CSimPty() override;
  CSimPty(const CSimPty&) = delete;
  CSimPty& operator=(const CSimPty&) = delete;

  // Creates the pair; returns eOpenDone or the failed step (enumOpen), with errno left as the call set it.
  int Open();
  // The slave's path, such as "/dev/pts/4"; empty before Open.
  const std::string& SlavePath() const { return m_slavePath; }
  int SlaveDescriptor() const { return m_slave; }

  int ByteRead(uint8_t* byte, int32_t timeout_ms) override;
  int32_t BytesWrite(const uint8_t* bytes, int32_t count) override;
  // The output speed of the slave's settings (what the program set), in baud; 0 when unreadable.
  uint32_t SpeedGet() override;
  void InputFlush() override;
  void Close() override;

 private:
  int m_master = -1;
  int m_slave = -1;
  std::string m_slavePath;
  std::atomic<bool> m_closed{false};
  uint8_t m_buffer[512];
  int32_t m_bufferUsed = 0;
  int32_t m_bufferNext = 0;
};

// Baud rate of a termios speed constant (B4800 -> 4800); 0 for one not in the table.
uint32_t SimSpeedFromTermios(uint32_t speed);
// termios speed constant of a baud rate; 0 when there is none.
uint32_t SimSpeedToTermios(uint32_t baud);
// Puts the terminal behind descriptor fd in raw mode at the given speed (0 keeps the speed);
// returns 1, or 0 when tcgetattr/tcsetattr failed.
int SimTerminalRawSet(int fd, uint32_t baud);
