/*
 * Tests SerialLine, a Line that drives a serial device through termios, together with its helpers:
 * ComPortDevice maps COM numbers to device paths, StandardRateAtMost picks a termios rate
 * constant, and ApplyLineFormat sets data bits, parity and stop bits. Most tests run against a
 * pseudo-terminal whose master end plays the modem, and open the slave a second time to read its
 * settings back. They cover raw byte transfer, carrier taken from modem result lines when there
 * are no modem-status wires, restoring termios on close, hang-up handling, and use through the
 * SerialPort driver functions.
 */
#include "platform/serial_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstdlib>
#include <numeric>
#include <optional>

#include "platform/serial_speed.h"
#include "fakes/pty_pair.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  // Remembers any previous value so the destructor can put it back. name_ keeps the pointer it was
  // given, so that string must outlive the object.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// All 256 byte values in order, to show the line neither drops nor translates any byte, CR, LF and
// control bytes included.
std::vector<std::uint8_t> AllByteValues() {
  std::vector<std::uint8_t> bytes(256);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

// Reads from the line until count bytes came; gives up only when nothing
// arrives for a long while (a hang guard).
std::vector<std::uint8_t> ReadFromLine(Line& line, std::size_t count) {
  std::vector<std::uint8_t> got;
  std::uint8_t chunk[64];
  while (got.size() < count) {
    // Read returns 0 at once when nothing is waiting, so the loop polls the read descriptor before
    // trying again instead of spinning.
    std::size_t n = line.Read(chunk);
    got.insert(got.end(), chunk, chunk + n);
    if (n > 0) continue;
    pollfd p{line.ReadFd(), POLLIN, 0};
    // A ReadFd of -1, as after a hang-up, ends the loop because there is nothing to wait on.
    if (p.fd < 0 || ::poll(&p, 1, 5000) <= 0) break;
  }
  return got;
}

bool WriteToLine(Line& line, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Write may take only part of the span; the rest is retried from where it stopped.
    std::size_t n = line.Write(std::span(bytes).subspan(done));
    done += n;
    if (n > 0) continue;
    // The line exposes only ReadFd, so the wait for room polls that descriptor for POLLOUT.
    pollfd p{line.ReadFd(), POLLOUT, 0};
    if (p.fd < 0 || ::poll(&p, 1, 5000) <= 0) return false;
  }
  return true;
}

