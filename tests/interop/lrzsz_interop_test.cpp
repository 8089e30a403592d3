// Corvane against the real lrzsz programs (sx, sb, rx, rb) over
// pseudo-terminals: every file compared byte for byte with its original.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <cstdio>

#include "interop/corvane_side.h"
#include "interop/file_bytes.h"
#include "interop/child_program.h"
#include "interop/relay.h"
#include "support/temp_dir.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using interop::Bytes;
using interop::ReadAll;
using interop::WriteAll;
using interop::RandomBytes;




// The peer reads from one pty and answers on another: lrzsz flushes its
// terminal's output as it exits, and on a single pty that reaches into
// what the other end has not read yet (on a serial line its drain before
// the flush sends the last answer first). With noise (or held-back "C")
// Corvane has a pty of its own and a relay joins it to the peer's two.
// Once the peer runs, only it holds its ends, so its exit reads as a
// hang-up on Corvane's side.
struct Wiring {
  explicit Wiring(std::optional<Noise> noise) {
    if (noise) {
      corvanePty = std::make_unique<PtyPair>();
      relay = std::make_unique<Relay>(::dup(answerPty.master.get()),
                                      ::dup(corvanePty->slave.get()), *noise,
                                      ::dup(peerPty.master.get()));
      corvanePty->slave.Reset();
    }
  }
  int PeerFd() const { return peerPty.slave.get(); }
  int PeerOutFd() const { return answerPty.slave.get(); }
  int CorvaneReadFd() const {
    return corvanePty ? corvanePty->master.get() : answerPty.master.get();
  }
  int CorvaneWriteFd() const { return corvanePty ? corvanePty->master.get() : peerPty.master.get(); }
  void PeerStarted() {
    peerPty.slave.Reset();
    answerPty.slave.Reset();
  }

  PtyPair peerPty;
  PtyPair answerPty;
  std::unique_ptr<PtyPair> corvanePty;
  std::unique_ptr<Relay> relay;
};

struct Outcome {
  int code = -1;
  std::string message;
  int peerExit = -1;
};

using Engine = std::function<int(CorvaneSide&)>;

Outcome RunAgainst(const std::vector<std::string>& argv, const fs::path& peerDir,
                   const Engine& engine, std::optional<Noise> noise = std::nullopt,
                   TransferKind kind = TransferKind::Receive) {
  Wiring w(noise);
  Child peer(argv, w.PeerFd(), peerDir.string(), (peerDir / "peer.log").string(), w.PeerOutFd());
  w.PeerStarted();
  CorvaneSide side(w.CorvaneReadFd(), w.CorvaneWriteFd());
  Outcome o;
  o.code = engine(side);
  o.message = std::string(TransferResult(o.code, kind));
  o.peerExit = peer.Wait(std::chrono::seconds(90));
  return o;
}

class LrzszInterop : public ::testing::Test {
 protected:
  LrzszInterop() {
    fs::create_directories(out);
    fs::create_directories(in);
    files = {{"EMPTY.DAT", {}}, {"ONEK.DAT", RandomBytes(1024, 2)},
             {"BIG.DAT", RandomBytes(1000001, 3)}, {"ODD.DAT", RandomBytes(300, 4)}};
    for (auto& [name, data] : files) WriteAll(out / name, data);
  }
  std::string Log() const { return "peer log:\n" + std::string(BytesAsText(ReadAll(peerLog))); }
  static std::string BytesAsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

  TempDir dir;
  fs::path out = dir.path() / "out";  // the originals
  fs::path in = dir.path() / "in";    // what arrived
  fs::path peerLog = in / "peer.log";
  std::vector<std::pair<std::string, Bytes>> files;
};

// What an XMODEM receiver keeps: the data and the last block's Ctrl-Z.
Bytes PaddedTo(Bytes data, std::size_t block) {
  data.resize((data.size() + block - 1) / block * block, 26);
  return data;
}

struct ReceiveCase {
  const char* label;
  bool oneK;       // sx -k: 1024-byte blocks, received as 1K XMODEM
  bool checksum;   // the receiver's "C" is held back: checksum mode
};

