// The practice game over telnet on loopback: the server in this process,
// and the server program started on its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sim/telnet_server.h"
#include "sim_test_support.h"

// Passed to posix_spawn so the server program inherits this test's environment.
extern char** environ;

namespace twsim {
namespace {

using testing::CommandPromptAt;
using testing::Contains;
using testing::EndsWith;

// Owns one descriptor, with -1 meaning none, and closes it on destruction or Reset. Copying is
// deleted so a descriptor is never closed twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Tests also call Reset to hang up a client, which the server then sees as a closed connection.
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// Appends every byte already waiting. On the non-blocking socket, recv returns -1 when nothing
// more is queued and 0 once the peer has closed; both end the loop.
void ReadAvailable(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

// The server runs inside the test process with no thread of its own, so it only makes progress
// when the test calls Poll.
class LoopbackServer : public ::testing::Test {
 protected:
  Universe universe{{1, 1000}};
  TelnetServer server{universe};
  std::string received;

  // Serves the server and collects the client's input until `done` holds
  // (or a generous number of rounds has passed).
  template <typename Done>
  bool Pump(int client, Done done) {
    // Bounded at 500 rounds, so a condition that never holds fails instead of hanging. A client of
    // -1 means poll without reading, as used after hanging up.
    for (int round = 0; round < 500; ++round) {
      if (done()) return true;
      server.Poll(10);
      if (client >= 0) ReadAvailable(client, received);
    }
    return done();
  }
};

TEST_F(LoopbackServer, GreetsNegotiatesAndPlays) {
  // Listen(0) returns an empty string on success and lets the system choose a free port, which
  // Port then reports.
  ASSERT_EQ(server.Listen(0), "");
  ASSERT_GT(server.Port(), 0);
  Fd client(ConnectLoopback(server.Port()));
  ASSERT_GE(client.get(), 0);
  ASSERT_TRUE(Pump(client.get(), [&] { return EndsWith(received, CommandPromptAt(1)); }));
  EXPECT_EQ(server.Connections(), 1u);

  // WILL ECHO, WILL SGA, DO SGA, WILL BINARY, DO BINARY, then the game.
  EXPECT_EQ(received.substr(0, 15), std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00", 15));
  EXPECT_TRUE(Contains(testing::StripAnsi(received), "Welcome aboard, Kaela Voss."));

  // The client agrees; the server must not answer agreement with more negotiation.
  const std::string agree("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00", 15);
  // MSG_NOSIGNAL keeps a send on a closed socket from raising SIGPIPE in the test process.
  ASSERT_EQ(::send(client.get(), agree.data(), agree.size(), MSG_NOSIGNAL), static_cast<ssize_t>(agree.size()));
  received.clear();
  // A fixed number of rounds rather than Pump, because success here means nothing arrives and
  // there is no condition to wait for.
  for (int round = 0; round < 20; ++round) {
    server.Poll(10);
    ReadAvailable(client.get(), received);
  }
  EXPECT_EQ(received, "");

  // A move, with the CR LF a telnet client sends for Enter.
  ASSERT_EQ(::send(client.get(), "2\r\n", 3, MSG_NOSIGNAL), 3);
  ASSERT_TRUE(Pump(client.get(), [&] { return EndsWith(received, CommandPromptAt(2)); }));
  EXPECT_TRUE(Contains(received, "Warping to Sector \x1b[1;33m2\r\n"));

  // Hanging up must bring the server's connection count back to 0.
  client.Reset();
  EXPECT_TRUE(Pump(-1, [&] { return server.Connections() == 0; }));
}

TEST_F(LoopbackServer, EachConnectionHasItsOwnShipInOneUniverse) {
  ASSERT_EQ(server.Listen(0), "");
  Fd first(ConnectLoopback(server.Port()));
  ASSERT_TRUE(Pump(first.get(), [&] { return EndsWith(received, CommandPromptAt(1)); }));
  ::send(first.get(), "7\r", 2, MSG_NOSIGNAL);
  ASSERT_TRUE(Pump(first.get(), [&] { return EndsWith(received, CommandPromptAt(7)); }));

  // The first player's text is moved aside; clear then makes the moved-from string surely empty so
  // received collects only the second connection.
  std::string firstText = std::move(received);
  received.clear();
  Fd second(ConnectLoopback(server.Port()));
  ASSERT_TRUE(Pump(second.get(), [&] { return EndsWith(received, CommandPromptAt(1)); }));
  // A different commander name shows that the second connection got its own ship.
  EXPECT_TRUE(Contains(testing::StripAnsi(received), "Welcome aboard, Brannoc Teal."));
  EXPECT_EQ(server.Connections(), 2u);

  // Leaving the game closes that connection only.
  ::send(second.get(), "QY", 2, MSG_NOSIGNAL);
  ASSERT_TRUE(Pump(second.get(), [&] { return server.Connections() == 1; }));
  EXPECT_TRUE(Contains(received, "Safe travels"));
}

// A live server writes the game's output in pieces, as they fall due: the
// client reads them in several reads, and together they are the game's
// output for the same seed and keys.
TEST(LiveServer, WritesTheGameInPiecesThatMakeTheSameGame) {
  Universe universe({6, 1000, true});
  // The server gets the same universe options and third argument as the GameSession built below,
  // so the expected text can be rebuilt there.
  TelnetServer server(universe, {}, {true, 6});
  ASSERT_EQ(server.Listen(0), "");
  Fd client(ConnectLoopback(server.Port()));
  ASSERT_GE(client.get(), 0);
  std::string received;
  int reads = 0;
  // Each chunk of keys once the game waits at its next prompt.
  const std::vector<std::string> keys{"", "C", "F", "\r", "500\r", "Q", "D"};
  std::size_t sent = 0;
  for (const std::string& chunk : keys) {
    if (!chunk.empty()) ::send(client.get(), chunk.data(), chunk.size(), MSG_NOSIGNAL);
    const std::size_t start = received.size();
    // Each chunk is waited on until new output ends with "? ", meaning the game waits at a prompt
    // again. The first, empty chunk only waits for the greeting.
    for (int round = 0; round < 1000; ++round) {
      server.Poll(5);
      const std::size_t before = received.size();
      ReadAvailable(client.get(), received);
      // Counts the rounds that brought new bytes. More such reads than chunks shows the output
      // arrived in several pieces.
      reads += received.size() > before;
      if (received.size() > start && EndsWith(received, "? ")) break;
    }
    ASSERT_TRUE(EndsWith(received, "? ")) << chunk << testing::StripAnsi(received);
    ++sent;
  }
  ASSERT_EQ(sent, keys.size()) << testing::StripAnsi(received);
  ASSERT_TRUE(EndsWith(received, CommandPromptAt(1)));
  EXPECT_GT(reads, static_cast<int>(keys.size())) << "the output came in pieces";

  // The same seed and keys replayed in a session with no network give the text the client should
  // have seen.
  Universe same({6, 1000, true});
  GameSession game(same, {}, {true, 6});
  std::string expected = game.Start();
  for (const std::string& chunk : keys) expected += game.Feed(chunk);
  // The telnet negotiation comes first.
  EXPECT_EQ(received.substr(received.find('\x1b')), expected);
}

// A second server on a taken port gets a message naming the address. Port 70000 is refused with
// its own message because ports stop at 65535.
TEST(TelnetServerListen, RefusesAPortInUse) {
  Universe universe({1, 1000});
  TelnetServer a(universe);
  ASSERT_EQ(a.Listen(0), "");
  TelnetServer b(universe);
  EXPECT_TRUE(Contains(b.Listen(a.Port()), "cannot listen on 127.0.0.1:"));
  EXPECT_EQ(b.Listen(70000), "port must be 0 to 65535");
}

// ---------------------------------------------------------------- the program

struct Program {
  // The spawned server's process id, or -1 before one is set.
  pid_t pid = -1;
  Fd out;  // its stdout and stderr
  Program(pid_t id, int fd) : pid(id), out(fd) {}
};

// The build directory: named by the environment, else the folder above
// this test program's own.
std::string BuildDirectory() {
  if (const char* dir = std::getenv("CORVANE_BINARY_DIR")) return dir;
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, static_cast<std::size_t>(n));
  // readlink does not NUL-terminate, hence the length-built string. The loop drops the last two
  // path parts, e.g. "/x/build/tests/t" becomes "/x/build/tests" and then "/x/build".
  for (int up = 0; up < 2 && path.rfind('/') != std::string::npos; ++up) path.erase(path.rfind('/'));
  return path;
}

// Starts twsim_server from the build directory; null when it is not there.
std::unique_ptr<Program> Spawn(const std::vector<std::string>& args) {
  std::string path = BuildDirectory() + "/twsim_server";
  // Returns null when the program is absent or not executable, so callers can skip.
  if (::access(path.c_str(), X_OK) != 0) return nullptr;
  int pipeFds[2];
  // Both pipe ends are CLOEXEC. The dup2 actions copy the write end onto the child's stdout and
  // stderr, and those copies lose CLOEXEC, so the child keeps only descriptors 1 and 2 of the
  // pipe.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  // posix_spawn takes mutable char pointers, so the arguments are copied. The program path becomes
  // argv[0] and the list ends with nullptr.
  std::vector<std::string> copies = args;
  std::vector<char*> argv{path.data()};
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (error != 0) {
    ::close(pipeFds[0]);
    return nullptr;
  }
  return std::make_unique<Program>(pid, pipeFds[0]);
}

// Reads the program's output until `done` holds or it has been quiet for long.
template <typename Done>
std::string ReadUntil(int fd, Done done) {
  std::string text;
  char buffer[512];
  while (!done(text)) {
    pollfd pfd{fd, POLLIN, 0};
    // Each wait allows ten seconds of silence. A timeout, an error or end of file stops reading
    // and returns what was collected.
    if (::poll(&pfd, 1, 10000) <= 0) break;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Waits for the child to end. Returns its exit code, or -1 when it ended some other way, such as
// by a signal.
int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProgram, ServesAGameAndStopsCleanlyOnSigterm) {
  auto server = Spawn({"--port", "0", "--seed", "5", "--sectors", "200", "--classic"});
  if (!server) GTEST_SKIP() << "twsim_server is not built";
  std::string banner = ReadUntil(server->out.get(), [](const std::string& t) { return Contains(t, "\n"); });
  const std::string marker = "listening on 127.0.0.1:";
  ASSERT_TRUE(Contains(banner, marker)) << banner;
  EXPECT_TRUE(Contains(banner, "(seed 5, 200 sectors)"));
  // atoi reads the digits right after the marker and stops at the first non-digit.
  const int port = std::atoi(banner.c_str() + banner.find(marker) + marker.size());

  Fd client(ConnectLoopback(port));
  ASSERT_GE(client.get(), 0);
  std::string game;
  // At most 500 waits of 20 ms each for the greeting to end at the prompt.
  for (int i = 0; i < 500 && !EndsWith(game, CommandPromptAt(1)); ++i) {
    pollfd pfd{client.get(), POLLIN, 0};
    ::poll(&pfd, 1, 20);
    ReadAvailable(client.get(), game);
  }
  EXPECT_TRUE(Contains(game, "200\x1b[0;32m sectors, seed \x1b[1;33m5"));
  client.Reset();

  ::kill(server->pid, SIGTERM);
  // The server must report "stopped" on SIGTERM and then exit with status 0.
  std::string rest = ReadUntil(server->out.get(), [](const std::string& t) { return Contains(t, "stopped"); });
  EXPECT_TRUE(Contains(rest, "twsim_server: stopped"));
  EXPECT_EQ(ExitStatus(server->pid), 0);
}

TEST(ServerProgram, CalmOrLiveAndARecordPerPlayer) {
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/twsim-record-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // The same steps run twice: first a live server, then one started with --calm.
  for (bool calm : {false, true}) {
    std::vector<std::string> args{"--port", "0", "--record", dir, "--classic"};
    if (calm) args.push_back("--calm");
    auto server = Spawn(args);
    if (!server) GTEST_SKIP() << "twsim_server is not built";
    std::string banner = ReadUntil(server->out.get(), [](const std::string& t) { return Contains(t, "\n"); });
    EXPECT_TRUE(Contains(banner, calm ? "calm game" : "live game")) << banner;
    const std::string marker = "listening on 127.0.0.1:";
    const int port = std::atoi(banner.c_str() + banner.find(marker) + marker.size());
    Fd client(ConnectLoopback(port));
    ASSERT_GE(client.get(), 0);
    std::string game;
    auto waitFor = [&](int sector) {
      for (int i = 0; i < 500 && !EndsWith(game, CommandPromptAt(sector)); ++i) {
        pollfd pfd{client.get(), POLLIN, 0};
        ::poll(&pfd, 1, 20);
        ReadAvailable(client.get(), game);
      }
      return EndsWith(game, CommandPromptAt(sector));
    };
    ASSERT_TRUE(waitFor(1));
    ::send(client.get(), "2\r", 2, MSG_NOSIGNAL);
    ASSERT_TRUE(waitFor(2));
    ::send(client.get(), "QY", 2, MSG_NOSIGNAL);
    std::string rest;
    for (int i = 0; i < 100 && !Contains(rest, "Safe travels"); ++i) {
      pollfd pfd{client.get(), POLLIN, 0};
      ::poll(&pfd, 1, 20);
      ReadAvailable(client.get(), rest);
    }
    // The record is written when the connection has ended.
    std::string record;
    // Retries every 20 ms until the record contains "busts", since the file may not exist or be
    // complete yet.
    for (int i = 0; i < 100 && !Contains(record, "busts"); ++i) {
      ::usleep(20000);
      int fd = ::open((dir + "/player-1.txt").c_str(), O_RDONLY);
      if (fd < 0) continue;
      record = ReadUntil(fd, [](const std::string&) { return false; });
      ::close(fd);
    }
    // Keys in the record are escaped, so the CR appears as the two characters backslash and r.
    EXPECT_TRUE(Contains(record, "prompt 0 command in 1: 2 keys \"2\\r\"")) << record;
    EXPECT_TRUE(Contains(record, "quit in 2: 1 keys \"Y\"")) << record;
    ::unlink((dir + "/player-1.txt").c_str());
    ::kill(server->pid, SIGTERM);
    EXPECT_EQ(ExitStatus(server->pid), 0);
  }
  ::rmdir(dir.c_str());
}

TEST(ServerProgram, RejectsBadArguments) {
  // Every list here must print the usage text and exit with status 2. The empty list has no --port
  // at all.
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"--port", "x"}, {"--port", "0", "--sectors", "50"},
                                        {"--port", "0", "--bogus", "1"}, {"--port", "0", "--record", "/nonexistent/dir"}}) {
    auto server = Spawn(args);
    if (!server) GTEST_SKIP() << "twsim_server is not built";
    // The predicate never holds, so reading lasts until the program closes its output or stays
    // quiet for ten seconds.
    std::string text = ReadUntil(server->out.get(), [](const std::string&) { return false; });
    EXPECT_TRUE(Contains(text, "usage: twsim_server")) << text;
    EXPECT_EQ(ExitStatus(server->pid), 2);
  }
}

// A server started on its own, and one player connected to it.
struct ServerAndPlayer {
  std::unique_ptr<Program> server;
  Fd client;
  std::string game;

