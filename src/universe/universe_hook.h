#pragma once
// Connects the universe feed to the terminal: every line the game shows
// passes to it, the database is opened (made on first use) for the board
// connected to, and a feed that has to stop says so on the status line.

namespace corvane {

struct Terminal;

void InstallUniverseFeed(Terminal& t);

}  // namespace corvane
