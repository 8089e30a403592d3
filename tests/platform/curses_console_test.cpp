#include "platform/curses_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace corvane {
namespace {

// Maps a 1-based column and row to the row-major index used in DrawPlan::cells. With 80 columns,
// (1,1) is 0 and (80,25) is 24 × 80 + 79 = 1999.
int Index(int column, int row) { return (row - 1) * kScreenColumns + column - 1; }

// ------------------------------------------------------------ the drawing plan

TEST(PlanDraw, NothingKnownDrawsEverything) {
  // A default DrawnScreen knows nothing of the terminal, so every cell is planned and both cursor
  // actions are needed.
  ScreenModel model;
  DrawPlan plan = PlanDraw(DrawnScreen{}, model);
  EXPECT_EQ(plan.cells.size(), model.cells.size());
  EXPECT_TRUE(plan.moveCursor);
  EXPECT_TRUE(plan.setCursorVisibility);
}

TEST(PlanDraw, OnlyChangedCellsAreDrawn) {
  ScreenModel model;
  model.cursorColumn = 10;
  model.cursorRow = 5;
  DrawnScreen drawn;
  // MarkDrawn records the plan as done. Planning the same model again then yields nothing to draw.
  MarkDrawn(drawn, PlanDraw(drawn, model), model);
  EXPECT_TRUE(PlanDraw(drawn, model).Empty());

  model.at(1, 1).ch = 'A';        // a character
  model.at(80, 25).attr = 0x1E;   // a colour, in the last cell
  // Writing an unchanged value counts for nothing, because the plan compares contents with what
  // was drawn. Only (1,1) and (80,25) appear, in index order.
  model.at(40, 12) = Cell{' ', 0x07};  // written, but the same as before
  DrawPlan plan = PlanDraw(drawn, model);
  EXPECT_EQ(plan.cells, (std::vector<int>{Index(1, 1), Index(80, 25)}));
  EXPECT_TRUE(plan.moveCursor);  // drawing moved the terminal's cursor
  EXPECT_FALSE(plan.setCursorVisibility);

  MarkDrawn(drawn, plan, model);
  EXPECT_TRUE(PlanDraw(drawn, model).Empty());
}

TEST(PlanDraw, CursorOnlyChanges) {
  ScreenModel model;
  DrawnScreen drawn;
  MarkDrawn(drawn, PlanDraw(drawn, model), model);

  model.cursorColumn = 3;
  // A cursor move on its own plans a move but no cells. Hiding the cursor on its own plans a
  // visibility change but no move.
  DrawPlan moved = PlanDraw(drawn, model);
  EXPECT_TRUE(moved.cells.empty());
  EXPECT_TRUE(moved.moveCursor);
  EXPECT_FALSE(moved.setCursorVisibility);
  MarkDrawn(drawn, moved, model);

  model.cursorVisible = false;
  DrawPlan hidden = PlanDraw(drawn, model);
  EXPECT_TRUE(hidden.cells.empty());
  EXPECT_FALSE(hidden.moveCursor);
  EXPECT_TRUE(hidden.setCursorVisibility);
}

TEST(PlanDraw, CursorOutsideTheScreenIsKeptOnIt) {
  ScreenModel model;
  model.cursorColumn = 81;
  model.cursorRow = 0;
  DrawnScreen drawn;
  // Out-of-range cursor positions are clamped when recorded: column 81 becomes 80 and row 0
  // becomes 1.
  MarkDrawn(drawn, PlanDraw(drawn, model), model);
  EXPECT_EQ(drawn.cursorColumn, 80);
  EXPECT_EQ(drawn.cursorRow, 1);
}

// ------------------------------------------------------------ colours

TEST(Colours, PcColoursSitAtTheirAnsiPlaces) {
  // The index is the PC colour and the value is its ANSI number. Within each group of eight, 1
  // swaps with 4 and 3 swaps with 6, so PC 1 is ANSI 4 and PC 12 is ANSI 9.
  const int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), ansiOfPc[pc]) << "PC colour " << pc;
}

