#pragma once
// A scripted ship computer over a small fixture graph on a loop line: the
// command prompt, the course plotter (shortest paths, unexplored sectors
// in parentheses), the interrogation mode's warp report and the list of
// unexplored sectors with a pause prompt. It answers each key at once.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/loop_line.h"

namespace corvane::testing {

class FakeComputer {
 public:
  using Graph = std::map<int, std::vector<int>>;

  FakeComputer(LoopLine& line, Graph graph, int size) : line_(line), graph_(std::move(graph)), size_(size) {
    line_.onWrite = [this](std::string_view chunk) {
      for (char c : chunk) Key(static_cast<unsigned char>(c));
    };
  }

  std::string sent;              // every key received
  std::set<int> explored;        // shown plainly in paths, the rest in parentheses
  std::vector<int> cimSectors;   // sectors the warp report lists
  std::vector<int> unexplored;   // the list of unexplored sectors
  std::vector<std::pair<int, int>> plots;  // (from, to) of every course plotted
  bool askAvoids = false;        // every plot asks to clear the avoids
  bool colour = true;            // paths show their sectors in light red
  bool silentReport = false;     // the warp report never comes
  std::size_t answeredPlots = static_cast<std::size_t>(-1);  // later plots get no answer
  // A line of someone else's inside the path of plot messagePlot (0-based),
  // before its sector number messageAt (0-based); after the arrow that
  // leads there, or before it.
  std::string messageInPath;
  std::string messageInReport;  // after the first line of the warp report
  std::size_t messagePlot = 0;
  std::size_t messageAt = 0;
  bool messageAfterArrow = true;
  // The game's later version: its prompts, its line ends (CR, a colour
  // reset, LF), its no-route error followed by the question whether to
  // clear the avoids, and paths wrapped after a trailing arrow.
  bool later = false;

  std::string ComputerPrompt() const {
    return later ? "\r\nComputer command [TL=00:00:00]:[1] (?=Help)? " : "\r\nComputer command [TL=00:00:00]:[1] (?=Help) ? ";
  }
  std::string CommandPrompt() const {
    return later ? "\r\nCommand [TL=00:00:00]:[1] (?=Help)? : " : "\r\nCommand [TL=00:00:00]:[1] (?=Help)? ";
  }

  std::vector<int> Path(int from, int to) const {
    std::map<int, int> parent{{from, 0}};
    std::deque<int> queue{from};
    while (!queue.empty()) {
      const int d = queue.front();
      queue.pop_front();
      if (d == to) break;
      auto it = graph_.find(d);
      if (it == graph_.end()) continue;
      for (int f : it->second)
        if (parent.emplace(f, d).second) queue.push_back(f);
    }
    if (!parent.count(to)) return {};
    std::vector<int> path;
    for (int s = to; s != 0; s = parent[s]) path.insert(path.begin(), s);
    return path;
  }

 private:
  enum class Mode { Command, Computer, Start, Destination, Avoids, Cim, ListChoice, ListEnter, ListPause };

