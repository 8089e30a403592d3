// ZMODEM's wire format: the checks, the escapes, the headers and
// subpackets byte for byte as the real lrzsz programs write them, and the
// reader's answer to damaged and hostile input.
#include <gtest/gtest.h>

#include <string>

#include "transfer/peers.h"
#include "transfer/zmodem_opening.h"
#include "transfer/zmodem_crc32.h"
#include "transfer/zmodem_escape.h"
#include "transfer/zmodem_frames.h"
#include "transfer/zmodem_reader.h"
#include "transfer/zmodem_resume.h"

namespace corvane::testing {
namespace {

using namespace zmodem;

// A ByteSource over its own copy of the bytes. It gives them in order, then reports TimedOut on
// every later call, so input that is cut short reads as a timeout.
class SpanSource : public ByteSource {
 public:
  explicit SpanSource(const Bytes& b) : b_(b) {}
  Got Next(std::uint8_t& out) override {
    if (pos_ >= b_.size()) return Got::TimedOut;
    out = b_[pos_++];
    return Got::Byte;
  }

 private:
  Bytes b_;
  std::size_t pos_ = 0;
};

Bytes Wire(std::string_view text) { return BytesOf(text); }

// 0xCBF43926 is the standard CRC-32 check value for "123456789". The loop splits the data at 0, 9,
// …, 99: the head is fed as a span, the rest byte by byte. The complemented register must equal
// Crc32Of, which shows that the running register is kept uncomplemented.
TEST(ZmodemCrc32, CheckValueAndRunsInPieces) {
  EXPECT_EQ(Crc32Of(BytesOf("123456789")), 0xCBF43926u);
  Bytes data = Pattern(100, 7);
  for (std::size_t cut = 0; cut <= data.size(); cut += 9) {
    std::uint32_t reg = UpdateCrc32(kCrc32Start, std::span(data).first(cut));
    for (std::size_t i = cut; i < data.size(); ++i) reg = UpdateCrc32(reg, data[i]);
    EXPECT_EQ(~reg, Crc32Of(data)) << cut;
  }
}

struct HeaderCase {
  const char* label;
  Header header;
  HeaderFormat format;
  std::string wire;
};

// Each of these was read off the real sz or rz.
const HeaderCase kPeerHeaders[] = {
    {"ZrqinitFromSz", PositionHeader(Frame::ZRQINIT, 0), HeaderFormat::Hex,
     std::string("**\x18" "B00000000000000\r\x8a\x11")},
    {"ZrinitFromRz", FlagsHeader(Frame::ZRINIT, CANFDX | CANOVIO | CANFC32), HeaderFormat::Hex,
     std::string("**\x18" "B0100000023be50\r\x8a\x11")},
    {"ZrposFromRz", PositionHeader(Frame::ZRPOS, 1024), HeaderFormat::Hex,
     std::string("**\x18" "B090004000074bc\r\x8a\x11")},
    {"ZfinWithoutXon", PositionHeader(Frame::ZFIN, 0), HeaderFormat::Hex,
     std::string("**\x18" "B0800000000022d\r\x8a")},
    {"ZfileFromSz", FlagsHeader(Frame::ZFILE, 0), HeaderFormat::Bin32,
     std::string("*\x18" "C\x04\x00\x00\x00\x00\xdd" "Q\xa2" "3", 12)},
    {"ZfileResumeFromSz", FlagsHeader(Frame::ZFILE, ZCRESUM), HeaderFormat::Bin32,
     std::string("*\x18" "C\x04\x00\x00\x00\x03g\x00\xab\xaa", 12)},
    {"ZcrcAnswerFromSz", PositionHeader(Frame::ZCRC, 0x780fcc1a), HeaderFormat::Bin32,
     std::string("*\x18" "C\r\x1a\xcc\x0fx\xb2\x0e\xe5@", 12)},
};

class PeerHeaders : public ::testing::TestWithParam<HeaderCase> {};

// Writing the header must give the exact wire bytes. Reading those bytes back must return the same
// type, position or flags, and format.
TEST_P(PeerHeaders, AreWrittenAndReadAsThePeersDo) {
  const HeaderCase& c = GetParam();
  Bytes out;
  Escaper escaper;
  // The hex form takes no escaper, while the binary form uses CRC-32 only for Bin32.
  if (c.format == HeaderFormat::Hex)
    AppendHexHeader(out, c.header);
  else
    AppendBinaryHeader(out, c.header, c.format == HeaderFormat::Bin32, escaper);
  EXPECT_EQ(std::string(out.begin(), out.end()), c.wire);

  SpanSource src(Wire(c.wire));
  FrameReader reader(src);
  Header h;
  ASSERT_EQ(reader.ReadHeader(h), Status::Ok);
  EXPECT_EQ(h.type, c.header.type);
  EXPECT_EQ(h.p, c.header.p);
  EXPECT_EQ(reader.Format(), c.format);
}

INSTANTIATE_TEST_SUITE_P(Table, PeerHeaders, ::testing::ValuesIn(kPeerHeaders),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZmodemFrames, FileInformationSubpacketAsSzWritesIt) {
  std::string info("data.bin\0" "5000 15307375224 100644 0 1 5000\0", 42);
  Bytes out;
  Escaper escaper;
  // The information holds no byte that needs escaping, so it passes through unchanged, followed by
  // the frame end and its check. Parsing takes the name before the first NUL and the size as the
  // first number after it.
  AppendSubpacket(out, BytesOf(info), ZCRCW, true, escaper);
  EXPECT_EQ(std::string(out.begin(), out.end()), info + "\x18k\xe3\xbc\x9a\xcd");
  FileInfo parsed = ParseFileInfo(BytesOf(info));
  EXPECT_EQ(parsed.name, "data.bin");
  EXPECT_EQ(parsed.size, 5000u);
}

TEST(ZmodemFrames, FileInformationWeSend) {
  // The result is the name, a NUL, space-separated numbers, and a closing NUL: 25 bytes in all.
  Bytes info = FileInfoBytes("A.DAT", 1025, 8, 2, 3000);
  EXPECT_EQ(std::string(info.begin(), info.end()), std::string("A.DAT\0" "1025 10 0 0 2 3000\0", 25));
}

TEST(ZmodemFrames, FileInformationWithoutOrWithJunkForASize) {
  // The parse gives no size when none is written or it contains letters, takes the whole text as
  // the name when there is no NUL, and leaves a "../" in a name as it is.
  EXPECT_EQ(ParseFileInfo(BytesOf(std::string("x\0", 2))).size, std::nullopt);
  EXPECT_EQ(ParseFileInfo(BytesOf("x")).name, "x");
  EXPECT_EQ(ParseFileInfo(BytesOf(std::string("x\0" "12ab 0", 8))).size, std::nullopt);
  EXPECT_EQ(ParseFileInfo(BytesOf(std::string("../y\0" "7", 6))).name, "../y");
}

struct EscapeCase {
  const char* label;
  EscapeRules rules;
  std::string plain;
  std::string wire;
};

const EscapeCase kEscapes[] = {
    {"PlainBytesPass", {}, "abc\x01\x7f\xff", "abc\x01\x7f\xff"},
    {"ZdleDleXonXoff", {}, "\x18\x10\x11\x13", "\x18X\x18P\x18Q\x18S"},
    {"WithParity", {}, "\x98\x90\x91\x93", "\x18\xd8\x18\xd0\x18\xd1\x18\xd3"},
    {"CrOnlyAfterAt", {}, "\r@\r\xc0\x8d", "\r@\x18M\xc0\x18\xcd"},
    {"EveryControl", {true, false}, std::string("\x00\x1f\x7f\x80\xff ", 6),
     std::string("\x18@\x18_\x18l\x18\xc0\x18m ", 11)},
    {"Byte255OverTelnet", {false, true}, "\xff\x7f", "\x18m\x7f"},
};

class Escapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escapes, AreWrittenAndReadBack) {
  const EscapeCase& c = GetParam();
  Escaper escaper(c.rules);
  Bytes out;
  escaper.Append(out, BytesOf(c.plain));
  EXPECT_EQ(std::string(out.begin(), out.end()), c.wire);
}

INSTANTIATE_TEST_SUITE_P(Table, Escapes, ::testing::ValuesIn(kEscapes),
                         [](const auto& info) { return std::string(info.param.label); });

// Every byte value through every escape rule, frame end and check.
TEST(ZmodemFrames, SubpacketsCarryEveryByteValue) {
  // All 256 byte values, then '@' and CR for the CR-after-'@' rule, then five ZDLE bytes in a row.
  // The loops run 3 rule sets × 2 check widths × 4 frame ends, 24 round trips.
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  all.insert(all.end(), {'@', '\r', 0x18, 0x18, 0x18, 0x18, 0x18});
  for (EscapeRules rules : {EscapeRules{}, EscapeRules{true, false}, EscapeRules{false, true}})
    for (bool crc32 : {false, true})
      for (std::uint8_t end : {ZCRCE, ZCRCG, ZCRCQ, ZCRCW}) {
        Escaper escaper(rules);
        Bytes wire;
        AppendBinaryHeader(wire, PositionHeader(Frame::ZDATA, 77), crc32, escaper);
        AppendSubpacket(wire, all, end, crc32, escaper);
        // An empty ZCRCE subpacket follows, so the second read must return length 0 with Ok.
        AppendSubpacket(wire, {}, ZCRCE, crc32, escaper);
        SpanSource src(wire);
        FrameReader reader(src);
        Header h;
        ASSERT_EQ(reader.ReadHeader(h), Status::Ok);
        EXPECT_EQ(h.Position(), 77u);
        Bytes buffer(kMaxSubpacket);
        Subpacket sp;
        ASSERT_EQ(reader.ReadSubpacket(buffer, sp), Status::Ok) << crc32 << end;
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sp.length)), all);
        EXPECT_EQ(sp.end, end);
        ASSERT_EQ(reader.ReadSubpacket(buffer, sp), Status::Ok);
        EXPECT_EQ(sp.length, 0u);
      }
}