TEST(Colours, EveryAttributeHasItsOwnPair) {
  // An attribute byte splits into foreground (low four bits), background (bits 4 to 6) and blink
  // (bit 7). With sixteen colours the pair carries the full foreground. With eight, the pair
  // carries only the foreground's low three bits, and bold stands for the bright bit. Worked
  // example: 0x4F is foreground 15, background 4, no blink, which becomes foreground 7 with bold
  // under eight colours.
  for (ColourSupport support : {ColourSupport::kSixteen, ColourSupport::kEight}) {
    std::set<int> pairs;
    for (int attr = 0; attr < 256; ++attr) {
      CellLook look = LookOf(static_cast<std::uint8_t>(attr), support);
      int foreground = attr & 0x0F;
      int background = (attr >> 4) & 7;
      EXPECT_EQ(look.blink, attr >= 0x80);
      ASSERT_GE(look.pair, 0);
      ASSERT_LT(look.pair, ColourPairCount(support));
      PairColours pc = ColoursOfPair(look.pair, support);
      if (support == ColourSupport::kSixteen) {
        EXPECT_EQ(pc.foreground, foreground) << attr;
        EXPECT_FALSE(look.bold);
      } else {
        EXPECT_EQ(pc.foreground, foreground & 7) << attr;
        EXPECT_EQ(look.bold, foreground >= 8) << attr;
      }
      EXPECT_EQ(pc.background, background) << attr;
      pairs.insert(look.pair);
    }
    // Every pair number below ColourPairCount is reached by some attribute, so no pair goes
    // unused.
    EXPECT_EQ(static_cast<int>(pairs.size()), ColourPairCount(support));
  }
  // Light grey on black is the terminal's own pair 0.
  EXPECT_EQ(LookOf(0x07, ColourSupport::kSixteen).pair, 0);
  EXPECT_EQ(LookOf(0x07, ColourSupport::kEight).pair, 0);
}

TEST(Colours, MonochromeShowsBackgroundsReversed) {
  CellLook look = LookOf(0x9F, ColourSupport::kNone);  // blinking white on blue
  EXPECT_EQ(look, (CellLook{0, true, true, true}));
  // Light grey on black gets the default-constructed look.
  EXPECT_EQ(LookOf(0x07, ColourSupport::kNone), CellLook{});
}

TEST(Colours, AsciiStandIns) {
  EXPECT_EQ(AsciiGlyph('A'), 'A');
  EXPECT_EQ(AsciiGlyph(0xB3), '|');
  EXPECT_EQ(AsciiGlyph(0xCD), '-');
  EXPECT_EQ(AsciiGlyph(0xC9), '+');
  EXPECT_EQ(AsciiGlyph(0xDB), '#');
  EXPECT_EQ(AsciiGlyph(0x82), '?');
}

// ------------------------------------------------------------ one row short

// A model with the status labels, a title or a message in row 1 and the
// game's rows below.
ScreenModel StatusModel(std::string_view status, StatusUse use) {
  // Worked example: row r starts with 'A' + r - 2, so row 2 holds 'A' and row 25 holds 'X'. The
  // ShortHostView tests use these letters to see which model row lands where.
  ScreenModel model;
  for (std::size_t i = 0; i < status.size(); ++i) model.at(static_cast<int>(i) + 1, 1).ch = static_cast<std::uint8_t>(status[i]);
  for (int row = 2; row <= kScreenRows; ++row) model.at(1, row).ch = static_cast<std::uint8_t>('A' + row - 2);
  model.statusUse = use;
  model.cursorColumn = 5;
  model.cursorRow = 25;
  return model;
}

