#pragma once
// A TCP socket of the test's own on a free loopback port.

namespace corvane::testing {

// Bound to 127.0.0.1 on a port the system picks, listening when asked (a
// socket that does not listen refuses connections to its port). Returns
// the descriptor and sets port; -1 on failure.
int LoopbackSocket(bool listening, int& port);

}  // namespace corvane::testing
