// The game's lines the macros act on, known whole, and the lines of a live
// game's other traffic that must never pass for one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/game_lines.h"

namespace corvane::testing {
namespace {

using K = GameLineKind;

struct Case {
  std::string line;
  K kind;
  std::int32_t number = 0;
  int product = 0;
  TradeWay way = TradeWay::None;
};

TEST(GameLines, TheGamesOwnLinesAreKnownWithWhatTheMacrosRead) {
  const std::vector<Case> cases = {
      {"Command [TL=00:00:00]:[274] (?=Help)?", K::CommandPrompt},
      {"Computer command [TL=00:00:00]:[1] (?=Help) ?", K::ComputerPrompt},
      {"Computer command [TL=00:00:00]:[1] (?=Help)?", K::ComputerPrompt},
      {"Enter your choice [T] ?", K::PortMenuPrompt},
      {"How many holds of Fuel Ore do you want to buy [60]?", K::QuantityPrompt, 60, 1, TradeWay::Buy},
      {"How many holds of Equipment do you want to sell [1,200]?", K::QuantityPrompt, 1200, 3, TradeWay::Sell},
      {"How many holds of organics do you want to BUY [5]?", K::QuantityPrompt, 5, 2, TradeWay::Buy},
      {"Your offer [1,562] ?", K::OfferPrompt, 1562},
      {"We'll sell them for 1,562 credits.", K::PriceLine, 1562, 0, TradeWay::Buy},
      {"We'll buy them for 52,480 credits.", K::PriceLine, 52480, 0, TradeWay::Sell},
      {"Our final offer is 1,543 credits.", K::FinalOffer, 1543},
      {"<P-Probe estimates your offer was 98.43% of best price>", K::ProbeEstimate},
      {"For your good trading you receive 2 experience point(s).", K::ExperienceAward, 2},
      {"For your daring you receive 8 experience point(s).", K::ExperienceAward, 8},
      {"You have 3,455 credits and 0 empty cargo holds.", K::CreditsReport, 3455},
      {"You don't have that many credits.", K::Refusal},
      {"You don't have room for that many.", K::Refusal},
      {"We're not interested.", K::Refusal},
      {"You have nothing they want, and no room for what they sell.", K::Refusal},
      {"They don't have that many to steal.", K::Refusal},
      {"You haven't the cargo space for that many.", K::Refusal},
      {"[Pause]", K::PausePrompt},
      {"Rob Port command (?=Help)", K::RobMenuPrompt},
      {"Steal which product [3] ?", K::StealProductPrompt, 3},
      {"How many holds of Equipment do you want to swipe?", K::SwipePrompt, 0, 3},
      {"Success!", K::TheftSuccess},
      {"Success!  You slip away with 40 holds of Equipment.", K::TheftSuccess},
      {"Suddenly you're Busted!", K::Busted},
      {"What is the starting sector [1] ?", K::StartSectorPrompt, 1},
      {"What is the destination sector?", K::DestinationPrompt},
      {"The shortest path (4 hops, 12 turns) from sector 1 to sector 777 is:", K::PathHeader, 4},
      {"1 > 3 > 213 > (188) > 777", K::PathLine, 1},
      {"> 391 > 500", K::PathLine, 391},
      {"12 > 13 >", K::PathLine, 12},
      {"   1    2    3    4    5    6    7", K::NumberRow, 1},
      {"No route to that sector could be found.", K::NoRoute},
      {"Do you want to clear your Avoids?", K::AvoidsPrompt},
      {": ", K::InterrogationPrompt},
      {"Display Explored or Unexplored sectors (E/U)", K::ListChoicePrompt},
      {"Please enter a destination for this probe :", K::ProbeTargetPrompt},
      {"Probe entering sector : 274", K::ProbeEntering, 274},
      {"Ports   : Kappa Arcturi, Class 3", K::PortsLine},
      {"Planets : (M) Verdant Reach", K::PlanetsLine},
      {"Probe Destroyed!", K::ProbeDestroyed},
      {"Do you wish to launch one (Y/N) ?", K::DisruptorConfirmPrompt},
      {"Launch into which adjacent sector (0 to quit)", K::DisruptorTargetPrompt},
      {"You have no Mine Disruptors left.", K::DisruptorCount, 0},
      {"You have 2 Mine Disruptors aboard.", K::DisruptorCount, 2},
      {"Incoming transmission from Sable Ortiz on channel 4:", K::TransmissionHeading, 4},
  };
  for (const Case& c : cases) {
    const GameLine g = ClassifyGameLine(c.line, true);
    EXPECT_EQ(KindName(g.kind), KindName(c.kind)) << c.line;
    EXPECT_EQ(g.number, c.number) << c.line;
    EXPECT_EQ(g.product, c.product) << c.line;
    EXPECT_EQ(g.way, c.way) << c.line;
  }
}

TEST(GameLines, OtherPlayersAndTheFederationAreNeverTakenForTheGame) {
  const std::vector<std::string> foreign = {
      "Kaela Voss: I paid 1,200 credits.",
      "I paid 1,200 credits.",
      "FedComm: We'll sell them for 1,200 credits.",
      "Federation: Our final offer is 1,543 credits.",
      "Kaela Voss warps into the sector.",
      "Kaela Voss warps out of the sector.",
      "Kaela Voss warps from 6 > 3 into sector 7 >",
      "Deployed Fighters Report Sector 274: Kaela Voss entered from 391 > 274",
      "Orin Hale is hailing you!",
      "Orin Hale: Busted!",
      "Kaela Voss: Success! sold it all",
      "Kaela Voss: you don't have that many.",
      "Kaela Voss: Command [TL=00:00:00]:[274] (?=Help)?",
      "R Kaela Voss 274 > 391",
      "Kaela Voss: 1 > 2 > 3",
      "You have 5 messages waiting.",
      "Sub-space radio (3) Dex Harrow: We're not interested.",
      "Sub-space radio (7) Finch: 12 > 300 > 41 is the quickest run.",
      "Dex Harrow hails you: Your offer [1,200] ? Mine was lower.",
      "Federation comm-link: Sector 12 > 34 is closed to traffic.",
      "Mara Quillon warps out of the sector.",
      "Probe Destroyed! in 12, keep out.",
      "> 12 is clear of mines now",
      "12 > 300 > 41 is the quickest run.",
  };
  for (const std::string& line : foreign) {
    EXPECT_EQ(KindName(ClassifyGameLine(line, true).kind), KindName(K::None)) << line;
  }
}

TEST(GameLines, RowsOnlyOnceTheirLineHasEndedAndPromptsOnlyWhole) {
  EXPECT_EQ(ClassifyGameLine("1 > 2 > 3", false).kind, K::None) << "the path may go on";
  EXPECT_EQ(ClassifyGameLine("1 > 2 > 3", true).kind, K::PathLine);
  EXPECT_EQ(ClassifyGameLine("   11   12   13", false).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("Command [TL=00:00:00]:[274] (?", false).kind, K::None) << "half a prompt";
  EXPECT_EQ(ClassifyGameLine("1 > > 2", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("1 2 > 3", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine(">", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine(std::string(kGameLineLimit + 1, '7'), true).kind, K::None);
  EXPECT_TRUE(IsPathPart(ClassifyGameLine("777", true)));
  EXPECT_FALSE(IsPathPart(ClassifyGameLine("12 34", true)));
}

TEST(GameLines, APathShowsItsSectorsPlainOrInParentheses) {
  EXPECT_EQ(PathSector("274"), 274);
  EXPECT_EQ(PathSector("(188)"), 188);
  EXPECT_EQ(PathSector("()"), 0);
  EXPECT_EQ(PathSector("(12"), 0);
  EXPECT_EQ(PathSector("123456"), 0);
  EXPECT_EQ(PathSector(">"), 0);
}

}  // namespace
}  // namespace corvane::testing
