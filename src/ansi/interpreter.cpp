// The ANSI interpreter: reads escape sequences off the line as their bytes
// come and turns them into cursor moves, erasing, line insertion and deletion, colour changes,
// cursor save and restore, and the two replies to the remote system.
//
// This is the first code that hostile or broken remote text reaches, so
// every move goes through the clamps and the screen's own guards, and
// every wait is bounded in time.
#include "ansi/interpreter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/events.h"
#include "core/terminal.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "serial/serial_port.h"

namespace corvane {
namespace {

constexpr std::uint8_t kEsc = 27;
// How long one wait for a late byte lasts at most; the line wakes it early.
constexpr int kPollMs = 100;
// With a key waiting the idle wait would return at once; wait on the line
// alone in short slices instead.
constexpr int kKeyPendingPollMs = 20;

// Where the words of a cursor-position or colour sequence are split.
constexpr std::string_view kWordDelimiters = "\x1b [;fmH";
// The colour parameters 30..37 and 40..47 in PC colour numbers.
constexpr std::array<int, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::size_t kMaxColourParameters = 10;

// Membership of a byte in a set of characters, looked up in one step:
// these tests run for every byte of every sequence.
using CharacterSet = std::array<bool, 256>;
constexpr CharacterSet SetOf(std::string_view characters) {
  CharacterSet set{};
  for (char c : characters) set[static_cast<std::uint8_t>(c)] = true;
  return set;
}
constexpr CharacterSet kDelimiterSet = SetOf(kWordDelimiters);

constexpr std::string_view kLineIdentity = "\x1b[\"Corvane\"R";
constexpr std::string_view kReplayIdentity = "\x1b[\"IBM Vistacon v1.0\"R";

// A 16-bit signed decimal number, optionally signed, and nothing else.
std::optional<int> ParseInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

// The collected text split at the delimiters, runs counting as one. A
// sequence holds at most 13 characters, so at most 7 words.
struct SequenceWords {
  std::array<std::string_view, kMaxSequenceLength> words{};
  std::size_t count = 0;
};

SequenceWords SplitSequence(std::string_view text) {
  SequenceWords out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool atEnd = i == text.size();
    if (atEnd || kDelimiterSet[static_cast<std::uint8_t>(text[i])]) {
      if (i > start) out.words[out.count++] = text.substr(start, i - start);
      start = i + 1;
    }
  }
  return out;
}

// Sleeps until the line may have more or ms pass.
void WaitForMoreInput(Terminal& t, int ms) {
  if (KeyWaiting(t)) {
    Pause(t, std::min(ms, kKeyPendingPollMs));
  } else {
    IdleWait(t, ms);
  }
}

void GoToClamped(Terminal& t, int column, int row) {
  GoTo(t.screen, ClampColumn(t, column), ClampRow(t, row));
}

void CursorPosition(Terminal& t, std::string_view collected) {
  std::string_view params = collected.substr(0, collected.size() - 1);
  if (params.empty()) {
    GoToClamped(t, 1, 1);
    return;
  }
  SequenceWords w = SplitSequence(collected);
  auto value = [&](std::size_t i) { return ParseInteger(w.words[i]).value_or(1); };
  switch (w.count) {
    case 0:
      GoToClamped(t, 1, 1);
      return;
    case 1: {
      // ESC[5H and ESC[5;H name the row; ESC[;5H names the column.
      std::size_t semicolon = params.find(';');
      if (semicolon == std::string_view::npos || semicolon == params.size() - 1)
        GoToClamped(t, 1, value(0));
      else
        GoToClamped(t, value(0), 1);
      return;
    }
    case 2:
      GoToClamped(t, value(1), value(0));
      return;
    default:
      return;  // three or more numbers: not a position we understand
  }
}

void ColourSequence(Terminal& t, std::string_view collected, EscapeSource source) {
  Screen& s = t.screen;
  AnsiState& a = t.ansi;
  a.PreviousAttribute = s.attribute;
  std::string_view params = collected.substr(0, collected.size() - 1);

  std::array<int, kMaxColourParameters> values{};
  std::size_t count = 1;  // an empty or wordless sequence is one 0
  if (!params.empty()) {
    SequenceWords w = SplitSequence(collected);
    if (w.count > 0) {
      count = std::min(w.count, kMaxColourParameters);
      for (std::size_t i = 0; i < count; ++i) values[i] = ParseInteger(w.words[i]).value_or(0);
    }
  }
  // A replayed script's bare ESC[m resets the colours but not bold and blink.
  bool resetKeepsFlags = source == EscapeSource::Replay && params.empty();

  // Reverse and concealed use the colours in force before the sequence.
  const int notedForeground = s.attribute & 0x0F;
  const int notedBackground = (s.attribute >> 4) & 0x07;
  for (std::size_t i = 0; i < count; ++i) {
    int p = values[i];
    if (p == 0) {
      SetTextColour(s, colour::White);
      SetBackground(s, colour::Black);
      if (!resetKeepsFlags) {
        a.BoldOn = false;
        a.BlinkOn = false;
      }
    } else if (p == 1) {
      a.BoldOn = true;
    } else if (p == 5) {
      a.BlinkOn = true;
    } else if (p == 7) {
      SetBackground(s, notedForeground);
      SetTextColour(s, notedBackground);
    } else if (p == 8) {
      SetTextColour(s, notedBackground);
    } else if (p >= 30 && p <= 37) {
      SetTextColour(s, kAnsiToPcColour[static_cast<std::size_t>(p - 30)]);
    } else if (p >= 40 && p <= 47) {
      SetBackground(s, kAnsiToPcColour[static_cast<std::size_t>(p - 40)]);
    }
    if (a.BoldOn) s.attribute |= 0x08;
    if (a.BlinkOn) s.attribute |= 0x80;
  }
}

// An answer goes only if it can go at once: a far end that asks and asks
// but reads nothing must not fill the send queue, nor make the receiver
// wait on it. Unread answers are worth nothing to it anyway.
void Reply(Terminal& t, std::string_view answer) { SendIfRoom(t.serial, answer); }

void IdentityReply(Terminal& t, EscapeSource source) {
  if (source == EscapeSource::Line) {
    Reply(t, kLineIdentity);
  } else {
    WriteText(t.screen, kReplayIdentity);
    WriteChar(t.screen, 13);
    WriteChar(t.screen, 10);
  }
}

void PositionReport(Terminal& t, EscapeSource source) {
  std::string position = std::to_string(CursorRow(t.screen)) + ";" +
                         std::to_string(CursorColumn(t.screen)) + "R";
  if (source == EscapeSource::Line) {
    Reply(t, "\x1b[" + position);
  } else {
    WriteChar(t.screen, kEsc);
    WriteText(t.screen, position);
  }
}

// Inserting or deleting more lines than the window holds looks the same
// as doing it once per row; hostile counts must not cost more than that.
int LineCount(const Terminal& t, std::optional<int> n) {
  return std::clamp(n.value_or(1), 0, WindowHeight(t.screen));
}

}  // namespace

