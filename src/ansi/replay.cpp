// The game-script replay: asks for a script and a delay, then plays the
// script back in the terminal window with its colours, a character at a
// time, until its end or ESC.
#include "ansi/replay.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "ansi/replay_file.h"
#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "platform/clock.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kSpace = ' ';

constexpr std::string_view kNamePrompt = " Name of File To Be Viewed?";
constexpr std::string_view kRetryPrompt = " Invalid Filename.  New Name for Game Script?";
constexpr std::string_view kDelayPrompt =
    " Amount of Time to Delay Each Character in Seconds?";
constexpr std::string_view kDelayDefault = " DEFAULT = 0.005 ";
constexpr std::string_view kRefusal1 = " Improper delay time.  Delay should be at least ";
constexpr std::string_view kRefusal2 = " zero seconds and less than five seconds.       ";
constexpr std::string_view kPausePrompt = " Press Space to Continue ";
constexpr std::string_view kEndRule = " =================== ";
constexpr std::string_view kEndPrompt = " Press Enter to Exit ";
constexpr int kDelayPromptRow = 10;
constexpr int kRefusalRow = 20;
constexpr int kPausePromptColumn = 40;
constexpr int kPausePromptRow = 24;
constexpr int kEndPromptRow = 22;

struct BannerPart {
  int colour;
  std::string_view text;
};
// Blue on cyan, the keys in their own colours.
constexpr std::array<BannerPart, 7> kBanner{{
    {colour::Blue, "=== ALT G-View Game Script. "},
    {colour::Magenta, "SPACE "},
    {colour::Blue, "Pauses. "},
    {colour::Red, "D"},
    {colour::Blue, " Changes Delay. "},
    {colour::Black, "ESC"},
    {colour::Blue, " Quits ==="},
}};

std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((background << 4) | foreground);
}
const std::uint8_t kReplayColours = Attribute(colour::White, colour::Blue);
const std::uint8_t kRefusalColours = Attribute(colour::White, colour::Red);
const std::uint8_t kDelayDialogColours = Attribute(colour::Blue, colour::LightGrey);
const std::uint8_t kDelayDialogRefusal = Attribute(colour::Red, colour::LightGrey);

void DrawBanner(Screen& s) {
  SelectWindow(s, StatusLine);
  SetTextColour(s, colour::Blue);
  SetBackground(s, colour::Cyan);
  ClearWindow(s);
  for (const BannerPart& part : kBanner) {
    SetTextColour(s, part.colour);
    WriteText(s, part.text);
  }
}

// Asks until an acceptable delay is typed; refusals are written in
// `refusal` and the question is asked again in `normal`.
double AskDelay(Terminal& t, std::uint8_t normal, std::uint8_t refusal) {
  Screen& s = t.screen;
  for (;;) {
    s.attribute = normal;
    GoTo(s, 1, kDelayPromptRow);
    WriteLine(s, "");
    WriteLine(s, kDelayPrompt);
    WriteLine(s, kDelayDefault);
    ClearToEndOfLine(s);  // a refused answer does not linger under the new one
    if (std::optional<double> delay = ReplayDelayFromAnswer(EditLine(DialogFor(t)))) return *delay;
    GoTo(s, 1, kRefusalRow);
    s.attribute = refusal;
    WriteLine(s, kRefusal1);
    WriteText(s, kRefusal2);
  }
}

// Reads a key and drops it when it is extended, so that a scan code can
// never pass for Space, D or ESC.
int ReadPlainKey(Terminal& t) {
  int k = ReadKey(t);
  if (k == key::Extended) {
    ReadKey(t);
    return -1;
  }
  return k;
}

// Space: the replay stands still until Space again. The replay's own
// colour and cursor come back afterwards.
void FreezeReplay(Terminal& t) {
  Screen& s = t.screen;
  const std::uint8_t attribute = s.attribute;
  Overlay prompt(s, AfterOverlay::Cursor);
  GoTo(s, kPausePromptColumn, kPausePromptRow);
  s.attribute = kRefusalColours;
  WriteText(s, kPausePrompt);
  while (ReadPlainKey(t) != kSpace) {
  }
  s.attribute = attribute;
}

