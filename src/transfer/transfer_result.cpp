/*
 * Maps each transfer result code to its fixed 34-character status message and tells which codes
 * count as success. The messages live in one table keyed by code, each row with a receive text and
 * an optional send text, and TransferResult picks between them by the reporting kind.
 */
#include "transfer/transfer_result.h"

#include <array>

namespace corvane {
namespace {

constexpr std::size_t kMessageLength = 34;

// One row of the table: a code, its receive wording and, when non-empty, the wording used by
// either send kind.
struct ResultText {
  int code;
  std::string_view receive;
  std::string_view send;  // empty: same as receive
};

// Sending XMODEM reports success with the download wording, as the
// program always has; YMODEM sending has its own text (below).
constexpr std::array<ResultText, 17> kResults = {{
    {result::Success, "      Download Successful.        ", ""},
    {result::InitTimeout, "      Initialization Timeout.     ", ""},
    {result::HeaderTimeout, "      SOH receive Timeout.        ",
     "      ACK receive Timeout.        "},
    {result::CharTimeout, "      Char receive Timeout.       ", ""},
    {result::BlockTimeout, "      Block receive Timeout.      ", ""},
    {result::ShortBlocks, "      Short Blocks > Max Errors.  ", ""},
    {result::NakedBlocks, "      NAKed blocks > Max Errors.  ", ""},
    {result::Cancelled, "      Download CANcelled.         ",
     "      Upload CANcelled.           "},
    {result::InvalidName, "      Invalid batch file name.    ", ""},
    {result::Incomplete, "      File incomplete.            ", ""},
    {result::Renamed, "      Saved under a new name.     ", ""},
    {result::EndUnconfirmed, "      Sent; EOT not answered.     ", ""},
    {result::BatchEnd, "      Batch xfer terminated.      ", ""},
    {result::WriteError, "      Disk write error.           ", ""},
    {result::ReadError, "      File read error.            ", ""},
    {result::BatchComplete, "      Batch Transfer Complete.    ", ""},
    {result::NoFilename, "      No filename entered.        ", ""},
}};

constexpr std::string_view kYmodemSendSuccess = "      Upload Successful.          ";
constexpr std::string_view kUnknown = "      Transfer failed.            ";

// Checked at compile time by the static_assert below: every receive text, every send text that is
// present and both stand-alone messages must be exactly 34 characters, so an edited text of
// another length stops the build.
constexpr bool AllMessagesFit() {
  for (const ResultText& r : kResults) {
    if (r.receive.size() != kMessageLength) return false;
    if (!r.send.empty() && r.send.size() != kMessageLength) return false;
  }
  return kYmodemSendSuccess.size() == kMessageLength && kUnknown.size() == kMessageLength;
}
static_assert(AllMessagesFit());

}  // namespace

std::string_view TransferResult(int code, TransferKind kind) {
  // YMODEM send success is checked before the table because the Success row has no send text and
  // would otherwise give the download wording, as XMODEM send gets.
  if (code == result::Success && kind == TransferKind::YmodemSend) return kYmodemSendSuccess;
  for (const ResultText& r : kResults) {
    if (r.code != code) continue;
    // Example: Cancelled gives "Upload CANcelled." for either send kind and "Download CANcelled."
    // for Receive; a row without a send text gives its receive text to all kinds.
    if (kind != TransferKind::Receive && !r.send.empty()) return r.send;
    return r.receive;
  }
  // A code absent from the table gets the generic failure text.
  return kUnknown;
}

// Renamed and EndUnconfirmed count as success alongside the plain and batch endings; every other
// code, listed or not, is a failure.
bool TransferSucceeded(int code) {
  return code == result::Success || code == result::BatchEnd ||
         code == result::BatchComplete || code == result::Renamed ||
         code == result::EndUnconfirmed;
}

}  // namespace corvane
