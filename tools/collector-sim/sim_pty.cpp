/*
 * Runs the simulator's end of a pseudo-terminal: Open prepares both descriptors, then ByteRead and
 * BytesWrite move bytes through the non-blocking master against deadlines of their own. Received
 * bytes pass through a small buffer that ByteRead empties before it reads again. Close only raises
 * a flag that both loops test, and the descriptors stay open until the destructor, so a thread
 * still inside a call must have finished before the object goes.
 */
#include "tools/collector-sim/sim_pty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct structSpeed {
  speed_t code;
  uint32_t baud;
};

const structSpeed g_Speeds[] = {
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

// Longest single wait in poll; it bounds how long a waiting ByteRead takes to notice Close.
constexpr int32_t kPollSliceMs = 50;

}  // namespace

uint32_t SimSpeedFromTermios(uint32_t speed) {
  for (const structSpeed& s : g_Speeds) {
    if (s.code == speed) return s.baud;
  }
  return 0;
}

uint32_t SimSpeedToTermios(uint32_t baud) {
  for (const structSpeed& s : g_Speeds) {
    if (s.baud == baud) return s.code;
  }
  return 0;
}

int SimTerminalRawSet(int fd, uint32_t baud) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return 0;
  cfmakeraw(&t);
  // cfmakeraw clears IXON but leaves IXOFF and IXANY as they were.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cflag |= CLOCAL | CREAD;
  // A blocking read on this terminal returns as soon as one byte is there, with no timer.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  speed_t code = SimSpeedToTermios(baud);
  // An unknown rate gives code 0 and keeps the present speed, just as baud 0 does.
  if (code != 0) {
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
  }
  return tcsetattr(fd, TCSANOW, &t) == 0 ? 1 : 0;
}

CSimPty::~CSimPty() {
  if (m_slave >= 0) close(m_slave);
  if (m_master >= 0) close(m_master);
}

int CSimPty::Open() {
  m_master = posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0) return eOpenMaster;
  if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) return eOpenGrant;
  char name[256];
  if (ptsname_r(m_master, name, sizeof name) != 0) return eOpenName;
  m_slavePath = name;
  m_slave = open(name, O_RDWR | O_NOCTTY);
  if (m_slave < 0) return eOpenSlave;
  // A new pty starts with XON/XOFF input handling: 0x11 and 0x13 would be swallowed.
  if (!SimTerminalRawSet(m_slave, 4800)) return eOpenRaw;
  // ByteRead and InputFlush rely on read returning at once when the queue is empty; a blocking
  // master would hold them past their deadline.
  int flags = fcntl(m_master, F_GETFL);
  if (flags >= 0) fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
  return eOpenDone;
}

// A timeout of 0 or less still makes one attempt to read before it reports eReadTimeout.
int CSimPty::ByteRead(uint8_t* byte, int32_t timeout_ms) {
  int64_t deadline = SimClockMs() + (timeout_ms > 0 ? timeout_ms : 0);
  for (;;) {
    // Tested before the buffer, so bytes still buffered are not handed out after Close.
    if (m_closed) return eReadClosed;
    if (m_bufferNext < m_bufferUsed) {
      *byte = m_buffer[m_bufferNext++];
      return eReadByte;
    }
    ssize_t n = read(m_master, m_buffer, sizeof m_buffer);
    if (n > 0) {
      m_bufferUsed = static_cast<int32_t>(n);
      m_bufferNext = 0;
      continue;
    }
    // EAGAIN: nothing there; EIO: no slave open at the moment (cannot happen while we hold one).
    int64_t left = deadline - SimClockMs();
    if (left <= 0) return eReadTimeout;
    pollfd p = {m_master, POLLIN, 0};
    // With 120 ms left and nothing arriving, the waits are about 50, 50 and 20 ms.
    int slice = static_cast<int>(left < kPollSliceMs ? left : kPollSliceMs);
    if (poll(&p, 1, slice) < 0 && errno != EINTR) return eReadClosed;
    // During a hang-up poll returns immediately, so without this sleep the loop would spin.
    if (p.revents & POLLHUP) usleep(static_cast<useconds_t>(slice) * 1000);
  }
}

int32_t CSimPty::BytesWrite(const uint8_t* bytes, int32_t count) {
  int32_t done = 0;
  // The two seconds cover the whole call and are not renewed by progress; the result is below
  // count when the call gives up.
  int64_t deadline = SimClockMs() + 2000;
  while (done < count && !m_closed) {
    ssize_t n = write(m_master, bytes + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += static_cast<int32_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    // The slave's input queue is full (nobody reads it): wait a little, then give up.
    if (SimClockMs() > deadline) break;
    pollfd p = {m_master, POLLOUT, 0};
    poll(&p, 1, kPollSliceMs);
  }
  return done;
}

// Settings belong to the terminal and not to one descriptor, so a speed set through the program's
// own descriptor shows up here.
uint32_t CSimPty::SpeedGet() {
  termios t;
  if (m_slave < 0 || tcgetattr(m_slave, &t) != 0) return 0;
  return SimSpeedFromTermios(static_cast<uint32_t>(cfgetospeed(&t)));
}

// Bytes may wait both in the object's buffer and in the kernel's queue, so both are emptied.
void CSimPty::InputFlush() {
  m_bufferUsed = m_bufferNext = 0;
  uint8_t junk[512];
  while (m_master >= 0 && read(m_master, junk, sizeof junk) > 0) {
  }
}

void CSimPty::Close() {
  m_closed = true;
}
