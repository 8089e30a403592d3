// ZMODEM against the real lrzsz sz and rz, over a pseudo-terminal and
// over telnet (a loopback telnet host running them): every size that sits
// on a subpacket's edge, every byte value, 8 MiB, a batch; resuming a
// transfer that broke off, ESC in the middle, and the disk filling up.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "interop/corvane_side.h"
#include "interop/file_bytes.h"
#include "interop/child_program.h"
#include "interop/telnet_bridge.h"
#include "fakes/fake_console.h"
#include "platform/telnet_line.h"
#include "support/temp_dir.h"
#include "transfer/file_search.h"
#include "transfer/transfer_result.h"
#include "transfer/zmodem_receive.h"
#include "transfer/zmodem_send.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using interop::Bytes;
using interop::ReadAll;
using interop::WriteAll;
using interop::RandomBytes;

// Eight MiB: the interruption points used below (1, 2 and 3 MiB) all fall well inside a file this
// size, so every break lands in the middle of a transfer.
constexpr std::size_t kBig = 8 * 1024 * 1024;
// How long RunPeer's pty path waits for the peer to exit once Corvane's engine has returned.
constexpr auto kPeerWait = std::chrono::seconds(60);




// Every byte value, and the runs a ZMODEM line finds hardest: ZDLE, XON
// and XOFF in a row, "@" before CR, IAC doubled.
Bytes EveryByteValue() {
  // Sixteen rounds of 0 to 255 make 4096 bytes, a multiple of 1024, so the hard runs start a fresh
  // 1K block and the file ends 18 bytes into it (4114 bytes in all).
  Bytes out;
  for (int round = 0; round < 16; ++round)
    for (int b = 0; b < 256; ++b) out.push_back(static_cast<std::uint8_t>(b));
  // Next to the plain control bytes sit their high-bit forms: 0x91 and 0x93 for XON and XOFF, 0xC0
  // and 0x8D for "@" and CR.
  static constexpr std::uint8_t kHard[] = {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x11, 0x13, 0x91,
                                           0x93, '@',  '\r', 0xC0, 0x8D, 0xFF, 0xFF, 0x7F, 0x10};
  out.insert(out.end(), std::begin(kHard), std::end(kHard));
  return out;
}

// Where a transfer's far end runs: on a pty of its own, or behind telnet.
enum class Path { Pty, Telnet };

// Gives the parameter names for ZmodemBreaks, so its cases end in "/Pty" or "/Telnet".
const char* PathName(Path p) { return p == Path::Pty ? "Pty" : "Telnet"; }

// Each test gets a fresh TempDir. out holds the originals and is sz's working folder; in receives
// them and is rz's working folder; peer.log collects the peer's messages.
class ZmodemInterop : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so out and in already hold their paths
  // under dir.
  ZmodemInterop() {
    fs::create_directories(out);
    fs::create_directories(in);
  }
  // The batch of the size cases, in the originals' folder.
  std::vector<std::string> WriteBatch(bool withBig) {
    // The names are all capitals and end in .DAT, so the "*.DAT" search in UploadToRz finds
    // exactly this batch. The sizes straddle 1024 (1023, 1024, 1025), and there are also an empty
    // file and a one-byte file.
    std::vector<std::pair<std::string, Bytes>> files = {
        {"EMPTY.DAT", {}},
        {"ONE.DAT", RandomBytes(1, 1)},
        {"K1023.DAT", RandomBytes(1023, 2)},
        {"K1024.DAT", RandomBytes(1024, 3)},
        {"K1025.DAT", RandomBytes(1025, 4)},
        {"ALLBYTES.DAT", EveryByteValue()},
    };
    // BIG.DAT is added only for cases that ask for it, which keeps the other parameter runs short.
    if (withBig) files.push_back({"BIG.DAT", RandomBytes(kBig, 5)});
    std::vector<std::string> names;
    // The names come back in the order the files were written, and DownloadFromSz hands them to sz
    // in that order.
    for (auto& [name, data] : files) {
      WriteAll(out / name, data);
      names.push_back(name);
    }
    return names;
  }
  // A missing file stops this helper through ASSERT, so names after it go unchecked; the calling
  // test still goes on to its end.
  void ExpectArrived(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      ASSERT_TRUE(fs::exists(in / name)) << name << Log();
      // The whole contents are compared, so a truncated or padded file fails just as a wrong byte
      // does.
      EXPECT_TRUE(ReadAll(in / name) == ReadAll(out / name)) << name;
    }
  }
  // Reads peer.log at the moment it is called, so failure messages show what the peer had written
  // by then.
  std::string Log() const {
    Bytes log = ReadAll(peerLog);
    return "\npeer log:\n" + std::string(log.begin(), log.end());
  }

  // dir is declared first because out, in and peerLog take its path in their initialisers; moving
  // it below them would read an unconstructed TempDir.
  TempDir dir;
  fs::path out = dir.path() / "out";  // the originals
  fs::path in = dir.path() / "in";    // what arrived
  fs::path peerLog = dir.path() / "peer.log";
  // The keyboard handed to CorvaneSide by tests that press keys or hook whenEmpty; other runs pass
  // nullptr.
  FakeConsole console;
};

