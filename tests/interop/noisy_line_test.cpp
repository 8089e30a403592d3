// Transfers over a damaged line: a relay between Corvane and lrzsz flips
// bits and drops bytes at a set, seeded rate in both directions. Every
// transfer must either deliver its file byte for byte or end with a
// failure message; a success reported for a damaged file is a silent
// corruption, and in CRC mode there must be none.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

#include "interop/corvane_side.h"
#include "interop/file_bytes.h"
#include "interop/child_program.h"
#include "interop/relay.h"
#include "support/temp_dir.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_result.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"
#include "transfer/file_search.h"
#include "transfer/zmodem_receive.h"
#include "transfer/zmodem_send.h"

namespace corvane::testing {
namespace {

namespace fs = std::filesystem;
using interop::Bytes;
using interop::ReadAll;
using interop::WriteAll;
using interop::RandomBytes;

constexpr double kFlipRate = 1.0 / 3000;   // per byte, each direction
constexpr double kDropRate = 1.0 / 60000;
constexpr std::size_t kFileSize = 24 * 1024 + 77;
constexpr int kParallel = 4;


enum class Direction { Receive, Send };

struct Job {
  Direction direction;
  bool oneK;
  bool crc;
  unsigned seed;
  bool zmodem = false;  // sz or rz; oneK and crc do not apply
};

struct Tally {
  std::atomic<int> delivered{0};
  std::atomic<int> failed{0};
  std::atomic<int> silent{0};
  std::atomic<long> flips{0};
  std::atomic<long> drops{0};
};

void Count(const Job& job, int code, bool whole, std::size_t arrived, Tally& tally) {
  std::printf("  %s %s seed %u: %s, %zu bytes arrived\n",
              job.direction == Direction::Receive ? "receive" : "send",
              job.zmodem ? "zmodem" : (job.oneK ? "1K " : "128"), job.seed,
              std::string(TransferResult(code, TransferKind::Receive)).c_str(), arrived);
  if (!TransferSucceeded(code))
    ++tally.failed;
  else if (whole)
    ++tally.delivered;
  else
    ++tally.silent;
}

// A ZMODEM transfer: sz sends the original into Corvane's "in" folder, or
// Corvane sends it to rz there. A success must leave exactly the original.
void RunZmodemJob(const Job& job, const fs::path& dir, const Bytes& data,
                  std::unique_ptr<Relay> relay, PtyPair peerPty, PtyPair answerPty, PtyPair corvanePty,
                  Tally& tally) {
  fs::path in = dir / "in";
  fs::create_directories(in);
  std::vector<std::string> argv = {"sz", "-q", "ORIGINAL.BIN"};
  if (job.direction == Direction::Send) argv = {"rz", "-q"};
  Child peer(argv, peerPty.slave.get(), job.direction == Direction::Receive ? dir.string() : in.string(),
             (dir / "peer.log").string(), answerPty.slave.get());
  peerPty.slave.Reset();
  answerPty.slave.Reset();
  int code;
  {
    CorvaneSide side(corvanePty.master.get());
    if (job.direction == Direction::Receive) {
      TransferCounters c;
      code = ReceiveZmodem(side.t, c, in.string());
    } else {
      FileSearch search = StartFileSearch((dir / "ORIGINAL.BIN").string());
      code = SendZmodemBatch(side.t, search, 57600);
    }
  }
  peer.Wait(std::chrono::seconds(60));
  tally.flips += relay->counts.flipped;
  tally.drops += relay->counts.dropped;
  relay.reset();
  Bytes got = ReadAll(in / "ORIGINAL.BIN");
  Count(job, code, got == data, got.size(), tally);
}

// One transfer through the noisy relay; counts what came of it.
void RunJob(const Job& job, const fs::path& work, Tally& tally) {
  fs::path dir = work / ("job" + std::to_string(job.seed));
  fs::create_directories(dir);
  std::mt19937 rng(job.seed);
  Bytes data(kFileSize);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  fs::path original = dir / "ORIGINAL.BIN";
  {
    std::ofstream out(original, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  fs::path arrived = dir / "ARRIVED.BIN";

  // The peer answers on a pty of its own: its flush of its output as it
  // exits would otherwise sweep away its last answer unread.
  PtyPair peerPty;
  PtyPair answerPty;
  PtyPair corvanePty;
  Noise noise{kFlipRate, kDropRate, job.seed * 7919u + 1, !job.crc && job.direction == Direction::Receive};
  auto relay = std::make_unique<Relay>(::dup(answerPty.master.get()), ::dup(corvanePty.slave.get()),
                                       noise, ::dup(peerPty.master.get()));
  corvanePty.slave.Reset();

  if (job.zmodem) {
    RunZmodemJob(job, dir, data, std::move(relay), std::move(peerPty), std::move(answerPty),
                 std::move(corvanePty), tally);
    return;
  }
  std::vector<std::string> argv;
  if (job.direction == Direction::Receive) {
    argv = {"sx", "-q"};
    if (job.oneK) argv.push_back("-k");
    argv.push_back(original.string());
  } else {
    argv = {"rx", "-q"};
    if (job.crc) argv.push_back("-c");
    argv.push_back("ARRIVED.BIN");  // rx takes no absolute path
  }
  Child peer(argv, peerPty.slave.get(), dir.string(), (dir / "peer.log").string(),
             answerPty.slave.get());
  peerPty.slave.Reset();
  answerPty.slave.Reset();

  int code;
  {
    CorvaneSide side(corvanePty.master.get());
    TransferFile file;
    TransferCounters c;
    if (job.direction == Direction::Receive) {
      file.Create(arrived.string(), true);
      code = job.oneK ? ReceiveYmodem(side.t, false, file, c) : ReceiveXmodem(side.t, file, c);
      if (!file.Close()) code = result::WriteError;
    } else {
      file.OpenForReading(original.string());
      code = job.oneK ? SendYmodemSingle(side.t, file, "ORIGINAL.BIN", 57600)
                      : SendXmodem(side.t, file, 57600, c);
    }
  }
  peer.Wait(std::chrono::seconds(60));
  tally.flips += relay->counts.flipped;
  tally.drops += relay->counts.dropped;
  relay.reset();

  // What a whole file looks like at the receiving end: XMODEM pads.
  std::size_t block = job.oneK ? 1024 : 128;
  Bytes got = ReadAll(arrived);
  bool whole = got.size() >= data.size() && got.size() % 128 == 0 &&
               std::equal(data.begin(), data.end(), got.begin()) &&
               std::all_of(got.begin() + static_cast<std::ptrdiff_t>(data.size()), got.end(),
                           [](std::uint8_t b) { return b == 26; }) &&
               got.size() - data.size() <= block;
  Count(job, code, whole, got.size(), tally);
}

void RunAll(const std::vector<Job>& jobs, const fs::path& work, Tally& tally) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallel; ++w)
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) RunJob(jobs[i], work, tally);
    });
  for (auto& w : workers) w.join();
}