TEST(ShortHost, TheStatusLineGoesOverTheTopOnlyWhenItMustBeSeenThere) {
  struct Case {
    const char* name;
    StatusUse use;
    bool hostHasTitle;
    int cursorRow;
    bool over;
  } cases[] = {
      {"labels go to the title", StatusUse::Labels, true, 25, false},
      {"a macro's title and terms go to the title", StatusUse::Title, true, 25, false},
      {"the input line is seen", StatusUse::Message, true, 25, true},
      {"a cursor in the status line is seen", StatusUse::Title, true, 1, true},
      {"no window title: a title is seen", StatusUse::Title, false, 25, true},
      {"no window title: the labels give way to the game", StatusUse::Labels, false, 25, false},
  };
  // The cases give the rule. Labels never go over the top. A macro's title goes over only when the
  // host has no window title. The input line and a cursor in row 1 go over even when the host has
  // one.
  for (const Case& c : cases) {
    ScreenModel model = StatusModel(" F1-Help", c.use);
    model.cursorRow = c.cursorRow;
    EXPECT_EQ(StatusLineOverTop(model, c.hostHasTitle), c.over) << c.name;
  }
}

TEST(ShortHost, ShowsTheTerminalWindowsRowsOneUp) {
  const ScreenModel model = StatusModel("typed", StatusUse::Message);
  // Without the status line, the view drops model row 1: model row r shows at row r - 1, row 25 is
  // blank and the cursor moves up with its row. With the status line, row 1 holds the status text
  // and model row 2 is the one lost, since 'B' from model row 3 shows second.
  const ScreenModel game = ShortHostView(model, false);
  EXPECT_EQ(game.at(1, 1).ch, 'A') << "row 2 of the model on top";
  EXPECT_EQ(game.at(1, 24).ch, 'A' + 23) << "row 25 of the model at the bottom";
  EXPECT_EQ(game.at(1, 25).ch, ' ');
  EXPECT_EQ(game.cursorRow, 24);
  EXPECT_EQ(game.cursorColumn, 5);

  const ScreenModel over = ShortHostView(model, true);
  EXPECT_EQ(over.at(1, 1).ch, 't') << "the status line over the top row";
  EXPECT_EQ(over.at(1, 2).ch, 'B');
}

TEST(ShortHost, TheWindowTitleCarriesTheStatusText) {
  // Worked example: leading and trailing blanks are trimmed, and the name prefix takes 9 bytes.
  // "F1-Help  F2-Open", which starts at column 3, therefore ends at byte 25. Columns 19 to 39 then
  // give 21 blanks before the square from column 40, shown as U+25A0 with true and as '#' with
  // false. An empty status gives the name alone, without a colon.
  ScreenModel model = StatusModel("  F1-Help  F2-Open ", StatusUse::Labels);
  EXPECT_EQ(StatusTitle(model, true), "Corvane: F1-Help  F2-Open");
  model.at(40, 1).ch = 254;  // the trade terms' squares
  EXPECT_EQ(StatusTitle(model, true).substr(25), std::string(21, ' ') + "\u25A0");
  EXPECT_EQ(StatusTitle(model, false).back(), '#');
  EXPECT_EQ(StatusTitle(StatusModel("", StatusUse::Title), true), "Corvane");
}

// ------------------------------------------------------------ on a pseudo-terminal

// The other end of a pseudo-terminal: what the console writes is collected
// by a thread (a full buffer would stall the console), keys are written in.
class PtyPeer {
 public:
  // If openpty fails, master_ stays -1, ok() reports it and no reader starts, so the destructor
  // joins nothing.
  PtyPeer() {
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    reader_ = std::thread([this] { Collect(); });
  }
  // The reader is stopped and joined before the descriptors close, so it never polls a closed
  // master. Its 10 ms poll timeout bounds how long the join waits.
  ~PtyPeer() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool ok() const { return master_ >= 0; }
  int slave() const { return slave_; }

