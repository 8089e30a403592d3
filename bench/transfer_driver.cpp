// Runs one transfer over a pseudo-terminal for the transfer bench:
// Corvane's engine on the master end against an lrzsz program on the slave
// end, or two lrzsz programs on the two ends of one pty. Prints the result
// and the wall time.
//
//   transfer_driver corvane ENGINE PATH -- PEER ARGS...
//     ENGINE: xrecv FILE | xsend FILE | recv1k FILE | send1k FILE
//             | brecv DIR | bsend PATTERN
//   transfer_driver pair -- MASTER ARGS... -- SLAVE ARGS...
//
// Programs run in the current directory.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/interop/corvane_side.h"
#include "../tests/interop/pty_pair.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr unsigned kLineSpeed = 57600;

int Usage() {
  std::fprintf(stderr,
               "usage: transfer_driver corvane ENGINE PATH -- PEER ARGS...\n"
               "       transfer_driver pair -- MASTER ARGS... -- SLAVE ARGS...\n");
  return 2;
}

int RunEngine(CorvaneSide& side, const std::string& engine, const std::string& path,
              TransferKind& kind) {
  TransferFile file;
  TransferCounters c;
  kind = TransferKind::Receive;
  if (engine == "xrecv" || engine == "recv1k") {
    if (!file.Create(path, true)) return -1;
    int code = engine == "xrecv" ? ReceiveXmodem(side.t, file, c)
                                 : ReceiveYmodem(side.t, false, file, c);
    return file.Close() ? code : result::WriteError;
  }
  if (engine == "brecv") return ReceiveYmodem(side.t, true, file, c, path);
  if (engine == "xsend" || engine == "send1k") {
    if (!file.OpenForReading(path)) return -1;
    if (engine == "xsend") {
      kind = TransferKind::XmodemSend;
      return SendXmodem(side.t, file, kLineSpeed, c);
    }
    kind = TransferKind::YmodemSend;
    return SendYmodemSingle(side.t, file, path, kLineSpeed);
  }
  if (engine == "bsend") {
    kind = TransferKind::YmodemSend;
    FileSearch search = StartFileSearch(path);
    if (search.error != SearchError::None) return -1;
    return SendYmodemBatch(side.t, search, kLineSpeed);
  }
  return -1;
}

// With TRANSFER_TRACE set, every read and write of Corvane's line is
// logged to stderr with its time, for finding where a slow run waited.
class TracingLine : public FdLine {
 public:
  TracingLine(int fd) : FdLine(fd), start_(std::chrono::steady_clock::now()) {}
  std::size_t Read(std::span<std::uint8_t> into) override {
    std::size_t n = FdLine::Read(into);
    if (n > 0) Log("in ", into.first(n));
    return n;
  }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    std::size_t n = FdLine::Write(bytes);
    if (n > 0) Log("out", bytes.first(n));
    return n;
  }

 private:
  void Log(const char* dir, std::span<const std::uint8_t> b) {
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "%9.4f %s %4zu:", s, dir, b.size());
    for (std::size_t i = 0; i < b.size() && i < 6; ++i) std::fprintf(stderr, " %02x", b[i]);
    std::fprintf(stderr, "\n");
  }
  std::chrono::steady_clock::time_point start_;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 5 && args[0] == "corvane" && args[3] == "--") {
    std::vector<std::string> peerArgs(args.begin() + 4, args.end());
    PtyPair pty;
    auto start = std::chrono::steady_clock::now();
    Child peer(peerArgs, pty.slave.get(), ".", "/dev/null");
    pty.slave.Reset();  // the peer's exit then reads as a hang-up
    CorvaneSide side(pty.master.get());
    TracingLine tracing(pty.master.get());
    if (std::getenv("TRANSFER_TRACE") != nullptr) {
      ClosePort(side.t.serial);
      side.t.serial.lineFor = [&](int) -> Line* { return &tracing; };
      OpenPort(side.t.serial, 1);
    }
    TransferKind kind;
    int code = RunEngine(side, args[1], args[2], kind);
    int peerExit = peer.Wait(std::chrono::seconds(120));
    double s = Seconds(start);
    std::printf("result %d \"%s\" peer-exit %d seconds %.3f\n", code,
                code < 0 ? "bad arguments" : std::string(TransferResult(code, kind)).c_str(),
                peerExit, s);
    return TransferSucceeded(code) && peerExit == 0 ? 0 : 1;
  }
  if (args.size() >= 4 && args[0] == "pair" && args[1] == "--") {
    auto split = std::find(args.begin() + 2, args.end(), "--");
    if (split == args.end()) return Usage();
    std::vector<std::string> a(args.begin() + 2, split), b(split + 1, args.end());
    PtyPair pty;
    auto start = std::chrono::steady_clock::now();
    Child first(a, pty.master.get(), ".", "/dev/null");
    Child second(b, pty.slave.get(), ".", "/dev/null");
    // Only the two programs hold the ends now: when one ends, the other
    // sees the hang-up instead of waiting for an answer that was flushed
    // away as the first one closed its tty.
    pty.master.Reset();
    pty.slave.Reset();
    int eb = second.Wait(std::chrono::seconds(300));
    int ea = first.Wait(std::chrono::seconds(30));
    double s = Seconds(start);
    std::printf("exits %d %d seconds %.3f\n", ea, eb, s);
    // The second program receives: its verdict is the transfer's.
    return eb == 0 ? 0 : 1;
  }
  return Usage();
}
