/*
 * Runs the simulated device over a real pseudo-terminal: a thread serves the master side while the
 * test opens the slave by its path and talks packets through CTestHost. The tests check that the
 * slave is raw, that control bytes pass unchanged, that a speed change is noticed and that the
 * port can be reopened. The device's exchange log and memory are read directly to confirm what
 * arrived.
 */
#include "tools/collector-sim/sim_pty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "tools/collector-sim/sim_device.h"
#include "tools/collector-sim/sim_test_host.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The program's side: opens the slave like a serial port driver would and keeps the settings it finds.
class CSlave {
 public:
  explicit CSlave(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~CSlave() {
    if (m_fd >= 0) close(m_fd);
  }
  int Descriptor() const { return m_fd; }
  bool SpeedSet(uint32_t baud) {
    termios t;
    if (tcgetattr(m_fd, &t) != 0) return false;
    speed_t code = static_cast<speed_t>(SimSpeedToTermios(baud));
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    return tcsetattr(m_fd, TCSANOW, &t) == 0;
  }
  // The host only borrows the descriptor, so the CSlave must outlive it.
  CTestHost Host() { return CTestHost::ForDescriptor(m_fd); }

 private:
  int m_fd;
};

class SimPty : public ::testing::Test {
 protected:
  // The thread starts last, once the line is open and the fixture loaded; a failed ASSERT returns
  // before it exists.
  void SetUp() override {
    ASSERT_EQ(pty.Open(), CSimPty::eOpenDone);
    std::string error;
    ASSERT_EQ(device.FixtureLoad("machine 1 \"M\"\n  point 1 \"P\"\n", &error), CSimDevice::eDone) << error;
    serving = std::thread([this] { device.Serve(pty); });
  }
  // Stop and Close come before the join, because Close is what ends a ByteRead that is still
  // waiting. The joinable test covers a SetUp that failed early.
  void TearDown() override {
    device.ServeStop();
    pty.Close();
    if (serving.joinable()) serving.join();
  }
  structSimExchange Last() {
    std::vector<structSimExchange> all = device.ExchangesGet();
    return all.empty() ? structSimExchange() : all.back();
  }

  CSimPty pty;
  CSimDevice device;
  std::thread serving;
};

TEST_F(SimPty, SlaveIsRawBeforeTheProgramOpensIt) {
  CSlave slave(pty.SlavePath());
  ASSERT_GE(slave.Descriptor(), 0);
  termios t;
  ASSERT_EQ(tcgetattr(slave.Descriptor(), &t), 0);
  // ICRNL would turn 0x0D into 0x0A and ISTRIP would cut the top bit, either of which corrupts
  // binary packets.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
}

TEST_F(SimPty, FlowControlBytesPassBothWays) {
  CSlave slave(pty.SlavePath());
  CTestHost host = slave.Host();
  ASSERT_TRUE(slave.SpeedSet(4800));
  EXPECT_EQ(host.Ask(TBytes{'T', 'R', 'a', 'r', 'a', 'r', 'a', 0}), TBytes{0});
  // 0x11 and 0x13 in the command, in the record read back, and as checksums.
  TBytes record = {'A', 0x11, 0x13, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x13, 0x11};
  TBytes write = {'d', 0, 0, 0xFF, 0xFF};
  write.insert(write.end(), record.begin(), record.end());
  // Tries values for the last byte until the checksum is 0x11. The checksum is an XOR, so exactly
  // one value fits: the bytes before it give 0x0B, and 0x0B XOR 0x1A is 0x11, so the record ends
  // in 0x1A.
  for (uint8_t b = 0; b < 0xFF && CTestHost::Checksum(write) != 0x11; ++b) write.back() = b;
  ASSERT_EQ(CTestHost::Checksum(write), 0x11);
  // The record compared below must carry the byte the loop settled on.
  record.back() = write.back();
  EXPECT_EQ(host.Ask(write, ePairBlock), TBytes{0}) << Last().note;
  EXPECT_EQ(host.Ask({'U', 0}).size(), 3u);
  EXPECT_EQ(host.Ask({'V', 0, 0}).size(), 9u);
  EXPECT_EQ(host.Ask({'W', 0, 0}).size(), 9u);
  TBytes reply = host.Ask({'X', 0, 0}, ePairBlock);
  EXPECT_EQ(reply, (TBytes{0, 0, 0, 'A', 0x11, 0x13, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x13, record.back()}));
  // Looks into the device's memory as well, so that two errors cancelling out between write and
  // read would still show.
  EXPECT_EQ(device.MemoryGet().AreaGet(0)->machines[0].points[0].records[0], record);
}

TEST_F(SimPty, SpeedTheProgramSetIsSeenAndChecked) {
  CSlave slave(pty.SlavePath());
  CTestHost host = slave.Host();
  ASSERT_TRUE(slave.SpeedSet(4800));
  EXPECT_EQ(host.Ask({'p'}), (TBytes{3, '5', '.', '0'}));
  EXPECT_EQ(Last().hostSpeed, 4800u);
  EXPECT_EQ(pty.SpeedGet(), 4800u);
  // The reply still comes at the old speed; the device changes over after it.
  EXPECT_EQ(host.Ask({'Q', 5}), TBytes{0});
  // Still at 4800 after the switch: the device hears noise.
  TBytes reply;
  // A pty carries bytes whatever speeds are set, so this silence comes from the simulator
  // comparing the two speeds.
  EXPECT_EQ(host.Exchange({'p'}, &reply), CTestHost::eNoAck);
  ASSERT_TRUE(slave.SpeedSet(57600));
  EXPECT_EQ(pty.SpeedGet(), 57600u);
  EXPECT_EQ(host.Ask({'p'}, ePairBlock), (TBytes{3, '5', '.', '0'}));
  EXPECT_EQ(Last().hostSpeed, 57600u);
  EXPECT_EQ(Last().deviceSpeed, 57600u);
}

TEST_F(SimPty, ProgramMayCloseAndReopenThePort) {
  {
    CSlave slave(pty.SlavePath());
    CTestHost host = slave.Host();
    EXPECT_EQ(host.Ask({'p'}), (TBytes{3, '5', '.', '0'}));
  }
  // The first slave descriptor is closed by now. The one that CSimPty holds keeps the terminal
  // alive, so the raw settings are still there without being set again.
  CSlave again(pty.SlavePath());
  CTestHost host = again.Host();
  EXPECT_EQ(host.Ask({'S', 0x07}), (TBytes{0, 100, 0}));
  termios t;
  ASSERT_EQ(tcgetattr(again.Descriptor(), &t), 0);
  EXPECT_EQ(t.c_iflag & IXON, 0u);
}

}  // namespace
