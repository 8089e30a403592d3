#pragma once
// Corvane's end of an interop transfer: a Terminal on the real clock, no
// console and no speaker, whose line is a descriptor (a pty end). Runs the
// transfer engines directly, without the name prompts.

#include <string>

#include "core/terminal.h"
#include "fd_line.h"
#include "platform/real_clock.h"
#include "serial/serial_port.h"
#include "transfer/transfer_status.h"

namespace corvane::testing {

struct CorvaneSide {
  explicit CorvaneSide(int fd) : CorvaneSide(fd, fd) {}
  CorvaneSide(int readFd, int writeFd) : line(readFd, writeFd) {
    t.serial.lineFor = [this](int) -> Line* { return &line; };
    OpenPort(t.serial, 1);
    SelectTransferArea(t.screen);
  }
  ~CorvaneSide() { ClosePort(t.serial); }

  // The result message row of the status window, as text.
  std::string ResultRow() const {
    std::string out;
    for (int c = kTransferLeft; c <= kTransferRight; ++c)
      out.push_back(static_cast<char>(t.screen.model.at(c, kTransferBottom).ch));
    return out;
  }

  FdLine line;
  RealClock clock;
  Terminal t{Host{&line, nullptr, &clock, nullptr}};
};

}  // namespace corvane::testing
