/*
 * Opens port 1 on the fake terminal's loop line and reads a screen row back as text.
 */
#include "fakes/fake_terminal.h"

#include "serial/serial_port.h"

namespace corvane {

void FakeTerminal::OpenLine() { OpenPort(t.serial, 1); }

std::string FakeTerminal::Row(int row) const {
  std::string out;
  // Every column from 1 to kScreenColumns is copied, so the row comes back at full width.
  for (int c = 1; c <= kScreenColumns; ++c) out.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
  return out;
}

}  // namespace corvane
