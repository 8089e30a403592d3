/*
 * Row reads one screen row, columns 1 to kScreenColumns, as text.
 */
#include "support/test_terminal.h"

namespace corvane::testing {

std::string TestTerminal::Row(int row) const {
  std::string out;
  for (int c = 1; c <= kScreenColumns; ++c)
    out.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
  return out;
}

}  // namespace corvane::testing
