#pragma once
// The later version's words and output shapes, as today's servers print
// them: line ends that reset the colour, prompts with their real endings,
// banners on blue, colour codes inside words, the ports' answers to
// offers, the move animation, the server's pages before the game. The
// classic forms stay in sim/game_text.h.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/universe.h"

namespace twsim::later {

// Every line ends with CR, a colour reset, LF.
inline constexpr std::string_view kEol = "\r\x1b[0m\n";
// The game's text with its CR LF line ends in the later shape.
std::string LaterLineEnds(std::string_view text);

inline constexpr std::string_view kPause = "\x1b[35m[Pause]";
inline constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
// Erases the line the cursor is on, back at its start: a prompt is drawn
// again after a message this way.
inline constexpr std::string_view kEraseLine = "\r\x1b[K";

// "Command [TL=00:00:00]:[286] (?=Help)? : "
std::string CommandPrompt(int sector);
// "Computer command [TL=00:00:00]:[1] (?=Help)? "
std::string ComputerPrompt(int sector);
// "<Port>" drawn on blue, with its line end.
std::string Header(std::string_view title);

// "Ports   : Prinx, Class 6 (BSS)", "Class 0 (Special)", with the line end.
std::string PortsLine(const Port& port);
// What the ports line says in a sector whose port was destroyed.
std::string DebrisLine();
// "Sector  : 274 in uncharted space (unexplored)." and its line end.
std::string SectorLine(int sector, bool fedSpace, bool unexplored);

// A commerce report row: "Fuel Ore   Selling   2500    100%       0",
// the % in column 33.
std::string CommerceRow(int product, const Goods& goods, int onBoard);

// What a port says to an offer further from its best price than it takes
// seriously; the same offer prompt follows, with no new price.
std::span<const std::string_view> Jokes();
// The lines with which a port ends a haggle: no deal.
std::span<const std::string_view> Endings();
// What a port may say as it takes an offer.
std::span<const std::string_view> Acceptances();
// "For your great trading you receive 2 experience point(s)."
std::string TradingAward(bool great, int points);
// "For finding this unused port you receive 1 experience point(s)."
std::string UnusedPortAward(int points);

// The rank of a trader with this much experience ("Private").
std::string_view RankFor(int experience);
// "You have been promoted to Private!" with its line end.
std::string Promotion(std::string_view rank);

// "*** Error - No route within 45 warps from sector 10 to sector 11"
inline constexpr int kMaxRouteWarps = 45;
std::string NoRoute(int from, int to);
// The course plotter's report; a long path wraps after a trailing arrow:
// "1 > (5) > ... > (931) >" then " (3799) > (1626) > (11)".
std::string PathReport(const std::vector<int>& path, const std::vector<bool>& explored, int turnsPerWarp);
// "Arriving sector :286  Autopilot disengaging."
std::string Arriving(int sector);
// The bar of blocks drawn while the ship moves, redrawn with bare CRs,
// then wiped (backspaces, blanks) and the cursor taken three lines up.
std::string MoveAnimation();

// The inactivity warning: up a line, blinking red, then the prompt again.
std::string InactivityWarning(std::string_view prompt);

// The server's pages before the game.
std::string ServerMenu(int sectors);
std::string VersionBanner();
inline constexpr std::string_view kLogQuestion = "Show today's log? (Y/N) [N]";
std::string TodaysLog(long tick);

}  // namespace twsim::later
