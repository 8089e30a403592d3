// The replay's own reading of escape sequences. What is done with a
// collected sequence is the live interpreter's, told that the sequence
// comes from a script.
#include <array>
#include <string_view>

#include "ansi/interpreter.h"
#include "ansi/replay.h"
#include "ansi/replay_file.h"
#include "core/terminal.h"
#include "screen/screen.h"

namespace corvane {
namespace {
constexpr std::uint8_t kEsc = 27;
}  // namespace

void ReplayCharacter(Terminal& t, ViewerFile& file, std::uint8_t c) {
  if (c == kEsc)
    InterpretReplayEscape(t, file);
  else
    WriteChar(t.screen, c);
}

void InterpretReplayEscape(Terminal& t, ViewerFile& file) {
  Screen& s = t.screen;
  std::uint8_t ch = 0;
  if (!file.ReadByte(ch)) {
    WriteChar(s, kEsc);  // the script ends with the ESC: its glyph
    return;
  }
  if (ch == 'm') {
    SetTextColour(s, colour::White);
    SetBackground(s, colour::Black);
    return;
  }
  if (ch != '[') {
    WriteChar(s, kEsc);
    WriteChar(s, ch);
    return;
  }

  // A file does not grow while it is replayed, so a sequence that meets
  // the end of the script is dropped at once.
  std::array<char, kMaxSequenceLength> text{};
  std::size_t count = 0;
  while (count < kMaxSequenceLength) {
    std::uint8_t b = 0;
    if (!file.ReadByte(b)) return;
    text[count++] = static_cast<char>(b);
    if (IsFinalCharacter(b)) {
      PerformControlSequence(t, std::string_view(text.data(), count), EscapeSource::Replay);
      return;
    }
  }
  // Thirteen characters without a final one: abandoned.
}

}  // namespace corvane
