// The dialer against a Hayes modem emulated by the test on a pseudo-
// terminal: the real serial line, which has no modem-status lines there,
// so the carrier is what the modem's words say. The init string at
// start-up, BUSY, NO CARRIER, CONNECT 9600, the redial counter, a dropped
// call, and ESC at every stage.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "dialer/dial_file.h"
#include "dialer/redial.h"
#include "fakes/fake_console.h"
#include "fakes/pty_pair.h"
#include "platform/real_clock.h"
#include "platform/serial_line.h"
#include "screen/windows.h"
#include "support/temp_dir.h"

namespace corvane::testing {
namespace {

using Strings = std::vector<std::string>;
constexpr int kStateRow = 13;
constexpr int kRepeatRow = 12;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A Hayes modem on the master end of a pseudo-terminal: commands end with
// CR; ATZ is answered OK, each ATDT with the next of `answers` (an empty
// answer: silence), anything else is only heard.
class HayesModem {
 public:
  explicit HayesModem(PtyPair& pty) : pty_(pty), thread_([this] { Run(); }) {}
  ~HayesModem() {
    stop_ = true;
    thread_.join();
  }

  void Answers(std::deque<std::string> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }
  void Say(std::string_view result) { Write("\r\n" + std::string(result) + "\r\n"); }
  Strings Heard() {
    std::lock_guard lock(mutex_);
    return heard_;
  }
  std::size_t HeardCount() {
    std::lock_guard lock(mutex_);
    return heard_.size();
  }
  std::string LastHeard() {
    std::lock_guard lock(mutex_);
    return heard_.empty() ? std::string() : heard_.back();
  }

 private:
  void Write(std::string_view text) {
    std::lock_guard lock(writeMutex_);
    [[maybe_unused]] ssize_t n = ::write(pty_.master.get(), text.data(), text.size());
  }

  void Command(const std::string& command) {
    std::string answer;
    {
      std::lock_guard lock(mutex_);
      heard_.push_back(command);
      if (command == "ATZ") {
        answer = "OK";
      } else if (command.rfind("ATDT", 0) == 0 && !answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      }
    }
    if (!answer.empty()) {
      // A modem takes a moment to find the line busy or the carrier.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Say(answer);
    }
  }

  void Run() {
    std::string pending;
    char chunk[256];
    while (!stop_) {
      pollfd p{pty_.master.get(), POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::read(pty_.master.get(), chunk, sizeof chunk);
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i) {
        if (chunk[i] == '\r') {
          Command(pending);
          pending.clear();
        } else {
          pending.push_back(chunk[i]);
        }
      }
    }
  }

  PtyPair& pty_;
  std::mutex mutex_;
  std::mutex writeMutex_;
  std::deque<std::string> answers_;
  Strings heard_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct ModemDialing : ::testing::Test {
  ModemDialing() : line(pty.slaveName) {
    dir.Write("VERADA.LST", "INIT;ATZ\nDIAL;ATDT\nNight Owl BBS;555-1212\nAbcdefghij;555-0003\n");
    t.serial.lineFor = [this](int) -> Line* { return &line; };
    t.core.idleHooks.push_back(WatchLine);
    t.dial.DialerDelay = 0.3;  // the settings dialog allows 3 s at least; time is real here
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    console.whenEmpty = [this](FakeConsole&) {
      std::string state = TrimRight(Row(kStateRow).substr(19, 26));
      if (!state.empty() && state[0] == ' ') {
        if (states.empty() || states.back() != state) states.push_back(state);
        std::string repeat = Row(kRepeatRow).substr(19 + 13, 3);
        if (repeats.empty() || repeats.back() != repeat) repeats.push_back(repeat);
      }
      if (whileWaiting) whileWaiting();
    };
  }
  ~ModemDialing() override { ClosePort(t.serial); }

  // As start-up does it: the device opened, the directory loaded (which
  // sends the init string while there is no carrier), DTR raised.
  void StartUp() {
    BindModemStream(t.serial, 1, 9600, 'N', 8, 1);
    OpenModemStream(t.serial);
    ASSERT_TRUE(t.serial.open) << t.serial.openFailure;
    LoadDialDirectory(t, "VERADA.LST");
    RaiseDtr(t.serial);
  }

  std::string Row(int row) const {
    std::string out;
    for (int c = 1; c <= kScreenColumns; ++c) out.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
    return out;
  }

  // Until the modem has heard `count` commands (a hang guard, not a timing).
  bool HeardAtLeast(std::size_t count) {
    for (int i = 0; i < 500 && modem.HeardCount() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return modem.HeardCount() >= count;
  }

  TempDir dir;
  PtyPair pty{SlaveEnd::LeftToProgram};
  SerialLine line;
  HayesModem modem{pty};
  FakeConsole console;
  RealClock clock;
  Terminal t{Host{nullptr, &console, &clock, nullptr}};
  Strings states;
  Strings repeats;
  std::function<void()> whileWaiting;
};

TEST_F(ModemDialing, BusyThenNoCarrierThenConnectAndTheDroppedCallIsTold) {
  StartUp();
  ASSERT_TRUE(HeardAtLeast(1));
  EXPECT_EQ(modem.Heard(), Strings{"ATZ"}) << "no carrier at start-up: the init string went out";
  EXPECT_FALSE(CarrierDetected(t.serial));

  modem.Answers({"BUSY", "NO CARRIER", "CONNECT 9600"});
  console.Type("3\r");
  Redial(t, kRedialCarrierWait);

  EXPECT_EQ(modem.Heard(), (Strings{"ATZ", "ATDT 555-0003", "A", "ATDT 555-0003", "A", "ATDT 555-0003"}));
  EXPECT_EQ(repeats, (Strings{"  1", "  2", "  3"}));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), " DIALING...");
  EXPECT_NE(std::find(states.begin(), states.end(), " BUSY"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), " NO CARRIER"), states.end());
  EXPECT_TRUE(CarrierDetected(t.serial)) << "CONNECT brought the carrier";
  EXPECT_EQ(t.connection.inUse, "Abcdefghij 555-0003");