class ReceiveFromSx : public LrzszInterop, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveFromSx, EveryFileArrivesWhole) {
  const ReceiveCase& rc = GetParam();
  for (auto& [name, data] : files) {
    if (data.empty()) continue;  // XMODEM cannot carry an empty file
    // Each checksum start costs three unanswered "C" (13 to 16 seconds).
    if (rc.checksum && name == "ONEK.DAT") continue;
    std::vector<std::string> argv = {"sx", "-q"};
    if (rc.oneK) argv.push_back("-k");
    argv.push_back((out / name).string());
    fs::path got = in / name;
    std::optional<Noise> noise;
    if (rc.checksum) noise = Noise{.holdCrcRequests = true};
    Outcome o = RunAgainst(argv, in, [&](CorvaneSide& side) {
      TransferFile file;
      EXPECT_TRUE(file.Create(got.string(), true));
      TransferCounters c;
      int code = rc.oneK ? ReceiveYmodem(side.t, false, file, c) : ReceiveXmodem(side.t, file, c);
      file.Close();
      return code;
    }, noise);
    EXPECT_EQ(o.code, result::Success) << name << " " << o.message << Log();
    EXPECT_EQ(o.peerExit, 0) << name << Log();
    Bytes arrived = ReadAll(got);
    // sx ends a file with 128-byte blocks when little is left, so 1K
    // transfers are padded to 128 bytes as well.
    EXPECT_EQ(arrived, PaddedTo(data, 128)) << name << " " << arrived.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReceiveFromSx,
                         ::testing::Values(ReceiveCase{"Crc128", false, false},
                                           ReceiveCase{"Checksum128", false, true},
                                           ReceiveCase{"Crc1K", true, false},
                                           ReceiveCase{"Checksum1K", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(LrzszInterop, BatchFromSbArrivesWithExactSizes) {
  std::vector<std::string> argv = {"sb", "-q"};
  for (auto& [name, data] : files) argv.push_back(name);
  // sb runs where the originals are, so the headers carry plain names.
  Wiring w(std::nullopt);
  Child peer(argv, w.PeerFd(), out.string(), peerLog.string(), w.PeerOutFd());
  w.PeerStarted();
  CorvaneSide side(w.CorvaneReadFd(), w.CorvaneWriteFd());
  TransferFile file;
  TransferCounters c;
  int code = ReceiveYmodem(side.t, true, file, c, in.string());
  EXPECT_EQ(code, result::BatchEnd) << TransferResult(code, TransferKind::Receive) << Log();
  EXPECT_EQ(peer.Wait(std::chrono::seconds(30)), 0) << Log();
  for (auto& [name, data] : files) {
    ASSERT_TRUE(fs::exists(in / name)) << name;
    EXPECT_EQ(ReadAll(in / name), data) << name;
  }
}

// sb offering a name already taken here, then the program's own
// configuration file: the first arrives under a new name, the second is
// refused and ends the batch, and neither file here is touched.
TEST_F(LrzszInterop, ABatchFromSbNeverReplacesAFileNorWritesTheConfiguration) {
  const Bytes mine = {'m', 'i', 'n', 'e'};
  WriteAll(in / "ONEK.DAT", mine);
  WriteAll(out / "crvn.cfg", RandomBytes(200, 31));
  Wiring w(std::nullopt);
  Child peer({"sb", "-q", "ONEK.DAT", "crvn.cfg"}, w.PeerFd(), out.string(), peerLog.string(), w.PeerOutFd());
  w.PeerStarted();
  int code;
  {
    CorvaneSide side(w.CorvaneReadFd(), w.CorvaneWriteFd());
    TransferFile file;
    TransferCounters c;
    code = ReceiveYmodem(side.t, true, file, c, in.string());
  }
  EXPECT_EQ(code, result::InvalidName) << TransferResult(code, TransferKind::Receive) << Log();
  peer.Wait(std::chrono::seconds(30));
  EXPECT_EQ(ReadAll(in / "ONEK.DAT"), mine);
  EXPECT_EQ(ReadAll(in / "ONEK.DAT.1"), files[1].second);
  EXPECT_FALSE(fs::exists(in / "crvn.cfg"));
}

struct SendCase {
  const char* label;
  bool oneK;  // 1K XMODEM (the single-file YMODEM send)
  bool crc;   // rx -c asks for CRC
};

class SendToRx : public LrzszInterop, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendToRx, EveryFileArrivesWhole) {
  const SendCase& sc = GetParam();
  for (const auto& entry : files) {
    // Named, not structured bindings: the lambda below captures the name.
    const std::string& name = entry.first;
    const Bytes& data = entry.second;
    std::vector<std::string> argv = {"rx", "-q"};
    if (sc.crc) argv.push_back("-c");
    argv.push_back(name);
    Outcome o = RunAgainst(argv, in, [&](CorvaneSide& side) {
      TransferFile file;
      EXPECT_TRUE(file.OpenForReading((out / name).string()));
      if (sc.oneK) return SendYmodemSingle(side.t, file, name, 57600);
      TransferCounters c;
      return SendXmodem(side.t, file, 57600, c);
    }, std::nullopt, sc.oneK ? TransferKind::YmodemSend : TransferKind::XmodemSend);
    EXPECT_EQ(o.code, result::Success) << name << " " << o.message << Log();
    EXPECT_EQ(o.peerExit, 0) << name << Log();
    // A sender pads the last block with Ctrl-Z, and follows a file that
    // fills its last block with one block of Ctrl-Z.
    std::size_t block = sc.oneK ? 1024 : 128;
    Bytes want = data;
    want.resize((data.size() / block + 1) * block, 26);
    Bytes arrived = ReadAll(in / name);
    EXPECT_EQ(arrived, want) << name << " arrived " << arrived.size() << " want " << want.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SendToRx,
                         ::testing::Values(SendCase{"Crc128", false, true},
                                           SendCase{"Checksum128", false, false},
                                           SendCase{"Crc1K", true, true},
                                           SendCase{"Checksum1K", true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// rx on a single pty behind a relay, as under a telnet server or a pty
// relay: it empties its terminal's output as it exits, its last ACK (the
// answer to EOT) with it whenever the relay has not read it yet. The
// upload must end at once all the same, never after four unanswered EOTs;
// twenty runs catch a one-in-two fault.
TEST_F(LrzszInterop, AnXmodemUploadToRxOnASinglePtyEndsEveryTime) {
  const Bytes data = RandomBytes(100, 30);
  WriteAll(out / "ONE.DAT", data);
  Bytes want = data;
  want.resize(128, 26);
  int unconfirmed = 0;
  for (int run = 0; run < 20; ++run) {
    fs::remove(in / "ONE.DAT");
    PtyPair peerPty, corvanePty;
    Child rx({"rx", "-q", "-c", "ONE.DAT"}, peerPty.slave.get(), in.string(), peerLog.string());
    peerPty.slave.Reset();
    auto relay = std::make_unique<Relay>(::dup(peerPty.master.get()), ::dup(corvanePty.slave.get()), Noise{});
    corvanePty.slave.Reset();
    int code;
    {
      CorvaneSide side(corvanePty.master.get());
      TransferFile file;
      EXPECT_TRUE(file.OpenForReading((out / "ONE.DAT").string()));
      TransferCounters c;
      code = SendXmodem(side.t, file, 57600, c);
    }
    relay.reset();
    int peerExit = rx.Wait(std::chrono::seconds(30));
    ASSERT_TRUE(TransferSucceeded(code)) << "run " << run << ": " << TransferResult(code, TransferKind::XmodemSend)
                                         << Log();
    ASSERT_EQ(peerExit, 0) << "run " << run << Log();
    ASSERT_EQ(ReadAll(in / "ONE.DAT"), want) << "run " << run;
    if (code == result::EndUnconfirmed) ++unconfirmed;
  }
  std::printf("EOT answers swept away by rx's exit: %d of 20\n", unconfirmed);
}

TEST_F(LrzszInterop, BatchToRbArrivesWithExactSizes) {
  Outcome o = RunAgainst({"rb", "-q"}, in, [&](CorvaneSide& side) {
    FileSearch search = StartFileSearch((out / "*.DAT").string());
    EXPECT_EQ(search.names.size(), files.size());
    return SendYmodemBatch(side.t, search, 57600);
  }, std::nullopt, TransferKind::YmodemSend);
  EXPECT_EQ(o.code, result::BatchComplete) << o.message << Log();
  EXPECT_EQ(o.peerExit, 0) << Log();
  for (auto& [name, data] : files) {
    // rb writes an all-capitals name in small letters.
    fs::path got = in / name;
    if (!fs::exists(got)) {
      std::string lower = name;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      got = in / lower;
    }
    ASSERT_TRUE(fs::exists(got)) << name;
    EXPECT_EQ(ReadAll(got), data) << name;
  }
}

}  // namespace
}  // namespace corvane::testing
