/*
 * Finds how many warps every sector lies from a root sector, using the ship computer. AskAnswers
 * gathers the root, whether to skip the interrogation report, the report kind and the file base
 * name. LevelRun enters the computer and, unless skipped, reads the report into its warp table. It
 * then plots a course from the root to each sector not yet placed, and from each sector still
 * pending back to the root; the hops of every plotted path add to the table. ComputeLevels turns
 * the table into levels, and the files, any problems and a summary box follow. levels_ and
 * pending_ are indexed by sector number, starting at 1.
 */
#include "sectors/level_diagram.h"

#include <string>
#include <vector>

#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/interrogation_code.h"
#include "sectors/course_plot.h"
#include "sectors/level_files.h"
#include "sectors/sector_entry.h"
#include "sectors/sector_screen.h"
#include "sectors/warp_table.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \t\b\n\r";
constexpr std::string_view kTitle =
    " -----====== ALT-W Level Diagram Collection; ALT-Q Quits =====----- ";
constexpr int kCimPauseMs = 1000;
constexpr int kMessageMs = 2000;
constexpr int kFilesBoxMs = 4000;

struct Answers {
  int root = 0;
  bool skipCim = true;
  ReportKind kind = ReportKind::Ast;
  std::string base;
};

// An empty answer counts as yes, so Enter takes the default. yes + ('a' - 'A') is the lower-case
// letter, so for 'Y' both "Y…" and "y…" count as yes.
bool YesOrEmpty(const std::string& text, char yes) {
  return text.empty() || text[0] == yes || text[0] == yes + ('a' - 'A');
}

// The dialogue in its box; nothing when the user gives no root.
std::optional<Answers> AskAnswers(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::TerminalNormal);
  SetTextColour(s, colour::LightCyan);
  SetBackground(s, colour::Blue);
  BoxedWindow(s, 5, 5, 45, 12);
  ClearWindow(s);
  Answers a;
  std::optional<Answers> result;
  // Asks again until it gets a root inside the universe or an empty answer. An empty answer leaves
  // root at 0, which the next step treats as leaving the dialogue.
  for (;;) {
    SetTextColour(s, colour::Yellow);
    WriteText(s, " What Root do you want? ");
    SetTextColour(s, colour::White);
    bool empty = false;
    const std::optional<long> root = ReadWholeNumber(t, empty);
    WriteLine(s, "");
    if (empty) break;
    if (root && t.sectors.InUniverse(*root)) {
      a.root = static_cast<int>(*root);
      break;
    }
    SetTextColour(s, colour::LightRed);
    WriteLine(s, " Sectors are 1 to " + std::to_string(t.sectors.UniverseSize) + ".");
  }
  // ESC or Alt-Q at any question leaves the dialogue: nothing is sent.
  bool left = a.root == 0;
  auto ask = [&](std::string_view question) {
    SetTextColour(s, colour::Yellow);
    WriteText(s, question);
    SetTextColour(s, colour::White);
    // Once left is set, each later question is still shown but not read, and it answers with an
    // empty string.
    const std::string answer = left ? std::string() : EditLine(DialogFor(t), left);
    WriteLine(s, "");
    return answer;
  };
  if (!left) {
    a.skipCim = YesOrEmpty(ask("   Skip CIM report Y/n? "), 'Y');
    if (!left) a.kind = YesOrEmpty(ask(" AST or SCT report A/s? "), 'A') ? ReportKind::Ast : ReportKind::Sct;
    if (!left) {
      WriteLine(s, "");
      WriteText(s, " File Name : ");
      // The typed name passes through LevelBaseName, so an extension and any later words are
      // dropped.
      a.base = LevelBaseName(EditLine(DialogFor(t), left));
    }
    if (!left) result = a;
  }
  window.Close();
  // The macro title goes up only when a run is about to start.
  if (result) ShowMacroTitle(t, kTitle, colour::White, colour::Red);
  return result;
}

using K = GameLineKind;

class LevelRun {
 public:
  // levels_ and pending_ get n_ + 1 entries so that a sector number indexes them directly. Every
  // sector starts pending at level 0.
  LevelRun(Terminal& t, const Answers& a)
      : t_(t), a_(a), n_(t.sectors.UniverseSize), w_(t, kDelimiters),
        levels_(static_cast<std::size_t>(n_) + 1, 0),
        pending_(static_cast<std::size_t>(n_) + 1, false) {
    for (int i = 1; i <= n_; ++i) pending_[static_cast<std::size_t>(i)] = true;
  }

