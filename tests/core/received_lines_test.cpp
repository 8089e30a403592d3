// Received text becomes lines once, for every listener: each ended line
// in order with its colours and how it ended, and the line still coming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events.h"
#include "core/main_loop.h"
#include "fakes/fake_console.h"
#include "receive/line_listener.h"
#include "screen/windows.h"
#include "support/test_terminal.h"

namespace corvane {
namespace {

using testing::TestTerminal;

// Equality is defaulted, so whole vectors of `Heard` can be compared member by member in one
// `EXPECT_EQ`.
struct Heard {
  std::string text;
  LineEnding end;  // None: a partial line
  friend bool operator==(const Heard&, const Heard&) = default;
};

// Prints an entry as {"text", n}, with the ending as its integer value, so a failing comparison of
// `Heard` vectors shows readable entries.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << "{\"" << h.text << "\", " << static_cast<int>(h.end) << "}";
}

// Records every call, ended or partial, in three vectors that share an index. A partial is stored
// with `LineEnding::None` whatever its `end` holds, so tests tell partials from ended lines by the
// ending alone.
struct Recorder : LineListener {
  std::vector<Heard> heard;
  // One attribute byte per character of the text; for example, 0x0E is stored for a character
  // shown after ESC[1;33m.
  std::vector<std::vector<std::uint8_t>> colours;
  std::vector<std::uint64_t> numbers;
  void OnLine(const ReceivedLine& line) override {
    heard.push_back({std::string(line.text), line.end});
    colours.emplace_back(line.colours.begin(), line.colours.end());
    numbers.push_back(line.number);
  }
  void OnPartial(const ReceivedLine& line) override {
    heard.push_back({std::string(line.text), LineEnding::None});
    colours.emplace_back(line.colours.begin(), line.colours.end());
    numbers.push_back(line.number);
  }
};

// The recorder is added in `SetUp` and removed again in `TearDown`, so every test hears each line
// through it.
struct ReceivedLines : ::testing::Test {
  TestTerminal tt;
  Recorder recorder;
  void SetUp() override {
    tt.OpenLine();
    SelectWindow(tt.t.screen, TerminalWindow);
    SetNormalColours(tt.t.screen);
    ClearWindow(tt.t.screen);
    AddLineListener(tt.t, recorder);
  }
  void TearDown() override { RemoveLineListener(tt.t, recorder); }
  // The main loop itself, until the line has nothing more: what comes
  // together is one run.
  void Receive(std::string_view bytes) {
    tt.line.Queue(bytes);
    // The console calls this only when it has no keys left. Clearing `TerminalRunning` only once
    // both the fake line's queue and the serial receive buffer are empty makes `MainLoop` return
    // after every queued byte has been taken in.
    tt.console.whenEmpty = [this](FakeConsole&) {
      if (tt.line.incoming.empty() && tt.t.serial.receive.Empty()) tt.t.core.TerminalRunning = false;
    };
    // A previous `Receive` left this false, so it is set again before each run.
    tt.t.core.TerminalRunning = true;
    MainLoop(tt.t);
  }
};

// One table row: the bytes sent in a single `Receive` and the entries the recorder must hold
// afterwards, in order.
struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<Heard> heard;
};

constexpr LineEnding kLf = LineEnding::LineFeed;
constexpr LineEnding kCr = LineEnding::CarriageReturn;
constexpr LineEnding kFf = LineEnding::FormFeed;
constexpr LineEnding kPartial = LineEnding::None;

const LineCase kLineCases[] = {
    {"a line ended by CR LF is one line", "Sector  : 1 in uncharted space.\r\n",
     {{"Sector  : 1 in uncharted space.", kLf}}},
    {"lines come in order, a bare line feed ends one too", "Warps to Sector(s) :  2 - 3\r\nPorts\n",
     {{"Warps to Sector(s) :  2 - 3", kLf}, {"Ports", kLf}}},
    {"an empty line between two is heard as a blank line", "one\r\n\r\ntwo\r\n",
     {{"one", kLf}, {"", kLf}, {"two", kLf}}},
    {"escape sequences are no part of the text", "\x1b[1;33mSector\x1b[0m : \x1b[32m42\x1b[0m\r\n",
     {{"Sector : 42", kLf}}},
    {"a prompt with no end yet is heard as it stands", "Command [TL=00:00:00]:[274] (?=Help)? ",
     {{"Command [TL=00:00:00]:[274] (?=Help)? ", kPartial}}},
    {"a row written over after a carriage return ends with it",
     "[Pause]\r\x1b[K  313  314\r\n",
     {{"[Pause]", kCr}, {"  313  314", kLf}}},
    {"a form feed ends the line before it", "old\fnew\r\n", {{"old", kFf}, {"new", kLf}}},
    {"bell and backspace are no part of the text", "ab\a\bc\r\n", {{"abc", kLf}}},
};