// D: a new delay asked for over the replay, which comes back afterwards.
double ChangeDelay(Terminal& t) {
  Screen& s = t.screen;
  const std::uint8_t attribute = s.attribute;
  Overlay dialog(s, AfterOverlay::Cursor);
  s.attribute = kDelayDialogColours;
  ClearWindow(s);
  const double delay = AskDelay(t, kDelayDialogColours, kDelayDialogRefusal);
  s.attribute = attribute;
  return delay;
}

// The delay between characters; a key pressed meanwhile ends it early so
// that ESC, Space and D are answered at once, however long the delay.
void WaitDelay(Terminal& t, int ms) {
  if (ms <= 0) {
    ShowScreen(t);  // throttled: a fast replay is drawn ~60 times a second
    return;
  }
  Clock& clock = *t.host.clock;
  const std::int64_t end = clock.NowMs() + ms;
  while (!KeyWaiting(t)) {
    const std::int64_t left = end - clock.NowMs();
    if (left <= 0) return;
    IdleWait(t, static_cast<int>(left));
  }
}

// Plays the script; false when ESC ended it before its end.
bool PlayScript(Terminal& t, ViewerFile& file, double delay) {
  int ms = ReplayDelayMs(delay);
  while (!file.AtEnd()) {
    std::uint8_t c = 0;
    file.ReadByte(c);
    ReplayCharacter(t, file, c);
    if (KeyWaiting(t)) {
      const int k = ReadPlainKey(t);
      if (k == key::Esc) return false;
      if (k == kSpace) FreezeReplay(t);
      if (k == 'D' || k == 'd') ms = ReplayDelayMs(ChangeDelay(t));
    }
    WaitDelay(t, ms);
  }
  return true;
}

// Asks for the script and the delay over a saved screen, which comes back
// before the replay starts. Nothing when the user gave up.
std::optional<double> ChooseScript(Terminal& t, ViewerFile& file) {
  Screen& s = t.screen;
  Overlay questions(s, AfterOverlay::ScreenOnly);
  WriteLine(s, "");
  WriteLine(s, kNamePrompt);
  if (!OpenTypedFile(t, file, kRetryPrompt)) return std::nullopt;
  const double delay = AskDelay(t, kReplayColours, kRefusalColours);
  questions.Close();
  ClearWindow(s);
  return delay;
}

void EndPrompt(Terminal& t, const ViewerFile& file) {
  Screen& s = t.screen;
  GoTo(s, 1, kEndPromptRow);
  WriteLine(s, "");
  // A script cut short by a read error must not look replayed to its end.
  if (file.ReadError().empty())
    WriteLine(s, kEndRule);
  else
    WriteLine(s, " The rest could not be read: " + file.ReadError());
  WriteText(s, kEndPrompt);
  EditLine(DialogFor(t));
}

}  // namespace

std::optional<double> ReplayDelayFromAnswer(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string_view::npos) return kDefaultReplayDelay;
  answer = answer.substr(first, answer.find_last_not_of(' ') - first + 1);
  const std::optional<double> value = ParseDecimalReal(answer);
  if (!value) return kDefaultReplayDelay;
  if (*value < 0 || *value >= kMaxReplayDelay) return std::nullopt;
  return *value;
}

int ReplayDelayMs(double seconds) { return static_cast<int>(std::lround(seconds * 1000.0)); }

void ReplayGameScript(Terminal& t) {
  Screen& s = t.screen;
  const bool ansiWasEnabled = t.ansi.AnsiEnabled;
  t.ansi.AnsiEnabled = true;
  Overlay window(s);
  DrawBanner(s);
  s.attribute = kReplayColours;
  SelectWindow(s, TerminalWindow);
  ClearWindow(s);

  ViewerFile file;
  if (std::optional<double> delay = ChooseScript(t, file)) {
    if (PlayScript(t, file, *delay)) EndPrompt(t, file);
  }
  file.Close();

  SetNormalColours(s);
  ClearWindow(s);
  window.Close();
  t.ansi.AnsiEnabled = ansiWasEnabled;
}

}  // namespace corvane
