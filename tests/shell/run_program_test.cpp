// Alt-N: the child runs with the terminal put aside in SWAP.$$$, and the
// terminal comes back with its screen and its capture files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "capture/capture.h"
#include "core/terminal.h"
#include "platform/child_process.h"
#include "platform/exit_chain.h"
#include "screen/windows.h"
#include "shell/run_program.h"
#include "shell/swap_file.h"
#include "support/capture_fixture.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CaptureFixture;

// A relative name, so the swap file is made in the fixture's directory, where the checks look for
// it.
constexpr const char* kSwap = "SWAP.$$$";

// A child that notes what it found: whether the swap file was there and
// how big, and where its open files lead.
constexpr std::string_view kChildScript = R"(#!/bin/sh
if [ -e 'SWAP.$$$' ]; then echo present; else echo absent; fi > seen
wc -c < 'SWAP.$$$' >> seen
for f in /proc/$$/fd/*; do readlink "$f"; done > fds
exit 3
)";

// The fixture writes the child script and gives its owner read, write and execute.
struct RunProgram : CaptureFixture {
  RunProgram() {
    dir.Write("child.sh", kChildScript);
    fs::permissions(dir.path() / "child.sh", fs::perms::owner_all);
  }
  // Setting the path and marking it configured makes the run skip the question for a program.
  void Configure(const std::string& path) {
    t.core.ExternalProgramPath = path;
    t.core.ExternalPathConfigured = true;
  }
  std::string ChildPath() const { return (dir.path() / "child.sh").string(); }
};

TEST_F(RunProgram, ChildRunsWhileTheSwapFileExistsAndTheTerminalComesBack) {
  // The queued answer names the capture file when OpenCapture asks.
  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  // "before " waits in the capture buffer; reading the file later shows the run wrote it out.
  for (char c : std::string("before ")) CaptureReceivedByte(t, static_cast<std::uint8_t>(c));
  WriteText(t.screen, "some game text");
  // Screen, saved-screen depth and cursor are kept to compare after the run.
  SaveScreen(t.screen);  // a saved screen the run must not disturb
  const Cells cells = t.screen.model.cells;
  const int depth = t.screen.depth;
  const int column = CursorColumn(t.screen), row = CursorRow(t.screen);

  Configure(ChildPath());
  RunExternalProgram(t);

  std::ifstream seen(dir.path() / "seen");
  std::string presence;
  std::int64_t size = 0;
  // The child wrote "present" or "absent", then the swap file's size in bytes from wc.
  seen >> presence >> size;
  EXPECT_EQ(presence, "present");
  // The child saw the file at the size recorded in the swap state; afterwards the file is gone and
  // the exit hook released.
  EXPECT_EQ(size, t.shell.swap.swapSize);
  EXPECT_GT(size, 0);
  EXPECT_FALSE(fs::exists(dir.path() / kSwap));
  EXPECT_FALSE(t.shell.swap.exitHook.Held());
  // The line, the capture file and the swap file were not the child's.
  const std::string fds = dir.Read("fds");
  // fds holds the targets of the child's open descriptors; neither the capture file nor the swap
  // file is among them.
  EXPECT_EQ(fds.find("CAP.TXT"), std::string::npos) << fds;
  EXPECT_EQ(fds.find(kSwap), std::string::npos) << fds;

  EXPECT_EQ(console.suspends, 1);
  EXPECT_EQ(console.resumes, 1);
  // The message shown gives the same byte count the child measured.
  EXPECT_TRUE(console.Showed("Allocated " + std::to_string(size) + " bytes on disk"));
  EXPECT_TRUE(t.screen.model.cells == cells);
  EXPECT_EQ(t.screen.depth, depth);
  EXPECT_EQ(CursorColumn(t.screen), column);
  EXPECT_EQ(CursorRow(t.screen), row);
  EXPECT_EQ(t.screen.window.top, 2);  // the terminal window
  EXPECT_EQ(t.screen.attribute, 0x0F);

  // The capture buffer went to its file and is empty; the file stays open.
  CaptureBuffer& one = CaptureFile(t, 1);
  EXPECT_EQ(dir.Read("CAP.TXT"), "before ");
  EXPECT_EQ(one.count, 0);
  // Flushing before the run empties the buffer but leaves the file attached and capturing.
  EXPECT_TRUE(one.attached);
  EXPECT_TRUE(one.capturing);
  for (char c : std::string("after")) CaptureReceivedByte(t, static_cast<std::uint8_t>(c));
  ShutdownCaptures(t);
  // What arrives after the run is appended to what was written before it.
  EXPECT_EQ(dir.Read("CAP.TXT"), "before after");
}

TEST_F(RunProgram, WithoutAConfiguredPathTheProgramIsAskedFor) {
  // With no configured path, the typed path ends in Enter.
  answers = {ChildPath() + "\r"};
  RunExternalProgram(t);
  ASSERT_FALSE(asked.empty());
  const std::string& prompt = asked.front();
  // Each row of the screen text ends in '\n'.
  auto row = [&](int r) {
    // Each screen row is kScreenColumns + 1 characters with its '\n', so row r starts at (r - 1) ×
    // 81; 4 more skips to column 5 and 57 columns are taken: row 6 starts at 5 × 81 + 4 = 409.
    return prompt.substr(static_cast<std::size_t>((r - 1) * (kScreenColumns + 1) + 4), 57);
  };
  EXPECT_EQ(row(5), std::string(57, ' '));
  EXPECT_EQ(row(6), " Enter the full path and name of program to be executed. ");
  // Row 7 holds an example path containing "/bin/".
  EXPECT_NE(row(7).find("/bin/"), std::string::npos);
  EXPECT_EQ(row(8), std::string(57, ' '));
  EXPECT_EQ(row(10), std::string(57, ' '));
  EXPECT_TRUE(fs::exists(dir.path() / "seen"));
  // The typed path is kept as the program to run.
  EXPECT_EQ(t.core.ExternalProgramPath, ChildPath());
}

TEST_F(RunProgram, AnEmptyAnswerOrEscapeRunsNothing) {
  answers = {"CAP.TXT\r"};
  OpenCapture(t, 1);
  CaptureReceivedByte(t, 'x');
  // Enter alone and text ended by Escape both cancel: the console is never suspended and the
  // buffered byte is not flushed.
  for (const char* answer : {"\r", "abc\x1b"}) {
    answers = {answer};
    RunExternalProgram(t);
    EXPECT_EQ(console.suspends, 0);
    EXPECT_EQ(CaptureFile(t, 1).count, 1);  // not even the buffers were touched
  }
}

TEST_F(RunProgram, WithoutSwapSpaceTheChildDoesNotRun) {
  // A directory already at the swap file's name keeps the file from being made.
  fs::create_directory(dir.path() / kSwap);  // the swap file cannot be made
  Configure(ChildPath());
  const std::int64_t start = tt.clock.nowMs;
  RunExternalProgram(t);
  EXPECT_EQ(console.suspends, 0);
  EXPECT_FALSE(fs::exists(dir.path() / "seen"));
  EXPECT_TRUE(console.Showed("Unable to allocate swap space."));
  // The refusal message holds the clock for exactly 2000 ms, and the directory is left in place.
  EXPECT_EQ(tt.clock.nowMs - start, 2000);
  EXPECT_TRUE(fs::is_directory(dir.path() / kSwap));
}

TEST_F(RunProgram, AChildThatCannotStartIsNotReported) {
  // A program that does not exist: the console is still resumed and the swap file removed, with no
  // failure asserted.
  Configure((dir.path() / "no-such-program").string());
  RunExternalProgram(t);
  EXPECT_EQ(console.resumes, 1);
  EXPECT_FALSE(fs::exists(dir.path() / kSwap));
}

// The free space the allocation is shown, and where it looked.
std::uint64_t shownFree = 0;
std::string askedAbout;
// Records the directory asked about and answers with shownFree, so each test sets the free space
// it needs.
std::optional<std::uint64_t> FakeFree(const std::string& directory) {
  askedAbout = directory;
  return shownFree;
}

TEST_F(RunProgram, SwapSpaceNeedsMoreFreeBytesThanItTakes) {
  SwapState swap;
  shownFree = 40000;
  // The free space must exceed the size: 40,000 free for 40,000 bytes is refused, 40,001 succeeds.
  EXPECT_FALSE(AllocateSwapSpace(swap, 40000, kSwap, FakeFree));
  EXPECT_FALSE(fs::exists(dir.path() / kSwap));

  shownFree = 40001;
  ASSERT_TRUE(AllocateSwapSpace(swap, 40000, kSwap, FakeFree));
  EXPECT_TRUE(fs::exists(dir.path() / kSwap));
  // The file is made readable and writable by its owner only.
  EXPECT_EQ(fs::status(dir.path() / kSwap).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A second allocation while one is held is refused.
  EXPECT_FALSE(AllocateSwapSpace(swap, 100, kSwap, FakeFree));  // already held
  ReleaseSwapSpace(swap);
  EXPECT_FALSE(fs::exists(dir.path() / kSwap));

  // A zero size and an empty name are both refused.
  EXPECT_FALSE(AllocateSwapSpace(swap, 0, kSwap, FakeFree));
  EXPECT_FALSE(AllocateSwapSpace(swap, 10, "", FakeFree));
}

TEST_F(RunProgram, ADriveLetterPutsTheSwapFileOnThatDrive) {
  fs::create_directory(dir.path() / "d");
  // CORVANE_DRIVE_D maps drive letter D to a directory; the free space is asked of that directory
  // with a trailing slash.
  setenv("CORVANE_DRIVE_D", (dir.path() / "d").c_str(), 1);
  SwapState swap;
  shownFree = 1u << 30;
  ASSERT_TRUE(AllocateSwapSpace(swap, 10, "D:SWAP.$$$", FakeFree));
  EXPECT_EQ(fs::path(askedAbout), dir.path() / "d/");
  EXPECT_TRUE(fs::exists(dir.path() / "d" / kSwap));
  ReleaseSwapSpace(swap);
  EXPECT_FALSE(fs::exists(dir.path() / "d" / kSwap));
  // Unset so later tests see no mapping for D.
  unsetenv("CORVANE_DRIVE_D");
}

TEST_F(RunProgram, OnlyTheSwapFileThisProgramMadeIsDeleted) {
  SwapState swap;
  shownFree = 1u << 30;
  ASSERT_TRUE(AllocateSwapSpace(swap, 10, kSwap, FakeFree));
  // The swap file is replaced by another file of the same name, and release must leave that one.
  fs::remove(dir.path() / kSwap);
  dir.Write(kSwap, "someone else's");
  ReleaseSwapSpace(swap);
  EXPECT_EQ(dir.Read(kSwap), "someone else's");
}

TEST_F(RunProgram, ALinkInThePlaceOfTheSwapFileIsNotFollowed) {
  dir.Write("precious", "keep me");
  // A symbolic link stands at the swap file's name; allocation is refused and the linked file
  // keeps its contents.
  fs::create_symlink(dir.path() / "precious", dir.path() / kSwap);
  SwapState swap;
  shownFree = 1u << 30;
  EXPECT_FALSE(AllocateSwapSpace(swap, 10, kSwap, FakeFree));
  EXPECT_EQ(dir.Read("precious"), "keep me");
}

TEST_F(RunProgram, AProgramEndWhileTheSwapFileIsHeldRemovesIt) {
  // EXPECT_EXIT runs the block in a child process: code 9 would mean the allocation failed, while
  // RunTimeError is expected to end with code 2 and its message on stderr; the parent then finds
  // the swap file removed.
  EXPECT_EXIT(
      {
        shownFree = 1u << 30;
        if (!AllocateSwapSpace(t.shell.swap, 10, kSwap, FakeFree)) std::exit(9);
        RunTimeError("ended during a run");
      },
      ::testing::ExitedWithCode(2), "ended during a run");
  EXPECT_FALSE(fs::exists(dir.path() / kSwap));
}

// A child that ignores every terminating signal and would run for a
// minute; it notes its process id first.
constexpr std::string_view kStubbornChild = R"(#!/bin/sh
trap '' TERM HUP INT
echo $$ > child.pid
exec sleep 60
)";

TEST_F(RunProgram, ATerminationSignalEndsTheProgramWhenTheChildIgnoresIt) {
  using namespace std::chrono_literals;
  // The child script ignores TERM, HUP and INT and sleeps a minute after writing its process id.
  dir.Write("stubborn.sh", kStubbornChild);
  fs::permissions(dir.path() / "stubborn.sh", fs::perms::owner_all);
  Configure((dir.path() / "stubborn.sh").string());
  const fs::path pidFile = dir.path() / "child.pid";
  // Each signal is checked in its own death-test child, starting without an old process id file.
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    fs::remove(pidFile);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
          InstallTerminationHandlers();
          std::thread([sig, pidFile] {
            sigset_t mask;
            sigemptyset(&mask);
            sigaddset(&mask, sig);
            pthread_sigmask(SIG_BLOCK, &mask, nullptr);  // for the main thread
            // The signalling thread waits up to 2000 × 10 ms for the child's process id file, so
            // the signal comes while the child runs.
            for (int i = 0; i < 2000 && !fs::exists(pidFile); ++i)
              std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(50ms);  // the child is sleeping now
            // The signal goes to this process; _Exit(99) is reached only if the run returns, and
            // the expected status is 128 plus the signal.
            kill(getpid(), sig);
          }).detach();
          RunExternalProgram(t);
          std::_Exit(99);
        },
        ::testing::ExitedWithCode(128 + sig), "")
        << strsignal(sig);
    // The child would sleep a minute: the program did not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << strsignal(sig);
    std::ifstream in(pidFile);
    pid_t child = 0;
    // The process id the child wrote is read back; kill with signal 0 failing shows no such
    // process remains.
    ASSERT_TRUE(in >> child) << strsignal(sig);
    EXPECT_EQ(kill(child, 0), -1) << "the child was left running: " << strsignal(sig);
    EXPECT_FALSE(fs::exists(dir.path() / kSwap));
  }
}

TEST(SwapImage, ADamagedImageIsNotTakenBack) {
  Screen s;
  WriteText(s, "state");
  const std::string image = SwapImage(s);
  std::vector<std::uint8_t> bytes(image.begin(), image.end());
  Screen other;
  // The image one byte short is refused, and the screen keeps its initial cells.
  EXPECT_FALSE(TakeBackSwapImage(other, std::span(bytes).first(bytes.size() - 1)));
  EXPECT_TRUE(other.model.cells == Screen{}.model.cells);
  EXPECT_TRUE(TakeBackSwapImage(other, bytes));
  EXPECT_TRUE(other.model.cells == s.model.cells);
}

TEST(SwapImage, NumbersOutOfRangeAreRefusedAndNothingChanges) {
  // Each case damages one number the screen code indexes with.
  const std::vector<std::pair<const char*, void (*)(Screen&)>> cases = {
      {"cursor column 0", [](Screen& s) { s.model.cursorColumn = 0; }},
      {"cursor column 81", [](Screen& s) { s.model.cursorColumn = kScreenColumns + 1; }},
      {"cursor row 26", [](Screen& s) { s.model.cursorRow = kScreenRows + 1; }},
      {"window left 0", [](Screen& s) { s.window.left = 0; }},
      {"window right 5000", [](Screen& s) { s.window.right = 5000; }},
      {"window right before left", [](Screen& s) { s.window.left = 40, s.window.right = 39; }},
      {"window bottom 26", [](Screen& s) { s.window.bottom = kScreenRows + 1; }},
      {"window top below bottom", [](Screen& s) { s.window.top = 20, s.window.bottom = 10; }},
      {"depth -1", [](Screen& s) { s.depth = -1; }},
      {"depth 100000", [](Screen& s) { s.depth = 100000; }},
  };
  // Each damaged screen is turned into an image and offered to a screen holding "kept"; refusal
  // must leave its cells and right edge as they were.
  for (const auto& [what, damage] : cases) {
    Screen damaged;
    WriteText(damaged, "damaged");
    damage(damaged);
    const std::string image = SwapImage(damaged);
    Screen s;
    WriteText(s, "kept");
    const Screen before = s;
    EXPECT_FALSE(TakeBackSwapImage(s, std::span(reinterpret_cast<const std::uint8_t*>(image.data()), image.size())))
        << what;
    EXPECT_TRUE(s.model.cells == before.model.cells) << what;
    EXPECT_EQ(s.window.right, before.window.right) << what;
  }
}

// A child that rewrites the window's right edge in the swap file (bytes
// 4050..4057 of the image) with 5000.
constexpr std::string_view kDamagingChild = R"(#!/bin/sh
printf '\210\023\000\000\000\000\000\000' | dd of='SWAP.$$$' bs=1 seek=4050 conv=notrunc 2>/dev/null
exit 0
)";

TEST_F(RunProgram, AChildThatDamagesTheSwapFileLeavesTheScreenAsItWas) {
  dir.Write("damage.sh", kDamagingChild);
  fs::permissions(dir.path() / "damage.sh", fs::perms::owner_all);
  Configure((dir.path() / "damage.sh").string());
  // After the run the damage is reported and the window's right edge stays within the screen.
  RunExternalProgram(t);
  EXPECT_TRUE(console.Showed("The swap file came back damaged"));
  EXPECT_LE(t.screen.window.right, kScreenColumns);
  // A menu drawn now stays inside the screen (it wrote far outside it).
  SaveScreen(t.screen);
  // A full-screen window is cleared between save and restore, drawing on every cell.
  SetWindow(t.screen, 1, 1, kScreenColumns, kScreenRows);
  ClearWindow(t.screen);
  RestoreScreen(t.screen);
}

TEST(ChildProcess, ATerminationSignalIsPassedOnToTheChild) {
  // The signaller blocks SIGTERM in its own thread, so the signal sent to the process after 100 ms
  // is taken by the main thread, which waits on sleep 30.
  InstallTerminationHandlers();
  std::thread signaller([] {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);  // for the main thread
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  const ChildResult child = RunChildProgram("sleep", {"30"});
  signaller.join();
  EXPECT_TRUE(child.started);
  // The child ends by the passed-on signal, reported as 128 plus its number, and the request to
  // end is recorded.
  EXPECT_EQ(child.status, 128 + SIGTERM);
  EXPECT_TRUE(TerminationRequested());
  // The request is cleared and default dispositions restored so later tests in this process run as
  // before.
  ClearTerminationRequest();
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}

// Ctrl-C typed at the terminal reaches the whole foreground group: the
// child ends on it, this program does not take it as a request to end.
TEST(ChildProcess, CtrlCTypedAtTheTerminalIsTheChildsAlone) {
  using namespace std::chrono_literals;
  testing::TempDir dir;
  const fs::path started = dir.path() / "started";
  // In a death-test child, a new session takes a pseudo-terminal as its controlling terminal;
  // exits 10 to 13 mark a setup step that failed, 14 a child not ended by SIGINT, 15 a recorded
  // request to end.
  EXPECT_EXIT(
      {
        InstallTerminationHandlers();
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::_Exit(10);
        if (setsid() < 0) std::_Exit(11);
        const int slave = open(ptsname(master), O_RDWR);  // the controlling terminal
        if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) std::_Exit(12);
        std::thread([master, started] {
          // Waits up to 20 seconds for the child's "started" file, then 50 ms more, before writing
          // Ctrl-C (byte 3) to the master side.
          for (int i = 0; i < 2000 && !fs::exists(started); ++i) std::this_thread::sleep_for(10ms);
          std::this_thread::sleep_for(50ms);
          const char ctrlC = 3;
          if (write(master, &ctrlC, 1) != 1) std::_Exit(13);
        }).detach();
        const ChildResult child =
            RunChildProgram("/bin/sh", {"-c", "touch '" + started.string() + "'; exec sleep 30"});
        if (child.status != 128 + SIGINT) std::_Exit(14);
        std::_Exit(TerminationRequested() ? 15 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ChildProcess, ExitStatusAndStartFailure) {
  // The status is the child's own exit code; a program that cannot start gives started false and
  // the system's error text.
  EXPECT_EQ(RunChildProgram("/bin/sh", {"-c", "exit 7"}).status, 7);
  const ChildResult missing = RunChildProgram("/no/such/program", {});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("No such file"), std::string::npos);
}

}  // namespace
}  // namespace corvane
