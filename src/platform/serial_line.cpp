#include "platform/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/serial_speed.h"

namespace corvane {
namespace {

constexpr std::array<StandardRate, 18> kStandardRates = {{
    {50, B50},       {75, B75},       {110, B110},     {134, B134},
    {150, B150},     {200, B200},     {300, B300},     {600, B600},
    {1200, B1200},   {1800, B1800},   {2400, B2400},   {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},
    {115200, B115200}, {230400, B230400},
}};

// Close lets queued output drain for at most this long (in steps of
// kDrainStepNs); close() itself would wait up to 30 s on a serial port.
constexpr int kDrainSteps = 50;
constexpr long kDrainStepNs = 10'000'000;

}  // namespace

std::string ComPortDevice(int port) {
  if (port < 1 || port > 4) return {};
  std::string variable = "CORVANE_COM" + std::to_string(port);
  const char* chosen = std::getenv(variable.c_str());
  if (chosen != nullptr && *chosen != '\0') return chosen;
  return "/dev/ttyS" + std::to_string(port - 1);
}

StandardRate StandardRateAtMost(unsigned bitsPerSecond) {
  StandardRate best = kStandardRates.front();
  for (const StandardRate& rate : kStandardRates)
    if (rate.bitsPerSecond <= bitsPerSecond) best = rate;
  return best;
}

void ApplyLineFormat(struct termios& t, const LineFormat& format) {
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  switch (format.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
  }
  switch (format.parity) {
    case Parity::None: break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
  }
  if (format.stopBits == 2) t.c_cflag |= CSTOPB;
}

SerialLine::SerialLine(std::string devicePath) : path_(std::move(devicePath)) {}

SerialLine::~SerialLine() { Close(); }

std::string SerialLine::Open() {
  if (fd_.load() >= 0) return {};
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  if (tcgetattr(fd, &saved_) != 0) {
    int why = errno;
    ::close(fd);
    return std::strerror(why);
  }
  int lines = 0;
  hasModemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
  savedModemLines_ = hasModemLines_ ? lines : 0;

  struct termios raw = saved_;
  cfmakeraw(&raw);
  // Every byte value passes: no software flow control, no parity checks
  // (the UART stored bytes with errors like any other).
  raw.c_iflag &= ~(IXOFF | IXANY | INPCK);
  raw.c_cflag |= CREAD | CLOCAL;
  raw.c_cflag &= ~CRTSCTS;
  // The descriptor is non-blocking, so VMIN 1 never waits either; unlike
  // VMIN 0 it makes an empty read say EAGAIN and keeps a 0 for a hang-up.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) {
    int why = errno;
    tcsetattr(fd, TCSANOW, &saved_);
    ::close(fd);
    return std::strerror(why);
  }
  if (hasModemLines_) {
    // RTS on as the UART's driver set it; DTR stays as found until the
    // program raises it.
    int rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &rts);
  }
  hungUp_ = false;
  dropReason_.clear();
  results_.Reset();
  fd_.store(fd);
  return {};
}

void SerialLine::Close() {
  int fd = fd_.exchange(-1);
  if (fd < 0) return;
  for (int step = 0; step < kDrainSteps; ++step) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    struct timespec pause {0, kDrainStepNs};
    nanosleep(&pause, nullptr);
  }
  tcflush(fd, TCOFLUSH);
  if (hasModemLines_) {
    int on = savedModemLines_ & (TIOCM_DTR | TIOCM_RTS);
    int off = (TIOCM_DTR | TIOCM_RTS) & ~savedModemLines_;
    if (on != 0) ioctl(fd, TIOCMBIS, &on);
    if (off != 0) ioctl(fd, TIOCMBIC, &off);
  }
  tcsetattr(fd, TCSANOW, &saved_);
  ::close(fd);
}

std::size_t SerialLine::Read(std::span<std::uint8_t> into) {
  int fd = fd_.load();
  if (fd < 0 || hungUp_ || into.empty()) return 0;
  for (;;) {
    ssize_t n = ::read(fd, into.data(), into.size());
    if (n > 0) {
      if (!hasModemLines_) results_.Take(into.first(static_cast<std::size_t>(n)));
      return static_cast<std::size_t>(n);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // End of file or EIO: the other end hung up (a pseudo-terminal's
    // master closed, a USB adapter pulled out).
    MarkHungUp();
    return 0;
  }
}

std::size_t SerialLine::Write(std::span<const std::uint8_t> bytes) {
  int fd = fd_.load();
  if (fd < 0) return 0;
  // A dead device takes everything and sends nothing, like a UART with
  // nothing on the cable; a writer waiting for room would wait forever.
  if (hungUp_ || bytes.empty()) return bytes.size();
  for (;;) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    MarkHungUp();
    return bytes.size();
  }
}

bool SerialLine::Carrier() {
  int fd = fd_.load();
  if (fd < 0 || hungUp_) return false;
  if (!hasModemLines_) return results_.Carrier();
  int lines = 0;
  if (ioctl(fd, TIOCMGET, &lines) != 0) return false;
  return (lines & TIOCM_CD) != 0;
}

void SerialLine::SetDtr(bool on) {
  int fd = fd_.load();
  if (fd < 0 || !hasModemLines_) return;
  int dtr = TIOCM_DTR;
  ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &dtr);
}

void SerialLine::SetSpeed(unsigned bitsPerSecond) {
  int fd = fd_.load();
  if (fd < 0) return;
  StandardRate rate = StandardRateAtMost(bitsPerSecond);
  if (rate.bitsPerSecond != bitsPerSecond && SetCustomSpeed(fd, bitsPerSecond)) return;
  struct termios t {};
  if (tcgetattr(fd, &t) != 0) return;
  cfsetispeed(&t, rate.code);
  cfsetospeed(&t, rate.code);
  tcsetattr(fd, TCSANOW, &t);
}

void SerialLine::SetFormat(const LineFormat& format) {
  int fd = fd_.load();
  if (fd < 0) return;
  struct termios t {};
  if (tcgetattr(fd, &t) != 0) return;
  ApplyLineFormat(t, format);
  // A pseudo-terminal refuses parity and short characters; it carries
  // 8-bit bytes whatever is asked, so the refusal changes nothing.
  tcsetattr(fd, TCSANOW, &t);
}

void SerialLine::Drop(std::string reason) {
  if (fd_.load() < 0 || hungUp_) return;
  SetDtr(false);
  dropReason_ = std::move(reason);
  MarkHungUp();
}

std::string SerialLine::LossReason() const {
  if (hungUp_) return dropReason_.empty() ? "the device hung up" : dropReason_;
  if (!hasModemLines_) return results_.SaidNoCarrier() ? "the modem said NO CARRIER" : "";
  return "carrier (DCD) dropped";
}

int SerialLine::ReadFd() const {
  int fd = fd_.load();
  return hungUp_ ? -1 : fd;
}

}  // namespace corvane
