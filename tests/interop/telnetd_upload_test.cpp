// Uploads from Corvane to lrzsz's rx and rb running behind Debian's telnet
// server (inetutils telnetd), as a player uploads to a board: large files
// of every byte value, several runs each, so a fault that strikes one run
// in two cannot hide. Each run must end successful with the file arriving
// byte for byte, or in a failure with its reason; never in success over a
// broken file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "interop/corvane_side.h"
#include "interop/file_bytes.h"
#include "interop/telnetd_server.h"
#include "platform/telnet_line.h"
#include "support/temp_dir.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/ymodem_send.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using interop::Bytes;
using interop::RandomBytes;
using interop::ReadAll;

constexpr std::size_t kMiB = 1024 * 1024;

enum class Upload { OneK, Batch };  // XMODEM-1K to rx, YMODEM batch to rb

struct UploadCase {
  const char* label;
  Upload kind;
  std::size_t size;
  unsigned seed;
};

// Random bytes that open with what a telnet hop or a terminal's line
// discipline is most likely to change: every byte value, doubled IACs,
// CR before NUL, LF and IAC, the flow-control and signal characters in a
// row, and a CR as the last byte of a 1K block.
Bytes UploadData(std::size_t size, unsigned seed) {
  Bytes data = RandomBytes(size, seed);
  Bytes head;
  for (int v = 0; v < 256; ++v) head.push_back(static_cast<std::uint8_t>(v));
  for (int b : {0xFF, 0xFF, 0x0D, 0x00, 0x0D, 0x0A, 0x0D, 0xFF, 0x11, 0x13, 0x03, 0x1A, 0x1C, 0x7F,
                0x15, 0x04, 0x0D, 0x0D, 0x00, 0x00})
    head.push_back(static_cast<std::uint8_t>(b));
  head.resize(1023, 0x55);
  head.push_back('\r');
  std::copy(head.begin(), head.end(), data.begin());
  return data;
}

// The program telnetd runs in place of login: the receiver, in dir, with
// its messages in peer.log and its exit status in peer.status once it
// ends.
std::string WriteBehind(const fs::path& dir, const std::string& command) {
  const fs::path script = dir / "behind.sh";
  std::ofstream(script) << "#!/bin/sh\ncd '" << dir.string() << "' || exit 1\n"
                        << command << " 2>peer.log\necho $? >peer.status.tmp\n"
                        << "mv peer.status.tmp peer.status\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

// The receiver's exit status, or -1 when it has not ended within the time.
int PeerStatus(const fs::path& dir, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(dir / "peer.status");
    int status = -1;
    if (in >> status) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

class UploadThroughTelnetd : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadThroughTelnetd, ArrivesWholeOrFailsWithItsReason) {
  ASSERT_TRUE(fs::exists(kTelnetd)) << kTelnetd << " is missing: run scripts/setup.sh";
  const UploadCase& c = GetParam();
  TempDir dir;
  const fs::path out = dir.path() / "out";
  const fs::path in = dir.path() / "in";
  fs::create_directories(out);
  fs::create_directories(in);
  // rb writes an all-capitals name in small letters: a small name is kept.
  const std::string name = "upload.dat";
  const Bytes data = UploadData(c.size, c.seed);
  interop::WriteAll(out / name, data);

  const bool oneK = c.kind == Upload::OneK;
  Telnetd server(WriteBehind(in, oneK ? "rx -q -c " + name : std::string("rb -q")));
  ASSERT_TRUE(server.ok());
  int code = -1;
  int peerExit = -1;
  {
    CorvaneSide side(std::make_unique<TelnetLine>(server.Target()), nullptr);
    side.t.core.telnet = true;
    ASSERT_TRUE(side.t.serial.line->IsOpen());
    if (oneK) {
      TransferFile file;
      ASSERT_TRUE(file.OpenForReading((out / name).string()));
      code = SendYmodemSingle(side.t, file, name, 57600);
    } else {
      FileSearch search = StartFileSearch((out / "*.dat").string());
      code = SendYmodemBatch(side.t, search, 57600);
    }
    // The player stays connected while the board's program finishes: a
    // hang-up now would have telnetd end it before it says how it went.
    peerExit = PeerStatus(in, std::chrono::seconds(30));
  }
  const Bytes logBytes = ReadAll(in / "peer.log");
  const std::string log(logBytes.begin(), logBytes.end());
  const std::string said(TransferResult(code, TransferKind::YmodemSend));

  Bytes want = data;
  // A single-file sender pads the last block with Ctrl-Z (a whole block
  // of them after a file that fills its last block); a batch header gives
  // the size.
  if (oneK) want.resize((data.size() / 1024 + 1) * 1024, 26);
  const Bytes arrived = ReadAll(in / name);
  const bool whole = arrived == want;
  const bool succeeded = oneK ? TransferSucceeded(code) : code == result::BatchComplete;
  EXPECT_FALSE(succeeded && !whole) << "success over a broken file: " << arrived.size() << " of "
                                    << want.size() << " bytes";
  EXPECT_TRUE(succeeded) << said << "\npeer log:\n" << log;
  EXPECT_TRUE(whole) << arrived.size() << " of " << want.size() << " bytes arrived ("
                     << said << ")\npeer log:\n" << log;
  EXPECT_EQ(peerExit, 0) << "peer log:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UploadThroughTelnetd,
    ::testing::Values(UploadCase{"OneK8MiB_1", Upload::OneK, 8 * kMiB, 101},
                      UploadCase{"OneK8MiB_2", Upload::OneK, 8 * kMiB, 102},
                      UploadCase{"OneK8MiB_3", Upload::OneK, 8 * kMiB + 333, 103},
                      UploadCase{"Batch8MiB_1", Upload::Batch, 8 * kMiB, 201},
                      UploadCase{"Batch8MiB_2", Upload::Batch, 8 * kMiB, 202},
                      UploadCase{"Batch8MiB_3", Upload::Batch, 8 * kMiB + 333, 203},
                      UploadCase{"OneK64MiB", Upload::OneK, 64 * kMiB, 104},
                      UploadCase{"Batch64MiB", Upload::Batch, 64 * kMiB, 204}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace corvane::testing
