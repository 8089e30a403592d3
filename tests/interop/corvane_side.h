#pragma once
// Corvane's end of an interop transfer: a Terminal on the real clock, no
// speaker, whose line is a descriptor (a pty end) or any other line (a
// telnet connection). A console may be given for keys (ESC). Runs the
// transfer engines directly, without the name prompts.

#include <memory>
#include <string>

#include "core/terminal.h"
#include "fd_line.h"
#include "platform/real_clock.h"
#include "serial/serial_port.h"
#include "transfer/transfer_status.h"

namespace corvane::testing {

struct CorvaneSide {
  explicit CorvaneSide(int fd, Console* console = nullptr) : CorvaneSide(fd, fd, console) {}
  CorvaneSide(int readFd, int writeFd, Console* console = nullptr)
      : CorvaneSide(std::make_unique<FdLine>(readFd, writeFd), console) {}
  CorvaneSide(std::unique_ptr<Line> l, Console* console)
      : line(std::move(l)), t(Host{line.get(), console, &clock, nullptr}) {
    t.serial.lineFor = [this](int) -> Line* { return line.get(); };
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
  // A row of the status window (1 is its title), as text.
  std::string Row(int row) const {
    std::string out;
    for (int c = kTransferLeft; c <= kTransferRight; ++c)
      out.push_back(static_cast<char>(t.screen.model.at(c, kTransferTop + row - 1).ch));
    return out;
  }

  std::unique_ptr<Line> line;
  RealClock clock;
  Terminal t;
};

}  // namespace corvane::testing