// The trailing "\r\n" closes a line left open, such as the prompt case, so it is not carried into
// the next case. What that closing call hears is dropped by the `clear` at the top of the next
// pass.
TEST_F(ReceivedLines, EachEndedLineIsHeardOnceInOrder) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    recorder.heard.clear();
    Receive(c.bytes);
    EXPECT_EQ(recorder.heard, c.heard);
    Receive("\r\n");  // whatever was left open ends before the next case
  }
}

// Each byte gets its own run of the main loop, so partials are heard between bytes. The entry
// before the last must hold the whole text, which shows the partial grows rather than restarting.
TEST_F(ReceivedLines, AllTheBytesOfALineArrivingInPiecesMakeOneLine) {
  for (char c : std::string("Sector  : 7\r\n")) Receive(std::string(1, c));
  ASSERT_FALSE(recorder.heard.empty());
  EXPECT_EQ(recorder.heard.back(), (Heard{"Sector  : 7", kLf}));
  for (std::size_t i = 0; i + 1 < recorder.heard.size(); ++i)
    EXPECT_EQ(recorder.heard[i].end, kPartial) << "only one line ended";
  EXPECT_EQ(recorder.heard[recorder.heard.size() - 2].text, "Sector  : 7") << "the partial grew";
}

TEST_F(ReceivedLines, EachCharacterKeepsTheColourItWasShownIn) {
  // Bright yellow gives 0x0E for A and B, the reset gives 0x0F for C, and green without bold gives
  // 0x02 for D. The escape sequences add no entries, so four characters give four attributes.
  Receive("\x1b[1;33mAB\x1b[0mC\x1b[32mD\r\n");
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.colours[0], (std::vector<std::uint8_t>{0x0E, 0x0E, 0x0F, 0x02}));
}

TEST_F(ReceivedLines, LinesAreNumberedAsTheyBegin) {
  Receive("a\r\nb\r\n");
  ASSERT_EQ(recorder.numbers.size(), 2u);
  // Only the step between the two lines is checked, not the number the first one starts at.
  EXPECT_EQ(recorder.numbers[1], recorder.numbers[0] + 1);
}

TEST_F(ReceivedLines, AnEndlessLineIsCappedAndMarked) {
  struct Overlong : LineListener {
    bool overlong = false;
    std::size_t size = 0;
    void OnLine(const ReceivedLine& line) override {
      overlong = line.overlong;
      size = line.text.size();
    }
  } listener;
  ListeningForLines listening(tt.t, listener);
  // 500 bytes past the cap: the one line heard must be cut to exactly `kReceivedLineMax`
  // characters and carry the overlong mark.
  Receive(std::string(kReceivedLineMax + 500, 'x') + "\n");
  EXPECT_TRUE(listener.overlong);
  EXPECT_EQ(listener.size, kReceivedLineMax);
}

// A listener may stop listening, or start another, from inside a call:
// the one removed hears nothing more, the one added hears from the next
// line on, and nobody is called twice or left out.
TEST_F(ReceivedLines, ListenersComeAndGoWhileTheyAreCalled) {
  // On its first line it removes itself and adds `next`. `lines` counts its calls, so a second
  // call would show that the removal did not take effect.
  struct Once : LineListener {
    Terminal& t;
    LineListener& next;
    int lines = 0;
    Once(Terminal& terminal, LineListener& n) : t(terminal), next(n) {}
    void OnLine(const ReceivedLine&) override {
      ++lines;
      RemoveLineListener(t, *this);
      AddLineListener(t, next);
    }
  };
  Recorder later;
  Once once(tt.t, later);
  AddLineListener(tt.t, once);
  // "first" triggers the swap. "second" reaches `later` but not `once`, and the recorder added in
  // `SetUp` hears both.
  Receive("first\r\nsecond\r\n");
  // Removed here because `later` is destroyed when the test body ends, while `TearDown` removes
  // only the recorder. `once` already removed itself during its call.
  RemoveLineListener(tt.t, later);
  EXPECT_EQ(once.lines, 1);
  EXPECT_EQ(later.heard, (std::vector<Heard>{{"second", kLf}}));
  EXPECT_EQ(recorder.heard, (std::vector<Heard>{{"first", kLf}, {"second", kLf}}))
      << "the first listener still hears every line";
}

TEST_F(ReceivedLines, AListenerAddedTwiceHearsOnce) {
  // The recorder was already added in `SetUp`. A second add must not double it, so one line still
  // gives one entry.
  AddLineListener(tt.t, recorder);
  Receive("x\r\n");
  EXPECT_EQ(recorder.heard.size(), 1u);
}

}  // namespace
}  // namespace corvane
