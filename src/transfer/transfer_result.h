#pragma once
// The result codes of every transfer and their 34-character messages,
// shown on the last row of the transfer window.

#include <string_view>

namespace corvane {

namespace result {
constexpr int Success = 0;
constexpr int InitTimeout = 1;
constexpr int HeaderTimeout = 2;   // SOH (receiving) or ACK (sending)
constexpr int CharTimeout = 3;
constexpr int BlockTimeout = 4;
constexpr int ShortBlocks = 9;
constexpr int NakedBlocks = 10;
constexpr int Cancelled = 24;
constexpr int InvalidName = 1500;
// A file that stopped short of the size its header declared.
constexpr int Incomplete = 1600;
// Every file arrived, one of them under a new name: its name was taken.
constexpr int Renamed = 1700;
// Every block of an upload was acknowledged, and the receiver hung up
// instead of answering the end of the file.
constexpr int EndUnconfirmed = 1800;
constexpr int BatchEnd = 5000;
// The local disk refused a write, or a file being sent could not be read.
constexpr int WriteError = 7000;
constexpr int ReadError = 7001;
constexpr int BatchComplete = 9000;
constexpr int NoFilename = 9999;
}  // namespace result

// Who is reporting: the wording of codes 0, 2 and 24 depends on it.
enum class TransferKind { Receive, XmodemSend, YmodemSend };

// The message of a result code, always 34 characters.
std::string_view TransferResult(int code, TransferKind kind);

// True for the codes that mean the transfer did what was asked.
bool TransferSucceeded(int code);

}  // namespace corvane
