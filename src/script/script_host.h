#pragma once
// What a player's script reaches of the program around it. The engine
// knows nothing else of the terminal: the adaptor fills these in, and the
// tests fill them with fakes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

struct ScriptHost {
  // Milliseconds on a clock that never goes back.
  std::function<std::int64_t()> nowMs;
  // Hands bytes to the line; returns how many it took now (the rest stay
  // queued in the engine and are offered again).
  std::function<std::size_t(std::string_view)> send;
  // Shows text in the terminal window, never sent to the game.
  std::function<void(std::string_view)> echo;
  // A script's end that the player must see: its error, or why it was
  // stopped (file and line in the text when there are any).
  std::function<void(std::string_view title, std::string_view text)> report;
  // Looked at while a script computes without waiting: true once the
  // player asked to stop it (Alt-Q).
  std::function<bool()> stopRequested;
  // Asks the player on the input line; nullopt when the player cancels.
  std::function<std::optional<std::string>(std::string_view question)> ask;
  // A row of the terminal window (1-based), and the cursor (column, row).
  std::function<std::string(int row)> screenLine;
  std::function<std::pair<int, int>()> cursor;
  // Names the game being played, for the values a script keeps per game.
  std::function<std::string()> gameName;
  // Runs a built-in macro to its end: "" when it ended normally, else why
  // not (unknown name, bad arguments, refused by the game).
  std::function<std::string(std::string_view name, const std::map<std::string, std::string>& args)> runMacro;
  // The login's password, sent straight to the line; the script never
  // sees it. False when there is none to send.
  std::function<bool()> sendPassword;
  // The login's user name ("" when the connection has none).
  std::function<std::string()> loginUser;
};

}  // namespace corvane