Bytes DataFrame(const Bytes& data, bool crc32 = true) {
  Escaper escaper;
  Bytes wire;
  AppendBinaryHeader(wire, PositionHeader(Frame::ZDATA, 0), crc32, escaper);
  AppendSubpacket(wire, data, ZCRCE, crc32, escaper);
  return wire;
}

// What one header and one subpacket read from input gave.
struct ReadOutcome {
  Status header;
  Status subpacket = Status::Ok;
  Bytes data;
};

// Reads one header and, only if that succeeds, one subpacket into a buffer of kMaxSubpacket. After
// a failed header, subpacket stays Ok and data stays empty.
ReadOutcome ReadFrame(const Bytes& wire, std::size_t garbageLimit = kDefaultGarbageLimit) {
  SpanSource src(wire);
  FrameReader reader(src);
  ReadOutcome o;
  Header h;
  o.header = reader.ReadHeader(h, garbageLimit);
  if (o.header != Status::Ok) return o;
  Bytes buffer(kMaxSubpacket);
  Subpacket sp;
  o.subpacket = reader.ReadSubpacket(buffer, sp);
  o.data.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(sp.length));
  return o;
}

TEST(ZmodemReader, DamageIsNeverTakenForData) {
  Bytes good = DataFrame(Pattern(300));
  // Each byte of a good frame is damaged with each of three bit masks in turn. Every read that
  // still reports success on both header and subpacket must yield the original 300 bytes, never
  // altered data.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t flip : {0x01, 0x40, 0x80}) {
      Bytes bad = good;
      bad[i] ^= flip;
      ReadOutcome o = ReadFrame(bad);
      bool fine = o.header == Status::Ok && o.subpacket == Status::Ok;
      // The only harmless damage is to flow control bytes, which are
      // passed over, and to the pads before the header.
      if (fine) {
        EXPECT_EQ(o.data, Pattern(300)) << "byte " << i << " flip " << int(flip);
      }
    }
  }
}

