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
  std::vector<std::string> failed;
  const int n = r.universeSize;
  {
    const std::string name = base + (kind == ReportKind::Sct ? ".SCT" : ".AST");
    TextFileWriter f(name);
    if (!f.IsOpen()) {
      failed.push_back(name);
    } else if (kind == ReportKind::Sct) {
      f.Line("");
      f.Line("");
      for (int i = 1; i <= n; ++i) {
        f.Line(WarpLine(*r.table, i));
        f.Line("");
      }
      f.Line("");
      f.Line("");
      f.Line(":");
      f.Close();
    } else {
      f.Line(":");
      for (int i = 1; i <= n; ++i) f.Line(WarpLine(*r.table, i));
      f.Line("");
      f.Line(": ENDINTERROG");
      f.Close();
    }
  }
  {
    const std::string name = base + ".DIS";
    TextFileWriter f(name);
    if (!f.IsOpen()) failed.push_back(name);
    for (int i = 1; f.IsOpen() && i <= n; ++i) {
      const int level = (*r.levels)[static_cast<std::size_t>(i)];
      f.Line(RightAligned(i, 4) + (level > 200 ? std::string("   -1") : RightAligned(level, 5)));
    }
    f.Close();
  }
  {
    const std::string name = base + ".EXT";
    TextFileWriter f(name);
    if (!f.IsOpen()) failed.push_back(name);
    extremes.count = 0;
    extremes.next = 1;
    for (int i = 1; i <= n; ++i) {
      if (!(*r.plotPending)[static_cast<std::size_t>(i)]) continue;
      extremes.Append(i);
      f.Line(RightAligned(i, 4));
    }
    f.Close();
  }
  return failed;
}

}  // namespace corvane
