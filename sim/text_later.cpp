/*
 * Builds the screen text for the later game form. It covers prompts, headers, sector and port
 * lines, commerce rows, haggling phrases, rank names, path reports and several fixed screens, each
 * returned as a string with colour codes from game_text. The anonymous-namespace helpers share the
 * common layouts. TimeLeftPrompt serves both prompts, Award serves the experience messages,
 * ClassLetters colours a port's class pattern, and Explored decides which path entries get
 * brackets. None of these functions keeps state; each result depends only on its arguments and the
 * fixed tables.
 */
#include "sim/text_later.h"

#include <iterator>

#include "sim/game_text.h"

namespace twsim::later {

using text::kBrown;
using text::kCyan;
using text::kGreen;
using text::kLightBlue;
using text::kLightCyan;
using text::kLightGreen;
using text::kLightRed;
using text::kMagenta;
using text::kReset;
using text::kWhite;
using text::kYellow;

namespace {

// Used only by Header.
constexpr std::string_view kBlue = "\x1b[1;44m";

// Exposed as spans through Jokes, Endings and Acceptances; picking a line is left to the callers.
constexpr std::string_view kJokes[] = {
    "Get real ion-brain, make me a real offer.",
    "This is the big leagues Jr.  Make a real offer.",
    "My patience grows short with you.",
    "I have much better things to do than waste my time.  Try again.",
    "HA! HA, ha hahahhah hehehe hhhohhohohohh!  You choke me up!",
    "Quit playing around, you're wasting my time!",
    "Make a real offer or get the h*ll out of here!",
    "WHAT?!@!? you must be crazy!",
    "So, you think I'm as stupid as you look? Make a real offer.",
    "What do you take me for, a fool?  Make a real offer!",
};

constexpr std::string_view kEndings[] = {
    "Swine, go peddle your wares somewhere else, you make me sick.",
    "I see you are as stupid as you look, get lost...",
    "HA!  You think me a fool?  Thats insane!  Get out of here!",
    "Get lost creep, that junk isn't worth half that much!",
    "I think you'd better leave if you value your life!",
    "We're not interested.",
};

constexpr std::string_view kAcceptances[] = {
    "You will put me out of business, I'll take your offer.",
    "I hate haggling, they're all yours.",
    "Cheap at twice the price!",
    "You drive a hard bargain, but we'll take it.",
};

struct Rank {
  int experience;
  std::string_view name;
};
// Thresholds must stay ascending, because RankFor keeps the last one reached; from 8 on, each
// doubles the one before.
constexpr Rank kRanks[] = {
    {0, "Civilian"},        {2, "Private"},          {8, "Private 1st Class"}, {16, "Lance Corporal"},
    {32, "Corporal"},       {64, "Sergeant"},        {128, "Staff Sergeant"},  {256, "Gunnery Sergeant"},
    {512, "1st Sergeant"},  {1024, "Sergeant Major"}, {2048, "Warrant Officer"}, {4096, "Chief Warrant Officer"},
    {8192, "Ensign"},       {16384, "Lieutenant J.G."}, {32768, "Lieutenant"},  {65536, "Lieutenant Commander"},
    {131072, "Commander"},  {262144, "Captain"},     {524288, "Commodore"},     {1048576, "Rear Admiral"},
};

// Sectors outside the vector count as unexplored, as in Ship::IsExplored.
bool Explored(const std::vector<bool>& explored, int sector) {
  return sector >= 0 && static_cast<std::size_t>(sector) < explored.size() &&
         explored[static_cast<std::size_t>(sector)];
}

// The time-left field always shows zeros; only the lead, the sector and the closing text change.
std::string TimeLeftPrompt(std::string_view lead, int sector, std::string_view close) {
  std::string s;
  s += kMagenta;
  s += lead;
  s += " [";
  s += kBrown;
  s += "TL=";
  s += "\x1b[1m";
  s += "00:00:00";
  s += kMagenta;
  s += "]";
  s += kWhite;
  s += ":";
  s += kMagenta;
  s += "[";
  s += kYellow;
  s += std::to_string(sector);
  s += kMagenta;
  s += "] (";
  s += kYellow;
  s += "?=Help";
  s += kMagenta;
  s += close;
  return s;
}

std::string Award(std::string_view lead, int points) {
  std::string s;
  s += kGreen;
  s += lead;
  s += kYellow;
  s += std::to_string(points);
  s += kGreen;
  s += " experience point(s).";
  s += kEol;
  return s;
}

// "(BSS)": B in green, S in light cyan, brackets in magenta.
std::string ClassLetters(std::string_view pattern) {
  std::string s;
  s += kMagenta;
  s += "(";
  // Colour codes are written only when the letter changes, so "BSS" gets two codes for three
  // letters.
  char last = 0;
  bool bright = false;
  for (char c : pattern) {
    if (c != last) {
      if (c == 'B') {
        // A B that follows a bright letter gets a different code from a B at the start, depending
        // on bright.
        s += bright ? "\x1b[0;32m" : "\x1b[32m";
        bright = false;
      } else {
        s += kLightCyan;
        bright = true;
      }
      last = c;
    }
    s += c;
  }
  s += kMagenta;
  s += ")";
  return s;
}

}  // namespace

// Each CR LF pair becomes kEol, while a lone CR or LF is copied unchanged; the reserve allows
// about one extra byte per 16.
std::string LaterLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += kEol;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The two prompts differ only in their lead word and closing text.
std::string CommandPrompt(int sector) { return TimeLeftPrompt("Command", sector, ")? : "); }

std::string ComputerPrompt(int sector) { return TimeLeftPrompt("Computer command", sector, ")? "); }

std::string Header(std::string_view title) {
  std::string s;
  s += kBlue;
  s += "<";
  s += title;
  s += ">";
  s += kEol;
  return s;
}

std::string PortsLine(const Port& port) {
  std::string s;
  s += kMagenta;
  s += "Ports   ";
  s += kYellow;
  s += ": ";
  s += kLightCyan;
  s += port.name;
  s += kYellow;
  s += ", ";
  s += kMagenta;
  s += "Class ";
  s += kLightCyan;
  s += std::to_string(port.portClass);
  s += " ";
  // Trading ports show their coloured class letters; other ports show a Special tag instead.
  if (port.Trades()) {
    s += ClassLetters(ClassPattern(port.portClass));
  } else {
    s += kMagenta;
    s += "(";
    s += kLightBlue;
    s += "Special";
    s += kMagenta;
    s += ")";
  }
  s += kEol;
  return s;
}

std::string DebrisLine() {
  std::string s;
  s += kMagenta;
  s += "Ports   ";
  s += kYellow;
  s += ": ";
  s += kLightRed;
  s += "Scanners indicate massive debris and heavy";
  s += kEol;
  s += "          ";
  s += kLightRed;
  s += "radiation where a port once stood.";
  s += kEol;
  return s;
}

std::string SectorLine(int sector, bool fedSpace, bool unexplored) {
  std::string s;
  s += kLightGreen;
  s += "Sector  ";
  s += kYellow;
  s += ": ";
  s += kLightCyan;
  s += std::to_string(sector);
  s += kGreen;
  s += " in ";
  s += kLightBlue;
  s += fedSpace ? "The Federation" : "uncharted space";
  if (unexplored) {
    s += " ";
    s += kMagenta;
    s += "(unexplored)";
  }
  s += kLightBlue;
  s += ".";
  s += kEol;
  return s;
}

std::string CommerceRow(int product, const Goods& goods, int onBoard) {
  std::string name(ProductName(product));
  // The name is padded or cut to 11 columns so the columns that follow line up.
  name.resize(11, ' ');
  std::string s;
  s += kLightCyan;
  s += name;
  s += kGreen;
  s += goods.buys ? "Buying " : "Selling";
  s += kLightCyan;
  // The amount, percent and holds-aboard columns are 7, 7 and 8 wide.
  s += text::Pad(goods.amount, 7);
  s += kYellow;
  s += text::Pad(goods.Percent(), 7);
  s += kLightRed;
  s += "%";
  s += kLightCyan;
  s += text::Pad(onBoard, 8);
  s += kEol;
  return s;
}

std::span<const std::string_view> Jokes() { return kJokes; }
std::span<const std::string_view> Endings() { return kEndings; }
std::span<const std::string_view> Acceptances() { return kAcceptances; }

std::string TradingAward(bool great, int points) {
  return Award(great ? "For your great trading you receive " : "For your good trading you receive ", points);
}

std::string UnusedPortAward(int points) { return Award("For finding this unused port you receive ", points); }

// Scans every rank and keeps the last threshold reached: 100 gives Sergeant, at 64, and a negative
// value keeps the first rank.
std::string_view RankFor(int experience) {
  std::string_view rank = kRanks[0].name;
  for (const Rank& r : kRanks) {
    if (experience >= r.experience) rank = r.name;
  }
  return rank;
}

std::string Promotion(std::string_view rank) {
  std::string s;
  s += kLightGreen;
  s += "You have been promoted to ";
  s += kYellow;
  s += rank;
  s += kLightGreen;
  s += "!";
  s += kEol;
  return s;
}

std::string NoRoute(int from, int to) {
  std::string s;
  s += kLightRed;
  s += "*** Error - No route within ";
  s += std::to_string(kMaxRouteWarps);
  s += " warps from sector ";
  s += std::to_string(from);
  s += " to sector ";
  s += std::to_string(to);
  s += kEol;
  return s;
}

std::string PathReport(const std::vector<int>& path, const std::vector<bool>& explored, int turnsPerWarp) {
  // An empty path gives no text at all.
  if (path.empty()) return {};
  // Hops are sectors minus one, and turns are hops times turnsPerWarp: 5 sectors at 3 turns a warp
  // read 4 hops, 12 turns.
  const int hops = static_cast<int>(path.size()) - 1;
  std::string s;
  s += kGreen;
  s += "The shortest path ";
  s += kMagenta;
  s += "(";
  s += kYellow;
  s += std::to_string(hops);
  s += kGreen;
  s += " hops, ";
  s += kYellow;
  s += std::to_string(hops * turnsPerWarp);
  s += kGreen;
  s += " turns";
  s += kMagenta;
  s += ")";
  s += kGreen;
  s += " from sector ";
  s += kYellow;
  s += std::to_string(path.front());
  s += kGreen;
  s += " to sector ";
  s += kYellow;
  s += std::to_string(path.back());
  s += kGreen;
  s += " is";
  s += kYellow;
  s += ":";
  s += kEol;

  // A long path goes on over several lines: a line ends with its arrow,
  // and the next begins with a blank.
  int column = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string number = std::to_string(path[i]);
    const bool known = Explored(explored, path[i]);
    // An unexplored sector is printed in brackets, which makes it two columns wider.
    const int width = static_cast<int>(number.size()) + (known ? 0 : 2);
    if (i > 0) {
      s += kGreen;
      // When the separator and the next number would pass column 78, the line ends with " >" and
      // the next starts with one space, so the column restarts at 1.
      if (column + 3 + width > 78) {
        s += " >";
        s += kEol;
        s += " ";
        column = 1;
      } else {
        s += " > ";
        column += 3;
      }
    }
    if (known) {
      s += kLightRed;
      s += number;
    } else {
      s += kGreen;
      s += "(";
      s += kLightRed;
      s += number;
      s += kGreen;
      s += ")";
    }
    column += width;
  }
  s += kEol;
  return s;
}