// code and peerExit stay at -1 unless RunPeer sets them. Tests compare peerExit with 0 or with >
// 0, and -1 fails both checks.
struct Outcome {
  int code = -1;
  int peerExit = -1;
  std::uint64_t sent = 0;  // bytes Corvane's side wrote to the line
};

// A line that counts what goes through it.
class CountingLine : public Line {
 public:
  // Takes ownership of the wrapped line. Every call except Write is passed straight through.
  explicit CountingLine(std::unique_ptr<Line> inner) : inner_(std::move(inner)) {}
  std::string Open() override { return inner_->Open(); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  std::size_t Read(std::span<std::uint8_t> into) override { return inner_->Read(into); }
  // Adds only what the inner Write reports, so a short write counts the bytes that went out, not
  // the bytes that were asked for.
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    std::size_t n = inner_->Write(bytes);
    written += n;
    return n;
  }
  bool Carrier() override { return inner_->Carrier(); }
  void SetDtr(bool on) override { inner_->SetDtr(on); }
  void SetSpeed(unsigned bps) override { inner_->SetSpeed(bps); }
  void SetFormat(const LineFormat& f) override { inner_->SetFormat(f); }
  int ReadFd() const override { return inner_->ReadFd(); }
  bool WantsWritable() const override { return inner_->WantsWritable(); }
  std::string Describe() const override { return inner_->Describe(); }

  // A running total for the line's whole life. RunPeer copies it into Outcome::sent.
  std::uint64_t written = 0;

 private:
  std::unique_ptr<Line> inner_;
};

using Engine = std::function<int(CorvaneSide&)>;

// Runs the peer program on a pty (or behind the telnet host) in peerDir
// and Corvane's engine against it.
Outcome RunPeer(Path path, const std::vector<std::string>& argv, const fs::path& peerDir,
            const fs::path& log, Console* console, const Engine& engine) {
  Outcome o;
  // Telnet path: TelnetBridge runs argv behind the loopback telnet host in peerDir, and Corvane
  // reaches it through a TelnetLine wrapped in CountingLine.
  if (path == Path::Telnet) {
    TelnetBridge bridge(argv, peerDir.string(), log.string());
    auto line = std::make_unique<CountingLine>(std::make_unique<TelnetLine>(bridge.Target()));
    // The raw pointer is taken before ownership moves into side. It stays valid while side lives,
    // which covers the read of written below.
    CountingLine* counted = line.get();
    CorvaneSide side(std::move(line), console);
    // Set only on this path, as the telnetd upload test also does.
    side.t.core.telnet = true;
    o.code = engine(side);
    // The count is read while side and its line still exist.
    o.sent = counted->written;
    // Corvane's side closes the port first; bridge.Finish then yields the peer's exit status.
    ClosePort(side.t.serial);
    o.peerExit = bridge.Finish();
    return o;
  }
  // Pty path: the peer gets the slave end as its terminal, and Corvane talks through the master.
  PtyPair pty;
  Child peer(argv, pty.slave.get(), peerDir.string(), log.string());
  // The parent's copy of the slave is dropped once the child holds it, so after the peer exits no
  // slave descriptor stays open in this process.
  pty.slave.Reset();
  auto line = std::make_unique<CountingLine>(std::make_unique<FdLine>(pty.master.get()));
  CountingLine* counted = line.get();
  CorvaneSide side(std::move(line), console);
  o.code = engine(side);
  o.sent = counted->written;
  // Waits at most kPeerWait. On this path side is still alive when the wait happens.
  o.peerExit = peer.Wait(kPeerWait);
  return o;
}

