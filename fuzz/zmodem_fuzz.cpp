// A ZMODEM sender that says anything, against the ZMODEM download: raw
// noise, and headers (hex, binary with CRC-16 or CRC-32) and data
// subpackets whose checks are right, with types, positions, flags, file
// names, sizes, frame ends and data chosen by the input. Each answer goes
// out when the receiver speaks, as a sender's would. The download must end
// with a known result, write no more than was sent and make nothing but
// plain files inside the directory it was given; with ESC pressed it must
// end within 200 ms of virtual time, however the sender goes on. The frame reader alone
// also reads the input as one stream: whatever it reads as a whole
// subpacket, written again by the frame writer, reads back the same.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "download_folder.h"
#include "fuzz_support.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem_frames.h"
#include "transfer/zmodem_reader.h"
#include "transfer/zmodem_receive.h"

namespace corvane {
namespace {

using namespace zmodem;
using Bytes = std::vector<std::uint8_t>;
constexpr const char* kTarget = "zmodem";

class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> b) : b_(b) {}
  Got Next(std::uint8_t& out) override {
    if (pos_ >= b_.size()) return Got::TimedOut;
    out = b_[pos_++];
    return Got::Byte;
  }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
};

bool CarriesData(Frame f) {
  return f == Frame::ZFILE || f == Frame::ZSINIT || f == Frame::ZDATA || f == Frame::ZCOMMAND;
}

void CheckRoundTrip(std::span<const std::uint8_t> data, std::uint8_t end, bool crc32) {
  Escaper escaper;
  Bytes wire;
  AppendBinaryHeader(wire, PositionHeader(Frame::ZDATA, 0), crc32, escaper);
  AppendSubpacket(wire, data, end, crc32, escaper);
  SpanSource src(wire);
  FrameReader reader(src);
  Header h;
  if (reader.ReadHeader(h) != Status::Ok) fuzz::Fail(kTarget, "a header written is not read back");
  Bytes buffer(kMaxSubpacket);
  Subpacket sp;
  if (reader.ReadSubpacket(buffer, sp) != Status::Ok)
    fuzz::Fail(kTarget, "a subpacket written is not read back");
  if (sp.end != end || sp.length != data.size() || !std::equal(data.begin(), data.end(), buffer.begin()))
    fuzz::Fail(kTarget, "a subpacket read back differs");
}

void ReadFrames(std::span<const std::uint8_t> input) {
  SpanSource src(input);
  FrameReader reader(src);
  Bytes buffer(kMaxSubpacket);
  for (;;) {
    Header h;
    Status st = reader.ReadHeader(h);
    if (st == Status::TimedOut) return;
    if (st != Status::Ok || !CarriesData(h.type)) continue;
    for (;;) {
      Subpacket sp;
      st = reader.ReadSubpacket(buffer, sp);
      if (st == Status::TimedOut) return;
      if (st != Status::Ok) break;
      if (sp.length > buffer.size()) fuzz::Fail(kTarget, "a subpacket longer than its buffer");
      CheckRoundTrip(std::span<const std::uint8_t>(buffer.data(), sp.length), sp.end,
                     reader.Format() == HeaderFormat::Bin32);
      if (sp.end == ZCRCE || sp.end == ZCRCW) break;
    }
  }
}

// The sender's answers, one per thing the receiver says. An op byte with
// its top bit set ends the answer it adds to.
std::deque<Bytes> Script(fuzz::Reader in, std::size_t& dataSent) {
  std::deque<Bytes> answers(1);
  Escaper escaper;
  while (!in.Empty()) {
    std::uint8_t op = in.Byte();
    int kind = (op & 0x7F) % 6;
    Bytes& out = answers.back();
    switch (kind) {
      case 0: {  // noise
        auto raw = in.Take(in.Byte());
        out.insert(out.end(), raw.begin(), raw.end());
        dataSent += raw.size();
        break;
      }
      case 1:
      case 2:
      case 3: {  // a header: hex, binary CRC-16, binary CRC-32
        Header h;
        h.type = static_cast<Frame>(in.Byte() % (kLastFrame + 2));
        for (std::uint8_t& b : h.p) b = in.Byte();
        if (kind == 1)
          AppendHexHeader(out, h);
        else
          AppendBinaryHeader(out, h, kind == 3, escaper);
        break;
      }
      default: {  // a subpacket: its frame end, length and data
        std::uint8_t end = static_cast<std::uint8_t>(ZCRCE + in.Byte() % 4);
        std::size_t length = in.Byte() * 8u + in.Byte() % 8u;
        auto data = in.Take(length);
        AppendSubpacket(out, data, end, kind == 5, escaper);
        dataSent += data.size();
        break;
      }
    }
    if (op & 0x80) answers.emplace_back();
  }
  return answers;
}

