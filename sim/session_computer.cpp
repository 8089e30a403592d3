// The ship's computer: course plotter, sector lists, interrogation mode,
// mine disruptors and the avoid list.

#include <algorithm>
#include <cctype>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

namespace {

constexpr int kListColumns = 15;
constexpr std::size_t kLinesPerPage = 20;

}  // namespace

void GameSession::ComputerKey(unsigned char c) {
  if (c == kInterrogationKey || c > 127) {
    // Interrogation mode talks to scripts: colour off, a bare prompt, no echo.
    out_ += kReset;
    out_ += kEol;
    out_ += ": ";
    Await(Mode::Interrogation);
    return;
  }
  if (c == '\r') {
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  if (c < 32 || c > 126) return;
  const char key = static_cast<char>(std::toupper(c));
  switch (key) {
    case 'Q':
      out_ += "Q\r\n\r\n";
      out_ += Banner("Computer deactivated");
      out_ += kEol;
      ToCommandPrompt();
      return;
    case 'F':
      out_ += "F\r\n\r\n";
      out_ += Banner("Plot Course");
      out_ += kEol;
      out_ += Choice("What is the starting sector [", std::to_string(ship_.sector), "] ? ");
      BeginLine(Mode::PlotStart, 5, true, std::to_string(ship_.sector));
      return;
    case 'K':
      out_ += "K\r\n\r\n";
      out_ += Banner("List Sectors");
      out_ += kEol;
      out_ += Question("Display Explored or Unexplored sectors (E/U) ");
      BeginLine(Mode::ListChoice, 1, false);
      return;
    case 'W':
      out_ += "W\r\n\r\n";
      out_ += Banner("Launch Mine Disruptor");
      out_ += kEol;
      if (Later() && ship_.disruptors == 0) {
        Refuse("You do not have any Mine Disruptors!");
        out_ += kEol;
        ToComputerPrompt();
        return;
      }
      out_ += kGreen;
      out_ += "You have ";
      out_ += kYellow;
      out_ += ship_.disruptors == 0 ? std::string("no") : std::to_string(ship_.disruptors);
      out_ += kGreen;
      out_ += ship_.disruptors == 1 ? " Mine Disruptor aboard." : " Mine Disruptors aboard.";
      out_ += kEol;
      if (ship_.disruptors == 0) {
        out_ += kEol;
        ToComputerPrompt();
        return;
      }
      out_ += YesNoPrompt("Do you wish to launch one (");
      Await(Mode::DisruptorConfirm);
      return;
    case 'V': {
      out_ += "V\r\n\r\n";
      out_ += Banner("Avoid Sectors");
      out_ += kEol;
      std::string list;
      for (int s = 1; s <= universe_.Size(); ++s) {
        if (ship_.IsAvoided(s)) list += " " + std::to_string(s);
      }
      out_ += kGreen;
      if (list.empty()) {
        out_ += Later() ? "No Sectors are currently being avoided." : "You are avoiding no sectors.";
      } else {
        out_ += "Avoided sectors:" + list;
      }
      out_ += kEol;
      out_ += Choice("Sector to avoid or release (", "0", " clears them all) ");
      out_ += kYellow;
      out_ += ": ";
      BeginLine(Mode::AvoidSector, 5, true);
      return;
    }
    case '?':
      out_ += "?\r\n\r\n";
      out_ += HelpScreen("Computer Help", {
          {'F', "Plot a course between two sectors"},
          {'K', "List explored or unexplored sectors"},
          {'W', "Launch a Mine Disruptor"},
          {'V', "Avoid a sector, or release one"},
          {'^', "Interrogation mode"},
          {'Q', "Leave the computer"},
      });
      ToComputerPrompt();
      return;
    default:
      out_ += key;
      out_ += "\r\n\r\n";
      Refuse("Invalid command.");
      out_ += kEol;
      ToComputerPrompt();
      return;
  }
}

// ---------------------------------------------------------------- course plotter

void GameSession::PlotStartLine(const std::string& typed) {
  const int start = static_cast<int>(DigitsValue(typed));
  if (!universe_.Valid(start)) {
    Refuse("That sector does not exist.");
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  plotStart_ = start;
  out_ += kMagenta;
  out_ += "What is the destination sector? ";
  BeginLine(Mode::PlotDestination, 5, true);
}

void GameSession::PlotDestinationLine(const std::string& typed) {
  const int destination = static_cast<int>(DigitsValue(typed));
  if (destination == 0) {
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  if (!universe_.Valid(destination)) {
    Refuse("That sector does not exist.");
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  if (Later()) {
    out_ += kEol;
    plotDestination_ = destination;
    PlotLater();
    return;
  }
  std::vector<int> path = universe_.ShortestPath(plotStart_, destination, &ship_.avoided);
  bool throughAvoided = false;
  if (path.empty()) {
    path = universe_.ShortestPath(plotStart_, destination);
    throughAvoided = !path.empty();
  }
  out_ += kEol;
  if (path.empty()) {
    Refuse("No route to that sector could be found.");
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  out_ += live_.Sprinkle(PathReport(path, ship_.explored, kTurnsPerWarp), chance::kReportLine, chance::kAfterArrow);
  out_ += kEol;
  if (throughAvoided) {
    out_ += Warning("This course passes through a sector on your Avoid list.");
    out_ += kMagenta;
    out_ += "Do you want to clear your Avoids? ";
    BeginLine(Mode::PlotClearAvoids, 3, false);
    return;
  }
  ToComputerPrompt();
}

// The later form: a route that must pass an avoided sector, or none within
// 45 warps, is an error; with sectors avoided the plotter offers to clear
// them and plot again.
void GameSession::PlotLater() {
  if (plotStart_ == plotDestination_) {
    Refuse("So what's the point?");
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  std::vector<int> path = universe_.ShortestPath(plotStart_, plotDestination_, &ship_.avoided);
  if (path.size() > static_cast<std::size_t>(later::kMaxRouteWarps) + 1) path.clear();
  if (!path.empty()) {
    out_ += live_.Sprinkle(later::PathReport(path, ship_.explored, kTurnsPerWarp), chance::kReportLine,
                           chance::kAfterArrow);
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  out_ += later::NoRoute(plotStart_, plotDestination_);
  record_.refusals.push_back("*** Error - No route within 45 warps");
  out_ += kEol;
  if (std::find(ship_.avoided.begin(), ship_.avoided.end(), true) == ship_.avoided.end()) {
    ToComputerPrompt();
    return;
  }
  out_ += kMagenta;
  out_ += "Clear Avoids? ";
  BeginLine(Mode::PlotClearAvoids, 3, false);
}

void GameSession::ClearAvoids() {
  std::fill(ship_.avoided.begin(), ship_.avoided.end(), false);
  out_ += kGreen;
  out_ += "Your Avoid list has been cleared.";
  out_ += kEol;
}

void GameSession::ClearAvoidsLine(const std::string& typed) {
  const bool yes = !typed.empty() && std::toupper(static_cast<unsigned char>(typed[0])) == 'Y';
  if (Later() && yes) {
    ClearAvoids();
    out_ += kEol;
    PlotLater();
    return;
  }
  if (yes) ClearAvoids();
  out_ += kEol;
  ToComputerPrompt();
}

void GameSession::AvoidLine(const std::string& typed) {
  if (typed.empty()) {
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  const int sector = static_cast<int>(DigitsValue(typed));
  if (sector == 0) {
    ClearAvoids();
  } else if (!universe_.Valid(sector)) {
    Refuse("That sector does not exist.");
  } else {
    const bool flag = !ship_.IsAvoided(sector);
    ship_.avoided[static_cast<std::size_t>(sector)] = flag;
    out_ += kGreen;
    out_ += "Sector " + std::to_string(sector) + (flag ? " will be avoided." : " is no longer avoided.");
    out_ += kEol;
  }
  out_ += kEol;
  ToComputerPrompt();
}

// ---------------------------------------------------------------- sector lists

void GameSession::ListChoiceLine(const std::string& typed) {
  const char choice = typed.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
  if (choice != 'E' && choice != 'U') {
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  const bool wantExplored = choice == 'E';
  const std::string title = wantExplored ? "Explored sectors" : "Unexplored sectors";
  out_ += kEol;
  out_ += kLightGreen;
  out_ += title;
  out_ += kEol;
  out_ += kGreen;
  out_ += std::string(title.size(), '-');
  out_ += kEol;
  listLines_.clear();
  listNext_ = 0;
  std::string line;
  int onLine = 0;
  for (int s = 1; s <= universe_.Size(); ++s) {
    if (ship_.IsExplored(s) != wantExplored) continue;
    line += Pad(s, 5);
    if (++onLine == kListColumns) {
      listLines_.push_back(std::move(line));
      line.clear();
      onLine = 0;
    }
  }
  if (onLine > 0) listLines_.push_back(std::move(line));
  ListMore();
}

void GameSession::ListMore() {
  std::string page;
  for (std::size_t shown = 0; shown < kLinesPerPage && listNext_ < listLines_.size(); ++shown) {
    page += kLightCyan;
    page += listLines_[listNext_++];
    page += kEol;
  }
  out_ += live_.Sprinkle(page, chance::kReportLine);
  if (listNext_ < listLines_.size()) {
    out_ += kPause;
    Await(Mode::ListPause);
    return;
  }
  listLines_.clear();
  out_ += kEol;
  ToComputerPrompt();
}

// ---------------------------------------------------------------- interrogation mode

void GameSession::InterrogationKey(unsigned char c) {
  std::string report = std::string(kEol);
  switch (std::toupper(c)) {
    case 'I':
      for (int s = 1; s <= universe_.Size(); ++s) {
        if (!ship_.IsExplored(s)) continue;
        report += Pad(s, Later() ? 5 : 4);
        for (int w : universe_.At(s).warps) report += Pad(w, 5);
        report += kEol;
      }
      break;
    case 'R':
      for (int s = 1; s <= universe_.Size(); ++s) {
        auto& port = universe_.At(s).port;
        if (!ship_.IsExplored(s) || !port || !port->Trades()) continue;
        universe_.Refresh(*port);
        report += Pad(s, Later() ? 5 : 4);
        for (const Goods& g : port->goods) {
          report += g.buys ? " -" : "  ";
          report += Pad(g.amount, 5);
          report += " ";
          report += Pad(g.Percent(), 3);
          report += "%";
        }
        report += kEol;
      }
      break;
    case 'Q':
      out_ += "ENDINTERROG";
      out_ += kEol;
      out_ += kEol;
      ToComputerPrompt();
      return;
    default:
      return;  // the rest of an entry code, or a stray key
  }
  out_ += live_.Sprinkle(report, chance::kReportLine);
  out_ += kEol;
  out_ += ": ";
  Await(Mode::Interrogation);
}

// ---------------------------------------------------------------- mine disruptors

void GameSession::DisruptorConfirmKey(unsigned char c) {
  const char key = static_cast<char>(std::toupper(c));
  if (key == 'Y') {
    out_ += "Y\r\n\r\n";
    out_ += Choice("Launch into which adjacent sector (", "0", " to quit) ");
    out_ += kYellow;
    out_ += ": ";
    BeginLine(Mode::DisruptorTarget, 5, true);
    return;
  }
  if (key == 'N' || c == '\r') {
    out_ += "N\r\n\r\n";
    ToComputerPrompt();
  }
}

void GameSession::DisruptorLine(const std::string& typed) {
  const int target = static_cast<int>(DigitsValue(typed));
  out_ += kEol;
  if (target == 0) {
    ToComputerPrompt();
    return;
  }
  if (!universe_.Adjacent(ship_.sector, target)) {
    Refuse(Later() ? "That is not an adjacent sector" : "That sector is not adjacent to this one.");
    out_ += kEol;
    ToComputerPrompt();
    return;
  }
  --ship_.disruptors;
  Sector& sector = universe_.At(target);
  const int destroyed = std::min(sector.mines, rng_.Between(8, 20));
  sector.mines -= destroyed;
  out_ += kGreen;
  out_ += Later() ? "Disruptor launched into sector " : "Mine Disruptor launched into sector ";
  out_ += std::to_string(target) + ".";
  out_ += kEol;
  out_ += live_.Message(chance::kDealLine);
  out_ += kGreen;
  if (destroyed > 0) {
    out_ += "The disruptor destroyed " + std::to_string(destroyed) +
            (destroyed == 1 ? " enemy Armid mine." : " enemy Armid mines.");
  } else {
    out_ += "The disruptor found no mines there.";
  }
  out_ += kEol;
  out_ += kGreen;
  if (ship_.disruptors == 0) {
    out_ += "You have no Mine Disruptors left.";
  } else if (ship_.disruptors == 1) {
    out_ += "You have 1 Mine Disruptor left.";
  } else {
    out_ += "You have " + std::to_string(ship_.disruptors) + " Mine Disruptors left.";
  }
  out_ += kEol;
  out_ += kEol;
  ToComputerPrompt();
}

}  // namespace twsim
