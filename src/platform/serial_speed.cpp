#include "platform/serial_speed.h"

// Only the kernel's view of termios here: glibc's <termios.h> must stay out.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace corvane {

bool SetCustomSpeed(int fd, unsigned bitsPerSecond) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = bitsPerSecond;
  t.c_ispeed = bitsPerSecond;
  return ioctl(fd, TCSETS2, &t) == 0;
}

unsigned DeviceSpeed(int fd) {
  struct termios2 t {};
  if (ioctl(fd, TCGETS2, &t) != 0) return 0;
  return t.c_ospeed;
}

}  // namespace corvane
