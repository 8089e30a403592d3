// Colour sequences through the receive path: resets, bold and blink
// carried from one sequence to the next, reverse and concealed using the
// colours in force before the sequence.
#include "ansi_fixture.h"

namespace corvane::testing {
namespace {

struct ColourCase {
  const char* name;
  int startAttribute;
  bool boldBefore;
  bool blinkBefore;
  std::string received;
  int attribute;
  bool bold;
  bool blink;
};

class ColourSequence : public AnsiTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourSequence, SetsAttributeAndFlags) {
  const ColourCase& c = GetParam();
  screen().attribute = static_cast<std::uint8_t>(c.startAttribute);
  tt.t.ansi.BoldOn = c.boldBefore;
  tt.t.ansi.BlinkOn = c.blinkBefore;

  Receive(c.received);

  EXPECT_EQ(attribute(), c.attribute);
  EXPECT_EQ(tt.t.ansi.BoldOn, c.bold);
  EXPECT_EQ(tt.t.ansi.BlinkOn, c.blink);
  EXPECT_EQ(column(), 1) << "nothing of a sequence is shown";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourSequence,
    ::testing::Values(
        // The three spellings of reset: white (not light grey) on black.
        ColourCase{"EmptyReset", 0x9E, true, true, Esc("[m"), 0x0F, false, false},
        ColourCase{"ZeroReset", 0x9E, true, true, Esc("[0m"), 0x0F, false, false},
        ColourCase{"SemicolonReset", 0x9E, true, true, Esc("[;m"), 0x0F, false, false},
        ColourCase{"BoldBlue", 0x0F, false, false, Esc("[1;34m"), 0x09, true, false},
        // Bold stays set, so a later plain foreground comes out bright.
        ColourCase{"BoldCarriesOver", 0x0F, false, false, Esc("[1;34m") + Esc("[33m"), 0x0E,
                   true, false},
        ColourCase{"BackgroundKeepsForeground", 0x0E, false, false, Esc("[44m"), 0x1E, false,
                   false},
        // ESC m drops the blink from the screen but not from the flag.
        ColourCase{"EscMKeepsBlinkFlag", 0x07, false, false, Esc("[5m") + Esc("m"), 0x0F, false,
                   true},
        ColourCase{"BlinkReappears", 0x07, false, false, Esc("[5m") + Esc("m") + Esc("[32m"), 0x82,
                   false, true},
        // 7 swaps the colours in force before the sequence; the 33 is lost.
        ColourCase{"ReverseUsesColoursBefore", 0x1F, false, false, Esc("[33;7m"), 0x71, false,
                   false},
        ColourCase{"ConcealedUsesBackgroundBefore", 0x4E, false, false, Esc("[8m"), 0x44, false,
                   false},
        ColourCase{"UnknownParametersIgnored", 0x0E, false, false, Esc("[4;22;39;99m"), 0x0E,
                   false, false},
        ColourCase{"WordThatIsNotANumberIsZero", 0x1E, false, false, Esc("[x1m"), 0x0F, false,
                   false},
        // Thirteen characters after "[" with a final one: still performed.
        ColourCase{"ThirteenCharactersPerformed", 0x07, false, false, Esc("[1;2;3;4;5;37m"), 0x8F,
                   true, true},
        // Out of range for a 16-bit number: read as 0, a reset.
        ColourCase{"NumberOutOfRangeIsZero", 0x1E, true, false, Esc("[99999m"), 0x0F, false,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnsiTest, SequenceAbandonedAfterThirteenCharactersShowsTheRestAsText) {
  screen().attribute = 0x07;
  Receive(Esc("[1;2;3;4;5;6;7m") + "x");
  EXPECT_EQ(attribute(), 0x07);
  EXPECT_FALSE(tt.t.ansi.BoldOn);
  EXPECT_EQ(cell(1, 1).ch, 'm');
  EXPECT_EQ(cell(2, 1).ch, 'x');
  EXPECT_EQ(column(), 3);
}

TEST_F(AnsiTest, PreviousAttributeIsTheOneBeforeTheLastColourSequence) {
  screen().attribute = 0x0C;
  Receive(Esc("[1;32m") + "text" + Esc("[0m"));
  EXPECT_EQ(tt.t.ansi.PreviousAttribute, 0x0A);
  Receive(Esc("m"));  // not a colour sequence after "["
  EXPECT_EQ(tt.t.ansi.PreviousAttribute, 0x0A);
}

TEST_F(AnsiTest, TextAfterAColourSequenceIsWrittenInIt) {
  Receive(Esc("[1;31;41m") + "A" + Esc("[0m") + "B");
  EXPECT_EQ(cell(1, 1).ch, 'A');
  EXPECT_EQ(cell(1, 1).attr, 0x4C);
  EXPECT_EQ(cell(2, 1).attr, 0x0F);
}

}  // namespace
}  // namespace corvane::testing
