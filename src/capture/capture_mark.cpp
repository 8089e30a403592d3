/*
 * Runs as an idle pass and draws the capture-on mark into row 1 of the status line. It writes the
 * mark cells while either capture buffer is capturing, and label-coloured blanks otherwise. It
 * does this only while that row shows the labels, and it touches only the cells that differ.
 */
#include "capture/capture_mark.h"

#include <string>

#include "core/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

// The mark in light red on the labels' blue, the glyph of a bullet first.
constexpr std::uint8_t kMarkAttribute = (colour::Blue << 4) | colour::LightRed;
constexpr std::uint8_t kLabelAttribute = (colour::Blue << 4) | colour::White;
constexpr std::uint8_t kBullet = 7;

bool Recording(const Terminal& t) {
  for (const CaptureBuffer& b : t.capture.files)
    if (b.capturing) return true;
  return false;
}

}  // namespace

void ShowCaptureMark(Terminal& t) {
  ScreenModel& m = t.screen.model;
  if (m.statusUse != StatusUse::Labels) return;
  const bool on = Recording(t);
  bool changed = false;
  for (std::size_t i = 0; i < kCaptureMark.size(); ++i) {
    const int column = kCaptureMarkColumn + static_cast<int>(i);
    const Cell want = on ? Cell{i == 0 ? kBullet : static_cast<std::uint8_t>(kCaptureMark[i]), kMarkAttribute}
                         : Cell{' ', kLabelAttribute};
    Cell& cell = m.at(column, 1);
    if (cell == want) continue;
    cell = want;
    changed = true;
  }
  // The version goes up only when some cell changed, so a pass that finds every cell already right
  // does not mark the model as changed.
  if (changed) ++m.version;
}

}  // namespace corvane
