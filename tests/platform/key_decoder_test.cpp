/*
 * Drives KeyDecoder, which turns raw terminal input bytes into PC key codes: ordinary bytes become
 * single codes, extended keys become a 0 followed by a scan code, and UTF-8 characters become
 * their single-byte CP437 code or nothing. Each table case runs twice, once fed whole and once a
 * byte per millisecond, so every sequence must decode the same when split across reads. The
 * decoder is used through Feed with the current time, Flush to release a waiting ESC once its
 * time-out has passed, and HasCode/PopCode to take results. The timing tests check Pending and
 * MsUntilFlush around kEscapeTimeoutMs.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane {
namespace {

using Codes = std::vector<int>;

// Pops every code the decoder has ready, in order; anything still held back as pending is not
// included.
Codes Drain(KeyDecoder& d) {
  Codes out;
  while (d.HasCode()) out.push_back(d.PopCode());
  return out;
}

// All bytes at once, then long enough for any waiting ESC to settle.
Codes Decode(std::string_view bytes) {
  KeyDecoder d;
  // The bytes are fed at time 0 and flushed at 1000, well past the escape time-out, so an ESC left
  // waiting at the end is released as 27 or an Alt key instead of staying pending.
  d.Feed(bytes, 0);
  d.Flush(1000);
  return Drain(d);
}

// One byte per millisecond: a sequence split across reads.
Codes DecodeByteByByte(std::string_view bytes) {
  KeyDecoder d;
  std::int64_t now = 0;
  for (char c : bytes) {
    // Flushing at the moment of feeding must not release a sequence that is still within its
    // time-out, since the next byte follows only a millisecond later.
    d.Feed(std::string_view(&c, 1), now);
    d.Flush(now);
    ++now;
  }
  // A final flush a second after the last byte settles whatever it left waiting.
  d.Flush(now + 1000);
  return Drain(d);
}

// Extended keys come out as two codes, 0 then the scan code: Ext(72) is {0, 72}.
Codes Ext(int scan) { return {0, scan}; }

struct Case {
  const char* name;
  std::string bytes;
  Codes codes;
};

// Built once on first call and kept in a function-local static, so both runs of every case read
// the same table.
const std::vector<Case>& Cases() {
  // Each case pairs the bytes a terminal sends with the codes expected. Bytes that map to nothing,
  // unknown escape sequences included, must be swallowed whole, leaving the following character
  // such as 'z' as the only code.
  static const std::vector<Case> cases = {
      // Plain keys.
      {"letter", "a", {'a'}},
      {"Enter", "\r", {13}},
      {"line feed as Enter", "\n", {13}},
      {"Backspace", "\b", {8}},
      {"DEL as Backspace", "\x7f", {8}},
      {"Tab", "\t", {9}},
      {"Ctrl-A", "\x01", {1}},
      {"Ctrl-S", "\x13", {19}},
      {"Ctrl-Z", "\x1a", {26}},
      {"Ctrl-@ sends NUL", std::string(1, '\0'), Ext(3)},
      {"UTF-8 e acute", "\xc3\xa9", {130}},
      {"UTF-8 box line", "\xe2\x94\x82", {179}},
      {"UTF-8 sharp s", "\xc3\x9f", {225}},
      {"UTF-8 without a CP437 code dropped", "x\xe2\x82\xac" "y", {'x', 'y'}},
      {"UTF-8 of a control picture dropped", "\xe2\x98\xba", {}},
      {"UTF-8 cut short", "\xc3" "a", {'a'}},
      {"stray continuation byte", "\x80" "b", {'b'}},
      {"overlong UTF-8", "\xc0\x80" "c", {'c'}},
      // xterm, tmux and screen.
      {"F1 SS3", "\x1bOP", Ext(59)},
      {"F2 SS3", "\x1bOQ", Ext(60)},
      {"F3 SS3", "\x1bOR", Ext(61)},
      {"F4 SS3", "\x1bOS", Ext(62)},
      {"F1 CSI tilde", "\x1b[11~", Ext(59)},
      {"F4 CSI tilde", "\x1b[14~", Ext(62)},
      {"F5", "\x1b[15~", Ext(63)},
      {"F6", "\x1b[17~", Ext(64)},
      {"F7", "\x1b[18~", Ext(65)},
      {"F8", "\x1b[19~", Ext(66)},
      {"F9", "\x1b[20~", Ext(67)},
      {"F10", "\x1b[21~", Ext(68)},
      {"Shift-F1 xterm", "\x1b[1;2P", Ext(84)},
      {"Shift-F1 old xterm", "\x1bO2P", Ext(84)},
      {"Shift-F5", "\x1b[15;2~", Ext(88)},
      {"Ctrl-F1", "\x1b[1;5P", Ext(94)},
      {"Alt-F1", "\x1b[1;3P", Ext(104)},
      {"Up", "\x1b[A", Ext(72)},
      {"Down", "\x1b[B", Ext(80)},
      {"Right", "\x1b[C", Ext(77)},
      {"Left", "\x1b[D", Ext(75)},
      {"Up application mode", "\x1bOA", Ext(72)},
      {"Left application mode", "\x1bOD", Ext(75)},
      {"Shift-Up is Up", "\x1b[1;2A", Ext(72)},
      {"Ctrl-Right", "\x1b[1;5C", Ext(116)},
      {"Home CSI H", "\x1b[H", Ext(71)},
      {"Home SS3 H", "\x1bOH", Ext(71)},
      {"Home tilde 1", "\x1b[1~", Ext(71)},
      {"Home tilde 7", "\x1b[7~", Ext(71)},
      {"End CSI F", "\x1b[F", Ext(79)},
      {"End SS3 F", "\x1bOF", Ext(79)},
      {"End tilde 4", "\x1b[4~", Ext(79)},
      {"End tilde 8", "\x1b[8~", Ext(79)},
      {"PgUp", "\x1b[5~", Ext(73)},
      {"PgDn", "\x1b[6~", Ext(81)},
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(132)},
      {"Insert", "\x1b[2~", Ext(82)},
      {"Delete", "\x1b[3~", Ext(83)},
      {"Shift-Tab", "\x1b[Z", Ext(15)},
      {"keypad Enter application mode", "\x1bOM", {13}},
      {"keypad 7 application mode", "\x1bOw", {'7'}},
      // The Linux console.
      {"F1 linux", "\x1b[[A", Ext(59)},
      {"F2 linux", "\x1b[[B", Ext(60)},
      {"F5 linux", "\x1b[[E", Ext(63)},
      {"Shift-F1 linux", "\x1b[25~", Ext(84)},
      {"Shift-F2 linux", "\x1b[26~", Ext(85)},
      {"Shift-F3 linux", "\x1b[28~", Ext(86)},
      {"Shift-F8 linux", "\x1b[34~", Ext(91)},
      // Alt with the main block.
      {"Alt-5", "\x1b" "5", Ext(124)},
      {"Alt-6", "\x1b" "6", Ext(125)},
      {"Alt-7", "\x1b" "7", Ext(126)},
      {"Alt-1", "\x1b" "1", Ext(120)},
      {"Alt-0", "\x1b" "0", Ext(129)},
      {"Alt-=", "\x1b=", Ext(131)},
      {"Alt-Backspace", "\x1b\x7f", Ext(14)},
      {"Alt-x as CSI u", "\x1b[120;3u", Ext(45)},
      {"Alt-x as modifyOtherKeys", "\x1b[27;3;120~", Ext(45)},
      {"Ctrl-a as CSI u", "\x1b[97;5u", {1}},
      // Keys in a row.
      {"text around keys", "a\x1b[Ab\x1bOPc", {'a', 0, 72, 'b', 0, 59, 'c'}},
      {"two Alt keys", "\x1bx\x1bq", {0, 45, 0, 16}},
      {"ESC ESC", "\x1b\x1b", {27, 27}},
      {"ESC then a control key", "\x1b\x03", {27, 3}},
      {"Alt with a non-ASCII character eaten", "\x1b\xc3\xa9z", {'z'}},
      // Sequences nobody maps are swallowed whole.
      {"unknown tilde key", "\x1b[99~z", {'z'}},
      {"bracketed paste marker", "\x1b[200~z", {'z'}},
      {"device attributes answer", "\x1b[?1;2cz", {'z'}},
      {"SGR mouse report", "\x1b[<0;10;20Mz", {'z'}},
      {"unknown final", "\x1b[1;2;3Xz", {'z'}},
      {"unknown SS3", "\x1bOZz", {'z'}},
      {"overlong parameters", "\x1b[" + std::string(60, '1') + "~z", {'z'}},
      {"linux sequence with unknown letter", "\x1b[[Zz", {'z'}},
      {"sequence cut by a control key", "\x1b[1;\x03", {3}},
      {"sequence cut by ESC", "\x1b[1\x1b[A", Ext(72)},
  };
  return cases;
}

TEST(KeyDecoder, SequencesGiveTheirPcCodes) {
  for (const Case& c : Cases()) {
    // The case name goes into the failure message because the loop gives no other way to tell
    // which entry broke.
    EXPECT_EQ(Decode(c.bytes), c.codes) << c.name;
    // Fed one byte at a time, every sequence is split at each possible point; a decoder that
    // matched only whole sequences would pass the first check and fail here.
    EXPECT_EQ(DecodeByteByByte(c.bytes), c.codes) << c.name << " (byte by byte)";
  }
}

TEST(KeyDecoder, AltLettersInBothCases) {
  // The letters are in keyboard row order, which is why the scan codes run 16..25, 30..38 and
  // 44..50, with gaps between the rows.
  const std::string_view letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    char upper = letters[i];
    char lower = static_cast<char>(upper - 'A' + 'a');
    EXPECT_EQ(Decode(std::string("\x1b") + lower), Ext(scans[i])) << "Alt-" << lower;
    // ESC O is also the start of F1..F4: Alt-Shift-O is told apart by the
    // time-out, which Decode lets pass.
    EXPECT_EQ(Decode(std::string("\x1b") + upper), Ext(scans[i])) << "Alt-" << upper;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeOut) {
  KeyDecoder d;
  // Fed at time 1000, so the deadline is 1000 plus kEscapeTimeoutMs rather than an offset from
  // zero.
  d.Feed("\x1b", 1000);
  EXPECT_FALSE(d.HasCode());
  EXPECT_TRUE(d.Pending());
  // MsUntilFlush counts down to the deadline: the full time-out right after the ESC, 0 once the
  // deadline is reached, and -1 when nothing is pending.
  EXPECT_EQ(d.MsUntilFlush(1000), KeyDecoder::kEscapeTimeoutMs);
  // One millisecond short of the deadline the ESC must still be held; it is released by a flush at
  // exactly the deadline.
  d.Flush(1000 + KeyDecoder::kEscapeTimeoutMs - 1);
  EXPECT_FALSE(d.HasCode());
  EXPECT_EQ(d.MsUntilFlush(1000 + KeyDecoder::kEscapeTimeoutMs), 0);
  d.Flush(1000 + KeyDecoder::kEscapeTimeoutMs);
  EXPECT_EQ(Drain(d), Codes{27});
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(d.MsUntilFlush(2000), -1);

  // A letter after the time-out is a letter of its own.
  d.Feed("x", 2000);
  EXPECT_EQ(Drain(d), Codes{'x'});
}

TEST(KeyDecoder, EscAndALetterWithinTheTimeOutAreAnAltKey) {
  KeyDecoder d;
  d.Feed("\x1b", 0);
  // A flush halfway through the time-out must leave the ESC pending, so the x that follows still
  // joins it into Alt-X, scan 45.
  d.Flush(KeyDecoder::kEscapeTimeoutMs / 2);
  d.Feed("x", KeyDecoder::kEscapeTimeoutMs / 2);
  EXPECT_EQ(Drain(d), Ext(45));
}

TEST(KeyDecoder, TheTimeOutCountsFromTheLastByte) {
  KeyDecoder d;
  // The deadline restarts with each byte. After the 1 arrives at 30, the flush at 50 is measured
  // from 30, so the sequence stays pending and the 5~ at 60 completes F5, scan 63.
  d.Feed("\x1b[", 0);
  d.Feed("1", 30);
  d.Flush(50);
  EXPECT_TRUE(d.Pending());
  d.Feed("5~", 60);
  EXPECT_EQ(Drain(d), Ext(63));
}

TEST(KeyDecoder, UnfinishedSequencesAtTheTimeOut) {
  struct Unfinished {
    const char* bytes;
    Codes codes;
  };
  // At the time-out, ESC followed by a single introducer byte falls back to the Alt key of that
  // byte, while a longer unfinished sequence or half a UTF-8 character is dropped.
  const Unfinished cases[] = {
      {"\x1b[", Ext(26)},  // Alt-[
      {"\x1bO", Ext(24)},  // Alt-O
      {"\x1b[15", {}},     // a function key that never ended
      {"\x1b[[", {}},
      {"\xe2\x94", {}},    // half a character
  };
  for (const Unfinished& c : cases) {
    KeyDecoder d;
    d.Feed(c.bytes, 0);
    // c.bytes + 1 leaves the first byte out of the failure message.
    EXPECT_FALSE(d.HasCode()) << c.bytes + 1;
    d.Flush(KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(Drain(d), c.codes) << c.bytes + 1;
    // Nothing may remain pending after the flush; otherwise the ~ fed next could be taken as the
    // end of the old sequence, as ESC [ 15 ~ would give F5.
    EXPECT_FALSE(d.Pending());
    // What comes later is not taken for the rest of the old sequence.
    d.Feed("~", 100);
    EXPECT_EQ(Drain(d), Codes{'~'});
  }
}

}  // namespace
}  // namespace corvane
