// ANSI escape interpreter (being built out).
#include "ansi/interpreter.h"

#include "core/terminal.h"

namespace corvane {

void InterpretEscape(Terminal&) {}

bool TimedReceive(Terminal&, unsigned, std::uint8_t&) { return false; }

void SetCursorLimits(Terminal& t, int minColumn, int minRow, int maxColumn, int maxRow) {
  t.ansi.minColumn = minColumn;
  t.ansi.minRow = minRow;
  t.ansi.maxColumn = maxColumn;
  t.ansi.maxRow = maxRow;
}

int ClampRow(const Terminal& t, int row) {
  if (row < t.ansi.minRow) return t.ansi.minRow;
  if (row > t.ansi.maxRow) return t.ansi.maxRow;
  return row;
}

int ClampColumn(const Terminal& t, int column) {
  if (column < t.ansi.minColumn) return t.ansi.minColumn;
  if (column > t.ansi.maxColumn) return t.ansi.maxColumn;
  return column;
}

}  // namespace corvane
