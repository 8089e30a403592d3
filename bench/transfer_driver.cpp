// Runs one transfer over pseudo-terminals for the transfer bench:
// Corvane's engine against an lrzsz program, or two lrzsz programs against
// each other. Prints the result, the wall time, the errors counted and the
// peak memory of this process (Corvane's side).
//
//   transfer_driver corvane ENGINE PATH -- PEER ARGS...
//     ENGINE: xrecv FILE | xsend FILE | recv1k FILE | send1k FILE
//             | brecv DIR | bsend PATTERN
//   transfer_driver pair [--hold-answers-us N] -- SENDER ARGS... -- RECEIVER ARGS...
//
// The lrzsz peer reads from one pty and answers on another: it flushes its
// terminal's output as it exits, and on a single pty that would sweep away
// its last answer before Corvane read it (a serial line sends it first).
// A pair talks through a relay that holds the receiver's answers back by
// N microseconds (1000 by default; 0 passes them at once).
//
// Programs run in the current directory.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/interop/corvane_side.h"
#include "../tests/interop/pty_pair.h"
#include "answer_delay_relay.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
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
               "       transfer_driver pair [--hold-answers-us N] -- SENDER ARGS... -- RECEIVER ARGS...\n");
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
  TracingLine(int readFd, int writeFd)
      : FdLine(readFd, writeFd), start_(std::chrono::steady_clock::now()) {}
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

// What the status window shows on a row from a column on, blanks trimmed.
std::string StatusText(const CorvaneSide& side, int row, int column) {
  std::string out;
  for (int c = kTransferLeft + column - 1; c <= kTransferRight; ++c)
    out.push_back(static_cast<char>(side.t.screen.model.at(c, kTransferTop + row - 1).ch));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 5 && args[0] == "corvane" && args[3] == "--") {
    std::vector<std::string> peerArgs(args.begin() + 4, args.end());
    PtyPair input, answers;
    auto start = std::chrono::steady_clock::now();
    Child peer(peerArgs, input.slave.get(), ".", "/dev/null", answers.slave.get());
    input.slave.Reset();  // the peer's exit then reads as a hang-up
    answers.slave.Reset();
    CorvaneSide side(answers.master.get(), input.master.get());
    TracingLine tracing(answers.master.get(), input.master.get());
    // Swapped in before anything is read: closing and opening the port
    // again would pump the line and lose the receiver's first request.
    if (std::getenv("TRANSFER_TRACE") != nullptr) side.t.serial.line = &tracing;
    TransferKind kind;
    int code = RunEngine(side, args[1], args[2], kind);
    int peerExit = peer.Wait(std::chrono::seconds(120));
    double s = Seconds(start);
    std::printf("result %d \"%s\" peer-exit %d seconds %.3f errors %s eot \"%s\" peak-rss-kb %ld\n",
                code, code < 0 ? "bad arguments" : std::string(TransferResult(code, kind)).c_str(),
                peerExit, s, StatusText(side, status_row::Errors, 9).c_str(),
                StatusText(side, status_row::EndOfFile, 1).c_str(), PeakRssKb());
    return TransferSucceeded(code) && peerExit == 0 ? 0 : 1;
  }
  if (args.size() >= 4 && args[0] == "pair") {
    auto at = args.begin() + 1;
    long holdUs = 1000;
    if (*at == "--hold-answers-us" && at + 1 != args.end()) {
      holdUs = std::stol(*(at + 1));
      at += 2;
    }
    if (at == args.end() || *at != "--") return Usage();
    auto split = std::find(at + 1, args.end(), "--");
    if (split == args.end()) return Usage();
    std::vector<std::string> a(at + 1, split), b(split + 1, args.end());
    PtyPair senderPty, receiverPty;
    auto start = std::chrono::steady_clock::now();
    Child sender(a, senderPty.slave.get(), ".", "/dev/null");
    Child receiver(b, receiverPty.slave.get(), ".", "/dev/null");
    // Only the two programs hold their ends now: when one ends, the relay
    // and then the other see the hang-up.
    senderPty.slave.Reset();
    receiverPty.slave.Reset();
    int eb, ea;
    {
      bench::AnswerDelayRelay relay(senderPty.master.get(), receiverPty.master.get(),
                                    std::chrono::microseconds(holdUs));
      eb = receiver.Wait(std::chrono::seconds(300));
      ea = sender.Wait(std::chrono::seconds(30));
    }
    double s = Seconds(start);
    std::printf("exits %d %d seconds %.3f\n", ea, eb, s);
    // The receiver's verdict is the transfer's.
    return eb == 0 ? 0 : 1;
  }
  return Usage();
}
