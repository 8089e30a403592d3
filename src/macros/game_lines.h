#pragma once
// The game's lines that the macros act on, each known as a whole line of a
// named kind. A live game mixes its own text with other players' radio,
// federation messages, ships warping in and out and hails; such a line may
// end in "credits." or hold arrows and sector numbers, so a macro never
// judges a line by one of its words alone: it asks for the line's kind,
// and a line of no known kind is passed over.
//
// The text classified is one line of the screen as far as it has arrived
// (every printable character since the last carriage return or line
// feed), so a prompt counts once its last character is there, and a row
// of numbers (a plotted path, a warp report, a list of sectors) only once
// its line has ended.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/words.h"

namespace corvane {

enum class GameLineKind {
  None,  // no line the macros know: passed over

  // Prompts. A prompt counts once for each line of the screen it is drawn
  // on (see MacroWait); a prompt erased and drawn again counts again.
  CommandPrompt,           // Command [TL=00:00:00]:[274] (?=Help)?  (number: the sector)
  ComputerPrompt,          // Computer command [TL=00:00:00]:[1] (?=Help) ?
  PortMenuPrompt,          // Enter your choice [T] ?
  QuantityPrompt,          // How many holds of Fuel Ore do you want to buy [60]?
  OfferPrompt,             // Your offer [1,562] ?
  PausePrompt,             // [Pause]
  InstructionsPrompt,      // Do you want instructions (Y/N) [N]?
  RobMenuPrompt,           // Rob Port command (?=Help)?   (R)ob this port, (S)teal product
  StealProductPrompt,      // Steal which product [3] ?   Which product?
  SwipePrompt,             // How many holds of Equipment do you want to swipe?
  StartSectorPrompt,       // What is the starting sector [1] ?
  DestinationPrompt,       // What is the destination sector?
  AvoidsPrompt,            // Do you want to clear your Avoids?   Clear Avoids?
  InterrogationPrompt,     // :  (the computer's interrogation mode)
  ListChoicePrompt,        // Display Explored or Unexplored sectors (E/U) :
  ProbeTargetPrompt,       // Please enter a destination for this probe :
  DisruptorConfirmPrompt,  // Do you wish to launch one (Y/N) ?
  DisruptorTargetPrompt,   // Launch into which adjacent sector (0 to quit) :

  // A port's haggle.
  PriceLine,        // We'll sell them for 1,562 credits.  We'll buy them for ...
  FinalOffer,       // Our final offer is 1,543 credits.
  ProbeEstimate,    // <P-Probe estimates your offer was 98.43% of best price>
  ExperienceAward,  // For your good trading you receive 2 experience point(s).
  CreditsReport,    // You have 3,455 credits and 0 empty cargo holds.
  // The port's joke at an offer far off its price; it asks for an offer
  // again at the same price.
  AbsurdOffer,      // What do you take me for, a fool?  Make a real offer!

  // The game turns the player down: a quantity, an offer, a trade, a
  // theft, a launch; a port ending a haggle without a deal is one too. The
  // line's text is the reason.
  Refusal,

  // Thefts.
  TheftSuccess,  // Success!  You slip away with 40 holds of Equipment.
  Busted,        // Suddenly you're Busted!

  // The ship's computer and the probes.
  PathHeader,      // The shortest path (4 hops, 12 turns) from sector 1 to sector 500 is:
  PathLine,        // 1 > 3 > 213 > (188) > 777   (a continued line may start with ">")
  NumberRow,       // 274    6  391  512  655      (a warp report or a list of sectors)
  NoRoute,         // No route to that sector could be found.  *** Error - No route within 45 warps ...
  NoSuchSector,    // That sector does not exist.
  ProbeEntering,   // Probe entering sector : 274
  PortsLine,       // Ports   : Kappa Arcturi, Class 3   (number: the class, kNoPortClass when none)
  PlanetsLine,     // Planets : (M) Verdant Reach
  ProbeDestroyed,  // Probe Destroyed!
  DisruptorCount,  // You have 1 Mine Disruptor left.  You do not have any Mine Disruptors!

