#include "macros/wait_for_line.h"

#include <array>
#include <cstdint>

#include "ansi/interpreter.h"
#include "core/events.h"
#include "core/key_table.h"
#include "core/line_watch.h"
#include "core/scrollback_view.h"
#include "core/terminal.h"
#include "platform/key_codes.h"
#include "platform/speaker.h"
#include "receive/line_assembly.h"
#include "receive/receive.h"
#include "screen/screen.h"
#include "serial/serial_port.h"
#include "transfer/zmodem_autostart.h"

namespace corvane {
namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFirstPrintable = 32;

// Stores c as character position + 1 of this call and cuts the buffer
// there. A long run of word-less lines can fill the buffer: then its
// oldest character goes, so the newest text (the prompt being waited for)
// always fits and nothing is written past the last place.
void Store(std::string& line, std::size_t& position, char c) {
  if (position >= kLineBufferSize) {
    line.erase(0, 1);
    position = kLineBufferSize - 1;
  }
  line.resize(position);
  line.push_back(c);
  ++position;
}

// The screen line as the terminal's line assembly tells it, while the
// wait listens.
class ScreenLineFollower final : public LineListener {
 public:
  ScreenLineFollower(const LineAssembly& lines, ScreenLine& screen) : screen_(screen) {
    // A line the assembly began before anyone waited: its text so far is
    // no part of what the waits have seen.
    if (!lines.fresh && !lines.returned && lines.number != screen.assembled) {
      screen.assembled = lines.number;
      screen.taken = lines.text.size();
      screen.fresh = true;
    }
  }
  void OnPartial(const ReceivedLine& line) override { Follow(line); }
  void OnLine(const ReceivedLine& line) override {
    Follow(line);
    screen_.fresh = true;
  }

 private:
  void Follow(const ReceivedLine& line) {
    ScreenLine& s = screen_;
    if (line.number != s.assembled) {
      s.assembled = line.number;
      s.taken = 0;
      s.fresh = true;
    }
    if (line.text.size() > s.taken) {
      if (s.fresh) {
        s.text.clear();
        s.overlong = false;
        s.fresh = false;
        ++s.number;
      }
      s.text.append(line.text.substr(s.taken));
      s.taken = line.text.size();
    }
    if (line.overlong && !s.fresh) s.overlong = true;
  }

  ScreenLine& screen_;
};

// Whether a received byte will be shown, rather than taken into the
// pending sequence (whose time may have run out before it came).
bool WillBeShown(Terminal& t) { return !EscapePending(t) || EscapeTimeRanOut(t); }

// A key that does nothing now: the bell says so at once.
void DropKey(Terminal& t) {
  ++t.screen.pendingBells;
  ShowScreen(t);
}

}  // namespace

void HandleMacroKey(Terminal& t, bool& macroRunning) {
  const int code = ReadKey(t);
  // The scrollback view reads its own keys while the macro goes on.
  if (ScrollbackViewOpen(t)) {
    ScrollbackViewKey(t, code);
    return;
  }
  if (code == key::Esc) {
    macroRunning = false;
    return;
  }
  // A typed key would land in the middle of the macro's answer ("9"
  // before its "0" makes "90"): it is dropped, and the bell says so.
  if (code != key::Extended) {
    DropKey(t);
    return;
  }
  // Alt-Q stops the macro as ESC does; the scrollback and the help
  // screen open over it.
  const KeyBinding* b = FindKeyBinding(ReadKey(t));
  switch (b != nullptr ? b->whileMacro : WhileMacro::Dropped) {
    case WhileMacro::Stops:
      macroRunning = false;
      return;
    case WhileMacro::Works:
      b->action(t);
      return;
    case WhileMacro::Dropped:
      DropKey(t);
      return;
  }
}

int WaitForLine(Terminal& t, std::string_view delimiters, std::string& line,
                std::string terminators, WordList& words, bool& macroRunning) {
  ScreenLine screen;
  return WaitForLine(t, delimiters, line, std::move(terminators), words, macroRunning, screen);
}

int WaitForLine(Terminal& t, std::string_view delimiters, std::string& line,
                std::string terminators, WordList& words, bool& macroRunning, ScreenLine& screen) {
  int count = 0;
  std::size_t position = 0;
  // A ZMODEM opening from the game is not started under the macro.
  MacroWaitMark waiting(t);
  ScreenLineFollower follower(t.receive.lines, screen);
  ListeningForLines listening(t, follower);
  while (macroRunning && count <= 0) {
    std::uint8_t c;
    if (ReceiveByte(t.serial, c)) {
      // One byte at a time: a line handed over ends at its last byte, and
      // what follows is the next wait's.
      const bool shown = WillBeShown(t);
      Receive(t, std::span<const std::uint8_t>(&c, 1), kMacroWaitDuties);
      TellOfferDuringMacro(t);
      if (!shown) continue;
      if (c >= kFirstPrintable) Store(line, position, static_cast<char>(c));
      const bool terminator = terminators.find(static_cast<char>(c)) != std::string::npos;
      bool ends = c == kLineFeed || line.size() >= kHandOverLength || terminator;
      if (ends) {
        count = SplitWords(delimiters, line, words);
        // A line of exactly the hand-over length was handed over whole
        // before its line feed came; the line feed still ends it, or its
        // reader would never see that line end (a course plot row of 80
        // characters was lost, and the next row joined the one before).
        if (count == 0 && c == kLineFeed && screen.end == LineEnd::Length)
          count = SplitWords(delimiters, screen.text, words);
        if (count > 0) {
          position = 0;
          line.clear();
          screen.end = c == kLineFeed ? LineEnd::LineFeed : terminator ? LineEnd::Terminator : LineEnd::Length;
        }
      }
      ShowScreen(t);  // throttled while text streams in
      continue;
    }
    EscapeQuiet(t);
    if (KeyWaiting(t)) {
      HandleMacroKey(t, macroRunning);
    } else if (CarrierLost(t)) {
      // The call dropped: nothing the macro waits for will come. It stops
      // as after Alt-Q; the main loop then says why.
      macroRunning = false;
    } else {
      // Nothing to do: block until the line or the keyboard has something.
      IdleWait(t, kIdleWaitMs);
    }
  }
  return count;
}

void AlertTune(Terminal& t) {
  Speaker* speaker = t.host.speaker;
  if (speaker == nullptr) return;
  constexpr std::array<int, 3> kNotes = {440, 660, 440};
  constexpr int kToneMs = 100;
  constexpr int kRestMs = 200;
  for (int round = 0; round < 3; ++round) {
    for (int hz : kNotes) {
      speaker->Tone(hz, kToneMs);
      speaker->Tone(0, kRestMs);
    }
  }
  speaker->EndTune();
}

}  // namespace corvane
