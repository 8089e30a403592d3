// A sender that says anything: the XMODEM, YMODEM and YMODEM batch
// receivers answered with raw noise, blocks with valid check values
// (numbers, sizes and data chosen by the input), batch headers whose name,
// size and date fields are arbitrary, EOT. Each answer goes out when the
// receiver speaks, as a sender's would. The receivers must end with a
// known result, write no more than was sent, and keep every file they
// create inside the directory they were given.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "download_folder.h"
#include "fuzz_support.h"
#include "screen/windows.h"
#include "transfer/crc16.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_receive.h"
#include "transfer/ymodem_receive.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char* kTarget = "transfer receive";
constexpr std::uint8_t kSoh = 1, kStx = 2, kEot = 4;

Bytes Block(std::uint8_t first, std::uint8_t number, Bytes data, bool crc) {
  Bytes out{first, number, static_cast<std::uint8_t>(255 - number)};
  out.insert(out.end(), data.begin(), data.end());
  if (crc) {
    std::uint16_t c = Crc16Of(data);
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  } else {
    out.push_back(ChecksumOf(data));
  }
  return out;
}

// Data of a block: what the input offers, then its own bytes over again.
Bytes Filled(std::span<const std::uint8_t> from, std::size_t length, std::uint8_t pad) {
  Bytes data(length, pad);
  for (std::size_t i = 0; i < length && !from.empty(); ++i) data[i] = from[i % from.size()];
  return data;
}

// The sender's answers, one per thing the receiver says.
std::deque<Bytes> Script(fuzz::Reader in) {
  std::deque<Bytes> answers;
  while (!in.Empty()) {
    std::uint8_t op = in.Byte();
    switch (op % 7) {
      case 0: {  // noise
        auto raw = in.Take(in.Byte() % 48);
        answers.emplace_back(raw.begin(), raw.end());
        break;
      }
      case 1:
      case 2: {  // a 128-byte block, CRC or checksum
        std::uint8_t number = in.Byte();
        answers.push_back(Block(kSoh, number, Filled(in.Take(in.Byte()), 128, 26), op % 7 == 1));
        break;
      }
      case 3: {  // a 1K block
        std::uint8_t number = in.Byte();
        answers.push_back(Block(kStx, number, Filled(in.Take(in.Byte()), 1024, 26), true));
        break;
      }
      case 4: {  // block 0: name, NUL, size, date, mode... as the input says
        auto text = in.Take(in.Byte() % 128);
        answers.push_back(Block(kSoh, 0, Filled(text, 128, 0), true));
        break;
      }
      case 5:
        answers.push_back(Bytes{kEot});
        break;
      default: {  // a header followed at once by its first block
        auto text = in.Take(in.Byte() % 64);
        Bytes both = Block(kSoh, 0, Filled(text, 128, 0), true);
        Bytes first = Block(kStx, 1, Filled(in.Take(16), 1024, 26), true);
        both.insert(both.end(), first.begin(), first.end());
        answers.push_back(both);
        break;
      }
    }
  }
  return answers;
}

std::size_t TotalSize(const std::deque<Bytes>& answers) {
  std::size_t n = 0;
  for (const Bytes& a : answers) n += a.size();
  return n;
}

bool Known(int code) {
  switch (code) {
    case result::Success: case result::Renamed: case result::InitTimeout: case result::HeaderTimeout:
    case result::CharTimeout: case result::BlockTimeout: case result::ShortBlocks:
    case result::NakedBlocks: case result::Cancelled: case result::InvalidName:
    case result::Incomplete: case result::BatchEnd: case result::WriteError:
      return true;
    default:
      return false;
  }
}

enum class Kind { Xmodem, Ymodem, Batch };

void Run(std::span<const std::uint8_t> input, Kind kind) {
  std::deque<Bytes> answers = Script(fuzz::Reader{input});
  const std::size_t sent = TotalSize(answers);
  fuzz::ClearScratchDirectory();
  ::mkdir("in", 0700);
  fuzz::FuzzTerminal ft;
  SelectTransferArea(ft.t.screen);
  // Thirty minutes of virtual time: enough for every time-out to run out.
  ft.clock.limitMs = 30 * 60 * 1000;
  ft.line.onWrite = [&](std::string_view) {
    if (answers.empty()) return;
    for (std::uint8_t b : answers.front()) ft.line.Queue(b);
    answers.pop_front();
  };
  TransferFile file;
  TransferCounters counters;
  int code = -1;
  try {
    if (kind == Kind::Batch) {
      code = ReceiveYmodem(ft.t, true, file, counters, "in");
    } else {
      if (!file.Create("in/IN.BIN", true)) fuzz::Fail(kTarget, "cannot create the file");
      code = kind == Kind::Xmodem ? ReceiveXmodem(ft.t, file, counters)
                                  : ReceiveYmodem(ft.t, false, file, counters, "in");
    }
  } catch (const ClockRanOut&) {
    fuzz::Fail(kTarget, "the receiver went on for thirty minutes");
  }
  file.Close();
  if (!Known(code)) fuzz::Fail(kTarget, "unknown result");

  // Whatever the headers named, the files are in "in/" and hold no more
  // than the sender sent.
  fuzz::CheckDownloadStayedIn(kTarget, "in", sent);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::EnterScratchDirectory();
  std::span<const std::uint8_t> input(data, size);
  corvane::Run(input, corvane::Kind::Xmodem);
  corvane::Run(input, corvane::Kind::Ymodem);
  corvane::Run(input, corvane::Kind::Batch);
  return 0;
}
