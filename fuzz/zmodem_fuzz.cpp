// Bytes from a ZMODEM sender, honest or not, through the receiving side:
// first the frame and header reader alone, then the whole download on a
// loop line on virtual time, into a folder of its own. The reader must
// give back exactly what the writer of frames put in (a subpacket read
// whole is written again and read again the same); the download must end,
// and leave nothing in its folder but plain files; the sanitizers catch
// the rest.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/terminal.h"
#include "platform/fake_console.h"
#include "platform/loop_line.h"
#include "platform/virtual_clock.h"
#include "serial/serial_port.h"
#include "transfer/transfer_status.h"
#include "transfer/zmodem_frames.h"
#include "transfer/zmodem_reader.h"
#include "transfer/zmodem_receive.h"

namespace corvane {
namespace {

using namespace zmodem;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "zmodem invariant broken: %s\n", what);
  std::abort();
}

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

// A subpacket written by the frame writer reads back as itself.
void CheckRoundTrip(std::span<const std::uint8_t> data, std::uint8_t end, HeaderFormat format) {
  Escaper escaper;
  Bytes wire;
  bool crc32 = format == HeaderFormat::Bin32;
  AppendBinaryHeader(wire, PositionHeader(Frame::ZDATA, 0), crc32, escaper);
  AppendSubpacket(wire, data, end, crc32, escaper);
  SpanSource src(wire);
  FrameReader reader(src);
  Header h;
  if (reader.ReadHeader(h) != Status::Ok) Fail("a header written is not read back");
  Bytes buffer(kMaxSubpacket);
  Subpacket sp;
  if (reader.ReadSubpacket(buffer, sp) != Status::Ok) Fail("a subpacket written is not read back");
  if (sp.end != end || sp.length != data.size() ||
      !std::equal(data.begin(), data.end(), buffer.begin()))
    Fail("a subpacket read back differs");
}

void ReadFrames(std::span<const std::uint8_t> input) {
  SpanSource src(input);
  FrameReader reader(src);
  Bytes buffer(kMaxSubpacket);
  for (int frames = 0; frames < 10000; ++frames) {
    Header h;
    Status st = reader.ReadHeader(h);
    if (st == Status::TimedOut) return;
    if (st != Status::Ok || !CarriesData(h.type)) continue;
    for (;;) {
      Subpacket sp;
      st = reader.ReadSubpacket(buffer, sp);
      if (st == Status::TimedOut) return;
      if (st != Status::Ok) break;
      if (sp.length > buffer.size()) Fail("a subpacket longer than its buffer");
      if (sp.length <= 2048)
        CheckRoundTrip(std::span<const std::uint8_t>(buffer.data(), sp.length), sp.end, reader.Format());
      if (sp.end == ZCRCE || sp.end == ZCRCW) break;
    }
  }
}

// The folder the downloads write in, emptied after each.
const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zmodem-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) Fail("no folder");
    return std::string(pattern);
  }();
  return folder;
}

void CheckAndEmptyFolder() {
  DIR* d = opendir(Folder().c_str());
  if (d == nullptr) Fail("the folder is gone");
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = Folder() + "/" + name;
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) Fail("something not a plain file was made");
    unlink(path.c_str());
  }
  closedir(d);
}

void Download(std::span<const std::uint8_t> input) {
  LoopLine line;
  FakeConsole console;
  VirtualClock clock;
  Terminal t{Host{nullptr, &console, &clock, nullptr}};
  t.serial.lineFor = [&](int) -> Line* { return &line; };
  OpenPort(t.serial, 1);
  SelectTransferArea(t.screen);
  for (std::uint8_t b : input) line.Queue(b);
  // Time runs only while the receiver waits; a download that never ends
  // would run it far past anything the waits allow.
  TransferCounters counters;
  ReceiveZmodem(t, counters, Folder());
  if (clock.nowMs > 24LL * 3600 * 1000) Fail("the download waited a day");
  CheckAndEmptyFolder();
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  corvane::ReadFrames(input);
  corvane::Download(input);
  return 0;
}
