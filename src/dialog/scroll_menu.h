#pragma once
// A menu longer than the screen: a box showing `rows` items at a time
// that scrolls with the pointer. Up and Down move one item (wrapping at
// the ends, as the short menus do), PgUp and PgDn a boxful, Home and End
// to the first and last; an item is chosen by typing its first word (a
// directory entry's number) and Enter, or by Enter alone on the marked
// one. The bottom border says which items show and how many there are.

#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/menu.h"

namespace corvane {

// What the box shows: the first item on view for a marked one, so that
// the marked item is always in the box and the box moves as little as it
// can. top and marked are 1-based.
int ScrolledTop(int top, int marked, int rows, int count);

// 1..items.size(), or 0 after ESC while escape was permitted.
int ChooseFromScrollMenu(const Dialog& d, int column, int row, const std::vector<std::string>& items, int rows,
                         const MenuMarking& marking);

}  // namespace corvane
