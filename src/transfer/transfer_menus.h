#pragma once
// The protocol menus of PgDn (receive) and PgUp (send).

namespace corvane {

struct Terminal;

void DownloadMenu(Terminal& t);
void UploadMenu(Terminal& t);

}  // namespace corvane
