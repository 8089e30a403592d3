// Runs one transfer over pseudo-terminals for the transfer bench:
// Corvane's engine against an lrzsz program, or two lrzsz programs against
// each other. Prints the result, the wall time, the part of it the peer
// spent in waits of its own, the errors counted and the peak memory of this
// process (Corvane's side).
//
//   transfer_driver corvane ENGINE PATH -- PEER ARGS...
//     ENGINE: xrecv FILE | xsend FILE | recv1k FILE | send1k FILE
//             | brecv DIR | bsend PATTERN | zrecv DIR | zsend PATTERN
//   transfer_driver pair [--hold-answers-us N] -- SENDER ARGS... -- RECEIVER ARGS...
//   transfer_driver pty FILE
//   transfer_driver telnetd ENGINE PATH -- PEER ARGS...
//   transfer_driver telnetd-pair -- SENDER ARGS... -- RECEIVER ARGS...
//
// "pty" times the file carried one way through a raw pseudo-terminal with
// nothing else in the way: what the line itself can do.
//
// The lrzsz peer reads from one pty and answers on another: it flushes its
// terminal's output as it exits, and on a single pty that would sweep away
// its last answer before Corvane read it (a serial line sends it first).
// A pair talks through a relay that holds the receiver's answers back by
// N microseconds (1000 by default; 0 passes them at once).
//
// "telnetd" runs the peer behind Debian's telnet server (inetutils telnetd)
// on a loopback port, and Corvane's engine reaches it over its own telnet
// line, as a player reaches a board. "telnetd-pair" puts the receiver
// behind telnetd the same way; the sender, which needs a terminal, runs on
// a pty whose master this program joins to a telnet connection (Corvane's
// telnet line used as a plain client, no delay added). Neither prints
// peer waits: nothing is subtracted on either side.
//
// Programs run in the current directory.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/interop/corvane_side.h"
#include "../tests/interop/child_program.h"
#include "answer_delay_relay.h"
#include "platform/telnet_line.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"
#include "transfer/zmodem_receive.h"
#include "transfer/zmodem_send.h"

using namespace corvane;
using namespace corvane::testing;