std::string Arriving(int sector) {
  std::string s;
  s += kGreen;
  s += "Arriving sector ";
  s += kYellow;
  s += ":";
  s += std::to_string(sector);
  s += kGreen;
  s += "  Autopilot disengaging.";
  s += kEol;
  return s;
}

std::string MoveAnimation() {
  // CP437 blocks: light shade, medium shade, full block.
  constexpr char kLight = '\xB0';
  constexpr char kFull = '\xDB';
  constexpr int kWidth = 20;
  std::string s;
  s += kEol;
  s += kEol;
  s += kYellow;
  // Ten frames, each going back to the line start and drawing two more full blocks over the light
  // ones, 20 cells wide.
  for (int drawn = 2; drawn <= kWidth; drawn += 2) {
    s += "\r";
    s += std::string(static_cast<std::size_t>(drawn), kFull);
    s += std::string(static_cast<std::size_t>(kWidth - drawn), kLight);
  }
  s += kReset;
  // The bar is then wiped by backing over its 20 cells, writing spaces and backing over them
  // again.
  s += std::string(kWidth, '\b');
  s += std::string(kWidth, ' ');
  s += std::string(kWidth, '\b');
  s += "\x1b[3A";
  return s;
}

// The warning goes on its own line, and then the given prompt is written again so the player is
// back where he was typing.
std::string InactivityWarning(std::string_view prompt) {
  std::string s;
  s += "\r\n\x1b[K\x1b[1A";
  s += kEraseLine;
  s += "\x1b[5;31m";
  s += "You will be logged off for inactivity unless you press a key!";
  s += kEol;
  s += prompt;
  return s;
}

