#pragma once
// What the SSH tests share: Corvane's end on the real clock (a Terminal
// whose dialer makes SSH lines, keys typed when a question shows), a
// folder with a home of the player's own, and the practice game to run
// as the server's command.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events.h"
#include "core/line_watch.h"
#include "core/main_loop.h"
#include "core/terminal.h"
#include "interop/sshd_fixture.h"
#include "fakes/fake_console.h"
#include "platform/real_clock.h"
#include "platform/ssh_line.h"
#include "screen/windows.h"
#include "support/temp_dir.h"

namespace corvane::testing {

namespace fs = std::filesystem;

inline constexpr std::string_view kGamePrompt = "Command [TL=";

// The build directory: named by the environment, else the folder above
// this test program's own.
inline std::string BuildDirectory() {
  if (const char* dir = std::getenv("CORVANE_BINARY_DIR")) return dir;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, static_cast<std::size_t>(n));
  for (int up = 0; up < 2 && path.rfind('/') != std::string::npos; ++up) path.erase(path.rfind('/'));
  return path;
}

inline std::string PracticeGame() { return BuildDirectory() + "/twsim_server --stdio --calm"; }

// Corvane's end: a Terminal on the real clock whose dialer makes SSH lines
// with the test's files, keys from a queue, the main loop's passes.
struct SshCorvane {
  explicit SshCorvane(SshFiles f) : files(std::move(f)) {
    t.serial.telnetLineFor = [this](std::string_view target) -> Line* {
      line = std::make_unique<SshLine>(target, files);
      return line.get();
    };
    t.core.idleHooks.push_back(WatchLine);
    BindModemStream(t.serial, 1, 57600, 'N', 8, 1);
    SelectWindow(t.screen, TerminalWindow);
    SetNormalColours(t.screen);
    console.whenEmpty = [this](FakeConsole& c) {
      if (replies.empty()) return;
      const Reply& next = replies.front();
      if (Count(next.question) < next.seen) return;
      c.Type(next.keys);
      replies.erase(replies.begin());
    };
  }

  // Types keys once the question shows (the occurrence after those the
  // replies before this one answered), as a player would.
  void WhenAsked(std::string question, std::string keys) {
    int seen = 1;
    for (const Reply& r : replies) seen += r.question == question ? 1 : 0;
    replies.push_back(Reply{std::move(question), std::move(keys), seen});
  }
  int Count(std::string_view text) const {
    const std::string all = Screen();
    int n = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }

  bool RunUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      if (!MainLoopPass(t) && console.codes.empty()) IdleWait(t, 50);
    }
    return done();
  }

  std::string Screen() const {
    std::string all;
    for (int row = 2; row <= kScreenRows; ++row) {
      std::string r;
      for (int c = 1; c <= kScreenColumns; ++c) r.push_back(static_cast<char>(t.screen.model.at(c, row).ch));
      while (!r.empty() && r.back() == ' ') r.pop_back();
      all += r + " ";
    }
    return all;
  }
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }

  struct Reply {
    std::string question;
    std::string keys;
    int seen = 1;
  };
  std::vector<Reply> replies;
  SshFiles files;
  FakeConsole console;
  RealClock clock;
  Terminal t{Host{nullptr, &console, &clock, nullptr}};
  std::unique_ptr<SshLine> line;
};

// The test's folder: the server's files, and a home of the player's own
// with a key the server takes.
struct SshWorld {
  SshWorld() {
    ::unsetenv("SSH_AUTH_SOCK");  // the player's agent is not the test's
    fs::create_directories(home / ".ssh");
    keyMade = MakeKey(home / ".ssh" / "id_ed25519");
    fs::copy_file(home / ".ssh" / "id_ed25519.pub", dir.path() / "authorized_keys",
                  fs::copy_options::overwrite_existing);
  }
  SshFiles Files() const {
    return SshFiles{(home / ".ssh").string(), (home / ".ssh" / "known_hosts").string(), kOwnKnownHostsFile};
  }
  // A line for a known-hosts file naming the server by its port.
  std::string KnownLine(int port, const fs::path& publicKey) const {
    return "[127.0.0.1]:" + std::to_string(port) + " " + ReadText(publicKey);
  }

  TempDir dir;
  fs::path home = dir.path() / "home";
  bool keyMade = false;
};

inline std::string Target(const std::string& user, int port) { return "ssh://" + user + "@127.0.0.1:" + std::to_string(port); }

inline bool Ready() {
  return ::geteuid() == 0 && fs::exists(kSshd) && fs::exists(kSshKeygen) &&
         ::access((BuildDirectory() + "/twsim_server").c_str(), X_OK) == 0;
}

}  // namespace corvane::testing
