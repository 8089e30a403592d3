/*
 * Draws the text and figures of a transfer's status window: counters at rows relative to the
 * current window, the end-of-file note, the rate, the upload estimate and the final result
 * message. The result message briefly widens the window to the whole screen to reach its bottom
 * row.
 */
#include "transfer/transfer_status.h"

#include <cstdio>

#include "screen/screen.h"

namespace corvane {
namespace {
// Seconds in a day, used to carry an end time past midnight.
constexpr long kDay = 86400;
}

void SelectTransferArea(Screen& s) {
  SetWindow(s, kTransferLeft, kTransferTop, kTransferRight, kTransferBottom);
  SetTextColour(s, colour::White);
  SetBackground(s, colour::Blue);
}

void WriteAt(Screen& s, int column, int row, std::string_view text) {
  GoTo(s, column, row);
  WriteText(s, text);
}

void WriteTitle(Screen& s, std::string_view title) {
  SetBackground(s, colour::Magenta);
  WriteAt(s, 1, status_row::Title, title);
  SetBackground(s, colour::Blue);
}

void WriteEndOfFileText(Screen& s, std::string_view text) {
  // The row is cleared first so that a shorter note does not leave the tail of a longer one.
  GoTo(s, 1, status_row::EndOfFile);
  ClearToEndOfLine(s);
  WriteText(s, text);
}

void ShowCounters(Screen& s, long block, const TransferCounters& c) {
  // The numbers go just after the "Block:", "Bytes Xfered:" and "Errors:" labels that the
  // protocols draw on these rows.
  WriteAt(s, 8, status_row::Block, std::to_string(block));
  WriteAt(s, 15, status_row::Bytes, std::to_string(c.bytes));
  WriteAt(s, 9, status_row::Errors, std::to_string(c.errors));
}

long ElapsedSeconds(long startSecond, long endSecond) {
  long end = endSecond;
  while (end < startSecond) end += kDay;
  return end - startSecond;
}

std::uint64_t TransferRate(std::uint64_t bytes, long startSecond, long endSecond) {
  long elapsed = ElapsedSeconds(startSecond, endSecond);
  // Within the same second the elapsed time is 0, so the byte count stands as the rate instead of
  // a division by zero.
  if (elapsed <= 0) return bytes;
  return bytes / static_cast<std::uint64_t>(elapsed);
}

void ShowRate(Screen& s, std::uint64_t bytes, long startSecond, long endSecond) {
  GoTo(s, 1, status_row::Rate);
  // Blanks go first so that a shorter rate, or the estimate written earlier on this row, leaves
  // nothing behind.
  WriteText(s, std::string(32, ' '));
  GoTo(s, 1, status_row::Rate);
  WriteText(s, "rate : " + std::to_string(TransferRate(bytes, startSecond, endSecond)) +
                   " cps.");
}

std::string UploadEstimate(std::uint64_t size, unsigned lineSpeed) {
  // No line speed is known on a telnet connection: no estimate then.
  if (lineSpeed == 0) return "upload time:  ?.? min";
  // Example: 360000 bytes at a speed of 1200 gives 360000 / 6000 = 60.0 minutes.
  double minutes = static_cast<double>(size) / (5.0 * lineSpeed);
  char text[48];
  std::snprintf(text, sizeof text, "upload time:%3.1f min", minutes);
  return text;
}

void ShowResultMessage(Screen& s, int code, TransferKind kind) {
  // The attribute is saved and put back whole, so the blink and the magenta do not carry into
  // later writes.
  std::uint8_t saved = s.attribute;
  SetTextColour(s, colour::White | colour::Blink);
  SetBackground(s, colour::Magenta);
  // The message fills the bottom row of the window: written with the
  // window opened to the whole screen, so the last cell does not scroll it.
  Window inside = s.window;
  SetWindow(s, 1, 1, kScreenColumns, kScreenRows);
  // Row 10 of the inside is screen row inside.top + 9; with the transfer window's top of 5, that
  // is row 14, its bottom row.
  WriteAt(s, inside.left, inside.top + status_row::Result - 1, TransferResult(code, kind));
  SetWindow(s, inside.left, inside.top, inside.right, inside.bottom);
  s.attribute = saved;
}

}  // namespace corvane
