#pragma once
// Lines of received text for whoever reads the game as it plays: the
// macros' waits, a record of the universe, scripts with text triggers.
//
// The receive path assembles the text once. A line is every printable
// character shown since the last line end (carriage return, line feed,
// form feed), each with the colour it was shown in; escape sequences are
// not part of it. A listener hears:
//   - OnPartial: the line so far, once per run of received bytes that
//     added to it while it has no end yet (a prompt waiting for an
//     answer is heard this way);
//   - OnLine: the line once it has ended, how it ended, in the order
//     the lines came.
// A listener is called and returns; it cannot hold the line back, read
// from it, or draw. It may add or remove listeners (itself included)
// while it is called: a listener removed is not called again, one added
// hears from the next line or run on.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane {

struct Terminal;

// How a received line ended.
enum class LineEnding : std::uint8_t {
  None,            // not ended yet (OnPartial)
  LineFeed,        // a line feed, with or without a carriage return first
  CarriageReturn,  // a carriage return alone: what came next wrote over the row
  FormFeed,        // the window was cleared
};

// A line holds at most this many characters; more is marked overlong.
constexpr std::size_t kReceivedLineMax = 1024;

struct ReceivedLine {
  std::string_view text;                  // printable characters, as received
  std::span<const std::uint8_t> colours;  // PC attribute of each character of text
  std::uint64_t number = 0;               // counts the lines begun; 1 is the first
  LineEnding end = LineEnding::None;
  bool overlong = false;  // more than kReceivedLineMax characters came: text is the first ones
};

class LineListener {
 public:
  virtual void OnLine(const ReceivedLine& line) = 0;
  virtual void OnPartial(const ReceivedLine& line) { (void)line; }

 protected:
  LineListener() = default;
  LineListener(const LineListener&) = default;
  LineListener& operator=(const LineListener&) = default;
  ~LineListener() = default;
};

// A listener is heard in the order added; adding one twice adds it once.
// It must be removed before it is destroyed (ListeningForLines does so).
void AddLineListener(Terminal& t, LineListener& listener);
void RemoveLineListener(Terminal& t, LineListener& listener);

// A listener added for a scope: removed on every way out of it.
class ListeningForLines {
 public:
  ListeningForLines(Terminal& t, LineListener& listener) : t_(t), listener_(listener) {
    AddLineListener(t_, listener_);
  }
  ~ListeningForLines() { RemoveLineListener(t_, listener_); }
  ListeningForLines(const ListeningForLines&) = delete;
  ListeningForLines& operator=(const ListeningForLines&) = delete;

 private:
  Terminal& t_;
  LineListener& listener_;
};

}  // namespace corvane
