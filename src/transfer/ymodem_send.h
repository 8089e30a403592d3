#pragma once
// YMODEM send: 1024-byte blocks; in batch mode each file of a directory
// search goes out behind a header block that names it and gives its size,
// and an empty header block ends the batch.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/block_receiver.h"
#include "transfer/transfer_status.h"

namespace corvane {

struct Terminal;
class TransferFile;
struct FileSearch;

// " 1st file.", " 2nd file.", " 3rd file.", " 4th file." .. " 9th file.",
// then "10th file.", "11th file.", "21th file." ...
std::string FileOrdinal(int n);

// The empty header block that ends a batch, sent without waiting for an
// answer: SOH, 0, 255, 128 NUL and the check of all-NUL data.
void SendEndOfBatch(Terminal& t, bool crcMode);

// The header block of a file: its name, NUL, the size in decimal, NULs.
// A name too long for 128 bytes goes in a 1024-byte block.
std::vector<std::uint8_t> HeaderBlock(std::string_view name, std::uint64_t size,
                                      transfer::Mode mode);

// Single-file mode: the data phase and EOT of one open file. `name` is
// what the user typed. Returns the result code; on 0 the rate is shown.
int SendYmodemSingle(Terminal& t, TransferFile& file, std::string_view name,
                     unsigned lineSpeed);

// Batch mode: every match of the search, then the end of the batch.
// Shows each file's result; returns the code that ends the batch (9000
// when every match was offered).
int SendYmodemBatch(Terminal& t, FileSearch& search, unsigned lineSpeed);

}  // namespace corvane