TEST(ComPortDevice, MapsComPortsToSerialDevicesUnlessTheEnvironmentNamesOne) {
  ScopedEnv com1("CORVANE_COM1", std::nullopt);
  ScopedEnv com2("CORVANE_COM2", std::nullopt);
  ScopedEnv com4("CORVANE_COM4", std::nullopt);
  // COM numbers start at 1, and COMn maps to /dev/ttyS(n-1); 0 and 5 give an empty path.
  EXPECT_EQ(ComPortDevice(1), "/dev/ttyS0");
  EXPECT_EQ(ComPortDevice(2), "/dev/ttyS1");
  EXPECT_EQ(ComPortDevice(4), "/dev/ttyS3");
  EXPECT_EQ(ComPortDevice(0), "");
  EXPECT_EQ(ComPortDevice(5), "");
  {
    // A CORVANE_COMn variable overrides only its own port.
    ScopedEnv usb("CORVANE_COM2", "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevice(2), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevice(1), "/dev/ttyS0");
  }
  // An empty value counts as unset, and the default device comes back.
  ScopedEnv empty("CORVANE_COM2", "");
  EXPECT_EQ(ComPortDevice(2), "/dev/ttyS1");
}

TEST(StandardRateAtMost, PicksTheLargestStandardRateNotAbove) {
  struct Case {
    unsigned asked;
    unsigned got;
    speed_t code;
  };
  // Rates below the lowest standard one, such as 0 and 2, still get 50, and 1000000 is capped at
  // 230400; 14400 and 28800 round down to 9600 and 19200.
  const Case cases[] = {
      {0, 50, B50},          {2, 50, B50},         {110, 110, B110},
      {300, 300, B300},      {2400, 2400, B2400},  {14400, 9600, B9600},
      {28800, 19200, B19200}, {57600, 57600, B57600}, {115200, 115200, B115200},
      {1000000, 230400, B230400},
  };
  for (const Case& c : cases) {
    StandardRate r = StandardRateAtMost(c.asked);
    EXPECT_EQ(r.bitsPerSecond, c.got) << c.asked;
    EXPECT_EQ(r.code, c.code) << c.asked;
  }
}

TEST(ApplyLineFormat, SetsDataBitsParityAndStopBits) {
  struct Case {
    LineFormat format;
    tcflag_t expected;
  };
  const Case cases[] = {
      {{8, Parity::None, 1}, CS8},
      {{7, Parity::Even, 1}, CS7 | PARENB},
      {{7, Parity::Odd, 1}, CS7 | PARENB | PARODD},
      {{7, Parity::Space, 1}, CS7 | PARENB | CMSPAR},
      {{7, Parity::Mark, 1}, CS7 | PARENB | CMSPAR | PARODD},
      {{8, Parity::None, 2}, CS8 | CSTOPB},
      {{7, Parity::Even, 2}, CS7 | PARENB | CSTOPB},
  };
  // Only these bits are compared against the expectation; the other c_cflag bits are checked
  // separately below.
  constexpr tcflag_t kFormatBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
  for (const Case& c : cases) {
    struct termios t {};
    // Start from the opposite of everything, and keep what is no format.
    t.c_cflag = CS5 | PARENB | PARODD | CMSPAR | CSTOPB | CREAD | CLOCAL;
    ApplyLineFormat(t, c.format);
    EXPECT_EQ(t.c_cflag & kFormatBits, c.expected)
        << c.format.dataBits << " bits, parity " << static_cast<int>(c.format.parity)
        << ", " << c.format.stopBits << " stop";
    // CREAD and CLOCAL must survive, so ApplyLineFormat may change only the format fields.
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), CREAD | CLOCAL);
  }
}

TEST(SerialLine, OpeningAMissingOrUnsuitableDeviceGivesTheSystemsReason) {
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"/nonexistent/ttyS9", "No such file or directory"},
      {"/dev/null", "Inappropriate ioctl for device"},
  };
  for (const Case& c : cases) {
    SerialLine line(c.path);
    // Open returns an empty string on success or the system's error text. /dev/null opens but is
    // not a terminal, so a termios call on it fails with ENOTTY.
    EXPECT_EQ(line.Open(), c.reason) << c.path;
    EXPECT_FALSE(line.IsOpen());
    EXPECT_FALSE(line.Carrier());
    // Describe gives the path even when the open failed.
    EXPECT_EQ(line.Describe(), c.path);
  }
}

class SerialLineOnPty : public ::testing::Test {
 protected:
  // Every test in the fixture needs a pseudo-terminal; without one the test stops here.
  void SetUp() override { ASSERT_TRUE(pty.ok()) << "no pseudo-terminal"; }

  // The test's own descriptor on the slave, to look at its settings.
  int OpenSlave() {
    int fd = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
  }

  PtyPair pty{SlaveEnd::LeftToProgram};
};

TEST_F(SerialLineOnPty, CarriesEveryByteValueUnchangedBothWays) {
  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Describe(), pty.slaveName);
  std::vector<std::uint8_t> all = AllByteValues();

  ASSERT_TRUE(pty.WriteMaster(all));
  // Master to line first, then line to master, each over all byte values.
  EXPECT_EQ(ReadFromLine(line, all.size()), all);

  ASSERT_TRUE(WriteToLine(line, all));
  EXPECT_EQ(pty.ReadMaster(all.size()), all);

  std::uint8_t chunk[16];
  EXPECT_EQ(line.Read(chunk), 0u) << "nothing waiting reads as nothing, at once";
}