void PerformControlSequence(Terminal& t, std::string_view collected, EscapeSource source) {
  if (collected.empty()) return;
  Screen& s = t.screen;
  AnsiState& a = t.ansi;
  const char final = collected.back();
  const std::string_view params = collected.substr(0, collected.size() - 1);
  const int column = CursorColumn(s);
  const int row = CursorRow(s);
  auto count = [&] { return ParseInteger(params).value_or(1); };

  switch (final) {
    case 'h':
    case 'l':
      return;  // modes: swallowed
    case 'm':
      ColourSequence(t, collected, source);
      return;
    case 'K':
      // Blanks to the end of the row; never writes a character, so the
      // last row does not scroll.
      ClearToEndOfLine(s);
      return;
    case 'J':
      if (params == "?")
        IdentityReply(t, source);
      else
        ClearWindow(s);
      return;
    case 's':
      a.savedColumn = column;
      a.savedRow = row;
      a.CursorSaved = true;
      return;
    case 'u':
      if (a.CursorSaved) {
        GoTo(s, a.savedColumn, a.savedRow);
        a.CursorSaved = false;
      }
      return;
    case 'n':
      if (source == EscapeSource::Line ? (!params.empty() && params.back() == '6')
                                       : params == "6")
        PositionReport(t, source);
      return;
    case 'A':
      GoTo(s, column, ClampRow(t, row - count()));
      return;
    case 'B':
      GoTo(s, column, ClampRow(t, row + count()));
      return;
    case 'C':
      GoTo(s, ClampColumn(t, column + count()), row);
      return;
    case 'D':
      GoTo(s, ClampColumn(t, column - count()), row);
      return;
    case 'L':
      for (int i = LineCount(t, ParseInteger(params)); i > 0; --i) InsertLine(s);
      return;
    case 'M':
      for (int i = LineCount(t, ParseInteger(params)); i > 0; --i) DeleteLine(s);
      return;
    case 'H':
    case 'f':
      CursorPosition(t, collected);
      return;
    default:
      return;
  }
}

