#pragma once
// The 80x25 text screen: code-page-437 characters with PC attribute bytes
// (bits 0-3 foreground, 4-6 background, 7 blink). This is the truth the
// console shows.

#include <array>
#include <cstdint>

namespace corvane {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Cells = std::array<Cell, kScreenColumns * kScreenRows>;

// What the status line (row 1) holds. A host terminal one row short of the
// screen shows the terminal window's rows, and puts the fixed labels and a
// title (a macro's, with its terms, or a feature's banner) into its window
// title; the input line and messages must be seen on the screen itself.
enum class StatusUse : std::uint8_t { Labels, Title, Message };

struct ScreenModel {
  Cells cells{};
  // Absolute, 1-based.
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = true;
  StatusUse statusUse = StatusUse::Labels;
  // Bumped on every change; the console and the draw throttle compare it.
  std::uint64_t version = 0;

  Cell& at(int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }
  const Cell& at(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
  }
};

}  // namespace corvane