  // Members start in declaration order, so server exists before Connect reads its banner. When
  // Spawn returns null, client is -1.
  explicit ServerAndPlayer(const std::vector<std::string>& args) : server(Spawn(args)), client(Connect(server.get())) {}
  static int Connect(Program* server) {
    if (server == nullptr) return -1;
    const std::string banner = ReadUntil(server->out.get(), [](const std::string& t) { return Contains(t, "\n"); });
    const std::string marker = "listening on 127.0.0.1:";
    if (!Contains(banner, marker)) return -1;
    return ConnectLoopback(std::atoi(banner.c_str() + banner.find(marker) + marker.size()));
  }
  // Reads the game until its text (colours stripped) ends with `tail`.
  bool WaitForEnd(std::string_view tail, int tries = 500) {
    for (int i = 0; i < tries; ++i) {
      // Colours are stripped before comparing, so tails can be written as plain text.
      if (EndsWith(testing::StripAnsi(game), tail)) return true;
      pollfd pfd{client.get(), POLLIN, 0};
      ::poll(&pfd, 1, 20);
      ReadAvailable(client.get(), game);
    }
    return EndsWith(testing::StripAnsi(game), tail);
  }
  void Send(std::string_view keys) { ::send(client.get(), keys.data(), keys.size(), MSG_NOSIGNAL); }
};

std::string ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  std::string text = ReadUntil(fd, [](const std::string&) { return false; });
  ::close(fd);
  return text;
}

