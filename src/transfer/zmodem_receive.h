#pragma once
// ZMODEM receive: the sender names the files of a batch; each is written
// in `directory` under its plain name, continued or skipped when part or
// all of it is already there.

#include <string>

#include "transfer/transfer_status.h"

namespace corvane {

struct Terminal;

// Runs the session until the sender's ZFIN, a failure or ESC. Returns 0
// when every file arrived whole (or was already here), else the code of
// what went wrong (a refused name, a file that ended short, a failure that
// ended the session). c.bytes counts the bytes received, for the rate.
int ReceiveZmodem(Terminal& t, TransferCounters& c, const std::string& directory = ".");

}  // namespace corvane
