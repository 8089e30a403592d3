// The probe launch's target lines and the reading of the probes' reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sectors/probe_reports.h"
#include "sectors/probe_targets.h"

namespace corvane::testing {
namespace {

// Returns first to last inclusive as decimal strings; empty when first is above last.
std::vector<std::string> Numbers(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
  return out;
}

class ProbeTargetsTest : public ::testing::Test {
 protected:
  ProbeTargetsTest() {
    // Thirty extreme sectors 201 to 230, ten longest shots 301 to 310 with distances 19 down to
    // 10, and four unknown sectors up to 1000, which the range test shows to be the universe's
    // last sector.
    InitSectorAnalysis(s);
    for (int i = 1; i <= 30; ++i) s.ExtremeSectors.Append(200 + i);
    for (int i = 1; i <= 10; ++i) s.LongestShots.Insert(300 + i, 20 - i);
    for (int sector : {5, 700, 999, 1000}) s.UnknownSectors[static_cast<std::size_t>(sector)] = true;
  }
  TargetLineResult Add(const std::string& line) { return AddTargetLine(line, s, t); }

  SectorAnalysisState s;
  ProbeTargets t;
};

TEST_F(ProbeTargetsTest, RangesRunUpwardWhicheverWayTheyAreTyped) {
  EXPECT_EQ(Add("110 - 100"), TargetLineResult::Range);
  EXPECT_EQ(t.targets, Numbers(100, 110));
  t.targets.clear();
  EXPECT_EQ(Add("1 to 40"), TargetLineResult::Range);
  // The range is cut at 25 entries, the room a ProbeTargets holds, after which Full is true.
  EXPECT_EQ(t.targets, Numbers(1, 25));
  EXPECT_TRUE(t.Full());
}

TEST_F(ProbeTargetsTest, ARangeOfNonNumbersIsIgnoredAndSectorsStayInTheUniverse) {
  EXPECT_EQ(Add("a - 5"), TargetLineResult::Ignored);
  EXPECT_TRUE(t.targets.empty());
  // The low end is raised to 1 and the high end cut at 1000, the universe's last sector.
  EXPECT_EQ(Add("0 - 2"), TargetLineResult::Range);
  EXPECT_EQ(Add("998 to 1200"), TargetLineResult::Range);
  EXPECT_EQ(t.targets, (std::vector<std::string>{"1", "2", "998", "999", "1000"}));
}

TEST_F(ProbeTargetsTest, OtherLinesAreSentAsTyped) {
  EXPECT_EQ(Add("123"), TargetLineResult::Listed);
  EXPECT_EQ(Add("5 6"), TargetLineResult::Listed);
  // A blank line adds nothing.
  EXPECT_EQ(Add("   "), TargetLineResult::Empty);
  EXPECT_EQ(t.targets, (std::vector<std::string>{"123", "5 6"}));
}

TEST_F(ProbeTargetsTest, ExtremeSectorsAreUsedOnce) {
  // X takes the next 25 unused extreme sectors and moves next from 1 to 26; the second call takes
  // the last five and leaves next at 31, one past the count.
  EXPECT_EQ(Add("X"), TargetLineResult::EndsEntry);
  EXPECT_EQ(t.targets, Numbers(201, 225));
  EXPECT_EQ(s.ExtremeSectors.next, 26);
  ProbeTargets more;
  AddTargetLine("x", s, more);
  EXPECT_EQ(more.targets, Numbers(226, 230));
  EXPECT_EQ(s.ExtremeSectors.next, 31);
}

TEST_F(ProbeTargetsTest, UnknownSectorsFromAStartBelowTheUniverseSize) {
  struct Case {
    std::string line;
    std::vector<std::string> expected;
  };
  // Only unknown sectors above the start are taken; a start of 1000, not below the size, or a
  // negative one gives all of them.
  const Case cases[] = {
      {"U", {"5", "700", "999", "1000"}},
      {"u 600", {"700", "999", "1000"}},
      {"U 1000", {"5", "700", "999", "1000"}},  // the start must lie below the size
      {"U -50", {"5", "700", "999", "1000"}},
  };
  for (const Case& c : cases) {
    ProbeTargets targets;
    EXPECT_EQ(AddTargetLine(c.line, s, targets), TargetLineResult::EndsEntry);
    EXPECT_EQ(targets.targets, c.expected) << c.line;
  }
}

TEST_F(ProbeTargetsTest, LongestShotsAllOrTheFirstFew) {
  // L n takes the first n shots in list order; with no count, or one not below the ten held, all
  // ten are taken.
  EXPECT_EQ(Add("L 3"), TargetLineResult::Listed);
  EXPECT_EQ(t.targets, Numbers(301, 303));
  t.targets.clear();
  Add("l");
  EXPECT_EQ(t.targets, Numbers(301, 310));
  t.targets.clear();
  Add("L 10");  // not below the count: all of them
  EXPECT_EQ(t.targets.size(), 10u);
}

// A whole line of the game, as the probe launch hands it over.
GameLine Line(std::initializer_list<std::string> ws) {
  // Joins the words with a blank after each, so every line ends in a blank, then classifies the
  // text.
  std::string text;
  for (const std::string& s : ws) text += s + " ";
  return ClassifyGameLine(text, true);
}

TEST(ProbeFindings, ReportsAreBookedUnderTheSectorTheProbeEntered) {
  ProbeFindings f;
  f.Take(Line({"Probe", "entering", "sector", ":", "512"}));
  f.Take(Line({"Ports", ":", "Sol,", "Class", "0"}));
  f.Take(Line({"Planets", ":", "(M)", "Earth"}));
  f.Take(Line({"Probe", "entering", "sector", ":", "600"}));
  f.Take(Line({"Ports", ":", "Arcturus,", "Class", "3"}));
  f.Take(Line({"Probe", "entering", "sector", ":", "512"}));
  f.Take(Line({"Ports", ":", "Other,", "Class", "4"}));
  f.Take(Line({"Planets", ":", "(L)", "Mars"}));
  f.Take(Line({"Probe", "Destroyed!"}));
  f.Take(Line({"Probe", "Destroyed!"}));
  f.Take(Line({"Probe", "entering", "sector", ":", "x"}));  // not a number: stays 512
  f.Take(Line({"Planets", ":", "(O)", "Pluto"}));
  // Ports are booked once per sector: 512's second visit with Class 4 adds nothing, nor do the
  // second "Destroyed!" and the later planets of 512.
  EXPECT_EQ(f.ports, (std::vector<std::pair<int, int>>{{512, 0}, {600, 3}}));
  EXPECT_EQ(f.ClassZeroPorts(), (std::vector<int>{512}));
  EXPECT_EQ(f.planets, (std::vector<int>{512}));
  EXPECT_EQ(f.destroyed, (std::vector<int>{512}));
}

TEST(ProbeFindings, ListsStopAtTheirRoom) {
  ProbeFindings f;
  for (int i = 1; i <= 600; ++i) {
    f.Take(Line({"Probe", "entering", "sector", ":", std::to_string(i)}));
    f.Take(Line({"Ports", ":", "Sol,", "Class", "1"}));
    f.Take(Line({"Planets", ":", "(M)", "Earth"}));
  }
  // 600 sectors each with a port and planets; both lists stop at their maximum sizes.
  EXPECT_EQ(f.ports.size(), kMaxProbePorts);
  EXPECT_EQ(f.planets.size(), kMaxProbeSectors);
}

}  // namespace
}  // namespace corvane::testing