// A pseudo-terminal has no modem-status lines: the carrier is what the
// modem's result lines say, as a modem with its DCD wire would show it.
TEST_F(SerialLineOnPty, WithoutModemLinesTheCarrierFollowsTheModemsWords) {
  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");
  ASSERT_FALSE(line.HasModemLines());
  EXPECT_FALSE(line.Carrier()) << "absent at open, so the init string goes out";

  auto say = [&](std::string_view text) {
    ASSERT_TRUE(pty.WriteMaster(std::vector<std::uint8_t>(text.begin(), text.end())));
    // The text is read through the line so that the line has seen the result words before Carrier
    // is asked.
    ReadFromLine(line, text.size());
  };
  say("\r\nOK\r\n");
  EXPECT_FALSE(line.Carrier());
  say("\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(line.Carrier());
  // Ordinary text after CONNECT leaves the carrier up.
  say("Welcome to the board\r\n");
  EXPECT_TRUE(line.Carrier());
  say("\r\nNO CARRIER\r\n");
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.LossReason(), "the modem said NO CARRIER");

  line.Close();
  ASSERT_EQ(line.Open(), "");
  EXPECT_FALSE(line.Carrier()) << "a new open starts without carrier";
}

TEST_F(SerialLineOnPty, CloseRestoresTheSettingsFoundAtOpen) {
  int slave = OpenSlave();
  struct termios before {};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // Saved as well as the termios copy because an exact rate such as 14400 has no B constant and
  // shows only through DeviceSpeed.
  unsigned speedBefore = DeviceSpeed(slave);

  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");
  // An odd rate and two stop bits change both speed and format, so restoring on close must undo
  // both.
  line.SetSpeed(14400);
  line.SetFormat(LineFormat{8, Parity::None, 2});
  struct termios during {};
  ASSERT_EQ(tcgetattr(slave, &during), 0);
  // While open the line is raw: no line editing, echo or signal characters.
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw while open";
  line.Close();
  EXPECT_FALSE(line.IsOpen());

  struct termios after {};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  // Every termios field and each control character must match what was found at open, not only the
  // flags the line set.
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc[" << i << "]";
  EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  EXPECT_EQ(DeviceSpeed(slave), speedBefore);
  ::close(slave);
}

// After Close every call must be harmless: reads and writes move 0 bytes, the descriptor reads as
// -1, and setters are ignored.
TEST_F(SerialLineOnPty, CloseTwiceAndUseAfterCloseDoNothing) {
  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");
  line.Close();
  line.Close();
  std::uint8_t byte = 'x';
  EXPECT_EQ(line.Read(std::span(&byte, 1)), 0u);
  EXPECT_EQ(line.Write(std::span<const std::uint8_t>(&byte, 1)), 0u);
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.ReadFd(), -1);
  line.SetSpeed(2400);
  line.SetDtr(true);
  EXPECT_EQ(line.Open(), "") << "the device can be taken again";
}

TEST_F(SerialLineOnPty, SetsStandardRatesAndExactOddRates) {
  int slave = OpenSlave();
  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");

  line.SetSpeed(2400);
  struct termios t {};
  ASSERT_EQ(tcgetattr(slave, &t), 0);
  // 2400 has its own B constant, so the termios speed and the device rate both show it.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(DeviceSpeed(slave), 2400u);

  // 115200 / 8: no B-constant names it, the device is asked for it exactly.
  line.SetSpeed(14400);
  EXPECT_EQ(DeviceSpeed(slave), 14400u);
  // A later format change must not lose it.
  line.SetFormat(LineFormat{});
  EXPECT_EQ(DeviceSpeed(slave), 14400u);

  // Going back to a standard rate after an exact one, 57600 must replace the odd 14400.
  line.SetSpeed(57600);
  EXPECT_EQ(DeviceSpeed(slave), 57600u);
  ::close(slave);
}

TEST_F(SerialLineOnPty, HangUpDropsTheCarrierAndStopsWaitingOnTheDevice) {
  SerialLine line(pty.slaveName);
  ASSERT_EQ(line.Open(), "");
  // CONNECT ended by a bare CR is enough to raise the carrier.
  ASSERT_TRUE(pty.WriteMaster({'C', 'O', 'N', 'N', 'E', 'C', 'T', '\r'}));
  ReadFromLine(line, 8);
  ASSERT_TRUE(line.Carrier());
  ASSERT_GE(line.ReadFd(), 0);

  // Closing the master hangs up the pty: the next Read returns 0 and marks the line hung up.
  pty.CloseMaster();
  std::uint8_t chunk[16];
  EXPECT_EQ(line.Read(chunk), 0u);
  EXPECT_TRUE(line.HungUp());
  EXPECT_FALSE(line.Carrier());
  EXPECT_EQ(line.LossReason(), "the device hung up");
  EXPECT_EQ(line.ReadFd(), -1) << "a hung-up device would wake every poll at once";
  const std::uint8_t text[] = {'A', 'T', '\r'};
  // Write reports all 3 bytes as taken, so a loop like WriteToLine ends instead of polling a -1
  // descriptor.
  EXPECT_EQ(line.Write(text), sizeof text) << "sent into the void, nobody waits for room";
  line.Close();
}

