#pragma once
// ZMODEM send: every file of a directory search in one batch, each
// streamed in data subpackets from where the receiver asks.

namespace corvane {

struct Terminal;
struct FileSearch;

// Shows each file and its result in the transfer window. Returns 9000
// when every match was offered (sent whole, or skipped by the receiver
// because it has it), else the code of the failure that ended the batch.
int SendZmodemBatch(Terminal& t, FileSearch& search, unsigned lineSpeed);

}  // namespace corvane
