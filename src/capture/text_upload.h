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

// For the main loop: the idle pass (one character while an upload runs
// and may send), and the test of every byte it received: XOFF holds the
// upload until XON, or for kXoffHoldMs at the longest; the loop itself
// goes on (keys are read, text is shown).
void UploadIdlePass(Terminal& t);
void FollowUploadFlowControl(Terminal& t, std::uint8_t received);
// An upload runs and has a character to send now: not held by XOFF, and
// the line takes what is sent.
bool UploadReady(Terminal& t);

// A far end that sends XOFF and never XON gets the upload back after this.
constexpr int kXoffHoldMs = 5000;

}  // namespace corvane