namespace {

constexpr unsigned kLineSpeed = 57600;

int Usage() {
  std::fprintf(stderr,
               "usage: transfer_driver corvane ENGINE PATH -- PEER ARGS...\n"
               "       transfer_driver pair [--hold-answers-us N] -- SENDER ARGS... -- RECEIVER ARGS...\n"
               "       transfer_driver pty FILE\n"
               "       transfer_driver telnetd ENGINE PATH -- PEER ARGS...\n"
               "       transfer_driver telnetd-pair -- SENDER ARGS... -- RECEIVER ARGS...\n");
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
  if (engine == "bsend" || engine == "zsend") {
    kind = TransferKind::YmodemSend;
    FileSearch search = StartFileSearch(path);
    if (search.error != SearchError::None) return -1;
    return engine == "bsend" ? SendYmodemBatch(side.t, search, kLineSpeed)
                             : SendZmodemBatch(side.t, search, kLineSpeed);
  }
  if (engine == "zrecv") return ReceiveZmodem(side.t, c, path);
  return -1;
}

// Corvane's line, timed. Every pause of half a second or more that ends
// with a byte from the peer is the peer's own wait (lrzsz's receivers
// listen a second after each EOT to be sure it was no noise, and rb waits
// a second before asking for a file): it is summed apart, so that the
// bench can show the time Corvane's side is answerable for. A pause that
// ends with a write of Corvane's (a block sent again) stays Corvane's.
// With TRANSFER_TRACE set, every read and write is logged to stderr with
// its time, for finding where a slow run waited.
class TimedLine : public FdLine {
 public:
  TimedLine(int readFd, int writeFd)
      : FdLine(readFd, writeFd), trace_(std::getenv("TRANSFER_TRACE") != nullptr) {}
  std::size_t Read(std::span<std::uint8_t> into) override {
    std::size_t n = FdLine::Read(into);
    if (n > 0) {
      Clock::time_point now = Clock::now();
      std::chrono::duration<double> pause = now - last_;
      if (pause.count() >= kPeerWait) peerWaits_ += pause.count();
      last_ = now;
      Log("in ", into.first(n));
    }
    return n;
  }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    std::size_t n = FdLine::Write(bytes);
    if (n > 0) {
      last_ = Clock::now();
      Log("out", bytes.first(n));
    }
    return n;
  }
  double PeerWaitSeconds() const { return peerWaits_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr double kPeerWait = 0.5;
  void Log(const char* dir, std::span<const std::uint8_t> b) {
    if (!trace_) return;
    double s = std::chrono::duration<double>(last_ - start_).count();
    std::fprintf(stderr, "%9.4f %s %4zu:", s, dir, b.size());
    for (std::size_t i = 0; i < b.size() && i < 6; ++i) std::fprintf(stderr, " %02x", b[i]);
    std::fprintf(stderr, "\n");
  }
  bool trace_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
  double peerWaits_ = 0;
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

// Writes the whole file into one end of a raw pty while this thread reads
// it from the other; the seconds from the first write to the last byte read.
int CarryThroughPty(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Usage();
  std::vector<char> data;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  PtyPair pty;
  auto start = std::chrono::steady_clock::now();
  std::thread writer([&] {
    for (std::size_t at = 0; at < data.size();) {
      ssize_t n = ::write(pty.master.get(), data.data() + at, std::min<std::size_t>(65536, data.size() - at));
      if (n > 0) at += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
  });
  std::size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(pty.slave.get(), chunk, sizeof chunk);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    else if (n == 0) break;
  }
  double s = Seconds(start);
  pty.slave.Reset();  // a writer still blocked on a full pty gets an error
  writer.join();
  std::printf("bytes %zu of %zu seconds %.3f\n", got, data.size(), s);
  return got == data.size() ? 0 : 1;
}


// telnetd as inetd runs it: a loopback listener of this program's own
// accepts one connection and hands it to telnetd, which runs `program` in
// place of login on a pty of its own.
class TelnetdServer {
 public:
  explicit TelnetdServer(const std::string& program) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (listener >= 0) ::close(listener);
      return;
    }
    port_ = ntohs(address.sin_port);
    pid_ = ::fork();
    if (pid_ == 0) {
      int client = ::accept(listener, nullptr, nullptr);
      if (client < 0) ::_exit(126);
      ::dup2(client, 0);
      ::dup2(client, 1);
      ::dup2(client, 2);
      ::execl("/usr/sbin/telnetd", "telnetd", "-h", "-E", program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(listener);
  }
  ~TelnetdServer() {
    if (pid_ <= 0) return;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  TelnetdServer(const TelnetdServer&) = delete;
  TelnetdServer& operator=(const TelnetdServer&) = delete;
  bool ok() const { return pid_ > 0 && port_ > 0; }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int port_ = 0;
  pid_t pid_ = -1;
};

std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The program telnetd runs: the peer, in the current directory, its exit
// status written to statusDir/status when it ends.
struct BehindTelnetd {
  explicit BehindTelnetd(const std::vector<std::string>& argv) {
    char pattern[] = "/tmp/transfer_driver.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    dir = pattern;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return;
    std::string command;
    for (const std::string& a : argv) command += Quoted(a) + " ";
    script = dir + "/peer.sh";
    std::ofstream(script) << "#!/bin/sh\ncd " << Quoted(cwd) << " || exit 1\n"
                          << command << "2>/dev/null\necho $? >" << Quoted(dir + "/status.tmp") << "\n"
                          << "mv " << Quoted(dir + "/status.tmp") << " " << Quoted(dir + "/status") << "\n";
    ::chmod(script.c_str(), 0755);
  }
  ~BehindTelnetd() {
    if (dir.empty()) return;
    std::remove((dir + "/status").c_str());
    std::remove(script.c_str());
    ::rmdir(dir.c_str());
  }
  // The peer's exit status once it has ended, else -1.
  int Status() const {
    std::ifstream in(dir + "/status");
    int status = -1;
    return in >> status ? status : -1;
  }
  std::string dir;
  std::string script;
};

// Waits for the peer behind telnetd to end (the connection stays open
// meanwhile, as a player's would); its status, -1 past the limit.
int WaitForPeer(const BehindTelnetd& peer, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = peer.Status();
    if (status >= 0 || std::chrono::steady_clock::now() >= end) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Joins a pty master (the sender's terminal) to a telnet connection until
// the receiver behind telnetd or the sender has ended.
void RelayToTelnet(int master, TelnetLine& line, const BehindTelnetd& receiver,
                   std::chrono::seconds limit) {
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  auto end = std::chrono::steady_clock::now() + limit;
  std::vector<std::uint8_t> toLine;
  std::uint8_t buffer[16 * 1024];
  bool masterOpen = true;
  while (masterOpen && receiver.Status() < 0 && std::chrono::steady_clock::now() < end) {
    pollfd fds[2] = {{line.ReadFd(), static_cast<short>(POLLIN | (line.WantsWritable() ? POLLOUT : 0)), 0},
                     {masterOpen && toLine.empty() ? master : -1, POLLIN, 0}};
    if (fds[0].fd < 0) break;  // the server hung up
    ::poll(fds, 2, 5);
    for (std::size_t n; (n = line.Read(buffer)) > 0;) {
      for (std::size_t at = 0; at < n;) {
        ssize_t w = ::write(master, buffer + at, n - at);
        if (w > 0) at += static_cast<std::size_t>(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR) { at = n; masterOpen = false; }
        else { pollfd p{master, POLLOUT, 0}; ::poll(&p, 1, 5); }
      }
    }
    if (masterOpen && toLine.empty()) {
      ssize_t r = ::read(master, buffer, sizeof buffer);
      if (r > 0) toLine.assign(buffer, buffer + r);
      else if (r == 0 || (errno != EAGAIN && errno != EINTR)) masterOpen = false;
    }
    if (!toLine.empty()) {
      std::size_t taken = line.Write(toLine);
      toLine.erase(toLine.begin(), toLine.begin() + static_cast<std::ptrdiff_t>(taken));
    }
  }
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
    TimedLine timed(answers.master.get(), input.master.get());
    // Swapped in before anything is read: closing and opening the port
    // again would pump the line and lose the receiver's first request.
    side.t.serial.line = &timed;
    TransferKind kind;
    int code = RunEngine(side, args[1], args[2], kind);
    int peerExit = peer.Wait(std::chrono::seconds(120));
    double s = Seconds(start);
    std::printf("result %d \"%s\" peer-exit %d seconds %.3f peer-waits %.3f errors %s eot \"%s\" "
                "peak-rss-kb %ld\n",
                code, code < 0 ? "bad arguments" : std::string(TransferResult(code, kind)).c_str(),
                peerExit, s, timed.PeerWaitSeconds(), StatusText(side, status_row::Errors, 9).c_str(),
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
  if (args.size() == 2 && args[0] == "pty") return CarryThroughPty(args[1]);
  if (args.size() >= 5 && args[0] == "telnetd" && args[3] == "--") {
    BehindTelnetd behind(std::vector<std::string>(args.begin() + 4, args.end()));
    auto start = std::chrono::steady_clock::now();
    TelnetdServer server(behind.script);
    if (!server.ok()) return Usage();
    int code, peerExit;
    TransferKind kind;
    std::string errors;
    {
      CorvaneSide side(std::make_unique<TelnetLine>(server.Target()), nullptr);
      side.t.core.telnet = true;
      code = RunEngine(side, args[1], args[2], kind);
      peerExit = WaitForPeer(behind, std::chrono::seconds(120));
      errors = StatusText(side, status_row::Errors, 9);
    }
    double s = Seconds(start);
    std::printf("result %d \"%s\" peer-exit %d seconds %.3f errors %s peak-rss-kb %ld\n", code,
                code < 0 ? "bad arguments" : std::string(TransferResult(code, kind)).c_str(), peerExit, s,
                errors.c_str(), PeakRssKb());
    return TransferSucceeded(code) && peerExit == 0 ? 0 : 1;
  }
  if (args.size() >= 4 && args[0] == "telnetd-pair" && args[1] == "--") {
    auto split = std::find(args.begin() + 2, args.end(), "--");
    if (split == args.end()) return Usage();
    std::vector<std::string> a(args.begin() + 2, split), b(split + 1, args.end());
    BehindTelnetd receiver(b);
    auto start = std::chrono::steady_clock::now();
    TelnetdServer server(receiver.script);
    if (!server.ok()) return Usage();
    TelnetLine line(server.Target());
    if (!line.Open().empty()) return 1;
    PtyPair senderPty;
    Child sender(a, senderPty.slave.get(), ".", "/dev/null");
    senderPty.slave.Reset();
    RelayToTelnet(senderPty.master.get(), line, receiver, std::chrono::seconds(300));
    // The transfer is over when either side has ended: a receiver closes
    // the file before it answers the end, and a sender ends only once the
    // end was answered. rz then still listens 3 x 10 s for sz's last word,
    // which sz's exit can sweep away on its terminal: a wait of lrzsz's
    // own that is not timed. The bench compares the file either way.
    double s = Seconds(start);
    int ea = sender.Wait(std::chrono::seconds(30));
    int eb = WaitForPeer(receiver, std::chrono::seconds(2));
    std::printf("exits %d %d seconds %.3f\n", ea, eb, s);
    return eb == 0 || (eb < 0 && ea == 0) ? 0 : 1;
  }
  return Usage();
}