// The program speaks the later version unless told --classic: the
// server's pages first, then the later command prompt.
TEST(ServerProgram, SpeaksTheLaterVersionByDefault) {
  // Without --classic the server's own pages come first; 20000 sectors is accepted here.
  ServerAndPlayer p({"--port", "0", "--calm", "--sectors", "20000"});
  if (!p.server) GTEST_SKIP() << "twsim_server is not built";
  ASSERT_GE(p.client.get(), 0);
  ASSERT_TRUE(p.WaitForEnd("Selection (? for menu): ")) << p.game;
  p.Send("A");
  ASSERT_TRUE(p.WaitForEnd("[Pause]"));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForEnd("Show today's log? (Y/N) [N] "));
  p.Send("N");
  ASSERT_TRUE(p.WaitForEnd("Command [TL=00:00:00]:[1] (?=Help)? : "));
  EXPECT_TRUE(Contains(p.game, "\r\x1b[0m\n"));
  EXPECT_TRUE(Contains(p.game, "20000\x1b[0;32m sectors"));
  p.client.Reset();
  ::kill(p.server->pid, SIGTERM);
  EXPECT_EQ(ExitStatus(p.server->pid), 0);
}

// A player who lets the game wait gets the inactivity warning, and the
// prompt drawn again.
TEST(ServerProgram, WarnsAnIdlePlayer) {
  ServerAndPlayer p({"--port", "0", "--calm", "--idle-warning", "1"});
  if (!p.server) GTEST_SKIP() << "twsim_server is not built";
  ASSERT_GE(p.client.get(), 0);
  ASSERT_TRUE(p.WaitForEnd("Selection (? for menu): "));
  // One send answers three prompts: A at the menu, a space for the pause and N for the log
  // question.
  p.Send("A N");
  ASSERT_TRUE(p.WaitForEnd("Command [TL=00:00:00]:[1] (?=Help)? : "));
  const std::size_t before = p.game.size();
  // No key is sent after the prompt, so this waits for the warning and the redrawn prompt that
  // come from the player being idle.
  ASSERT_TRUE(p.WaitForEnd("unless you press a key!\r\nCommand [TL=00:00:00]:[1] (?=Help)? : ")) << p.game.substr(before);
  EXPECT_TRUE(Contains(p.game.substr(before), "\x1b[5;31m"));
  ::kill(p.server->pid, SIGTERM);
  EXPECT_EQ(ExitStatus(p.server->pid), 0);
}