// options go after "sz -q" or "rz -q"; big adds BIG.DAT to the batch.
struct BatchCase {
  const char* label;
  Path path;
  std::vector<std::string> options;
  bool big;
};

// The fixture supplies the folders and the log; the parameter supplies the case.
class DownloadFromSz : public ZmodemInterop, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(DownloadFromSz, EveryFileArrivesWhole) {
  const BatchCase& c = GetParam();
  // sz runs in out and is given bare names, so it finds them relative to its working folder.
  std::vector<std::string> names = WriteBatch(c.big);
  std::vector<std::string> argv = {"sz", "-q"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  argv.insert(argv.end(), names.begin(), names.end());
  TransferCounters counters;
  // No console: nothing in these runs presses a key.
  Outcome o = RunPeer(c.path, argv, out, peerLog, nullptr,
                  [&](CorvaneSide& side) { return ReceiveZmodem(side.t, counters, in.string()); });
  EXPECT_EQ(o.code, result::Success) << TransferResult(o.code, TransferKind::Receive) << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  ExpectArrived(names);
}

// Each label becomes the test's name and describes what its sz option asks for. Only Crc32 and
// OverTelnet carry BIG.DAT.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFromSz,
    ::testing::Values(BatchCase{"Crc32", Path::Pty, {}, true},
                      BatchCase{"Crc16", Path::Pty, {"-o"}, false},
                      BatchCase{"ControlsEscaped", Path::Pty, {"-e"}, false},
                      BatchCase{"EightKSubpackets", Path::Pty, {"-8"}, false},
                      BatchCase{"OverTelnet", Path::Telnet, {}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// rz runs in in, so it writes what arrives there.
class UploadToRz : public ZmodemInterop, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(UploadToRz, EveryFileArrivesWhole) {
  const BatchCase& c = GetParam();
  std::vector<std::string> names = WriteBatch(c.big);
  std::vector<std::string> argv = {"rz", "-q"};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  Outcome o = RunPeer(c.path, argv, in, peerLog, nullptr, [&](CorvaneSide& side) {
    // The search runs inside the engine, after the peer has started. The EXPECT checks that it
    // found exactly the batch, with no stray file.
    FileSearch search = StartFileSearch((out / "*.DAT").string());
    EXPECT_EQ(search.names.size(), names.size());
    return SendZmodemBatch(side.t, search, 57600);
  });
  // An upload is judged by BatchComplete, where a download is judged by Success.
  EXPECT_EQ(o.code, result::BatchComplete) << TransferResult(o.code, TransferKind::YmodemSend) << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  ExpectArrived(names);
}

// Plain and OverTelnet carry BIG.DAT; ControlsEscaped keeps the small batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadToRz,
    ::testing::Values(BatchCase{"Plain", Path::Pty, {}, true},
                      BatchCase{"ControlsEscaped", Path::Pty, {"-e"}, false},
                      BatchCase{"OverTelnet", Path::Telnet, {}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The bytes the status window shows as moved ("Bytes Xfered:").
std::uint64_t BytesShown(const CorvaneSide& side) {
  // "Bytes Xfered:" fills columns 0 to 12, so the search for digits starts after it. Example: a
  // row "Bytes Xfered: 1048576" finds '1' at 14, and stoull reads 1048576, stopping at the first
  // non-digit. A row with no digits gives 0, so an Interruption keeps waiting.
  std::string row = side.Row(6);
  std::size_t at = row.find_first_of("0123456789", 13);
  return at == std::string::npos ? 0 : std::stoull(row.substr(at));
}

// Presses ESC, or kills the peer, once Corvane's side has moved `after`
// bytes (looked at whenever the transfer looks at the keyboard).
struct Interruption {
  // Polled each time the console runs out of keys; act runs once moved() reaches after.
  std::function<std::uint64_t()> moved;
  std::uint64_t after = 0;
  std::function<void()> act;
  bool done = false;
  // Replaces console.whenEmpty. done keeps act to a single call even though the hook keeps firing.
  void Watch(FakeConsole& console) {
    console.whenEmpty = [this](FakeConsole&) {
      if (done || moved() < after) return;
      done = true;
      act();
    };
  }
};

// In the two resume tests, the broken first run always uses a pty of its own so it can kill the
// peer; only the follow-up runs use the parameter's path.
class ZmodemBreaks : public ZmodemInterop, public ::testing::WithParamInterface<Path> {};

TEST_P(ZmodemBreaks, ABrokenDownloadIsResumedAndAWholeOneSkipped) {
  // Each test uses its own seed, so its BIG.DAT differs from the others'.
  Bytes big = RandomBytes(kBig, 6);
  WriteAll(out / "BIG.DAT", big);
  // sz dies in the middle, as in a dropped call.
  TransferCounters first;
  Outcome o;
  {
    // side, cut and the peer all end at the closing brace, before the partial file is measured.
    PtyPair pty;
    Child sz({"sz", "-q", "BIG.DAT"}, pty.slave.get(), out.string(), peerLog.string());
    pty.slave.Reset();
    // sz is killed rather than cancelled once 2 MiB have arrived, so no ZMODEM cancel reaches
    // Corvane.
    Interruption cut{[&] { return first.bytes; }, 2 * 1024 * 1024, [&] { sz.Signal(SIGKILL); }};
    cut.Watch(console);
    // Built on the master descriptor directly, not through RunPeer, so the Interruption can signal
    // this very child.
    CorvaneSide side(pty.master.get(), &console);
    o.code = ReceiveZmodem(side.t, first, in.string());
  }
  // A receive that was cut off must report a failure.
  EXPECT_FALSE(TransferSucceeded(o.code)) << o.code;
  // The kept part must be strictly between empty and whole, and must be a prefix of the original.
  std::uint64_t kept = fs::file_size(in / "BIG.DAT");
  ASSERT_GT(kept, 0u);
  ASSERT_LT(kept, kBig);
  Bytes part = ReadAll(in / "BIG.DAT");
  EXPECT_TRUE(std::equal(part.begin(), part.end(), big.begin())) << "only good data was kept";

  // Sent again with leave to resume: only the rest comes.
  console.whenEmpty = nullptr;
  TransferCounters second;
  // -r asks sz to continue from what the receiver already holds.
  o = RunPeer(GetParam(), {"sz", "-q", "-r", "BIG.DAT"}, out, peerLog, nullptr,
          [&](CorvaneSide& side) { return ReceiveZmodem(side.t, second, in.string()); });
  EXPECT_EQ(o.code, result::Success) << TransferResult(o.code, TransferKind::Receive) << Log();
  EXPECT_EQ(o.peerExit, 0);
  // second.bytes counts only this run's data, so it must equal exactly the missing tail: 8 MiB
  // minus kept.
  EXPECT_EQ(second.bytes, kBig - kept);
  EXPECT_TRUE(ReadAll(in / "BIG.DAT") == big);

  // Sent once more: the same file is here, nothing is sent.
  TransferCounters third;
  // Without -r, the same content is already present; the run still reports Success.
  o = RunPeer(GetParam(), {"sz", "-q", "BIG.DAT"}, out, peerLog, nullptr,
          [&](CorvaneSide& side) { return ReceiveZmodem(side.t, third, in.string()); });
  EXPECT_EQ(o.code, result::Success) << Log();
  EXPECT_EQ(o.peerExit, 0);
  // No data moved.
  EXPECT_EQ(third.bytes, 0u);
  EXPECT_TRUE(ReadAll(in / "BIG.DAT") == big);
}

// Here the cut is on the receiving side, and the resume is asked for by rz -r.
TEST_P(ZmodemBreaks, ABrokenUploadIsResumedByTheReceiver) {
  Bytes big = RandomBytes(kBig, 7);
  WriteAll(out / "BIG.DAT", big);
  // rz dies in the middle.
  {
    PtyPair pty;
    Child rz({"rz", "-q"}, pty.slave.get(), in.string(), peerLog.string());
    pty.slave.Reset();
    CorvaneSide side(pty.master.get(), &console);
    // side exists before cut because the progress comes from its status window; this upload has no
    // TransferCounters.
    Interruption cut{[&] { return BytesShown(side); }, 3 * 1024 * 1024, [&] { rz.Signal(SIGKILL); }};
    cut.Watch(console);
    FileSearch s = StartFileSearch((out / "BIG.DAT").string());
    int code = SendZmodemBatch(side.t, s, 57600);
    EXPECT_FALSE(TransferSucceeded(code)) << code;
  }
  // If rz never created the file, kept is 0 and the ASSERT below fails with the peer's log.
  std::uint64_t kept = fs::exists(in / "BIG.DAT") ? fs::file_size(in / "BIG.DAT") : 0;
  ASSERT_GT(kept, 0u) << Log();
  ASSERT_LT(kept, kBig);

  // rz told to resume asks for the rest only.
  console.whenEmpty = nullptr;
  Outcome o = RunPeer(GetParam(), {"rz", "-q", "-r"}, in, peerLog, nullptr, [&](CorvaneSide& side) {
    FileSearch s = StartFileSearch((out / "BIG.DAT").string());
    return SendZmodemBatch(side.t, s, 57600);
  });
  EXPECT_EQ(o.code, result::BatchComplete) << TransferResult(o.code, TransferKind::YmodemSend) << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  // Example: kept = 3 MiB gives a bound of 8 − 1.5 = 6.5 MiB, while a full resend writes at least
  // 8 MiB. The half of kept that is given up leaves room for headers, escaping and some repeated
  // data.
  EXPECT_LT(o.sent, kBig - kept / 2);
  EXPECT_TRUE(ReadAll(in / "BIG.DAT") == big);
}

TEST_P(ZmodemBreaks, EscInTheMiddleOfADownloadStopsTheSender) {
  Bytes big = RandomBytes(kBig, 8);
  WriteAll(out / "BIG.DAT", big);
  TransferCounters counters;
  // ESC is pressed once 1 MiB has arrived.
  Interruption esc{[&] { return counters.bytes; }, 1024 * 1024, [&] { console.Key(key::Esc); }};
  esc.Watch(console);
  auto start = std::chrono::steady_clock::now();
  Outcome o = RunPeer(GetParam(), {"sz", "-q", "BIG.DAT"}, out, peerLog, &console,
                  [&](CorvaneSide& side) { return ReceiveZmodem(side.t, counters, in.string()); });
  EXPECT_EQ(o.code, result::Cancelled);
  // The sender noticed and gave up (it was not killed at the time limit).
  EXPECT_GT(o.peerExit, 0) << Log();
  // Thirty seconds is under the pty path's 60 s kPeerWait, so a peer that ended only because that
  // wait ran out pushes the run past it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Less than the whole file arrived.
  EXPECT_LT(counters.bytes, kBig);
}

TEST_P(ZmodemBreaks, EscInTheMiddleOfAnUploadStopsTheReceiver) {
  WriteAll(out / "BIG.DAT", RandomBytes(kBig, 9));
  // running stays null until the engine starts, so the watch reads 0 and cannot press ESC before a
  // side exists.
  const CorvaneSide* running = nullptr;
  Interruption esc{[&] { return running ? BytesShown(*running) : 0; }, 1024 * 1024,
                   [&] { console.Key(key::Esc); }};
  esc.Watch(console);
  auto start = std::chrono::steady_clock::now();
  Outcome o = RunPeer(GetParam(), {"rz", "-q"}, in, peerLog, &console, [&](CorvaneSide& side) {
    // Set inside the engine, while RunPeer's side is alive; the watch uses it only during the
    // transfer.
    running = &side;
    FileSearch s = StartFileSearch((out / "BIG.DAT").string());
    return SendZmodemBatch(side.t, s, 57600);
  });
  EXPECT_EQ(o.code, result::Cancelled);
  EXPECT_GT(o.peerExit, 0) << Log();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Paths, ZmodemBreaks, ::testing::Values(Path::Pty, Path::Telnet),
                         [](const auto& info) { return std::string(PathName(info.param)); });

// Not parameterised: this and the tests after it run on a pty only.
TEST_F(ZmodemInterop, AReceiverThatGivesUpCancelsTheUpload) {
  // rz's disk fills up after 64 KiB.
  WriteAll(out / "BIG.DAT", RandomBytes(1024 * 1024, 10));
  // In bash, ulimit -f counts 1024-byte blocks, so 64 gives 64 KiB. trap '' XFSZ ignores the
  // signal, so rz's writes past the limit fail instead of rz being killed.
  Outcome o = RunPeer(Path::Pty, {"bash", "-c", "trap '' XFSZ; ulimit -f 64; exec rz -q"}, in, peerLog,
                  nullptr, [&](CorvaneSide& side) {
                    FileSearch s = StartFileSearch((out / "BIG.DAT").string());
                    return SendZmodemBatch(side.t, s, 57600);
                  });
  // Corvane's side must report the upload as cancelled.
  EXPECT_EQ(o.code, result::Cancelled) << TransferResult(o.code, TransferKind::YmodemSend);
}

TEST_F(ZmodemInterop, NamesWithADirectoryAreStoredPlainAndALinkIsRefused) {
  WriteAll(out / "PLAIN.DAT", RandomBytes(3000, 11));
  WriteAll(out / "LINKED.DAT", RandomBytes(3000, 12));
  WriteAll(in / "TARGET", Bytes{'k', 'e', 'e', 'p'});
  // The link's target is relative, so it resolves to the TARGET file inside in.
  fs::create_symlink("TARGET", in / "LINKED.DAT");
  TransferCounters counters;
  // -f: sz sends the full path it was given.
  Outcome o = RunPeer(Path::Pty, {"sz", "-q", "-f", (out / "PLAIN.DAT").string(), (out / "LINKED.DAT").string()},
                  out, peerLog, nullptr,
                  [&](CorvaneSide& side) { return ReceiveZmodem(side.t, counters, in.string()); });
  // The overall result is InvalidName even though PLAIN.DAT arrived.
  EXPECT_EQ(o.code, result::InvalidName);
  EXPECT_EQ(o.peerExit, 0) << Log();
  EXPECT_TRUE(ReadAll(in / "PLAIN.DAT") == ReadAll(out / "PLAIN.DAT"));
  // The link is left in place, and its target still holds "keep".
  EXPECT_TRUE(fs::is_symlink(in / "LINKED.DAT"));
  EXPECT_EQ(ReadAll(in / "TARGET"), (Bytes{'k', 'e', 'e', 'p'}));
}

// What sz offers never replaces a file silently and never writes the
// program's own files: with replacing on, the program's files and a file
// with a second hard link (outside the folder) are refused and the rest
// replaced; with it off, a resume offer over a different or larger file
// gets a new name and the file here stays whole.
TEST_F(ZmodemInterop, SzNeverWritesTheProgramsFilesNorThroughAHardLink) {
  // ELSE.TXT lives outside in; LINKED.DAT in in is a second hard link to the same file.
  fs::create_directories(dir.path() / "elsewhere");
  const Bytes outside = {'k', 'e', 'e', 'p'};
  WriteAll(dir.path() / "elsewhere" / "ELSE.TXT", outside);
  fs::create_hard_link(dir.path() / "elsewhere" / "ELSE.TXT", in / "LINKED.DAT");
  const Bytes directory = {'d', 'i', 'r'};
  WriteAll(in / "VERADA.LST", directory);
  WriteAll(in / "EXIST.DAT", Bytes{'o', 'l', 'd'});
  for (const char* name : {"VERADA.LST", "crvn.cfg", "EXIST.DAT", "LINKED.DAT"})
    WriteAll(out / name, RandomBytes(2000, 20));
  TransferCounters counters;
  Outcome o = RunPeer(Path::Pty, {"sz", "-q", "VERADA.LST", "crvn.cfg", "EXIST.DAT", "LINKED.DAT"}, out,
                      peerLog, nullptr, [&](CorvaneSide& side) {
                        // Set inside the engine, before ReceiveZmodem runs.
                        side.t.transfer.replaceExisting = true;
                        return ReceiveZmodem(side.t, counters, in.string());
                      });
  EXPECT_EQ(o.code, result::InvalidName) << TransferResult(o.code, TransferKind::Receive) << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  // VERADA.LST keeps its own bytes even though replacing is on.
  EXPECT_EQ(ReadAll(in / "VERADA.LST"), directory);
  EXPECT_FALSE(fs::exists(in / "crvn.cfg"));
  EXPECT_EQ(ReadAll(dir.path() / "elsewhere" / "ELSE.TXT"), outside);
  // EXIST.DAT, an ordinary file, is replaced with the offered one.
  EXPECT_TRUE(ReadAll(in / "EXIST.DAT") == ReadAll(out / "EXIST.DAT"));
  // Three entries: VERADA.LST, EXIST.DAT and LINKED.DAT. crvn.cfg was never written.
  EXPECT_EQ(std::distance(fs::directory_iterator(in), fs::directory_iterator()), 3);
}

// LARGER.DAT here is 9000 bytes against an offered 4000; OTHER.DAT here is 1000 bytes against an
// offered 5000 with other contents.
TEST_F(ZmodemInterop, ASzResumeOfADifferentOrLargerFileNeverTruncatesIt) {
  const Bytes larger = RandomBytes(9000, 21);
  const Bytes other = RandomBytes(1000, 22);
  WriteAll(in / "LARGER.DAT", larger);
  WriteAll(in / "OTHER.DAT", other);
  WriteAll(out / "LARGER.DAT", RandomBytes(4000, 23));
  WriteAll(out / "OTHER.DAT", RandomBytes(5000, 24));
  TransferCounters counters;
  // -r: sz offers to continue each file.
  Outcome o = RunPeer(Path::Pty, {"sz", "-q", "-r", "LARGER.DAT", "OTHER.DAT"}, out, peerLog, nullptr,
                      [&](CorvaneSide& side) {
                        side.t.transfer.replaceExisting = true;
                        return ReceiveZmodem(side.t, counters, in.string());
                      });
  // Renamed is the overall result once any file arrived under a new name.
  EXPECT_EQ(o.code, result::Renamed) << TransferResult(o.code, TransferKind::Receive) << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  EXPECT_EQ(ReadAll(in / "LARGER.DAT"), larger);
  EXPECT_EQ(ReadAll(in / "OTHER.DAT"), other);
  // The new name is the old one with ".1" appended, and it holds exactly what sz sent.
  EXPECT_TRUE(ReadAll(in / "LARGER.DAT.1") == ReadAll(out / "LARGER.DAT"));
  EXPECT_TRUE(ReadAll(in / "OTHER.DAT.1") == ReadAll(out / "OTHER.DAT"));
}

// A full disk: the file size limit stands in for it, in a child process.
bool FullDiskCancelsTheDownload(const fs::path& out, const fs::path& in, const fs::path& log) {
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
  // process.
  std::signal(SIGXFSZ, SIG_IGN);
  PtyPair pty;
  // sz is started before the limit is set, so it does not inherit the limit and can read and send
  // freely.
  Child sz({"sz", "-q", "BIG.DAT"}, pty.slave.get(), out.string(), log.string());
  pty.slave.Reset();
  // 256 KiB, well short of the 2 MiB file.
  rlimit limit{256 * 1024, 256 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  int code;
  {
    // side ends before the wait, so the line is closed while sz is still running.
    CorvaneSide side(pty.master.get());
    TransferCounters counters;
    code = ReceiveZmodem(side.t, counters, in.string());
  }
  int peerExit = sz.Wait(std::chrono::seconds(30));
  // Both must hold: Corvane reports a write error, and sz exits with a failure.
  return code == result::WriteError && peerExit > 0;
}

TEST_F(ZmodemInterop, AFullDiskEndsTheDownloadWithDiskWriteError) {
  WriteAll(out / "BIG.DAT", RandomBytes(2 * 1024 * 1024, 13));
  // EXPECT_EXIT runs this in a child process, so the ignored signal and the file-size limit never
  // touch the test process; _Exit turns the result into the exit code without running destructors.
  EXPECT_EXIT(std::_Exit(FullDiskCancelsTheDownload(out, in, peerLog) ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corvane::testing