  // Another player's transmission: its message follows on a line of its
  // own, which may read like anything, the game's own lines included.
  TransmissionHeading,  // Incoming transmission from Dex Harrow on channel 3:

  // Docking at a port.
  TurnsReport,  // One turn deducted, 1174 turns left.

  // Kinds told only by ClassifyUniverseLine (ClassifyGameLine, the
  // macros' reading, finds these lines of no kind).
  // A sector display, line by line (read with the Read... functions below).
  SectorHeading,  // Sector  : 274 in Kappa Arcturi.   (number: the sector)
  BeaconLine,     // Beacon  : FedSpace, FedLaw Enforced
  TradersLine,    // Traders : Dex Harrow, w/ 1,200 ftrs,
  ShipsLine,      // Ships   : Ironclad [Owned by] Dex Harrow, w/ 300 ftrs,
  FightersLine,   // Fighters: 1,200 (belong to your Corp) [Defensive]
  NavHazLine,     // NavHaz  : 5% (Space Debris/Asteroids)
  MinesLine,      // Mines   : 20 (Type 1 Armid) (yours)
  WarpsLine,      // Warps to Sector(s) :  6 - 391 - (512) - 655

  // A port's commerce report.
  CommerceHeading,  // Commerce report for Kappa Arcturi: 12:01:33 AM Sat Jan 01, 2028
  CommerceRow,      // Fuel Ore   Selling   2330    100%       0

