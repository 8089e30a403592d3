/*
 * Builds the game's screens and prompts as strings of colour codes, text and CR LF line ends, so
 * callers only join and send them. Small helpers format numbers, and the prompt builders wrap a
 * lead in a fixed magenta-and-yellow pattern. SectorDisplay and PathReport read a sector of the
 * Universe or a path together with the explored flags, and put any sector not marked explored in
 * brackets. SectorDisplay passes the region line and the port or debris line to the later::
 * builders when the form is Later, and writes the classic lines itself otherwise. No state is kept
 * between calls.
 */
#include "sim/game_text.h"

#include <cstdio>

#include "sim/text_later.h"

namespace twsim::text {

namespace {

// A negative sector, or one past the end of the flags, counts as unexplored instead of indexing
// outside the vector, so an empty vector brackets every sector.
bool Explored(const std::vector<bool>& explored, int sector) {
  return sector >= 0 && static_cast<std::size_t>(sector) < explored.size() &&
         explored[static_cast<std::size_t>(sector)];
}

// Shared body of the command and computer prompts. The time left is always written as zeros, and
// `close` supplies everything after "?=Help", which is the only part in which the two prompts
// differ.
std::string TimeLeftPrompt(std::string_view lead, int sector, std::string_view close) {
  std::string s;
  s += kMagenta;
  s += lead;
  s += " [";
  s += kYellow;
  s += "TL";
  s += kBrown;
  s += "=";
  s += kYellow;
  s += "00";
  s += kBrown;
  s += ":";
  s += kYellow;
  s += "00";
  s += kBrown;
  s += ":";
  s += kYellow;
  s += "00";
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

// "Sector  : 274 in uncharted space."
std::string SectorLine(int number, bool fedSpace) {
  // Classic form of the region line, where fedSpace picks one of the two region names. The later
  // form uses later::SectorLine instead.
  std::string s;
  s += kLightGreen;
  s += "Sector  ";
  s += kYellow;
  s += ": ";
  s += kLightCyan;
  s += std::to_string(number);
  s += kGreen;
  s += " in ";
  s += kLightBlue;
  s += fedSpace ? "The Federation." : "uncharted space.";
  s += kEol;
  return s;
}

}  // namespace

// Walks the digits of the magnitude from the right and inserts a comma whenever three more digits
// have been placed, then puts the sign back. For 1000 the digits "1000" grow "0", "00", "000",
// then ",000" and "1,000"; for -1234567 the result is "-1,234,567".
std::string Commas(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  int n = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++n) {
    if (n > 0 && n % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
  }
  return value < 0 ? "-" + out : out;
}

// Any character that is not a digit is skipped, and digits stop counting once the value reaches
// 100000000, so at most nine significant digits are kept. "12a3" gives 123, "1234567890" gives
// 123456789, and an empty view gives 0.
long DigitsValue(std::string_view digits) {
  long n = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9' && n < 100000000) n = n * 10 + (c - '0');
  }
  return n;
}

// Spaces go on the left only. Pad(42, 5) gives "   42", while Pad(123456, 3) returns "123456"
// unchanged.
std::string Pad(long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string CommandPrompt(int sector) { return TimeLeftPrompt("Command", sector, ")? "); }

std::string ComputerPrompt(int sector) { return TimeLeftPrompt("Computer command", sector, ") ? "); }

std::string Header(std::string_view title) {
  std::string s;
  s += kMagenta;
  s += "<";
  s += kWhite;
  s += title;
  s += kMagenta;
  s += ">";
  s += kEol;
  return s;
}

std::string MenuItem(char key, std::string_view label) {
  std::string s;
  s += kMagenta;
  s += "<";
  s += kLightGreen;
  s += key;
  s += kMagenta;
  s += "> ";
  s += kGreen;
  s += label;
  s += kEol;
  return s;
}

std::string Warning(std::string_view message) {
  std::string s(kLightRed);
  s += message;
  s += kEol;
  return s;
}

std::string ExperienceAward(std::string_view lead, int points) {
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

std::string Choice(std::string_view lead, std::string_view value, std::string_view close) {
  std::string s;
  s += kMagenta;
  s += lead;
  s += kYellow;
  s += value;
  s += kMagenta;
  s += close;
  return s;
}

// Choice writes the lead, a yellow Y and a magenta slash, and this adds the yellow N and ") ? ".
// The lead therefore has to open the bracket itself.
std::string YesNoPrompt(std::string_view lead) {
  std::string s = Choice(lead, "Y", "/");
  s += kYellow;
  s += "N";
  s += kMagenta;
  s += ") ? ";
  return s;
}

std::string Question(std::string_view lead) {
  std::string s;
  s += kMagenta;
  s += lead;
  s += kYellow;
  s += ": ";
  return s;
}

// Each entry goes through MenuItem, so every label line brings its own line end; the two bare kEol
// make the blank lines before and after the list.
std::string HelpScreen(std::string_view title, std::initializer_list<MenuEntry> entries) {
  std::string s = Header(title);
  s += kEol;
  for (const MenuEntry& e : entries) s += MenuItem(e.key, e.label);
  s += kEol;
  return s;
}

// universe.At gets the number unchecked, so the caller must pass a sector the universe holds.
// Debris appears only in the later form, and a port there takes precedence over debris; in the
// classic form a sector with debris but no port shows no port line at all.
std::string SectorDisplay(const Universe& universe, int number, const std::vector<bool>& explored, GameForm form,
                          bool unexplored) {
  const Sector& sector = universe.At(number);
  const bool later = form == GameForm::Later;
  std::string s;
  // The unexplored flag reaches only the later region line; the classic line does not take it.
  s += later ? later::SectorLine(number, sector.fedSpace, unexplored) : SectorLine(number, sector.fedSpace);
  if (sector.fedSpace) {
    s += kMagenta;
    s += "Beacon  ";
    s += kYellow;
    s += ": ";
    s += kRed;
    s += "FedSpace, FedLaw Enforced";
    s += kEol;
  }
  if (later && sector.port) {
    s += later::PortsLine(*sector.port);
  } else if (later && sector.debris) {
    s += later::DebrisLine();
  } else if (sector.port) {
    s += kMagenta;
    s += "Ports   ";
    s += kYellow;
    s += ": ";
    s += kLightCyan;
    s += sector.port->name;
    s += kYellow;
    s += ", ";
    s += kMagenta;
    s += "Class ";
    s += kLightCyan;
    s += std::to_string(sector.port->portClass);
    s += kEol;
  }
  // The first planet line carries the "Planets : " label, which is ten columns wide. Each later
  // planet is indented by ten spaces so that it lines up under the first.
  for (std::size_t i = 0; i < sector.planets.size(); ++i) {
    if (i == 0) {
      s += kMagenta;
      s += "Planets ";
      s += kYellow;
      s += ": ";
    } else {
      s += "          ";
    }
    s += kCyan;
    s += "(";
    s += sector.planets[i].kind;
    s += ") ";
    s += sector.planets[i].name;
    s += kEol;
  }
  // The fighter and mine lines appear only for a positive count. Fighters are grouped with commas
  // and always labelled Offensive; mines are written without grouping.
  if (sector.fighters > 0) {
    s += kMagenta;
    s += "Fighters";
    s += kYellow;
    s += ": ";
    s += kLightCyan;
    s += Commas(sector.fighters);
    s += kGreen;
    s += " (belong to ";
    s += kLightCyan;
    s += sector.fighterOwner;
    s += kGreen;
    s += ") ";
    s += kMagenta;
    s += "[";
    s += kYellow;
    s += "Offensive";
    s += kMagenta;
    s += "]";
    s += kEol;
  }
  if (sector.mines > 0) {
    s += kMagenta;
    s += "Mines   ";
    s += kYellow;
    s += ": ";
    s += kLightCyan;
    s += std::to_string(sector.mines);
    s += kGreen;
    s += " (Type 1 Armid) (belong to ";
    s += kLightCyan;
    s += sector.mineOwner;
    s += kGreen;
    s += ")";
    s += kEol;
  }
  s += kLightGreen;
  s += "Warps to Sector(s) ";
  s += kYellow;
  s += ":  ";
  bool first = true;
  // A green " - " goes before every warp but the first. An explored warp is shown bare, any other
  // in magenta brackets: warps 3 and 8 with only 3 explored give "3 - (8)".
  for (int w : sector.warps) {
    if (!first) {
      s += kGreen;
      s += " - ";
    }
    first = false;
    if (Explored(explored, w)) {
      s += kLightCyan;
      s += std::to_string(w);
    } else {
      s += kMagenta;
      s += "(";
      s += kLightCyan;
      s += std::to_string(w);
      s += kMagenta;
      s += ")";
    }
  }
  s += kEol;
  return s;
}

// An empty path gives an empty string with no heading, and a one-sector path reports 0 hops and 0
// turns. Turns are hops times turnsPerWarp: the path 1, 5, 9 at 2 turns per warp reads 2 hops, 4
// turns.
std::string PathReport(const std::vector<int>& path, const std::vector<bool>& explored, int turnsPerWarp) {
  if (path.empty()) return {};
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

  // A long path goes on over several lines; a continued line starts with
  // the arrow, so every sector still follows a ">".
  int column = 0;
  // column counts the visible characters on the current path line only, leaving out colour codes
  // and the heading above it.
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string number = std::to_string(path[i]);
    const bool known = Explored(explored, path[i]);
    // An unexplored sector is two columns wider because of its brackets.
    const int width = static_cast<int>(number.size()) + (known ? 0 : 2);
    if (i > 0) {
      // The 3 is the width of " > ". A sector that would end past column 78 starts a new line with
      // "> ", which is two columns wide. The first sector never wraps.
      if (column + 3 + width > 78) {
        s += kEol;
        s += kGreen;
        s += "> ";
        column = 2;
      } else {
        s += kGreen;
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

}  // namespace twsim::text