  void Run() {
    // "C" enters the computer; every later step expects its prompt.
    if (w_.Send("C")) w_.WaitFor({K::ComputerPrompt}, "?");
    if (w_.running && !a_.skipCim) ReadInterrogation();
    levels_[static_cast<std::size_t>(a_.root)] = kRootLevel;
    pending_[static_cast<std::size_t>(a_.root)] = false;
    // Sectors that the interrogation report already placed are taken off pending, so the outward
    // pass plots only the ones it left unplaced.
    for (int i = 1; i <= n_; ++i)
      if (levels_[static_cast<std::size_t>(i)] > 0) pending_[static_cast<std::size_t>(i)] = false;
    OutwardPass();
    if (w_.running) HomewardPass();
    // Levels are computed again after both passes so that hops learned from plotted paths count
    // too.
    ComputeLevels(a_.root, n_, table_, levels_);
    const LevelResults results{n_, &table_, &levels_, &pending_};
    const LevelFilesOutcome files = WriteLevelFiles(a_.base, a_.kind, results, t_.sectors.ExtremeSectors);
    DrawStatusLine(t_.screen);
    for (const std::string& problem : files.problems)
      ShowMessageBox(t_, " " + problem + " ", colour::Yellow, colour::Red, kMessageBoxRow,
                     BoxLineEnd::None, kMessageMs);
    if (unreachable_ > 0)
      ShowMessageBox(t_, UnreachableText(unreachable_), colour::Yellow, colour::Blue, kMessageBoxRow,
                     BoxLineEnd::None, kMessageMs);
    ShowLinesBox(t_, LevelFilesSummary(a_.base, a_.kind, results, t_.sectors.ExtremeSectors, files.written),
                 colour::Yellow, colour::Blue, kMessageBoxRow, kFilesBoxMs);
  }

 private:
  void ReadInterrogation() {
    // Each step runs only if the pause and the previous send succeeded; after Alt-Q, running is
    // false and the report is not read.
    if (w_.Pause(kCimPauseMs) && w_.Send(kInterrogationCode)) w_.WaitFor({K::InterrogationPrompt}, ":");
    if (w_.running) {
      if (w_.Pause(kCimPauseMs) && w_.Send("I")) {
        while (w_.Next(":")) {
          // Stores each report row until the interrogation prompt comes back.
          if (w_.Is(K::NumberRow)) StoreReportLine(w_.game.text);
          if (w_.Is(K::InterrogationPrompt)) break;
        }
      }
      Pause(t_, kCimPauseMs);
      // The game must leave its interrogation mode even after Alt-Q.
      w_.SendToLeave("Q");
      w_.WaitFor({K::ComputerPrompt}, "?");
    }
    // Levels from the report alone, so that Run can clear the sectors they already place from
    // pending.
    ComputeLevels(a_.root, n_, table_, levels_);
  }

  // "274    6  391  512  655": a sector and its warps.
  void StoreReportLine(std::string_view text) {
    WordList words;
    SplitWords(" \t", text, words);
    // WordList is indexed from 1, so words[1] is the sector. For "274    6  391  512  655", sector
    // 274 gets 6, 391, 512 and 655 in slots 0 to 3. A warp outside the universe is stored as 0,
    // and slots past the last word of the row keep what they held.
    const std::optional<int> s = SectorWord(words[1]);
    if (!s || !t_.sectors.InUniverse(*s)) return;
    auto& slots = table_.warps[static_cast<std::size_t>(*s)];
    for (int k = 1; k < words.count && k <= kWarpSlots; ++k) {
      const int v = SectorWord(words[k + 1]).value_or(0);
      slots[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(t_.sectors.InUniverse(v) ? v : 0);
    }
  }

  void OutwardPass() {
    for (int j = 1; j <= n_ && w_.running; ++j) {
      if (levels_[static_cast<std::size_t>(j)] != 0 || j == a_.root ||
          !pending_[static_cast<std::size_t>(j)])
        continue;
      // In an outward plot, every sector returned by TakeLine is cleared from pending. A plot that
      // finds no route adds one to the unreachable count.
      if (Plot(a_.root, j, true) == PlotResult::NoRoute) ++unreachable_;
    }
  }

  void HomewardPass() {
    for (int j = 1; j <= n_ && w_.running; ++j) {
      // Homeward plots run from each sector still pending to the root; their paths add hops but
      // clear nothing from pending.
      if (!pending_[static_cast<std::size_t>(j)] || j == a_.root) continue;
      Plot(j, a_.root, false);
    }
    w_.SendToLeave("Q");
  }

  PlotResult Plot(int from, int to, bool outward) {
    PathReader reader;
    return PlotCourse(w_, SectorKeys(t_.sectors, from, SectorPrompt::Line), to, [&](const GameLine& line) {
      // A line that is not part of the path breaks the reader, so hops are not joined across the
      // gap.
      if (!IsPathPart(line)) {
        reader.Break();
        return;
      }
      for (int hopFrom : reader.TakeLine(line.text, n_, table_))
        if (outward) pending_[static_cast<std::size_t>(hopFrom)] = false;
    });
  }

  Terminal& t_;
  Answers a_;
  int n_;
  MacroWait w_;
  WarpTable table_;
  std::vector<std::uint8_t> levels_;
  std::vector<bool> pending_;
  int unreachable_ = 0;
};

}  // namespace

void LevelDiagram(Terminal& t) {
  const std::optional<Answers> answers = AskAnswers(t);
  if (!answers) return;
  LevelRun run(t, *answers);
  run.Run();
}

}  // namespace corvane