// The sector count is shown with thousands separators via text::Commas.
std::string ServerMenu(int sectors) {
  std::string s(kClearScreen);
  s += kLightCyan;
  s += "Corvane practice game server";
  s += kEol;
  s += kEol;
  s += kMagenta;
  s += "<";
  s += kLightGreen;
  s += "A";
  s += kMagenta;
  s += "> ";
  s += kGreen;
  s += "Practice universe (";
  s += text::Commas(sectors);
  s += " sectors)";
  s += kEol;
  s += kMagenta;
  s += "<";
  s += kLightGreen;
  s += "X";
  s += kMagenta;
  s += "> ";
  s += kGreen;
  s += "Exit";
  s += kEol;
  s += kEol;
  s += kMagenta;
  s += "Selection (? for menu): ";
  return s;
}

std::string VersionBanner() {
  std::string s(kClearScreen);
  s += kLightCyan;
  s += "Trade Wars 2002";
  s += kGreen;
  s += " practice game, version ";
  s += kYellow;
  s += "3";
  s += kEol;
  s += kGreen;
  s += "A universe of your own, served on this machine only.";
  s += kEol;
  s += kEol;
  s += kPause;
  return s;
}

// Only whether tick is zero matters: zero says nothing has happened yet, any other value says
// traders have been busy.
std::string TodaysLog(long tick) {
  std::string s;
  s += kGreen;
  s += "Today's log:";
  s += kEol;
  s += kCyan;
  s += tick == 0 ? "Nothing has happened in the universe yet." : "Traders have been busy in the universe today.";
  s += kEol;
  s += kEol;
  s += kPause;
  return s;
}

}  // namespace twsim::later
