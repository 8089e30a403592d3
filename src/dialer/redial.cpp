#include "dialer/redial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/events.h"
#include "core/terminal.h"
#include "dialer/connection.h"
#include "dialer/dial_menu.h"
#include "macros/wait_for_line.h"
#include "platform/clock.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/words.h"

namespace corvane {
namespace {

// The backdrop: a dark grey block in the terminal window.
constexpr int kBackdropLeft = 18;
constexpr int kBackdropRight = 47;
constexpr int kBackdropTop = 8;
constexpr int kBackdropBottom = 15;
constexpr std::uint8_t kFullBlock = 219;

// The status rows written over the backdrop.
constexpr int kTextColumn = 20;
constexpr int kTitleRow = 9;
constexpr int kNameRow = 10;
constexpr int kRepeatRow = 11;
constexpr int kStateRow = 12;
constexpr int kOffHookRow = 13;
constexpr int kCarrierWaitRow = 14;

constexpr std::size_t kDisplayNameWidth = 25;
constexpr int kRepeatShown = 1000;  // the counter has three digits on screen

// A result line without a line feed is looked at once it is this long.
constexpr std::size_t kResultLineLimit = 80;
constexpr std::string_view kResultDelimiters = " \b\t\n\r";

constexpr std::string_view kHangUp = "A\r";
constexpr int kConnectedPauseMs = 1000;
// How long one idle wait blocks when neither a byte nor a key is there.
constexpr int kIdleMs = 50;

constexpr std::string_view kDialingState = " DIALING...               ";
constexpr std::string_view kConnectingState = " CONNECTING...            ";
constexpr std::string_view kConnectState = " CONNECT       ";
constexpr std::string_view kBusyState = " BUSY            ";
constexpr std::string_view kNoCarrierState = " NO CARRIER      ";

enum class Outcome { Connected, TryAgain, Left };

struct RedialRun {
  Terminal& t;
  int position = 0;
  int carrierWait = 0;
  std::string target;  // a telnet entry's address; empty for a modem's
  std::string displayName;
  std::int32_t repeat = 0;
  std::string response;
  WordList words;
};

std::string DisplayName(std::string_view name) {
  std::string shown(name.substr(0, kDisplayNameWidth));
  shown.resize(kDisplayNameWidth, ' ');
  return shown;
}

void WriteAt(Screen& s, int row, std::string_view text) {
  GoTo(s, kTextColumn, row);
  WriteText(s, text);
}

void DrawBackdrop(Screen& s) {
  SetNormalColours(s);
  SetTextColour(s, colour::DarkGrey);
  const std::string blocks(kBackdropRight - kBackdropLeft + 1, static_cast<char>(kFullBlock));
  for (int row = kBackdropTop; row <= kBackdropBottom; ++row) {
    GoTo(s, kBackdropLeft, row);
    WriteText(s, blocks);
  }
}

void DrawAttempt(const RedialRun& run, double dialerDelay) {
  Screen& s = run.t.screen;
  SetTextColour(s, colour::Yellow);
  SetBackground(s, colour::Green);
  char repeat[8];
  std::snprintf(repeat, sizeof repeat, "%3d", static_cast<int>(run.repeat % kRepeatShown));
  const bool telnet = !run.target.empty();
  char wait[8];
  std::snprintf(wait, sizeof wait, "%2d", telnet ? kTelnetConnectWait : run.carrierWait);
  WriteAt(s, kTitleRow, " Corvane Redial-ESC exits  ");
  WriteAt(s, kNameRow, " " + run.displayName);
  WriteAt(s, kRepeatRow, std::string(" Repeat #  = ") + repeat + "          ");
  WriteAt(s, kStateRow, telnet ? kConnectingState : kDialingState);
  WriteAt(s, kOffHookRow,
          " Off Hook  = " + std::to_string(std::lround(dialerDelay)) + " s          ");
  // Over telnet the connect time-out stands where the carrier wait stood.
  WriteAt(s, kCarrierWaitRow, std::string(telnet ? " Time-out  = " : " CD Wait   = ") + wait + "s          ");
}

// The dialer delay on hook. ESC ends it and the whole loop at once, so
// that leaving never dials once more.
bool StayOnHook(Terminal& t, int ms) {
  Clock& clock = *t.host.clock;
  const std::int64_t end = clock.NowMs() + ms;
  for (;;) {
    if (KeyWaiting(t)) {
      if (TakeKeyIsEscape(t)) return false;
      continue;
    }
    const std::int64_t left = end - clock.NowMs();
    if (left <= 0) return true;
    IdleWait(t, static_cast<int>(std::min<std::int64_t>(left, kIdleMs)));
  }
}

bool StayOnHookForDelay(Terminal& t) {
  return StayOnHook(t, static_cast<int>(std::lround(t.dial.DialerDelay * 1000.0)));
}

Outcome HangUpAndDialAgain(RedialRun& run) {
  Terminal& t = run.t;
  for (char c : kHangUp) SendByte(t.serial, static_cast<std::uint8_t>(c));
  if (!StayOnHookForDelay(t)) return Outcome::Left;
  FlushReceiveRing(t.serial);
  SendDialCommand(t, run.position);
  return Outcome::TryAgain;
}

void ShowState(RedialRun& run, std::string_view text) {
  WriteAt(run.t.screen, kStateRow, text);
}

// A connection made: shown, announced with the tune, a second to see it.
void Connected(RedialRun& run, std::string_view state) {
  ShowState(run, state);
  ShowScreen(run.t, true);  // the tune blocks: let the line be seen first
  AlertTune(run.t);
  Pause(run.t, kConnectedPauseMs);
}

// Collects one received byte into the result line; at a line's end looks
// for the modem's result words.
std::optional<Outcome> TakeResultByte(RedialRun& run, std::uint8_t b) {
  if (b >= ' ') run.response.push_back(static_cast<char>(b));
  if (b != '\n' && run.response.size() < kResultLineLimit) return std::nullopt;
  const std::string line = std::exchange(run.response, {});
  SplitWords(kResultDelimiters, line, run.words);
  // A connection is never hung up, whatever else the line holds.
  if (MatchesPrefix(run.words[1], "CONNECT")) {
    Connected(run, " " + line);
    return Outcome::Connected;
  }
  if (MatchesPrefix(run.words.Last(), "BUSY")) {
    ShowState(run, kBusyState);
    return HangUpAndDialAgain(run);
  }
  if (MatchesPrefix(run.words.Last(), "CARRIER")) {
    ShowState(run, kNoCarrierState);
    return HangUpAndDialAgain(run);
  }
  return std::nullopt;
}

// One attempt at a telnet entry: a host that refuses or cannot be reached
// is busy, one that does not answer within the time-out has no carrier;
// either way the next attempt comes after the dialer delay.
Outcome AwaitConnection(RedialRun& run) {
  Terminal& t = run.t;
  const ConnectResult result = ConnectTelnet(t, run.target, kTelnetConnectWait);
  switch (result.outcome) {
    case Connect::Connected:
      Connected(run, kConnectState);
      return Outcome::Connected;
    case Connect::Escaped:
      return Outcome::Left;
    case Connect::Failed:
      ShowState(run, kBusyState);
      break;
    case Connect::TimedOut:
      ShowState(run, kNoCarrierState);
      break;
  }
  return StayOnHookForDelay(t) ? Outcome::TryAgain : Outcome::Left;
}

// One dial attempt: waits for carrier, a result line, the deadline or ESC.
Outcome AwaitResult(RedialRun& run) {
  Terminal& t = run.t;
  Clock& clock = *t.host.clock;
  const Deadline deadline = StartDeadline(clock, static_cast<unsigned>(std::max(run.carrierWait, 0)));
  for (;;) {
    if (KeyWaiting(t) && TakeKeyIsEscape(t)) return Outcome::Left;
    if (CarrierDetected(t.serial)) {
      ShowState(run, kConnectState);
      return Outcome::Connected;
    }
    if (DeadlinePassed(clock, deadline)) {
      ShowState(run, kNoCarrierState);
      return HangUpAndDialAgain(run);
    }
    std::uint8_t b = 0;
    if (ReceiveByte(t.serial, b)) {
      if (std::optional<Outcome> outcome = TakeResultByte(run, b)) return *outcome;
      continue;
    }
    if (!KeyWaiting(t)) IdleWait(t, kIdleMs);
  }
}

}  // namespace

void Redial(Terminal& t, int carrierWaitSeconds) {
  const int position = ChooseDialEntry(t, LastConnectedEntry(t));
  if (position == 0) return;
  Screen& s = t.screen;
  const DialEntry& entry = EntryAt(t, position);
  const std::optional<std::string> target = ReadyToDial(t, entry);
  if (!target) return;
  RedialRun run{t, position, carrierWaitSeconds, *target, DisplayName(entry.name), 0,
                std::string{}, WordList{}};
  const bool telnet = !run.target.empty();

  Overlay window(s, AfterOverlay::TerminalNormal);
  DrawBackdrop(s);
  if (!telnet) SendDialCommand(t, position);

  bool done = false;
  bool connected = false;
  while (!done) {
    if (KeyWaiting(t)) {
      done = TakeKeyIsEscape(t);
      continue;
    }
    ++run.repeat;
    run.response.clear();
    DrawAttempt(run, t.dial.DialerDelay);
    const Outcome outcome = telnet ? AwaitConnection(run) : AwaitResult(run);
    connected = outcome == Outcome::Connected;
    done = outcome != Outcome::TryAgain;
  }
  if (connected) {
    t.connection.inUse = EntryInUse(entry);
    t.connection.entry = position;
  }
}

}  // namespace corvane