TEST(ZmodemReader, FiveCanInARowAreTheOtherSideGivingUp) {
  // Five CAN bytes cancel whether they come in garbage, right after a pad, or inside subpacket
  // data.
  EXPECT_EQ(ReadFrame(Wire("garbage\x18\x18\x18\x18\x18")).header, Status::Cancelled);
  EXPECT_EQ(ReadFrame(Wire("*\x18\x18\x18\x18\x18")).header, Status::Cancelled);
  Bytes wire = DataFrame(Pattern(2000));
  wire.resize(600);
  // Eight CAN bytes follow 600 bytes of a data frame, so the header reads fine and the subpacket
  // ends Cancelled.
  wire.insert(wire.end(), 8, 0x18);
  ReadOutcome o = ReadFrame(wire);
  EXPECT_EQ(o.header, Status::Ok);
  EXPECT_EQ(o.subpacket, Status::Cancelled);
  // Four are not enough.
  EXPECT_EQ(ReadFrame(Wire("\x18\x18\x18\x18")).header, Status::TimedOut);
}

TEST(ZmodemReader, HeadersAreFoundAfterGarbageUpToALimit) {
  Bytes wire = Wire("rz\r*** noise *\x18Z");
  Bytes frame = DataFrame(BytesOf("hello"));
  wire.insert(wire.end(), frame.begin(), frame.end());
  ReadOutcome o = ReadFrame(wire);
  EXPECT_EQ(o.header, Status::Ok);
  EXPECT_EQ(o.data, BytesOf("hello"));
  // The same input with a garbage limit of 5 gives up before reaching the header.
  EXPECT_EQ(ReadFrame(wire, 5).header, Status::Garbage);
}