  // Bytes written to the master arrive at the slave as typed input for the console to read.
  void Type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // TIOCSWINSZ on the master sets the size the console finds when it asks its terminal, as a
  // terminal emulator does on a resize.
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Everything written since the last call.
  std::string Take() {
    // Whatever the console wrote is in the pty when its call returned;
    // give the reader a moment to pick it up.
    WaitUntil([this] { return Quiet(); });
    std::lock_guard lock(mutex_);
    std::string out;
    out.swap(output_);
    return out;
  }

  // Polls every 5 ms and gives up after 5 seconds, returning false. Callers ignore the result, so
  // a timeout shows up as the failed expectation that follows.
  static bool WaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  bool Quiet() {
    pollfd p{master_, POLLIN, 0};
    // Quiet needs two things: no byte readable for 20 ms, and the reader not caught between its
    // read and its append. In that gap the bytes are in neither the pty nor output_.
    return poll(&p, 1, 20) == 0 && !reading_;
  }
  void Collect() {
    char buffer[4096];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      // The 10 ms timeout lets the loop see stop_ soon after it is set. reading_ brackets the read
      // and the append so that Quiet can wait for both.
      if (poll(&p, 1, 10) <= 0) continue;
      reading_ = true;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard lock(mutex_);
        output_.append(buffer, static_cast<std::size_t>(n));
      }
      reading_ = false;
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> reading_{false};
  std::mutex mutex_;
  std::string output_;
};

// Drains every waiting code on each poll until at least count codes have come or WaitUntil gives
// up. The result may therefore hold fewer or more than count codes.
std::vector<int> ReadKeys(CursesConsole& console, std::size_t count) {
  std::vector<int> codes;
  PtyPeer::WaitUntil([&] {
    while (console.KeyWaiting()) codes.push_back(console.ReadCode());
    return codes.size() >= count;
  });
  return codes;
}

void Write(ScreenModel& model, int column, int row, std::string_view text, std::uint8_t attr = 0x07) {
  // Each character takes the next column of the same row with the given attribute, and version is
  // bumped once per call.
  for (char c : text) model.at(column++, row) = Cell{static_cast<std::uint8_t>(c), attr};
  ++model.version;
}