  DensityRow,         // Sector  ( 274)  ==>   100  Warps : 4    NavHaz :     0%    Anom : No
  FighterScanHeading, // Deployed  Fighter  Scan
  InterrogationEnd,   // ENDINTERROG
};

// The number of a ports line that names no class (a destroyed port).
constexpr std::int32_t kNoPortClass = -1;

// The kinds the game waits at for the player's answer.
bool IsPrompt(GameLineKind kind);

// Which way goods go in a quantity prompt or a price line, seen from the
// ship: Buy, the port sells to the ship.
enum class TradeWay { None, Buy, Sell };

struct GameLine {
  GameLineKind kind = GameLineKind::None;
  TradeWay way = TradeWay::None;
  int product = 0;          // 1..3 in a quantity, swipe or steal prompt, 0 otherwise
  std::int32_t number = 0;  // the price, the suggested amount, the sector, the count
  std::string text;         // the line, blanks trimmed (a refusal's reason)
  WordList words;           // its words, split at blanks
};

// A screen line longer than this is nobody's prompt or report.
constexpr std::size_t kGameLineLimit = 400;

// What kind of game line `line` is. lineEnded: a line feed (or carriage
// return) followed it; rows of numbers are only known then, as a row
// still arriving may yet go on.
GameLine ClassifyGameLine(std::string_view line, bool lineEnded);

// The same for an ended line, trying only the kinds that tell of the
// universe (the sector display's lines, reports, plotted paths, rows of
// numbers, transmission headings): cheaper, for a reader of every line.
GameLine ClassifyUniverseLine(std::string_view line);

// The name of a kind, for messages and tests.
std::string_view KindName(GameLineKind kind);

// A line of a plotted path: sectors and arrows, or a lone sector (a path
// of one, or its last sector after an arrow that ended the line before).
bool IsPathPart(const GameLine& line);

// The sector a command prompt names ("Command [TL=00:00:00]:[286]
// (?=Help)?" names 286); 0 when the line is no command prompt or names
// none.
int CommandPromptSector(std::string_view line);

// Whether a line can be one of the universe's lines above or a plotted
// path or a row of numbers: a quick look at its first word, so that a
// reader of every line classifies only those.
bool MayBeUniverseLine(std::string_view line);
// Whether the line so far can be a prompt that names the ship's sector or
// the interrogation mode's prompt.
bool MayBeSectorPrompt(std::string_view partial);

// ---- The universe as the game's lines tell of it. Each reader takes the
// line's text (colours already gone) and fills what it tells; false when
// the line is not of its kind or says nothing readable.

// "Sector  : 274 in Kappa Arcturi." / "... in uncharted space (unexplored)."
struct SectorHeadingFacts {
  int sector = 0;
  std::string region;  // without the final full stop
  bool unexplored = false;
};
bool ReadSectorHeading(std::string_view line, SectorHeadingFacts& out);

// "Warps to Sector(s) :  6 - 391 - (512) - 655": at most `limit` sectors
// are taken; `more` says the line named further ones.
bool ReadWarpsLine(std::string_view line, std::vector<int>& warps, std::size_t limit, bool& more);

// "Ports   : Kappa Arcturi, Class 3 (SBB)"; a destroyed port ("<=-DANGER-=>",
// or the later form's "Scanners indicate massive debris") has destroyed set.
struct PortsLineFacts {
  std::string name;
  int portClass = kNoPortClass;
  bool destroyed = false;
};
bool ReadPortsLine(std::string_view line, PortsLineFacts& out);

// A planet: "Planets : (M) Verdant Reach" or its continuation, the same
// indented by 10 blanks ("          (L) Cinder").
bool ReadPlanetEntry(std::string_view line, char& kind, std::string& name);

// "Fighters: 1,200 (belong to your Corp) [Defensive]"; type 1 toll,
// 2 offensive, 3 defensive, 0 mercenary, -1 unknown.
bool ReadFightersLine(std::string_view line, int& count, std::string& owner, int& type);
// "Mines   : 20 (Type 1 Armid) (yours)": type 1 Armid, 2 Limpet.
bool ReadMinesLine(std::string_view line, int& count, int& type);
// "NavHaz  : 5% (Space Debris/Asteroids)"
bool ReadNavHazLine(std::string_view line, int& percent);
// What follows the colon of a "Traders : ..." or "Ships   : ..." line.
std::string_view SectorLineValue(std::string_view line);

// "Fuel Ore   Selling   2330    100%       0": product 0..2.
bool ReadCommerceRow(std::string_view line, int& product, bool& portBuys, int& amount, int& percent);
// "Commerce report for Kappa Arcturi: 12:01:33 AM ...": the port's name.
bool ReadCommerceHeading(std::string_view line, std::string& portName);

struct DensityFacts {
  int sector = 0;
  int density = -1;
  int warps = -1;
  int navHaz = -1;
  int anomaly = -1;
  bool unexplored = false;
};
bool ReadDensityRow(std::string_view line, DensityFacts& out);

// A row of the fighter scan: sector, count, owner, type.
bool ReadFighterScanRow(std::string_view line, int& sector, int& count, std::string& owner, int& type);

// The computer's interrogation mode. A warp row: the sector, then its
// warps, in columns five wide (read by blanks, or by columns where a
// five-digit number leaves none). At most 1 + `limit` numbers.
bool ReadInterrogationWarpRow(std::string_view line, std::vector<int>& numbers, std::size_t limit);
// A port row: "  274 - 2330 100%  2890 100%   820  41%" ('-': the port buys).
struct InterrogationPortFacts {
  int sector = 0;
  bool buys[3] = {false, false, false};
  int amount[3] = {0, 0, 0};
  int percent[3] = {0, 0, 0};
};
bool ReadInterrogationPortRow(std::string_view line, InterrogationPortFacts& out);

// The words of a line split at blanks and tabs, every one of them (a
// WordList keeps 20).
std::vector<std::string_view> LineWords(std::string_view line);

// A sector as a plotted path shows it: "274" or, not yet explored,
// "(274)". 0 for anything else.
int PathSector(std::string_view word);

}  // namespace corvane