// A stop signal while a player is connected: his record is written all
// the same, for each stop signal.
TEST(ServerProgram, WritesTheRecordOfAConnectedPlayerWhenStopped) {
  // Each signal gets a fresh record folder and a fresh server.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    char pattern[] = "/tmp/twsim-record-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ServerAndPlayer p({"--port", "0", "--calm", "--classic", "--record", dir});
    if (!p.server) GTEST_SKIP() << "twsim_server is not built";
    ASSERT_GE(p.client.get(), 0);
    ASSERT_TRUE(p.WaitForEnd("Command [TL=00:00:00]:[1] (?=Help)? "));
    p.Send("2\r");
    ASSERT_TRUE(p.WaitForEnd("Command [TL=00:00:00]:[2] (?=Help)? "));
    ::kill(p.server->pid, signal);
    const std::string rest = ReadUntil(p.server->out.get(), [](const std::string& t) { return Contains(t, "stopped"); });
    EXPECT_TRUE(Contains(rest, "twsim_server: stopped")) << rest;
    EXPECT_EQ(ExitStatus(p.server->pid), 0) << signal;
    const std::string record = ReadFile(dir + "/player-1.txt");
    EXPECT_TRUE(Contains(record, "prompt 0 command in 1: 2 keys \"2\\r\"")) << signal << ": " << record;
    ::unlink((dir + "/player-1.txt").c_str());
    ::rmdir(dir.c_str());
  }
}

// A record folder that is not there is named, with the reason.
TEST(ServerProgram, AMissingRecordFolderIsNamed) {
  // Covers two cases: a path that does not exist, reported with the system's reason, and a path
  // that is a file rather than a folder.
  struct Case {
    std::string folder;
    std::string message;
  };
  for (const Case& c : {Case{"/nonexistent/dir", "--record: cannot use the folder /nonexistent/dir: No such file or "
                                                 "directory (create it first)"},
                        Case{"/etc/hostname", "--record: /etc/hostname is not a folder"}}) {
    auto server = Spawn({"--port", "0", "--record", c.folder});
    if (!server) GTEST_SKIP() << "twsim_server is not built";
    const std::string text = ReadUntil(server->out.get(), [](const std::string&) { return false; });
    EXPECT_TRUE(Contains(text, "twsim_server: " + c.message)) << text;
    // The specific message must take the place of the generic bad-value one.
    EXPECT_FALSE(Contains(text, "bad value")) << text;
    EXPECT_EQ(ExitStatus(server->pid), 2);
  }
}

}  // namespace
}  // namespace twsim
