#pragma once
// Menus of up to 20 items, chosen with the arrow keys or by typing an
// item's shortest distinguishing leading characters and Enter.

#include <array>
#include <functional>
#include <string>

#include "dialog/dialog.h"
#include "screen/screen.h"

namespace corvane {

constexpr int kMaxMenuItems = 20;

struct MenuList {
  int count = 0;
  std::array<std::string, kMaxMenuItems> items{};
  std::array<int, kMaxMenuItems> shortcutLengths{};

  // Appends an item (ignored beyond 20).
  void Add(std::string item);
};

void AllowMenuEscape(Screen& s);
void ComputeShortcutLengths(MenuList& menu);
// 1..count, or 0 after ESC while escape was permitted.
int ChooseFromMenu(const Dialog& d, int column, int row, const MenuList& menu);

// Where the pointer starts (Enter alone chooses that item), and what is
// told each time it marks an item, the first included.
struct MenuMarking {
  int marked = 1;
  std::function<void(int item)> onMark;
};
int ChooseFromMenu(const Dialog& d, int column, int row, const MenuList& menu, const MenuMarking& marking);

}  // namespace corvane
