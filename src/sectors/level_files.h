#pragma once
// The level diagram's three files: the warp report (.SCT or .AST), the
// distances (.DIS) and the extreme sectors (.EXT).

#include <cstdint>
#include <string>
#include <vector>

#include "sectors/sector_state.h"
#include "sectors/warp_table.h"

namespace corvane {

enum class ReportKind { Ast, Sct };

struct LevelResults {
  int universeSize = kDefaultUniverseSize;
  const WarpTable* table = nullptr;
  const std::vector<std::uint8_t>* levels = nullptr;   // by sector
  const std::vector<bool>* plotPending = nullptr;      // by sector
};

// "MAP.TXT" -> "MAP"; nothing typed -> "LEVDIAG".
std::string LevelBaseName(const std::string& typed);

// One line of the warp report: the sector in width 4, its warps in width
// 5, or "    0" without any. A five-digit number takes one place more.
std::string WarpLine(const WarpTable& table, int sector);

// Writes base.SCT or base.AST, base.DIS and base.EXT, each created anew,
// and refills the extreme sector list with the sectors still pending
// (whether or not the .EXT file could be written). Returns what went
// wrong, a line each ("Cannot create NAME", "Error writing NAME: reason"),
// and the names of the files written whole; after a failed write the
// files still to come are not attempted.
struct LevelFilesOutcome {
  std::vector<std::string> written;
  std::vector<std::string> problems;
};
LevelFilesOutcome WriteLevelFiles(const std::string& base, ReportKind kind, const LevelResults& r,
                                  ExtremeSectorList& extremes);

// What the closing box says: one line for each file written (those named
// in `written`) with what it holds.
std::vector<std::string> LevelFilesSummary(const std::string& base, ReportKind kind, const LevelResults& r,
                                           const ExtremeSectorList& extremes,
                                           const std::vector<std::string>& written);

}  // namespace corvane
