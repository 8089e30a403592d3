#pragma once
// Menu entries B, C, F, G and H of Alt-L: the game's list of unexplored
// sectors, and the extreme sector list read from, written to and shown.

#include <string>

#include "sectors/sector_state.h"

namespace corvane {

struct Terminal;

void CollectUnknownSectors(Terminal& t);
void ShowUnknownSectors(Terminal& t);
void ShowExtremeSectors(Terminal& t);
void LoadExtremeSectors(Terminal& t);
void SaveExtremeSectors(Terminal& t);

// The file side of load and save. Reading replaces the list (next position
// 1) with the number at the start of each line; a line that does not begin
// with a number, or with one below 1, is skipped, and lines beyond 20000
// entries are not stored.
// Only a regular file of bounded lines is read (ReadTextLines); otherwise,
// or when the file does not open, the list stays and refusal says why.
struct ExtremeFileRead {
  bool read = false;
  std::string refusal;
  explicit operator bool() const { return read; }
};
ExtremeFileRead ReadExtremeFile(const std::string& name, ExtremeSectorList& list);
// Writes the entries not yet used, one a line in width 4. Not written when
// the file cannot be created, or a write fails (a full disk: the short
// file is removed); refusal says why.
struct ExtremeFileWrite {
  bool written = false;
  std::string refusal;
  explicit operator bool() const { return written; }
};
ExtremeFileWrite WriteExtremeFile(const std::string& name, const ExtremeSectorList& list);

}  // namespace corvane