TEST_F(SerialLineOnPty, WorksUnderTheLineDriver) {
  SerialLine line(pty.slaveName);
  SerialPort port;
  // The port asks lineFor for its Line; every COM number gets this SerialLine here, so
  // OpenPort(port, 2) opens the pty.
  port.lineFor = [&](int) -> Line* { return &line; };
  ASSERT_EQ(OpenPort(port, 2), OpenResult::Opened);
  SetLineSpeed(port, 9600);
  SendString(port, "ATZ\r");
  // The bytes given to SendString reach the master side unchanged, CR included.
  std::vector<std::uint8_t> sent = pty.ReadMaster(4);
  EXPECT_EQ(std::string(sent.begin(), sent.end()), "ATZ\r");

  ASSERT_TRUE(pty.WriteMaster({'O', 'K', '\r', '\n'}));
  std::string got;
  // ReceiveByte gives one byte or false. Between misses the loop waits up to 50 ms on the line, at
  // most 100 times.
  for (int polls = 0; got.size() < 4 && polls < 100; ++polls) {
    std::uint8_t b;
    if (ReceiveByte(port, b)) {
      got.push_back(static_cast<char>(b));
      continue;
    }
    pollfd p{line.ReadFd(), POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  EXPECT_EQ(got, "OK\r\n");
  EXPECT_FALSE(CarrierDetected(port)) << "OK is no connection";
  ClosePort(port);
  // ClosePort also closes the Line it opened.
  EXPECT_FALSE(line.IsOpen());
}

// DTR needs a device with modem lines: a real port named by
// CORVANE_TEST_SERIAL_DEVICE, or a pseudo-terminal on a kernel that
// emulates them. Checked where it can be, skipped elsewhere.
TEST_F(SerialLineOnPty, DtrFollowsTheProgramAndIsPutBackOnClose) {
  const char* real = std::getenv("CORVANE_TEST_SERIAL_DEVICE");
  // An empty CORVANE_TEST_SERIAL_DEVICE counts as unset, and the pty slave is used instead.
  std::string path = real != nullptr && *real != '\0' ? real : pty.slaveName;
  // The watcher is a second, non-blocking descriptor on the same device, used to read DTR
  // independently of the line.
  int watcher = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(watcher, 0) << path;
  int lines = 0;
  // A failing TIOCMGET means the device has no modem-control lines, so the test is skipped rather
  // than failed.
  if (ioctl(watcher, TIOCMGET, &lines) != 0) {
    ::close(watcher);
    GTEST_SKIP() << path << " has no modem lines";
  }
  int dtrBefore = lines & TIOCM_DTR;

  SerialLine line(path);
  ASSERT_EQ(line.Open(), "");
  ASSERT_TRUE(line.HasModemLines());
  line.SetDtr(true);
  ASSERT_EQ(ioctl(watcher, TIOCMGET, &lines), 0);
  EXPECT_NE(lines & TIOCM_DTR, 0);
  line.SetDtr(false);
  ASSERT_EQ(ioctl(watcher, TIOCMGET, &lines), 0);
  EXPECT_EQ(lines & TIOCM_DTR, 0);
  line.Close();
  ASSERT_EQ(ioctl(watcher, TIOCMGET, &lines), 0);
  // Close must put DTR back to whatever the device had before the line opened, not simply turn it
  // off.
  EXPECT_EQ(lines & TIOCM_DTR, dtrBefore);
  ::close(watcher);
}

}  // namespace
}  // namespace corvane
