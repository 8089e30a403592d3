#pragma once
// Alt-V: pages through a text file, 21 lines at a time.

#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// Lines shown on one page, and rows they may take (a long line wraps).
constexpr int kViewerPageLines = 21;

void ViewTextFile(Terminal& t);

// A line as the viewer shows it: tabs expanded to the next multiple of
// eight columns, at most 255 cells.
std::string ExpandTabs(std::string_view line);

}  // namespace corvane