  void Say(std::string text) {
    if (later)
      for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 7))
        text.replace(at, 2, "\r\x1b[0m\n");
    line_.Queue(text);
  }

  void Key(unsigned char c) {
    sent += static_cast<char>(c);
    switch (mode_) {
      case Mode::Command:
        if (c == 'C') Go(Mode::Computer, ComputerPrompt());
        return;
      case Mode::Computer:
        if (c > 127) return Go(Mode::Cim, "\r\n: ");
        if (c == 'F') return Go(Mode::Start, "F\r\n\r\nWhat is the starting sector [1] ? ");
        if (c == 'K') return Go(Mode::ListChoice, "K\r\nDisplay Explored or Unexplored sectors (E/U) : ");
        if (c == 'Q') return Go(Mode::Command, "Q\r\n" + CommandPrompt());
        return;
      case Mode::Start:
      case Mode::Destination:
      case Mode::Avoids:
        return LineKey(c);
      case Mode::Cim:
        if (c == 'I' && silentReport) return;
        if (c == 'I') {
          std::string report = "\r\n";
          for (int s : cimSectors) {
            report += Pad(s, 4);
            for (int w : graph_[s]) report += Pad(w, 5);
            report += "\r\n";
            if (s == cimSectors.front()) report += messageInReport;
          }
          return Go(Mode::Cim, report + "\r\n: ");
        }
        if (c == 'Q') return Go(Mode::Computer, "ENDINTERROG\r\n" + ComputerPrompt());
        return;
      case Mode::ListChoice:
        if (c == 'U') mode_ = Mode::ListEnter;
        return;
      case Mode::ListEnter:
        if (c == '\r') List();
        return;
      case Mode::ListPause:
        if (c == '\r') List();
        return;
    }
  }

  void LineKey(unsigned char c) {
    if (c != '\r') {
      typed_ += static_cast<char>(c);
      Say(std::string(1, static_cast<char>(c)));
      return;
    }
    const std::string text = typed_;
    typed_.clear();
    if (mode_ == Mode::Start) {
      start_ = text.empty() ? 1 : std::stoi(text);
      return Go(Mode::Destination, "\r\nWhat is the destination sector? ");
    }
    if (mode_ == Mode::Avoids) return Go(Mode::Computer, "\r\n" + ComputerPrompt());
    const int to = std::stoi(text);
    plots.emplace_back(start_, to);
    if (plots.size() > answeredPlots) return;
    const std::vector<int> path = Path(start_, to);
    if (path.empty() && later)
      return Go(Mode::Avoids, "\r\n\r\n\x1b[1;31m*** Error - No route within 45 warps from sector " +
                                  std::to_string(start_) + " to sector " + std::to_string(to) + "\r\n\r\nClear Avoids? ");
    if (path.empty())
      return Go(Mode::Computer, "\r\n\r\n\x1b[1;31mNo route to that sector could be found.\r\n" + ComputerPrompt());
    std::string report = "\r\n\r\nThe shortest path (" + std::to_string(path.size() - 1) + " hops, 0 turns) from sector " +
                         std::to_string(start_) + " to sector " + std::to_string(to) + " is:\r\n";
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (later && i > 0 && i % 3 == 0)
        report += " >\r\n ";
      else if (i > 0 && i == messageAt && !messageInPath.empty() && plots.size() == messagePlot + 1)
        report += messageAfterArrow ? " >\r\n" + messageInPath + "\r\n" : "\r\n" + messageInPath + "\r\n> ";
      else if (i > 0)
        report += " > ";
      const std::string n = std::to_string(path[i]);
      const std::string red = colour ? "\x1b[1;31m" : "", green = colour ? "\x1b[0;32m" : "";
      report += explored.count(path[i]) || i == 0 ? red + n + green : "(" + red + n + green + ")";
    }
    report += "\r\n";
    if (askAvoids)
      return Go(Mode::Avoids, report + (later ? "Do you wish to clear some avoids? (Y/N) [N] " : "Do you want to clear your Avoids? "));
    Go(Mode::Computer, report + ComputerPrompt());
  }

  void List() {
    std::string out = "\r\n";
    for (int shown = 0; shown < 15 && listNext_ < unexplored.size(); ++shown)
      out += Pad(unexplored[listNext_++], 5) + ((shown % 5 == 4) ? "\r\n" : "");
    if (listNext_ < unexplored.size()) return Go(Mode::ListPause, out + "\r\n[Pause]");
    listNext_ = 0;
    Go(Mode::Computer, out + "\r\n" + ComputerPrompt());
  }

  void Go(Mode m, const std::string& text) {
    mode_ = m;
    Say(text);
  }

  static std::string Pad(int n, int width) {
    std::string s = std::to_string(n);
    return std::string(s.size() < static_cast<std::size_t>(width) ? width - s.size() : 0, ' ') + s;
  }

  LoopLine& line_;
  Graph graph_;
  int size_;
  Mode mode_ = Mode::Command;
  std::string typed_;
  int start_ = 1;
  std::size_t listNext_ = 0;
};

}  // namespace corvane::testing
