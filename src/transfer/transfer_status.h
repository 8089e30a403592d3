#pragma once
// What a transfer shows inside its status window (the window's inside is
// the current window; rows and columns are relative to it), and the
// figures it shows: counters, the time estimate and the rate.

#include <cstdint>
#include <string>
#include <string_view>

#include "transfer/transfer_result.h"

namespace corvane {

struct Terminal;
struct Screen;

namespace status_row {
constexpr int Title = 1;
constexpr int File = 2;
constexpr int Protocol = 3;
constexpr int Rate = 4;
constexpr int Block = 5;
constexpr int Bytes = 6;
constexpr int Errors = 7;
constexpr int EndOfFile = 8;
constexpr int Result = 10;
}  // namespace status_row

// The inside of the transfer window, in screen coordinates.
constexpr int kTransferLeft = 41, kTransferTop = 5, kTransferRight = 74,
              kTransferBottom = 14;

// Makes the inside of the transfer window the current window (white on
// blue) without drawing its frame.
void SelectTransferArea(Screen& s);

// The counters of one transfer.
struct TransferCounters {
  long block = 0;            // expected or sent; only its low 8 bits go out
  std::uint64_t bytes = 0;   // transferred
  int errors = 0;            // shown, never reset during a transfer
  int consecutive = 0;       // errors or retries in a row
  long startSecond = 0;      // second of the day the transfer started
};

void WriteAt(Screen& s, int column, int row, std::string_view text);
// The title on a magenta bar, then back to white on blue.
void WriteTitle(Screen& s, std::string_view title);
void WriteEndOfFileText(Screen& s, std::string_view text);
void ShowCounters(Screen& s, long block, const TransferCounters& c);

// Seconds from start to end across midnight (both seconds of the day).
long ElapsedSeconds(long startSecond, long endSecond);
// Bytes per second, rounded down; the bytes themselves within a second.
std::uint64_t TransferRate(std::uint64_t bytes, long startSecond, long endSecond);
// Row 4: 32 blanks, then "rate : N cps.".
void ShowRate(Screen& s, std::uint64_t bytes, long startSecond, long endSecond);
// "upload time:" and the minutes (size / (5 * speed), one decimal) " min".
std::string UploadEstimate(std::uint64_t size, unsigned lineSpeed);

// The result's message on row 10, blinking white on magenta.
void ShowResultMessage(Screen& s, int code, TransferKind kind);

}  // namespace corvane
