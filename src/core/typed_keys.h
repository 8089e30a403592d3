#pragma once
// Keys the player types for the far end. They never wait on it: when it
// has stopped taking what is sent (the send queue is full: a stalled TCP
// window, a modem holding CTS low) they are refused with a bell, as a full
// keyboard buffer beeps, and the keyboard stays free for Alt-X, Alt-Q,
// ESC and every other key.

#include <string_view>

namespace corvane {

struct Terminal;

// Sends the keys as one piece; false (and a bell) when they cannot go now.
bool SendTypedKeys(Terminal& t, std::string_view keys);

}  // namespace corvane
