// The Win32 serial port without a collector: port names, refusals and the closed port.
#include "device/link/serialport_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "device/link/protocol.h"

namespace {

TEST(SerialPortTest, NameUsesTheDeviceNamespace) {
  CCommSerial port;
  EXPECT_STREQ(port.PortNameFormat(5), "\\\\.\\COM5");
  // COM10 and above are reachable only by this form.
  EXPECT_STREQ(port.PortNameFormat(12), "\\\\.\\COM12");
  EXPECT_STREQ(port.PortNameFormat(0), "");
  EXPECT_STREQ(port.PortNameFormat(-4), "");
  EXPECT_STREQ(port.name.text, "\\\\.\\COM12");  // left alone
  EXPECT_EQ(port.name.size, kPortNameSize);
}

TEST(SerialPortTest, NoPortNumberOpensNothing) {
  CCommSerial port;
  EXPECT_EQ(port.PortOpen(0, 4800), ePortOpenFailed);
  EXPECT_EQ(port.PortOpen(-1, 4800), ePortOpenFailed);
  EXPECT_EQ(port.handle, nullptr);
  EXPECT_STREQ(port.name.text, "");  // the system was not asked
}

TEST(SerialPortTest, MissingPortStaysClosed) {
  CCommSerial port;
  // The test relies on the machine having no COM249.
  EXPECT_EQ(port.PortOpen(249, 4800), ePortOpenFailed);
  EXPECT_EQ(port.handle, nullptr);
  EXPECT_EQ(port.PortIsOpen(), 0);
  // The number is stored only after a complete open, so a failed attempt must not leave 249 here.
  EXPECT_EQ(port.portNumber, 0);
}

TEST(SerialPortTest, ClosedPortReadsAndWritesNothing) {
  CCommSerial port;
  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_EQ(port.BytesRead(4, b), 0);
  EXPECT_EQ(port.BytesWrite(4, b), 0);
  // ByteWrite and ReadTimeoutSet are inherited, not overridden by CCommSerial; they too must
  // answer 0 on a closed port.
  EXPECT_EQ(port.ByteWrite(7), 0);
  EXPECT_EQ(port.TimeoutsApply(), 0);
  EXPECT_EQ(port.ReadTimeoutSet(20000), 0);
  // Closing a port that was never opened must do nothing, since the destructor closes once more
  // anyway.
  port.PortClose();
  EXPECT_EQ(port.PortIsOpen(), 0);
}

TEST(SerialPortTest, DeviceOwnsTheSystemSerialPort) {
  std::unique_ptr<CCommPort> system(CommPortSystemCreate());
  // A dynamic_cast of null gives null, so this also fails when the port could not be allocated.
  EXPECT_NE(dynamic_cast<CCommSerial*>(system.get()), nullptr);
  CRVXDeviceProtocol device;
  EXPECT_TRUE(device.portOwned);
  EXPECT_NE(dynamic_cast<CCommSerial*>(device.port), nullptr);
  // The device answers a refused open with 0, whereas the port itself answers ePortOpenFailed.
  EXPECT_EQ(device.PortOpen(249, 4800), 0);
}

}  // namespace
