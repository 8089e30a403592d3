#include "transfer/zmodem_autostart.h"

#include <algorithm>

#include "core/terminal.h"
#include "macros/macro_display.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "transfer/transfers.h"
#include "transfer/zmodem_frames.h"

namespace corvane {
namespace {

// A sender gives up after a while; an opening seen longer ago than this
// starts nothing.
constexpr std::int64_t kStillWaitingMs = 10'000;
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr int kOfferBoxMs = 1500;
constexpr std::string_view kOfferText =
    " A ZMODEM download was offered: none starts while a macro runs ";

void CopyRow(Terminal& t, ScreenRowCopy& copy) {
  const ScreenModel& m = t.screen.model;
  copy.held = true;
  copy.row = m.cursorRow;
  copy.column = m.cursorColumn;
  copy.attribute = t.screen.attribute;
  copy.lineFeeds = 0;
  for (int c = 1; c <= kScreenColumns; ++c) copy.cells[static_cast<std::size_t>(c - 1)] = m.at(c, copy.row);
}

// Follows "rz", CR before a pad, and copies the row the opening is about
// to cover: at the "r" of "rz", or at the first pad without it. A copy
// that the bytes after it already show to be useless is not made (an "r"
// not followed by "z" and CR, a pad followed by neither pad nor ZDLE: a
// later "r" or pad copies again); `copy` says whether this one is needed.
void FollowOpeningStart(Terminal& t, std::uint8_t b, bool copy) {
  TransferState& z = t.transfer;
  if (z.zmodemOpening.Partway()) {
    if (b == kLf) ++z.underOpening.lineFeeds;
    return;
  }
  static constexpr std::uint8_t kRz[] = {'r', 'z', kCr};
  if (b == zmodem::ZPAD) {
    if (z.rzMatched != 3 && copy) CopyRow(t, z.underOpening);
    z.rzMatched = 0;
    return;
  }
  if (z.rzMatched < 3 && b == kRz[z.rzMatched]) {
    if (z.rzMatched == 0 && copy) CopyRow(t, z.underOpening);
    ++z.rzMatched;
    return;
  }
  z.rzMatched = 0;
  if (b == 'r') {
    if (copy) CopyRow(t, z.underOpening);
    z.rzMatched = 1;
  }
}

// Whether FollowOpeningStart copies the row at this byte.
bool CopiesRow(const TransferState& z, std::uint8_t b) {
  if (z.zmodemOpening.Partway()) return false;
  if (b == zmodem::ZPAD) return z.rzMatched != 3;
  return b == 'r';
}

// Whether the copy made at run[i] can still be the one an opening uses,
// judged by the bytes after it in the run.
bool CopyMayMatter(std::span<const std::uint8_t> run, std::size_t i) {
  const std::size_t n = run.size();
  // After a pad the watch is partway: more pads copy nothing, and only
  // ZDLE goes on; anything else starts over, and the next copy replaces
  // this one.
  if (run[i] == zmodem::ZPAD)
    return i + 1 >= n || run[i + 1] == zmodem::ZDLE || run[i + 1] == zmodem::ZPAD;
  if (i + 1 >= n) return true;
  if (run[i + 1] != 'z') return false;
  return i + 2 >= n || run[i + 2] == kCr;
}

// One byte, heard before it is shown.
void HearByte(Terminal& t, std::uint8_t b, bool copy) {
  TransferState& z = t.transfer;
  FollowOpeningStart(t, b, copy);
  if (!z.zmodemOpening.Feed(b)) return;
  if (z.macroWaits > 0) {
    z.offeredDuringMacro = true;
    z.underOpening.held = false;
    return;
  }
  z.zmodemSeenAtMs = t.host.clock->NowMs();
}

// Puts back the row the opening was written over, and the cursor, when
// the screen is still as the opening left it.
void WipeOpening(Terminal& t) {
  ScreenRowCopy& u = t.transfer.underOpening;
  if (!u.held) return;
  u.held = false;
  ScreenModel& m = t.screen.model;
  int row = u.row;
  if (m.cursorRow == u.row + u.lineFeeds) {
    // As it was, or moved down by the line feeds.
  } else if (u.lineFeeds > 0 && m.cursorRow == u.row) {
    row = u.row - std::min(u.lineFeeds, u.row - 1);  // the window scrolled
  } else {
    return;  // the far end moved the cursor: leave the screen alone
  }
  for (int c = 1; c <= kScreenColumns; ++c) m.at(c, row) = u.cells[static_cast<std::size_t>(c - 1)];
  if (row != m.cursorRow)
    for (int c = 1; c <= kScreenColumns; ++c) m.at(c, m.cursorRow) = Cell{' ', u.attribute};
  m.cursorRow = row;
  m.cursorColumn = u.column;
  t.screen.attribute = u.attribute;
  ++m.version;
}

void StartIfSeen(Terminal& t) {
  TransferState& z = t.transfer;
  // The main loop runs again: no macro is waiting now.
  z.offeredDuringMacro = false;
  z.offerTold = false;
  if (z.zmodemSeenAtMs < 0) return;
  bool fresh = t.host.clock->NowMs() - z.zmodemSeenAtMs <= kStillWaitingMs;
  z.zmodemSeenAtMs = -1;
  z.zmodemOpening.Reset();
  z.rzMatched = 0;
  if (!z.zmodemAutoStart || !fresh) {
    z.underOpening.held = false;
    return;
  }
  WipeOpening(t);
  ZmodemReceive(t);
}

}  // namespace

MacroWaitMark::MacroWaitMark(Terminal& t) : t_(t) { ++t_.transfer.macroWaits; }
MacroWaitMark::~MacroWaitMark() { --t_.transfer.macroWaits; }

void TellOfferDuringMacro(Terminal& t) {
  TransferState& z = t.transfer;
  if (!z.offeredDuringMacro) return;
  z.offeredDuringMacro = false;
  // Once per macro run: a sender repeats its opening for a while.
  if (z.offerTold) return;
  z.offerTold = true;
  ShowMessageBox(t, kOfferText, colour::White, colour::Red, kMessageBoxRow, BoxLineEnd::None, kOfferBoxMs);
}

std::size_t WatchForZmodemOpening(Terminal& t, std::span<const std::uint8_t> run) {
  TransferState& z = t.transfer;
  for (std::size_t i = 0; i < run.size(); ++i) {
    // One opening at a time: until it has been dealt with, what follows
    // it belongs to the sender.
    if (!z.zmodemAutoStart || z.zmodemSeenAtMs >= 0) return run.size();
    const std::uint8_t b = run[i];
    // Most text starts nothing and continues nothing.
    if (!z.zmodemOpening.Partway() && z.rzMatched == 0 && b != 'r' && b != zmodem::ZPAD) continue;
    bool copy = false;
    if (CopiesRow(z, b) && CopyMayMatter(run, i)) {
      // The row is copied as it stands before this byte: the bytes before
      // it are shown first.
      if (i > 0) return i;
      copy = true;
    }
    HearByte(t, b, copy);
  }
  return run.size();
}

void InstallZmodemAutoStart(Terminal& t) {
  t.transfer.zmodemOpening.Reset();
  t.transfer.rzMatched = 0;
  t.transfer.zmodemSeenAtMs = -1;
  if (t.transfer.autoStartInstalled) return;
  t.transfer.autoStartInstalled = true;
  t.core.idleHooks.push_back(StartIfSeen);
}

}  // namespace corvane
