/*
 * Connects the key bindings to the running terminal. LoadKeyTexts reads and parses the settings
 * file, reports refused lines, and installs SendDuePieces once as an idle hook. SendKeyText
 * appends each bound piece with its due time to t.scripts.keyPieces, and the hook sends the pieces
 * whose time has come, in order. ShowKeyTextsPage lists the bindings and waits for a key.
 */
#include "script/key_text_terminal.h"

#include "core/config.h"
#include "core/events.h"
#include "core/terminal.h"
#include "core/typed_keys.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "screen/wrapped_text.h"

namespace corvane {
namespace {

constexpr int kKeyTextLinesMax = 200;

void SendDuePieces(Terminal& t) {
  auto& queue = t.scripts.keyPieces;
  if (queue.empty()) return;
  const std::int64_t now = t.host.clock->NowMs();
  while (!queue.empty() && queue.front().first <= now) {
    // A failed send leaves its piece at the front, so the pieces keep their order.
    if (!SendTypedKeys(t, queue.front().second)) return;  // tried again next pass
    queue.pop_front();
  }
}

}  // namespace

void LoadKeyTexts(Terminal& t) {
  std::string refusal;
  auto lines = ReadFirstLines(std::string(kKeyTextsFile), kKeyTextLinesMax, &refusal);
  if (!lines) {
    // A failed read with no reason gives no notice; the bindings are cleared either way.
    if (!refusal.empty())
      WriteNotice(t.screen, std::string(kKeyTextsFile) + ": " + refusal + "; no keys send text.", colour::LightRed);
    t.scripts.keys = {};
  } else {
    t.scripts.keys = ParseKeyTexts(*lines);
    for (const std::string& why : t.scripts.keys.refused)
      WriteNotice(t.screen, std::string(kKeyTextsFile) + " " + why, colour::LightRed);
  }
  // The flag keeps a reload from adding a second hook.
  if (!t.scripts.keyHookInstalled) {
    t.scripts.keyHookInstalled = true;
    t.core.idleHooks.push_back(SendDuePieces);
  }
}

bool SendKeyText(Terminal& t, int code, bool extended) {
  const KeyText* bound = FindKeyText(t.scripts.keys, code, extended);
  if (bound == nullptr) return false;
  // A key pressed again before its pauses ran out waits behind them.
  std::int64_t due = t.host.clock->NowMs();
  auto& queue = t.scripts.keyPieces;
  // Suppose the last queued piece is due at 1000 and now is 800. The pieces "a", "" and "b" are
  // then due at 1000, 1500 (skipped because empty, its pause still counted) and 2000.
  if (!queue.empty()) due = std::max(due, queue.back().first);
  for (std::size_t i = 0; i < bound->pieces.size(); ++i) {
    if (i > 0) due += kKeyTextPauseMs;
    if (!bound->pieces[i].empty()) queue.emplace_back(due, bound->pieces[i]);
  }
  // A piece already due goes out at once, without waiting for an idle pass.
  SendDuePieces(t);
  return true;
}

void ShowKeyTextsPage(Terminal& t) {
  const KeyTexts& texts = t.scripts.keys;
  if (texts.keys.empty()) return;
  Screen& s = t.screen;
  SelectWindow(s, TerminalWindow);
  SetTextColour(s, colour::LightRed);
  SetBackground(s, colour::Black);
  ClearWindow(s);
  WriteLine(s, "        Your keys (" + std::string(kKeyTextsFile) + ")");
  WriteLine(s, "");
  SetTextColour(s, colour::LightCyan);
  int shown = 0;
  for (const KeyText& k : texts.keys) {
    // At most kScreenRows - 5 bindings are listed, so the heading and footer lines fit.
    if (shown++ >= kScreenRows - 5) break;
    std::string line = "   " + k.name;
    // The name is padded to 16 columns, with at least one blank after it.
    line.resize(std::max<std::size_t>(line.size() + 1, 16), ' ');
    line += k.text;
    if (line.size() > 79) line.resize(79);
    WriteLine(s, line);
  }
  SetTextColour(s, colour::LightRed);
  WriteLine(s, "");
  WriteText(s, " ^M is Enter, ~ a half-second pause. Any key goes back.");
  // A zero from ReadKey is followed by a second read.
  if (ReadKey(t) == 0) ReadKey(t);
}

}  // namespace corvane