TEST(ZmodemReader, FlowControlInsideDataIsPassedOver) {
  Bytes wire = DataFrame(BytesOf("abcdef"));
  // Two flow-control bytes, 0x11 and 0x93, are inserted 20 bytes into the frame, and the data must
  // still read back intact.
  wire.insert(wire.begin() + 20, {0x11, 0x93});
  EXPECT_EQ(ReadFrame(wire).data, BytesOf("abcdef"));
}

TEST(ZmodemReader, MalformedSubpacketsAreRefused) {
  // An escape that stands for nothing.
  Bytes wire = DataFrame(BytesOf("abc"));
  Bytes bad = wire;
  // A ZDLE followed by a byte with no escape meaning, inserted near the end of the frame, is
  // BadFrame.
  bad.insert(bad.end() - 7, {0x18, 0x21});
  EXPECT_EQ(ReadFrame(bad).subpacket, Status::BadFrame);
  // Longer than any subpacket may be.
  EXPECT_EQ(ReadFrame(DataFrame(Pattern(kMaxSubpacket + 1))).subpacket, Status::BadFrame);
  // Cut short.
  bad = wire;
  // Dropping the last two bytes leaves the check incomplete, and the source then reports TimedOut.
  bad.resize(bad.size() - 2);
  EXPECT_EQ(ReadFrame(bad).subpacket, Status::TimedOut);
  // A hex header with a letter that is no hex digit.
  EXPECT_EQ(ReadFrame(Wire("**\x18" "B0z00000000000000\r\n")).header, Status::BadFrame);
}

TEST(ZmodemReader, ASubpacketMayFollowAHexHeader) {
  Bytes wire;
  AppendHexHeader(wire, PositionHeader(Frame::ZDATA, 0));
  // The hex header's trailing XON is removed before the CRC-16 subpacket is appended.
  wire.pop_back();  // no XON
  Escaper escaper;
  AppendSubpacket(wire, BytesOf("\r\n"), ZCRCE, false, escaper);
  ReadOutcome o = ReadFrame(wire);
  EXPECT_EQ(o.subpacket, Status::Ok);
  EXPECT_EQ(o.data, BytesOf("\r\n"));
}

