#include "sectors/level_files.h"

#include "screen/words.h"
#include "sectors/text_file.h"

namespace corvane {

std::string LevelBaseName(const std::string& typed) {
  WordList words;
  SplitWords(" .\t\b\n\r", typed, words);
  return words.count > 0 ? words[1] : std::string("LEVDIAG");
}

std::string WarpLine(const WarpTable& table, int sector) {
  std::string line = RightAligned(sector, 4);
  const std::vector<int> warps = table.WarpsOf(sector);
  if (warps.empty()) return line + "    0";
  // A blank before each warp in width 4: five characters as ever for four
  // digits, six for a fifth digit, so numbers never run together.
  for (int w : warps) line += " " + RightAligned(w, 4);
  return line;
}

std::vector<std::string> WriteLevelFiles(const std::string& base, ReportKind kind,
                                         const LevelResults& r, ExtremeSectorList& extremes) {
  std::vector<std::string> problems;
  const int n = r.universeSize;
  // A write that failed (a full disk) stops the files still to come: they
  // would only fail the same way. Opening failures are each reported.
  bool writeFailed = false;
  auto finish = [&](TextFileWriter& f, const std::string& name) {
    if (!f.Created()) {
      problems.push_back("Cannot create " + name);
      return;
    }
    if (std::string why = f.Close(); !why.empty()) {
      problems.push_back(std::move(why));
      writeFailed = true;
    }
  };
  {
    const std::string name = base + (kind == ReportKind::Sct ? ".SCT" : ".AST");
    TextFileWriter f(name);
    if (kind == ReportKind::Sct) {
      f.Line("");
      f.Line("");
      for (int i = 1; f.IsOpen() && i <= n; ++i) {
        f.Line(WarpLine(*r.table, i));
        f.Line("");
      }
      f.Line("");
      f.Line("");
      f.Line(":");
    } else {
      f.Line(":");
      for (int i = 1; f.IsOpen() && i <= n; ++i) f.Line(WarpLine(*r.table, i));
      f.Line("");
      f.Line(": ENDINTERROG");
    }
    finish(f, name);
  }
  if (!writeFailed) {
    const std::string name = base + ".DIS";
    TextFileWriter f(name);
    for (int i = 1; f.IsOpen() && i <= n; ++i) {
      const int level = (*r.levels)[static_cast<std::size_t>(i)];
      f.Line(RightAligned(i, 4) + (level > 200 ? std::string("   -1") : RightAligned(level, 5)));
    }
    finish(f, name);
  }
  // The list in memory is refilled whatever becomes of its file.
  extremes.count = 0;
  extremes.next = 1;
  for (int i = 1; i <= n; ++i)
    if ((*r.plotPending)[static_cast<std::size_t>(i)]) extremes.Append(i);
  if (!writeFailed) {
    const std::string name = base + ".EXT";
    TextFileWriter f(name);
    for (int i = 1; f.IsOpen() && i <= n; ++i)
      if ((*r.plotPending)[static_cast<std::size_t>(i)]) f.Line(RightAligned(i, 4));
    finish(f, name);
  }
  return problems;
}

}  // namespace corvane
