#include "sectors/level_diagram.h"

#include <string>
#include <vector>

#include "core/events.h"
#include "core/terminal.h"
#include "macros/macro_display.h"
#include "macros/macro_wait.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "sectors/interrogation_code.h"
#include "sectors/level_files.h"
#include "sectors/sector_screen.h"
#include "sectors/warp_table.h"

namespace corvane {
namespace {

constexpr std::string_view kDelimiters = " \t\b\n\r";
constexpr std::string_view kTitle =
    " -----====== ALT-W Level Diagram Collection; ALT-Q Quits =====----- ";
constexpr int kCimPauseMs = 1000;
constexpr int kAvoidsPauseMs = 2500;
constexpr int kMessageMs = 2000;

struct Answers {
  int root = 0;
  bool skipCim = true;
  ReportKind kind = ReportKind::Ast;
  std::string base;
};

bool YesOrEmpty(const std::string& text, char yes) {
  return text.empty() || text[0] == yes || text[0] == yes + ('a' - 'A');
}

// The dialogue in its box; nothing when the user gives no root.
std::optional<Answers> AskAnswers(Terminal& t) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  SetTextColour(s, colour::LightCyan);
  SetBackground(s, colour::Blue);
  BoxedWindow(s, 5, 5, 45, 12);
  ClearWindow(s);
  Answers a;
  std::optional<Answers> result;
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
  if (a.root != 0) {
    SetTextColour(s, colour::Yellow);
    WriteText(s, "   Skip CIM report Y/n? ");
    SetTextColour(s, colour::White);
    a.skipCim = YesOrEmpty(EditLine(t), 'Y');
    WriteLine(s, "");
    SetTextColour(s, colour::Yellow);
    WriteText(s, " AST or SCT report A/s? ");
    SetTextColour(s, colour::White);
    a.kind = YesOrEmpty(EditLine(t), 'A') ? ReportKind::Ast : ReportKind::Sct;
    WriteLine(s, "");
    WriteLine(s, "");
    WriteText(s, " File Name : ");
    a.base = LevelBaseName(EditLine(t));
    result = a;
  }
  RestoreScreen(s);
  if (result) {
    ShowMacroTitle(t, kTitle, colour::White, colour::Red);
  }
  SelectWindow(s, TerminalWindow);
  SetNormalColours(s);
  GoTo(s, cursor.column, cursor.row);
  return result;
}

class LevelRun {
 public:
  LevelRun(Terminal& t, const Answers& a)
      : t_(t), a_(a), n_(t.sectors.UniverseSize), w_(t, kDelimiters),
        levels_(static_cast<std::size_t>(n_) + 1, 0),
        pending_(static_cast<std::size_t>(n_) + 1, false) {
    for (int i = 1; i <= n_; ++i) pending_[static_cast<std::size_t>(i)] = true;
  }

  void Run() {
    Send("C");
    WaitFor("?", "?");
    if (w_.running && !a_.skipCim) ReadInterrogation();
    levels_[static_cast<std::size_t>(a_.root)] = kRootLevel;
    pending_[static_cast<std::size_t>(a_.root)] = false;
    for (int i = 1; i <= n_; ++i)
      if (levels_[static_cast<std::size_t>(i)] > 0) pending_[static_cast<std::size_t>(i)] = false;
    OutwardPass();
    if (w_.running) HomewardPass();
    ComputeLevels(a_.root, n_, table_, levels_);
    const LevelResults results{n_, &table_, &levels_, &pending_};
    const std::vector<std::string> failed =
        WriteLevelFiles(a_.base, a_.kind, results, t_.sectors.ExtremeSectors);
    DrawStatusLine(t_.screen);
    for (const std::string& name : failed)
      ShowMessageBox(t_, " Cannot create " + name + " ", colour::Yellow, colour::Red, kMessageBoxRow,
                     BoxLineEnd::None, kMessageMs);
  }

 private:
  void Send(std::string_view text) { SendString(t_.serial, text); }
  void SendSector(int n) { Send(std::to_string(n) + "\r"); }

  // Waits until the last word begins with `text`; false once stopped.
  bool WaitFor(std::string_view text, const std::string& terminators) {
    while (w_.Next(terminators))
      if (w_.LastIs(text)) return true;
    return false;
  }

  void ReadInterrogation() {
    Pause(t_, kCimPauseMs);
    Send(kInterrogationCode);
    WaitFor(":", ":");
    if (w_.running) {
      Pause(t_, kCimPauseMs);
      Send("I");
      while (w_.Next(":")) {
        StoreReportLine();
        if (w_.LastIs(":")) break;
      }
      Pause(t_, kCimPauseMs);
      // The game must leave its interrogation mode even after Alt-Q.
      Send("Q");
      WaitFor("?", "?");
    }
    ComputeLevels(a_.root, n_, table_, levels_);
  }

  void StoreReportLine() {
    const std::string& first = w_.words[1];
    if (first.empty() || first[0] < '0' || first[0] > '9') return;
    const std::optional<int> s = SectorWord(first);
    if (!s || !t_.sectors.InUniverse(*s)) return;
    auto& slots = table_.warps[static_cast<std::size_t>(*s)];
    for (int k = 1; k < w_.words.count && k <= kWarpSlots; ++k) {
      const int v = SectorWord(w_.words[k + 1]).value_or(0);
      slots[static_cast<std::size_t>(k - 1)] =
          static_cast<std::int16_t>(t_.sectors.InUniverse(v) ? v : 0);
    }
  }

  void OutwardPass() {
    for (int j = 1; j <= n_ && w_.running; ++j) {
      if (levels_[static_cast<std::size_t>(j)] != 0 || j == a_.root ||
          !pending_[static_cast<std::size_t>(j)])
        continue;
      Plot(a_.root, j, true);
    }
  }

  void HomewardPass() {
    for (int j = 1; j <= n_ && w_.running; ++j) {
      if (!pending_[static_cast<std::size_t>(j)] || j == a_.root) continue;
      Plot(j, a_.root, false);
    }
    Send("Q");
  }

  void Plot(int from, int to, bool outward) {
    Send("F");
    if (!WaitFor("?", "?")) return;
    SendSector(from);
    if (!WaitFor("sector?", "?")) return;
    SendSector(to);
    if (!WaitFor("is:", ":")) return;
    ReadPath(outward);
  }

  void ReadPath(bool outward) {
    PathReader reader;
    while (w_.Next(" ?")) {
      const int hopFrom = reader.Take(w_.words, n_, table_);
      if (outward && hopFrom > 0) pending_[static_cast<std::size_t>(hopFrom)] = false;
      if (w_.LastIs("Avoids?")) {
        Pause(t_, kAvoidsPauseMs);
        Send("N\r");
      }
      if (w_.LastIs("?")) break;
    }
  }

  Terminal& t_;
  Answers a_;
  int n_;
  MacroWait w_;
  WarpTable table_;
  std::vector<std::uint8_t> levels_;
  std::vector<bool> pending_;
};

}  // namespace

void LevelDiagram(Terminal& t) {
  const std::optional<Answers> answers = AskAnswers(t);
  if (!answers) return;
  LevelRun run(t, *answers);
  run.Run();
}

}  // namespace corvane
