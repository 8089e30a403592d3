/*
 * Checks the serial port layer against the fake line of a TestTerminal. Opening reports bad
 * numbers, a missing device and a second open; every call on a closed port returns at once.
 * Received bytes pass from the device through a 4096-byte ring and bytes to send through a ring
 * that holds 255 before SendByte waits. Speeds map to divisors and the line format follows the
 * parity code. A modem stream buffers 128 bytes over the open port, and closing hands the line
 * back once. Deadlines are checked on a virtual clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "serial/serial_port.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

TEST(SerialPort, OpenResults) {
  TestTerminal tt;
  // Port numbers 0 and 5 are refused before any device is tried.
  EXPECT_EQ(OpenPort(tt.t.serial, 0), OpenResult::BadPortNumber);
  EXPECT_EQ(OpenPort(tt.t.serial, 5), OpenResult::BadPortNumber);
  tt.line.openError = "No such file or directory";
  EXPECT_EQ(OpenPort(tt.t.serial, 1), OpenResult::NoDevice);
  // The failure text is the device name, "loop", then the device's error.
  EXPECT_EQ(tt.t.serial.openFailure, "loop: No such file or directory");
  EXPECT_FALSE(tt.t.serial.open);
  tt.line.openError.clear();
  EXPECT_EQ(OpenPort(tt.t.serial, 1), OpenResult::Opened);
  // A second open is refused while the port is open, even for another number.
  EXPECT_EQ(OpenPort(tt.t.serial, 2), OpenResult::AlreadyOpen);
}

TEST(SerialPort, ClosedPortAnswersAtOnce) {
  TestTerminal tt;
  SerialPort& p = tt.t.serial;
  // b starts at 99 to show a failed receive sets it to 0.
  std::uint8_t b = 99;
  EXPECT_FALSE(ReceiveByte(p, b));
  EXPECT_EQ(b, 0);
  for (int i = 0; i < 1000; ++i) SendByte(p, 'x');  // never waits
  EXPECT_TRUE(tt.line.sent.empty());
  EXPECT_FALSE(CarrierDetected(p));
  EXPECT_TRUE(ReceiveRingEmpty(p));
  EXPECT_TRUE(SendRingEmpty(p));
  EXPECT_TRUE(SendRingHasRoom(p));
  RaiseDtr(p);
  EXPECT_FALSE(tt.line.dtr);
  ClosePort(p);  // nothing to close
  EXPECT_EQ(tt.line.closes, 0);
}

TEST(SerialPort, ReceivesInOrderAndNothingWhenEmpty) {
  TestTerminal tt;
  tt.OpenLine();
  std::uint8_t b = 7;
  EXPECT_FALSE(ReceiveByte(tt.t.serial, b));
  EXPECT_EQ(b, 0);
  tt.line.Queue("abc");
  std::string got;
  while (ReceiveByte(tt.t.serial, b)) got.push_back(static_cast<char>(b));
  EXPECT_EQ(got, "abc");
}

TEST(SerialPort, AFullRingLeavesTheRestWaitingInTheDevice) {
  TestTerminal tt;
  tt.OpenLine();
  // 5000 bytes in a repeating 0 to 250 pattern, so a lost or reordered byte shows at its index.
  for (int i = 0; i < 5000; ++i) tt.line.Queue(static_cast<std::uint8_t>(i % 251));
  PumpLine(tt.t.serial);
  EXPECT_EQ(tt.t.serial.receive.count, 4096u);
  // The 4096-byte receive ring is full, and the other 904 bytes stay queued in the device.
  EXPECT_EQ(tt.line.incoming.size(), 5000u - 4096u);  // not taken, not lost
  std::uint8_t b;
  // ReceiveByte pulls the bytes left in the device as the ring empties, so all 5000 arrive in
  // order.
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(ReceiveByte(tt.t.serial, b)) << "at " << i;
    ASSERT_EQ(b, i % 251) << "at " << i;
  }
  EXPECT_FALSE(ReceiveByte(tt.t.serial, b));
}

TEST(SerialPort, SendByteWaitsOnlyWhile255AreQueued) {
  TestTerminal tt;
  tt.OpenLine();
  // The device takes nothing, so all 255 bytes stay in the send ring.
  tt.line.writeRoom = 0;  // the device takes nothing
  for (int i = 0; i < 255; ++i) SendByte(tt.t.serial, 'a');
  EXPECT_EQ(tt.t.serial.send.count, 255u);
  EXPECT_FALSE(SendRingHasRoom(tt.t.serial));
  // The 256th byte waits until the device takes one.
  int waited = 0;
  // beforeRead runs on each poll while SendByte waits; on the third the device gets room for one
  // byte.
  tt.line.beforeRead = [&] {
    if (++waited == 3) tt.line.writeRoom = 1;
  };
  SendByte(tt.t.serial, 'b');
  EXPECT_GE(waited, 3);
  EXPECT_EQ(tt.line.sent, "a");
  // One 'a' left the ring and 'b' took its place, so the count is 255 again.
  EXPECT_EQ(tt.t.serial.send.count, 255u);
  tt.line.writeRoom = SIZE_MAX;
  PumpLine(tt.t.serial);
  EXPECT_EQ(tt.line.sent, std::string(255, 'a') + "b");
}

TEST(SerialPort, SpeedDivisorAndFormat) {
  struct Case {
    unsigned speed;
    unsigned divisor;
  };
  // The divisor is 115200 divided by the speed, as for 2400: 115200 / 2400 = 48; speeds 0 and 1
  // both give 57600.
  for (Case c : {Case{300, 384}, Case{2400, 48}, Case{9600, 12}, Case{57600, 2},
                 Case{0, 57600}, Case{1, 57600}, Case{115200, 1}})
    EXPECT_EQ(DivisorFor(c.speed), c.divisor) << c.speed;

  TestTerminal tt;
  // Port 1 at 2400 with parity code 'e': the lower case is taken as even.
  BindModemStream(tt.t.serial, 1, 2400, 'e', 8, 1);
  OpenModemStream(tt.t.serial);
  EXPECT_EQ(tt.line.speed, 2400u);
  EXPECT_EQ(tt.line.format.parity, Parity::Even);
  EXPECT_EQ(tt.line.format.dataBits, 7);  // parity means 7 data bits
  SetLineFormat(tt.t.serial, ParityCode('M'), 2);
  EXPECT_EQ(tt.line.format.parity, Parity::Mark);
  EXPECT_EQ(tt.line.format.stopBits, 2);
  // An unknown code gives no parity and 8 data bits.
  SetLineFormat(tt.t.serial, ParityCode('x'), 1);
  EXPECT_EQ(tt.line.format.parity, Parity::None);
  EXPECT_EQ(tt.line.format.dataBits, 8);
}

TEST(SerialPort, ModemStreamBuffers128AndSendsOnFlush) {
  TestTerminal tt;
  BindModemStream(tt.t.serial, 1, 9600, 'N', 8, 1);
  OpenModemStream(tt.t.serial);
  WriteModemStream(tt.t.serial, "ATZ\r");
  EXPECT_EQ(tt.line.sent, "");  // the end of a write sends nothing
  FlushModemStream(tt.t.serial);
  EXPECT_EQ(tt.line.sent, "ATZ\r");
  tt.line.sent.clear();
  // 129 bytes: the first 128 fill the buffer and go out, the last waits for the close.
  WriteModemStream(tt.t.serial, std::string(129, 'x'));
  EXPECT_EQ(tt.line.sent.size(), 128u);  // a full buffer goes out
  CloseModemStream(tt.t.serial);
  EXPECT_EQ(tt.line.sent.size(), 129u);
  EXPECT_TRUE(tt.t.serial.open);  // the port stays open
}

TEST(SerialPort, CloseHandsTheLineBack) {
  TestTerminal tt;
  tt.OpenLine();
  RaiseDtr(tt.t.serial);
  EXPECT_TRUE(tt.line.dtr);
  ClosePort(tt.t.serial);
  // The second close finds the port closed and does nothing, so the device is closed once.
  ClosePort(tt.t.serial);
  EXPECT_EQ(tt.line.closes, 1);
  EXPECT_FALSE(tt.t.serial.open);
}

TEST(Deadline, PassesBetweenSPlus1AndSPlus2Seconds) {
  struct Case {
    int hour, minute;
    double second;
    unsigned s;
  };
  // Mid-hour, across the hour and across midnight.
  for (Case c : {Case{12, 30, 0.0, 45}, Case{10, 59, 50.0, 45}, Case{23, 59, 50.5, 45},
                 Case{23, 59, 59.9, 1}, Case{0, 0, 0.0, 0}}) {
    // Each deadline is started at a set time of day and the clock advanced 10 ms a step, so the
    // 0.011 slack covers the last step; 100,000 ms bounds the loop.
    VirtualClock clock;
    clock.SetTimeOfDay(c.hour, c.minute, c.second);
    Deadline d = StartDeadline(clock, c.s);
    double start = static_cast<double>(clock.nowMs);
    while (!DeadlinePassed(clock, d)) {
      clock.Advance(10);
      ASSERT_LT(clock.nowMs - start, 100000) << "never passed";
    }
    double elapsed = (clock.nowMs - start) / 1000.0;
    EXPECT_GT(elapsed, c.s + 1 - 0.011) << c.hour << ":" << c.minute << ":" << c.second;
    EXPECT_LE(elapsed, c.s + 2.0) << c.hour << ":" << c.minute << ":" << c.second;
  }
}

}  // namespace
}  // namespace corvane