void Report(const char* label, const Tally& t) {
  std::printf("%s: %d delivered, %d failed with a message, %d silent corruptions "
              "(%ld bits flipped, %ld bytes dropped)\n",
              label, t.delivered.load(), t.failed.load(), t.silent.load(), t.flips.load(),
              t.drops.load());
}

TEST(NoisyLine, CrcTransfersNeverReportSuccessForADamagedFile) {
  TempDir dir;
  std::vector<Job> jobs;
  unsigned seed = 100;
  for (int i = 0; i < 8; ++i) {
    jobs.push_back({Direction::Receive, i % 2 == 1, true, seed++});
    jobs.push_back({Direction::Send, i % 2 == 1, true, seed++});
  }
  Tally t;
  RunAll(jobs, dir.path(), t);
  Report("CRC", t);
  EXPECT_EQ(t.silent.load(), 0);
  EXPECT_EQ(t.delivered + t.failed + t.silent, static_cast<int>(jobs.size()));
  // The noise is light enough that most transfers get through.
  EXPECT_GT(t.delivered.load(), static_cast<int>(jobs.size()) / 2);
  EXPECT_GT(t.flips.load(), 0);
}

TEST(NoisyLine, ZmodemNeverReportsSuccessForADamagedFile) {
  TempDir dir;
  std::vector<Job> jobs;
  unsigned seed = 700;
  for (int i = 0; i < 28; ++i) {
    jobs.push_back({Direction::Receive, false, true, seed++, true});
    jobs.push_back({Direction::Send, false, true, seed++, true});
  }
  Tally t;
  RunAll(jobs, dir.path(), t);
  Report("ZMODEM", t);
  EXPECT_EQ(t.silent.load(), 0);
  EXPECT_EQ(t.delivered + t.failed + t.silent, static_cast<int>(jobs.size()));
  EXPECT_GT(t.delivered.load(), static_cast<int>(jobs.size()) / 2);
  EXPECT_GT(t.flips.load(), 0);
}

TEST(NoisyLine, ChecksumTransfersAreCounted) {
  // An 8-bit sum lets some damage through: the counts are reported, not
  // judged.
  TempDir dir;
  std::vector<Job> jobs;
  unsigned seed = 500;
  for (int i = 0; i < 4; ++i) jobs.push_back({Direction::Send, i % 2 == 1, false, seed++});
  Tally t;
  RunAll(jobs, dir.path(), t);
  Report("checksum", t);
  EXPECT_EQ(t.delivered + t.failed + t.silent, static_cast<int>(jobs.size()));
}

}  // namespace
}  // namespace corvane::testing