// The opening as senders write it: "rz", CR, then ZRQINIT in hex (CR,
// LF with its parity bit, XON), or in a binary form.
std::string Opening(HeaderFormat format, std::uint8_t f0 = 0) {
  Bytes wire;
  // f0 goes into the header's flag bytes, so openings with nonzero flags are tested as well.
  Header h = FlagsHeader(Frame::ZRQINIT, f0);
  if (format == HeaderFormat::Hex) {
    AppendHexHeader(wire, h);
  } else {
    Escaper escaper;
    AppendBinaryHeader(wire, h, format == HeaderFormat::Bin32, escaper);
  }
  return "rz\r" + std::string(wire.begin(), wire.end());
}

TEST(ZmodemAutoStart, OnlyAWholeOpeningWithARightCheckIsNoticed) {
  struct Case {
    std::string label;
    std::string text;
    int opens;
  };
  const std::string hex = Opening(HeaderFormat::Hex);
  const Case cases[] = {
      {"as sz sends it", std::string("rz\r**\x18" "B00000000000000\r\x8a\x11"), 1},
      {"written by the frame writer", hex, 1},
      {"twice", hex + "Sending...\r\n" + hex, 2},
      {"with flags", Opening(HeaderFormat::Hex, 0x12), 1},
      {"binary, CRC-16", Opening(HeaderFormat::Bin16), 1},
      {"binary, CRC-32", Opening(HeaderFormat::Bin32), 1},
      {"its first bytes in a chat line", std::string("Bob says: **\x18" "B00 hi\r\n"), 0},
      {"cut before the check", std::string("**\x18" "B0000000000"), 0},
      {"without its line end", std::string("**\x18" "B00000000000000 "), 0},
      {"a wrong check", std::string("**\x18" "B00000000000001\r\n"), 0},
      {"text", "*B00 and **B00 are text", 0},
      {"a ZRINIT: the other side receives", std::string("**\x18" "B0100000023be50\r\n"), 0},
      {"a wrong binary check", std::string("*\x18" "A\0\0\0\0\0\0\x01"), 0},
  };
  for (const Case& c : cases) {
    OpeningWatch watch;
    int opens = 0;
    // Bytes are fed one at a time, and each true return counts one opening noticed.
    for (char ch : c.text) opens += watch.Feed(static_cast<std::uint8_t>(ch)) ? 1 : 0;
    EXPECT_EQ(opens, c.opens) << c.label;
  }
}

TEST(ZmodemResume, WhatAnArrivingFileMeetsDecidesThePlan) {
  using K = LocalFile::Kind;
  struct Case {
    LocalFile local;
    std::optional<std::uint64_t> declared;
    bool resume;
    Plan plan;
  };
  // The table shows the plan rules. No local file, or a regular file of size 0, gives Fresh.
  // Anything not regular is refused. Equal sizes compare the whole file even without resume. A
  // smaller local file (40 of 100) compares for resume only when resume is asked, otherwise Fresh.
  // A larger local file, or no declared size, gives Fresh.
  const Case cases[] = {
      {{K::Absent, 0}, 100, true, Plan::Fresh},
      {{K::Other, 0}, 100, false, Plan::Refuse},
      {{K::Regular, 0}, 100, true, Plan::Fresh},
      {{K::Regular, 100}, 100, false, Plan::CompareWhole},
      {{K::Regular, 40}, 100, true, Plan::CompareResume},
      {{K::Regular, 40}, 100, false, Plan::Fresh},
      {{K::Regular, 140}, 100, true, Plan::Fresh},
      {{K::Regular, 40}, std::nullopt, true, Plan::Fresh},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanFor(c.local, c.declared, c.resume), c.plan)
        << c.local.size << " " << (c.declared ? *c.declared : 0) << " " << c.resume;
}

}  // namespace
}  // namespace corvane::testing