bool Known(int code) {
  switch (code) {
    case result::Success: case result::Renamed: case result::InitTimeout: case result::HeaderTimeout:
    case result::BlockTimeout: case result::NakedBlocks: case result::Cancelled:
    case result::InvalidName: case result::Incomplete: case result::WriteError:
      return true;
    default:
      return false;
  }
}

void Download(std::span<const std::uint8_t> input) {
  std::size_t sent = 0;
  std::deque<Bytes> answers = Script(fuzz::Reader{input}, sent);
  fuzz::ClearScratchDirectory();
  ::mkdir("in", 0700);
  fuzz::FuzzTerminal ft;
  SelectTransferArea(ft.t.screen);
  // Thirty minutes of virtual time: enough for every time-out to run out.
  ft.clock.limitMs = 30 * 60 * 1000;
  auto answer = [&] {
    if (answers.empty()) return;
    for (std::uint8_t b : answers.front()) ft.line.Queue(b);
    answers.pop_front();
  };
  ft.line.onWrite = [&](std::string_view) { answer(); };
  answer();
  TransferCounters counters;
  int code = -1;
  try {
    code = ReceiveZmodem(ft.t, counters, "in");
  } catch (const ClockRanOut&) {
    fuzz::Fail(kTarget, "the download went on for thirty minutes");
  }
  if (!Known(code)) fuzz::Fail(kTarget, "unknown result");
  if (counters.bytes > sent) fuzz::Fail(kTarget, "more counted than was sent");

  fuzz::CheckDownloadStayedIn(kTarget, "in", sent);
}

// The same sender, but one that never falls silent: its answers come
// round again for ever. ESC is pressed after a few of the receiver's
// writes (chosen by the input); from then on the download must end within
// 200 ms of virtual time, whatever the sender says.
void DownloadStoppedByEscape(std::span<const std::uint8_t> input) {
  constexpr std::int64_t kWithinMs = 200;
  constexpr int kMostAnswersAfterEscape = 1000;
  std::size_t sent = 0;
  const std::deque<Bytes> script = Script(fuzz::Reader{input}, sent);
  std::deque<Bytes> answers = script;
  fuzz::ClearScratchDirectory();
  ::mkdir("in", 0700);
  fuzz::FuzzTerminal ft;
  SelectTransferArea(ft.t.screen);
  ft.clock.limitMs = 30 * 60 * 1000;
  const int pressAfter = 1 + (input.empty() ? 0 : input[0] % 16);
  int writes = 0;
  int answersAfter = 0;
  std::int64_t pressedAt = -1;
  auto answer = [&] {
    if (answersAfter > kMostAnswersAfterEscape) return;
    if (answers.empty()) answers = script;
    if (answers.empty()) return;
    for (std::uint8_t b : answers.front()) ft.line.Queue(b);
    answers.pop_front();
    if (pressedAt >= 0) ++answersAfter;
  };
  ft.line.onWrite = [&](std::string_view) {
    if (++writes == pressAfter) {
      ft.console.Key(27);
      pressedAt = ft.clock.NowMs();
    }
    answer();
  };
  answer();
  TransferCounters counters;
  try {
    ReceiveZmodem(ft.t, counters, "in");
  } catch (const ClockRanOut&) {
    fuzz::Fail(kTarget, "a download with ESC pressed went on for thirty minutes");
  }
  if (pressedAt >= 0 && ft.clock.NowMs() - pressedAt > kWithinMs)
    fuzz::Fail(kTarget, "the download did not end within 200 ms of ESC");
  if (answersAfter > kMostAnswersAfterEscape) fuzz::Fail(kTarget, "ESC did not end the download");
  fuzz::ClearScratchDirectory();
  if (DIR* dir = ::opendir("in")) {
    while (dirent* e = ::readdir(dir)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") ::unlink(("in/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir("in");
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::EnterScratchDirectory();
  std::span<const std::uint8_t> input(data, size);
  corvane::ReadFrames(input);
  corvane::Download(input);
  corvane::DownloadStoppedByEscape(input);
  return 0;
}