void ActOnEscapeStep(Terminal& t, const EscapeReader& reader, EscapeStep step,
                     EscapeSource source) {
  switch (step) {
    case EscapeStep::LoneEscape:
      WriteChar(t.screen, kEsc);
      return;
    case EscapeStep::EscapeAndByte:
      WriteChar(t.screen, kEsc);
      WriteChar(t.screen, reader.Byte());
      return;
    case EscapeStep::PlainColours:
      // ESC m: plain white on black; bold and blink are remembered.
      SetTextColour(t.screen, colour::White);
      SetBackground(t.screen, colour::Black);
      return;
    case EscapeStep::Perform:
      PerformControlSequence(t, reader.Collected(), source);
      return;
    case EscapeStep::More:
    case EscapeStep::Abandoned:
      return;
  }
}

bool EscapePending(const Terminal& t) { return t.ansi.escape.reader.Pending(); }

void BeginEscape(Terminal& t) {
  PendingEscape& e = t.ansi.escape;
  e.reader.Begin();
  e.timing = false;
}

namespace {

// The quiet has lasted longer than the sequence may wait: after ESC alone
// until its whole-second deadline, inside a sequence a second.
bool QuietTooLong(Terminal& t) {
  const PendingEscape& e = t.ansi.escape;
  Clock& clock = *t.host.clock;
  if (!e.reader.Collecting()) return DeadlinePassed(clock, e.firstByteBy);
  return clock.NowMs() - e.quietSinceMs >= kSequenceSilenceMs;
}

void GiveUpEscape(Terminal& t) {
  PendingEscape& e = t.ansi.escape;
  e.timing = false;
  ActOnEscapeStep(t, e.reader, e.reader.GiveUp());
}

}  // namespace

bool EscapeTimeRanOut(Terminal& t) {
  PendingEscape& e = t.ansi.escape;
  // A byte after the time ran out (the receiver was busy elsewhere) is
  // ordinary text, as it would have been had the receiver looked sooner.
  if (!e.timing || !QuietTooLong(t)) return false;
  GiveUpEscape(t);
  return true;
}

void TakeEscapeByte(Terminal& t, std::uint8_t b) {
  PendingEscape& e = t.ansi.escape;
  e.timing = false;
  ActOnEscapeStep(t, e.reader, e.reader.Take(b));
}

void EscapeQuiet(Terminal& t) {
  PendingEscape& e = t.ansi.escape;
  if (!e.reader.Pending()) return;
  if (e.timing) {
    if (QuietTooLong(t)) GiveUpEscape(t);
    return;
  }
  // Timed from the first look that found nothing: no clock is read for
  // the bytes of a sequence that arrive together, as most do.
  e.timing = true;
  if (e.reader.Collecting())
    e.quietSinceMs = t.host.clock->NowMs();
  else
    e.firstByteBy = StartDeadline(*t.host.clock, kEscapeWaitSeconds);
}

bool TimedReceive(Terminal& t, unsigned seconds, std::uint8_t& ch) {
  ch = 0;
  // Mostly the byte is already there: no deadline (a read of the time of
  // day) is started for it.
  if (ReceiveByte(t.serial, ch)) return true;
  Clock& clock = *t.host.clock;
  Deadline deadline = StartDeadline(clock, seconds);
  for (;;) {
    std::uint8_t b = 0;
    if (ReceiveByte(t.serial, b)) {
      ch = b;
      return true;
    }
    if (DeadlinePassed(clock, deadline)) return false;
    WaitForMoreInput(t, kPollMs);
  }
}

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