  // The board hangs up: the modem says so, and the terminal tells it.
  for (int i = 0; i < 20; ++i) MainLoopPass(t);
  modem.Say("NO CARRIER");
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string told;
  while (told.empty() && std::chrono::steady_clock::now() < limit) {
    if (!MainLoopPass(t)) IdleWait(t, 50);
    for (int row = 2; row <= kScreenRows; ++row)
      if (Row(row).find("Connection lost") != std::string::npos) told = TrimRight(Row(row));
  }
  EXPECT_EQ(told, "Connection lost on " + pty.slaveName +
                      ": the modem said NO CARRIER. Alt-D redials.");
}

TEST_F(ModemDialing, NoAnswerWithinTheCarrierWaitIsNoCarrier) {
  StartUp();
  modem.Answers({"", "CONNECT 9600"});
  console.Type("3\r");
  const auto start = std::chrono::steady_clock::now();
  Redial(t, 1);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(modem.Heard(), (Strings{"ATZ", "ATDT 555-0003", "A", "ATDT 555-0003"}));
  EXPECT_GE(took, std::chrono::seconds(2)) << "a wait of one whole second ends after two or more";
  EXPECT_NE(std::find(states.begin(), states.end(), " NO CARRIER"), states.end());
  EXPECT_TRUE(CarrierDetected(t.serial));
}

TEST_F(ModemDialing, EscapeAtEveryStageLeavesAndTheModemHearsNothingMore) {
  struct Case {
    const char* stage;
    std::deque<std::string> answers;
    std::function<bool(ModemDialing&)> pressWhen;  // nullptr: in the directory
    Strings heard;
  };
  const std::vector<Case> cases = {
      {"in the directory", {}, nullptr, {"ATZ"}},
      {"waiting for the answer", {""},
       [](ModemDialing& f) { return f.modem.LastHeard() == "ATDT 555-0003"; },
       {"ATZ", "ATDT 555-0003"}},
      {"on hook after BUSY", {"BUSY"},
       [](ModemDialing& f) { return f.modem.LastHeard() == "A"; },
       {"ATZ", "ATDT 555-0003", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    // Each stage from a fresh start of the line.
    ClosePort(t.serial);
    const std::size_t before = modem.HeardCount();
    StartUp();
    ASSERT_TRUE(HeardAtLeast(before + 1));
    modem.Answers(c.answers);
    bool pressed = false;
    whileWaiting = [&] {
      if (!pressed && c.pressWhen && c.pressWhen(*this)) {
        pressed = true;
        console.Key(key::Esc);
      }
    };
    console.Type(c.pressWhen ? "3\r" : "\x1b");
    Redial(t, kRedialCarrierWait);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Strings heard = modem.Heard();
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(heard, c.heard) << "nothing is sent after ESC";
    EXPECT_EQ(t.screen.depth, 0);
  }
}

}  // namespace
}  // namespace corvane::testing
