#pragma once
// The two capture files: 15,000-byte buffers of received bytes, each of
// which may be tied to a disk file that then gets the bytes in blocks.
// Capture file 1 is the user's (F2, F3, F4, the F6 menu); capture file 2
// belongs to the CIM capture and sees only what the prompt-wait engine
// shows. A disk file holds exactly the bytes handed to its hook, in order,
// however the program ends. A disk file that takes no more (a full disk)
// stops that capture with a message and leaves the game running: the bytes
// written stay in the file and the buffer keeps the rest.

#include <cstdint>
#include <span>
#include <string_view>

#include "capture/capture_state.h"

namespace corvane {

struct Terminal;

// Provides each buffer that has no storage (at start-up: both) with count 0.
void InitCaptures(Terminal& t);

// The hook: stores b in buffer n (1 or 2). A full buffer closes the capture
// and drops b; an attached buffer goes to its file once it holds 12,000.
void CaptureCharacter(Terminal& t, int fileNumber, std::uint8_t b);
// Capture file 1 hears every byte taken off the line, ESC and escape
// sequences included: CaptureCharacter for each while capturing. The
// receive path hands it each run of bytes at once.
void CaptureReceivedByte(Terminal& t, std::uint8_t b);
void CaptureReceived(Terminal& t, std::span<const std::uint8_t> run);
// Capture file 2, for the prompt-wait engine: each character it shows (no
// escape sequence while ANSI is on), while capturing.
void CaptureShownByte(Terminal& t, std::uint8_t b);
void CaptureShown(Terminal& t, std::span<const std::uint8_t> run);

// F2: starts (or resumes) capturing and, when no file is attached, asks
// for one; presetName (capture file 2's CIM file name) skips the question.
void OpenCapture(Terminal& t, int fileNumber, std::string_view presetName = {});
// F3: pauses the capture; buffer and file stay.
void CloseCapture(Terminal& t, int fileNumber);
// F4: writes the buffer to its file (asking for one when none is attached)
// and detaches it.
void SaveCapture(Terminal& t, int fileNumber);

// Before another program runs: attached buffers go to their files (which
// stay attached) and give up their storage. An unattached buffer keeps
// what it holds: it has nowhere else to go.
void PrepareCapturesForShell(Terminal& t);
// At Alt-X: an upload is closed; attached buffers are written and their
// files closed; unattached buffers are dropped.
void ShutdownCaptures(Terminal& t);

// Capture file n (1 or 2).
CaptureBuffer& CaptureFile(Terminal& t, int fileNumber);

// Puts the upload's pass into the idle hooks (once, however often it is called), with the
// capture and upload flags off. At start-up.
void InstallCaptureHooks(Terminal& t);

}  // namespace corvane
