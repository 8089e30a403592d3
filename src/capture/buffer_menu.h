#pragma once
// F6: the menu of capture file 1 and the text upload.

namespace corvane {

struct Terminal;

void BufferMenu(Terminal& t);

}  // namespace corvane
