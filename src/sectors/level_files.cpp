/*
 * Writes the level diagram's files and builds the summary of them. WriteLevelFiles writes the warp
 * report in one of two layouts, then the distances, then refills the extreme sector list from the
 * sectors still pending and writes it. Each file passes through finish, which records either a
 * creation failure, a write failure or the file's name as written. LevelFilesSummary reports only
 * the files whose names appear in that written list.
 */
#include "sectors/level_files.h"

#include "screen/words.h"
#include "sectors/text_file.h"

namespace corvane {

std::string LevelBaseName(const std::string& typed) {
  WordList words;
  SplitWords(" .\t\b\n\r", typed, words);
  // The delimiters include ".", so "MAP.TXT" splits into MAP and TXT; WordList is indexed from 1,
  // and only MAP is kept.
  return words.count > 0 ? words[1] : std::string("LEVDIAG");
}

std::string WarpLine(const WarpTable& table, int sector) {
  std::string line = RightAligned(sector, 4);
  const std::vector<int> warps = table.WarpsOf(sector);
  // With warps, sector 274 leading to 6 and 391 gives " 274    6  391".
  if (warps.empty()) return line + "    0";
  // A blank before each warp in width 4: five characters as ever for four
  // digits, six for a fifth digit, so numbers never run together.
  for (int w : warps) line += " " + RightAligned(w, 4);
  return line;
}

LevelFilesOutcome WriteLevelFiles(const std::string& base, ReportKind kind, const LevelResults& r,
                                  ExtremeSectorList& extremes) {
  LevelFilesOutcome outcome;
  std::vector<std::string>& problems = outcome.problems;
  const int n = r.universeSize;
  // A write that failed (a full disk) stops the files still to come: they
  // would only fail the same way. Opening failures are each reported.
  bool writeFailed = false;
  // A file that could not be created is reported but does not set writeFailed, so the files after
  // it are still tried. Only a failed Close stops them.
  auto finish = [&](TextFileWriter& f, const std::string& name) {
    if (!f.Created()) {
      problems.push_back("Cannot create " + name);
      return;
    }
    if (const FileStatus closed = f.Close(); !closed) {
      problems.push_back(closed.error().what);
      writeFailed = true;
    } else {
      outcome.written.push_back(name);
    }
  };
  {
    const std::string name = base + (kind == ReportKind::Sct ? ".SCT" : ".AST");
    TextFileWriter f(name);
    // The SCT layout is two blank lines, then each warp line followed by a blank line, two more
    // blank lines and ":". The AST layout is ":", the warp lines, one blank line and ":
    // ENDINTERROG". Both loops stop once the writer is no longer open.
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
      // Levels above 200, the root's mark among them, are written as -1. Sector 12 at level 3
      // gives "  12    3"; a sector never reached is written with level 0.
      f.Line(RightAligned(i, 4) + (level > 200 ? std::string("   -1") : RightAligned(level, 5)));
    }
    finish(f, name);
  }
  // The list in memory is refilled whatever becomes of its file.
  extremes.count = 0;
  extremes.next = 1;
  // Every sector still pending is appended in sector order, starting again from an empty list.
  for (int i = 1; i <= n; ++i)
    if ((*r.plotPending)[static_cast<std::size_t>(i)]) extremes.Append(i);
  if (!writeFailed) {
    const std::string name = base + ".EXT";
    TextFileWriter f(name);
    for (int i = 1; f.IsOpen() && i <= n; ++i)
      if ((*r.plotPending)[static_cast<std::size_t>(i)]) f.Line(RightAligned(i, 4));
    finish(f, name);
  }
  return outcome;
}

std::vector<std::string> LevelFilesSummary(const std::string& base, ReportKind kind, const LevelResults& r,
                                           const ExtremeSectorList& extremes,
                                           const std::vector<std::string>& written) {
  const int n = r.universeSize;
  int withWarps = 0;
  int withDistance = 0;
  for (int i = 1; i <= n; ++i) {
    if (!r.table->WarpsOf(i).empty()) ++withWarps;
    const int level = (*r.levels)[static_cast<std::size_t>(i)];
    if (level > 0) ++withDistance;  // the root's is its own mark, above 200
  }
  auto wasWritten = [&written](const std::string& name) {
    for (const std::string& w : written)
      if (w == name) return true;
    return false;
  };
  std::vector<std::string> lines{"Level diagram files written:"};
  const std::string report = base + (kind == ReportKind::Sct ? ".SCT" : ".AST");
  if (wasWritten(report))
    lines.push_back(report + ": " + std::to_string(n) + " sectors, " + std::to_string(withWarps) +
                    " with their warps");
  if (wasWritten(base + ".DIS"))
    lines.push_back(base + ".DIS: " + std::to_string(withDistance) + " sectors reached, " +
                    std::to_string(n - withDistance) + " not");
  if (wasWritten(base + ".EXT"))
    lines.push_back(base + ".EXT: " + std::to_string(extremes.count) + " extreme sectors");
  // When no file was written only the heading would remain, so it is replaced by a line saying
  // that no file could be written.
  if (lines.size() == 1) lines[0] = "Level diagram: no file could be written";
  return lines;
}

}  // namespace corvane
