// The port model: class digits, the comparison of two ports, and the
// parsers of products, numbers and the probe's estimate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/port_model.h"
#include "macros/trade_startup.h"
#include "support/temp_dir.h"
#include "support/test_terminal.h"

namespace corvane::testing {
namespace {

// Digits 1 to 7 each name a different three-letter pattern of B and S, 8 and 9 both name BBB, and
// 0 or a non-digit names none. The expected strings are indexed by d - '0', so '5' looks up "SBS".
TEST(PortModelTest, ClassDigitsStandForTheirPatterns) {
  const std::vector<std::string> expected = {"",    "BBS", "BSB", "SBB", "SSB",
                                             "SBS", "BSS", "SSS", "BBB", "BBB"};
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(PortClassPatterns(d), expected[d - '0']) << d;
  EXPECT_EQ(PortClassPatterns('x'), "");
}

// ComparePortTypes rewrites both type strings, and the marked strings are what they must read
// afterwards. Lower case comes back upper, a position both ports sell turns to Y, and one both buy
// turns to X. A two-letter type is compared over its two positions. Types of four or five letters,
// and an empty one, are left unmarked.
TEST(PortModelTest, ComparePortTypesTable) {
  struct Case {
    std::string type1, type2;
    PortPairSummary want;
    std::string marked1, marked2;
  };
  const std::vector<Case> cases = {
      // class 3 against class 2: Fuel Ore out of port 1, Organics out of port 2
      {"SBB", "BSB", {2, 1, 1, 2, 2, 1, 1}, "SBX", "BSX"},
      {"SSS", "SSS", {0, 0, 0, 3, 3, 3, 3}, "YYY", "YYY"},
      {"sbb", "bsb", {2, 1, 1, 2, 2, 1, 1}, "SBX", "BSX"},
      {"SBBS", "BSB", {0, 0, 0, 0, 0, 2, 1}, "SBBS", "BSB"},  // four letters: nothing compared
      {"SBBSS", "SBBSS", {0, 0, 0, 0, 0, 3, 3}, "SBBSS", "SBBSS"},
      {"SB", "BSS", {2, 1, 1, 2, 2, 1, 2}, "SB", "BSS"},     // two positions only
      {"", "SBB", {0, 0, 0, 0, 0, 0, 1}, "", "SBB"},          // class 0
      {"BBB", "SSS", {3, 0, 3, 3, 3, 0, 3}, "BBB", "SSS"},
  };
  // Each case is copied rather than bound by reference, because the cases are const and
  // ComparePortTypes writes into c.type1 and c.type2.
  for (Case c : cases) {
    PortPairSummary s = ComparePortTypes(c.type1, c.type2);
    SCOPED_TRACE(c.marked1 + "/" + c.marked2);
    EXPECT_EQ(s.traded, c.want.traded);
    EXPECT_EQ(s.port1Sells, c.want.port1Sells);
    EXPECT_EQ(s.port2Sells, c.want.port2Sells);
    EXPECT_EQ(s.prompts1, c.want.prompts1);
    EXPECT_EQ(s.prompts2, c.want.prompts2);
    EXPECT_EQ(s.sells1, c.want.sells1);
    EXPECT_EQ(s.sells2, c.want.sells2);
    EXPECT_EQ(c.type1, c.marked1);
    EXPECT_EQ(c.type2, c.marked2);
  }
}

// A word names a product only if it begins with the whole product name, in any case. ORGANICSX
// counts, but Equip and Ore do not, and 0 stands for no product.
TEST(PortModelTest, ProductOfTable) {
  struct Case {
    std::string word;
    int product;
  };
  for (const Case& c : std::vector<Case>{{"Fuel", 1},
                                         {"fuel", 1},
                                         {"Organics", 2},
                                         {"ORGANICSX", 2},
                                         {"Equipment", 3},
                                         {"Equip", 0},
                                         {"Ore", 0},
                                         {"", 0}})
    EXPECT_EQ(ProductOf(c.word), c.product) << c.word;
}

// Every digit is kept in order and everything else is dropped. So a sign or a letter inside the
// number is lost, and a word without digits reads 0. A value past the int32 range stops at
// 2147483647 instead of wrapping.
TEST(PortModelTest, ParseDigitsTable) {
  struct Case {
    std::string word;
    std::int32_t value;
  };
  for (const Case& c : std::vector<Case>{{"1,234", 1234},
                                         {"[1,234]", 1234},
                                         {"12a3", 123},
                                         {"credits.", 0},
                                         {"12,345", 12345},
                                         {"[54,321]", 54321},  // above 32767: no wrap
                                         {"-17", 17},
                                         {"99999999999", 2147483647}})
    EXPECT_EQ(ParseDigits(c.word), c.value) << c.word;
}

// The percentage over 100 is returned only from 80% up; anything below 80, and an empty word,
// reads as 1.0.
TEST(PortModelTest, ProbeRatioTable) {
  struct Case {
    std::string word;
    double ratio;
  };
  for (const Case& c : std::vector<Case>{{"93.47%", 0.9347},
                                         {"100.00%", 1.0},
                                         {"85%", 1.0},
                                         {"79.99%", 1.0},
                                         {"80.00%", 0.8},
                                         {"", 1.0}})
    EXPECT_DOUBLE_EQ(ProbeRatio(c.word), c.ratio) << c.word;
}

// SplitWords refills the same WordList on each call: the last call finds none of the earlier
// words. With two estimates on a line, the later one wins.
TEST(PortModelTest, FindProbeRatioTakesTheLastWordThatBeginsWithADigit) {
  WordList w;
  SplitWords(" ", "<P-Probe estimates your offer was 98.43% of best price>", w);
  EXPECT_DOUBLE_EQ(FindProbeRatio(w), 0.9843);
  SplitWords(" ", "90.00% then 95.50%", w);
  EXPECT_DOUBLE_EQ(FindProbeRatio(w), 0.955);
  SplitWords(" ", "no digits here", w);
  EXPECT_DOUBLE_EQ(FindProbeRatio(w), 1.0);
}

// The line must begin with CIM in any case, and the name is its last word once = and spaces part
// the words. A lone CIM is its own last word, and a line that does not begin with CIM gives an
// empty name.
TEST(TradeStartupTest, CimFileNameFromLineThree) {
  struct Case {
    std::string line;
    std::string name;
  };
  for (const Case& c : std::vector<Case>{{"CIM = CIM.TXT", "CIM.TXT"},
                                         {"cim=reports.txt", "reports.txt"},
                                         {"CIM", "CIM"},
                                         {"CIMFILE = A B", "B"},
                                         {"FILE = CIM.TXT", ""},
                                         {"", ""}})
    EXPECT_EQ(CimFileNameFromLine(c.line), c.name) << c.line;
}

TEST(TradeStartupTest, StartValuesAndTheConfigurationFile) {
  TempDir dir;
  TestTerminal tt;
  // These values are set beforehand to show that InitTradeSettings overwrites the margins and the
  // file name instead of keeping them.
  tt.t.trade.buyMargin = 0.5;
  tt.t.macros.cimFileName = "OLD";

  // With no configuration file, the trade values go back to their start values and the CIM name is
  // cleared.
  InitTradeSettings(tt.t);  // no configuration file
  EXPECT_DOUBLE_EQ(tt.t.trade.buyMargin, 0.96);
  EXPECT_DOUBLE_EQ(tt.t.trade.sellMargin, 1.04);
  EXPECT_DOUBLE_EQ(tt.t.trade.tradingFactor, 2.3333333);
  EXPECT_DOUBLE_EQ(tt.t.trade.deltaOffer, 25);
  EXPECT_DOUBLE_EQ(tt.t.trade.deltaPsp, 4);
  EXPECT_EQ(tt.t.macros.cimFileName, "");

  // The name is read from the third line of the file written into the temporary directory, and the
  // CRLF ending is not part of it.
  dir.Write("CRVN.CFG", "PROGRAM = /bin/true\r\nCOM1 = 2400\r\nCIM = CIM.TXT\r\n");
  InitTradeSettings(tt.t);
  EXPECT_EQ(tt.t.macros.cimFileName, "CIM.TXT");

  dir.Write("CRVN.CFG", "PROGRAM = /bin/true\nCOM1 = 2400\n");
  InitTradeSettings(tt.t);
  EXPECT_EQ(tt.t.macros.cimFileName, "") << "a file of two lines names no CIM file";
}

}  // namespace
}  // namespace corvane::testing