TEST(CursesConsole, DrawsReadsKeysAndGivesTheTerminalBack) {
  PtyPeer pty;
  ASSERT_TRUE(pty.ok());
  std::string error;
  // OpenOn takes an input descriptor, an output descriptor and a terminal type. Here both
  // descriptors are the pty's slave.
  auto console = CursesConsole::OpenOn(pty.slave(), pty.slave(), "xterm", error);
  ASSERT_NE(console, nullptr) << error;
  EXPECT_EQ(console->colours(), ColourSupport::kEight);  // xterm: 8 colours
  EXPECT_GE(console->ReadFd(), 0);

  ScreenModel model;
  Write(model, 1, 1, "Hello");
  model.at(1, 2).ch = 0xB3;    // │
  model.at(2, 2).ch = 0x01;    // ☺
  model.at(3, 2) = Cell{'R', 0x4F};  // white on red: bold, ANSI red background
  console->Show(model);
  std::string first = pty.Take();
  EXPECT_NE(first.find("Hello"), std::string::npos);
  // The line-drawing code 0xB3 and the face 0x01 reach the terminal as their Unicode glyphs in
  // UTF-8.
  EXPECT_NE(first.find("\u2502\u263A"), std::string::npos);
  EXPECT_NE(first.find("41m"), std::string::npos);  // red is ANSI 1
  // xterm is asked to send Alt-x as ESC x.
  EXPECT_NE(first.find("\x1b[?1036h"), std::string::npos);

  // A second showing sends only what changed.
  Write(model, 1, 3, "World");
  console->Show(model);
  std::string second = pty.Take();
  EXPECT_NE(second.find("World"), std::string::npos);
  EXPECT_EQ(second.find("Hello"), std::string::npos);

  // Keys as the terminal sends them.
  pty.Type("a\x1b[A\x1bOP\xc3\xa9\x1bx");
  // Worked example: 'a' comes through as itself. The up arrow, F1 (ESC O P) and Alt-X each come as
  // 0 followed by a scan code (72, 59, 45). The UTF-8 bytes of é become 130, its code page 437
  // code. That makes eight codes in all.
  EXPECT_EQ(ReadKeys(*console, 8), (std::vector<int>{'a', 0, 72, 0, 59, 130, 0, 45}));
  pty.Type("\x1b");
  // A lone ESC with nothing after it is the Esc key, code 27.
  EXPECT_EQ(ReadKeys(*console, 1), std::vector<int>{27});

  // A terminal too small for the screen gets a notice, and the screen
  // again when it has grown.
  pty.Resize(60, 20);
  console->Show(model);
  std::string notice = pty.Take();
  EXPECT_NE(notice.find("Corvane needs a terminal"), std::string::npos);
  // The notice names the terminal's present size, 60x20.
  EXPECT_NE(notice.find("60x20"), std::string::npos);
  pty.Resize(80, 25);
  console->Show(model);
  std::string grown = pty.Take();
  EXPECT_NE(grown.find("Hello"), std::string::npos);
  EXPECT_NE(grown.find("World"), std::string::npos);

  // Suspend leaves the alternate screen; twice, and the exit chain's
  // restore on top, are harmless. Resume draws everything again.
  console->Suspend();
  console->Suspend();
  RestoreHostTerminal();
  std::string suspended = pty.Take();
  EXPECT_NE(suspended.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(suspended.find("\x1b[?1036r"), std::string::npos);  // the user's Alt setting back
  // After a suspend, ReadFd reports -1. Resume then redraws every cell, as the reappearing "Hello"
  // shows, even though the model has not changed.
  EXPECT_EQ(console->ReadFd(), -1);
  console->Resume();
  std::string resumed = pty.Take();
  EXPECT_NE(resumed.find("Hello"), std::string::npos);

  // The exit chain gives the terminal back while the console is open.
  RestoreHostTerminal();
  EXPECT_NE(pty.Take().find("\x1b[?1049l"), std::string::npos);
  console.reset();
  // With the console gone, the exit chain's restore is called once more without harm.
  RestoreHostTerminal();
}

TEST(CursesConsole, OneRowShortShowsTheGameAndPutsTheStatusLineInTheTitle) {
  PtyPeer pty;
  ASSERT_TRUE(pty.ok());
  // The terminal is one row fewer than the screen, with full width.
  pty.Resize(kScreenColumns, kScreenRows - 1);
  std::string error;
  auto console = CursesConsole::OpenOn(pty.slave(), pty.slave(), "xterm", error);
  ASSERT_NE(console, nullptr) << error;

  ScreenModel model = StatusModel(" F1-Help  F2-Open", StatusUse::Labels);
  Write(model, 1, 2, "Top row of the game");
  Write(model, 1, 25, "Command [TL=00:00:00]:[23] (?=Help)?");
  // The labels go to the window title, so the rows shown run from the game's top row down to the
  // prompt on model row 25.
  console->Show(model);
  std::string first = pty.Take();
  EXPECT_NE(first.find("Top row of the game"), std::string::npos);
  EXPECT_NE(first.find("Command [TL=00:00:00]:[23] (?=Help)?"), std::string::npos);
  EXPECT_EQ(first.find("F1-Help  F2-Open\x1b"), std::string::npos) << "the labels are not drawn";
  EXPECT_NE(first.find("\x1b[22;0t"), std::string::npos) << "the user's title is kept";
  EXPECT_NE(first.find("\x1b]2;Corvane: F1-Help  F2-Open\x07"), std::string::npos);

  // A macro's terms replace the title.
  model = StatusModel(" Buy[Organics] = 0.950", StatusUse::Title);
  console->Show(model);
  EXPECT_NE(pty.Take().find("\x1b]2;Corvane: Buy[Organics] = 0.950\x07"), std::string::npos);

  // The input line is drawn over the top row; the title stays.
  model = StatusModel("typed so far", StatusUse::Message);
  // The input line must be seen, so it is drawn over the top row and no new title is sent.
  console->Show(model);
  std::string typed = pty.Take();
  EXPECT_NE(typed.find("typed so far"), std::string::npos);
  EXPECT_EQ(typed.find("\x1b]2;"), std::string::npos);

  // At 25 rows the status line is on the screen again, and the title the
  // user's.
  pty.Resize(kScreenColumns, kScreenRows);
  model = StatusModel(" F1-Help  F2-Open", StatusUse::Labels);
  // At full size the saved title is restored and the labels are drawn on the screen again.
  console->Show(model);
  std::string grown = pty.Take();
  EXPECT_NE(grown.find("\x1b[23;0t"), std::string::npos);
  EXPECT_NE(grown.find("F1-Help"), std::string::npos);
}

TEST(CursesConsole, KeysTypedWhileTheTerminalIsTooSmallAreNotSent) {
  PtyPeer pty;
  ASSERT_TRUE(pty.ok());
  // One column and one row short is too small, unlike the one-row-short case, so a notice is shown
  // instead of the screen.
  pty.Resize(kScreenColumns - 1, kScreenRows - 1);
  std::string error;
  auto console = CursesConsole::OpenOn(pty.slave(), pty.slave(), "xterm", error);
  ASSERT_NE(console, nullptr) << error;
  ScreenModel model;
  console->Show(model);
  EXPECT_NE(pty.Take().find("80x24"), std::string::npos);

  // Typed text, Enter and Alt-X arrive while the terminal is too small. None of them becomes a
  // waiting key, and the bell sounds instead.
  pty.Type("buy 100\r\x1bx");
  bool any = false;
  // Checks repeatedly for 200 ms so that keys still in transit would be caught.
  for (int i = 0; i < 20; ++i) {
    any = any || console->KeyWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(any);
  EXPECT_NE(pty.Take().find('\x07'), std::string::npos) << "the bell says they went nowhere";

  // One row short is big enough. Once the screen has been shown at that size, keys pass through
  // again.
  pty.Resize(kScreenColumns, kScreenRows - 1);
  console->Show(model);
  pty.Type("a");
  EXPECT_EQ(ReadKeys(*console, 1), std::vector<int>{'a'});
}

TEST(CursesConsole, SixteenColoursWhereTheTerminalHasThem) {
  PtyPeer pty;
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto console = CursesConsole::OpenOn(pty.slave(), pty.slave(), "xterm-256color", error);
  ASSERT_NE(console, nullptr) << error;
  // xterm-256color offers sixteen colours, where plain xterm offered eight.
  EXPECT_EQ(console->colours(), ColourSupport::kSixteen);
  ScreenModel model;
  Write(model, 1, 1, "Y", 0x1E);  // yellow on blue
  console->Show(model);
  std::string out = pty.Take();
  EXPECT_NE(out.find("Y"), std::string::npos);
  EXPECT_NE(out.find("93"), std::string::npos);  // bright yellow (ANSI 11)
  EXPECT_NE(out.find("44"), std::string::npos);  // blue background (ANSI 4)
}

TEST(CursesConsole, UnknownTerminalTypeIsAnError) {
  PtyPeer pty;
  ASSERT_TRUE(pty.ok());
  std::string error;
  // An unknown type gives a null console and an error message naming the type.
  auto console = CursesConsole::OpenOn(pty.slave(), pty.slave(), "no-such-terminal-type", error);
  EXPECT_EQ(console, nullptr);
  EXPECT_NE(error.find("no-such-terminal-type"), std::string::npos);
}

}  // namespace
}  // namespace corvane
