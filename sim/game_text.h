#pragma once
// The game's screens and prompts as bytes: ANSI colours, CR LF line ends,
// prompts without a line end. Shared by every part of a session.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_form.h"
#include "sim/universe.h"

namespace twsim::text {

inline constexpr std::string_view kReset = "\x1b[0m";
inline constexpr std::string_view kRed = "\x1b[0;31m";
inline constexpr std::string_view kGreen = "\x1b[0;32m";
inline constexpr std::string_view kBrown = "\x1b[0;33m";
inline constexpr std::string_view kMagenta = "\x1b[0;35m";
inline constexpr std::string_view kCyan = "\x1b[0;36m";
inline constexpr std::string_view kLightRed = "\x1b[1;31m";
inline constexpr std::string_view kLightGreen = "\x1b[1;32m";
inline constexpr std::string_view kYellow = "\x1b[1;33m";
inline constexpr std::string_view kLightBlue = "\x1b[1;34m";
inline constexpr std::string_view kLightMagenta = "\x1b[1;35m";
inline constexpr std::string_view kLightCyan = "\x1b[1;36m";
inline constexpr std::string_view kWhite = "\x1b[1;37m";
inline constexpr std::string_view kEol = "\r\n";
// Answering a [Pause] erases it: back to the line start, clear to its end.
inline constexpr std::string_view kPause = "\x1b[1;33m[Pause]";
inline constexpr std::string_view kPauseErase = "\r\x1b[K";

// 1234567 -> "1,234,567"
std::string Commas(long value);
// The value of a typed number (the line editor takes digits only); 0 for
// no digits.
long DigitsValue(std::string_view digits);
// Right-aligned in `width` columns (wider numbers keep all their digits).
std::string Pad(long value, int width);

// "Command [TL=00:00:00]:[274] (?=Help)? "
std::string CommandPrompt(int sector);
// "Computer command [TL=00:00:00]:[274] (?=Help) ? "
std::string ComputerPrompt(int sector);
// "<Port>" in the game's colours, with its line end.
std::string Header(std::string_view title);
// "<T> Trade at this Port" with its line end.
std::string MenuItem(char key, std::string_view label);
// "For your good trading you receive 2 experience point(s)." with its
// line end; `lead` is the text before the number.
std::string ExperienceAward(std::string_view lead, int points);
// A one-line message in light red, with its line end.
std::string Warning(std::string_view message);

// A prompt in magenta with its default or hint in yellow:
// "Enter your choice [T] ? " is Choice("Enter your choice [", "T", "] ? ").
std::string Choice(std::string_view lead, std::string_view value, std::string_view close);
// Y and N in yellow after the lead, which opens the bracket:
// YesNoPrompt("Do you really want to leave the game (") ends "(Y/N) ? ".
std::string YesNoPrompt(std::string_view lead);
// A question in magenta ended by a yellow ": ".
std::string Question(std::string_view lead);

struct MenuEntry {
  char key;
  std::string_view label;
};
// A help screen: the header, a blank line, the entries, a blank line.
std::string HelpScreen(std::string_view title, std::initializer_list<MenuEntry> entries);

// The sector display: number and region, beacon, port, planets, fighters,
// mines and warps. Warps to sectors not in `explored` are put in brackets.
// The later form shows the port's type after its class, the debris of a
// destroyed port, and "(unexplored)" for a sector seen before it was
// explored (`unexplored`).
std::string SectorDisplay(const Universe& universe, int sector, const std::vector<bool>& explored,
                          GameForm form = GameForm::Classic, bool unexplored = false);

// "The shortest path (h hops, t turns) from sector a to sector b is:" and the
// path, sectors in light red, unexplored ones in brackets, lines kept
// below 80 columns. Ends with a line end.
std::string PathReport(const std::vector<int>& path, const std::vector<bool>& explored, int turnsPerWarp);

}  // namespace twsim::text
