#pragma once
// The text upload: a text file sent to the remote system as if it were
// typed, one character per pass of the main loop that received nothing.

#include <cstdint>

namespace corvane {

struct Terminal;

// The menu's "Upload text file": asks for the file and starts sending it.
// A new upload replaces one still running (its file is closed).
void StartTextUpload(Terminal& t);
// Sends the next character through the modem stream, or ends the upload
// at the end of the file or at a Ctrl-Z.
void SendUploadCharacter(Terminal& t);
// Closes an active upload (shut-down).
void EndTextUpload(Terminal& t);
bool UploadActive(const Terminal& t);

// For the main loop: the idle pass (one character while an upload runs),
// and the test of every byte it received (an XOFF during an upload holds
// the loop for 5 seconds).
void UploadIdlePass(Terminal& t);
void PauseOnUploadXoff(Terminal& t, std::uint8_t received);

}  // namespace corvane
