// The game's lines the macros act on, known whole, and the lines of a live
// game's other traffic that must never pass for one of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/game_lines.h"

namespace corvane::testing {
namespace {

using K = GameLineKind;

// number, product and way default to 0, 0 and None, so rows that read nothing leave them out.
struct Case {
  std::string line;
  K kind;
  std::int32_t number = 0;
  int product = 0;
  TradeWay way = TradeWay::None;
};

TEST(GameLines, TheGamesOwnLinesAreKnownWithWhatTheMacrosRead) {
  // Each row pairs a line with what the macros read from it. Numbers lose their commas ("1,200"
  // gives 1200). product is 1 for Fuel Ore, 2 for organics and 3 for Equipment, and "BUY" in
  // capitals is still Buy. number holds the hop count for PathHeader, the first sector for
  // PathLine, the points for ExperienceAward and the channel for TransmissionHeading.
  const std::vector<Case> cases = {
      {"Command [TL=00:00:00]:[274] (?=Help)?", K::CommandPrompt, 274},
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
      {"Ports   : Kappa Arcturi, Class 3", K::PortsLine, 3},
      {"Planets : (M) Verdant Reach", K::PlanetsLine},
      {"Probe Destroyed!", K::ProbeDestroyed},
      {"Do you wish to launch one (Y/N) ?", K::DisruptorConfirmPrompt},
      {"Launch into which adjacent sector (0 to quit)", K::DisruptorTargetPrompt},
      {"You have no Mine Disruptors left.", K::DisruptorCount, 0},
      {"You have 2 Mine Disruptors aboard.", K::DisruptorCount, 2},
      {"Incoming transmission from Sable Ortiz on channel 4:", K::TransmissionHeading, 4},
  };
  // The second argument true means the line has ended.
  for (const Case& c : cases) {
    const GameLine g = ClassifyGameLine(c.line, true);
    // Kinds are compared through KindName, so a failure prints names rather than enum values.
    EXPECT_EQ(KindName(g.kind), KindName(c.kind)) << c.line;
    EXPECT_EQ(g.number, c.number) << c.line;
    EXPECT_EQ(g.product, c.product) << c.line;
    EXPECT_EQ(g.way, c.way) << c.line;
  }
}

// The forms today's servers print (the game's later version).
TEST(GameLines, TheLaterVersionsLinesAreKnownWithWhatTheMacrosRead) {
  // Several rows here end in extra text (" :", " (BSS)") or drop the space before "?", and must
  // still be known.
  const std::vector<Case> cases = {
      {"Command [TL=00:00:00]:[286] (?=Help)? :", K::CommandPrompt, 286},
      {"Command [TL=00:00:00]:[21068] (?=Help)? :", K::CommandPrompt, 21068},
      {"Computer command [TL=00:00:00]:[1] (?=Help)?", K::ComputerPrompt},
      {"Your offer [26]?", K::OfferPrompt, 26},
      {"Your offer [1,562]?", K::OfferPrompt, 1562},
      {"You don't have anything they want, and they don't have anything you can buy.", K::Refusal},
      // The jokes at an absurd offer.
      {"Get real ion-brain, make me a real offer.", K::AbsurdOffer},
      {"This is the big leagues Jr.  Make a real offer.", K::AbsurdOffer},
      {"My patience grows short with you.", K::AbsurdOffer},
      {"I have much better things to do than waste my time.  Try again.", K::AbsurdOffer},
      {"HA! HA, ha hahahhah hehehe hhhohhohohohh!  You choke me up!", K::AbsurdOffer},
      {"Quit playing around, you're wasting my time!", K::AbsurdOffer},
      {"Make a real offer or get the h*ll out of here!", K::AbsurdOffer},
      {"WHAT?!@!? you must be crazy!", K::AbsurdOffer},
      {"So, you think I'm as stupid as you look? Make a real offer.", K::AbsurdOffer},
      {"What do you take me for, a fool?  Make a real offer!", K::AbsurdOffer},
      // The port ends the haggle.
      {"Swine, go peddle your wares somewhere else, you make me sick.", K::Refusal},
      {"I see you are as stupid as you look, get lost...", K::Refusal},
      {"HA!  You think me a fool?  Thats insane!  Get out of here!", K::Refusal},
      {"Get lost creep, that junk isn't worth half that much!", K::Refusal},
      {"I think you'd better leave if you value your life!", K::Refusal},
      {"We're not interested.", K::Refusal},
      {"For your great trading you receive 2 experience point(s).", K::ExperienceAward, 2},
      // Ports lines name their class whatever follows it.
      {"Ports   : Prinx, Class 6 (BSS)", K::PortsLine, 6},
      {"Ports   : Rylos, Class 0 (Special)", K::PortsLine, 0},
      {"Ports   : Stargate Alpha I, Class 9 (Special) (StarDock)", K::PortsLine, 9},
      {"Ports   : Class Act, Class 2 (BSB)", K::PortsLine, 2},
      {"Ports   : Scanners indicate massive debris and heavy", K::PortsLine, kNoPortClass},
      {"You do not have any Mine Disruptors!", K::DisruptorCount, 0},
      {"That is not an adjacent sector", K::Refusal},
      {"*** Error - No route within 45 warps from sector 10 to sector 11", K::NoRoute, 45},
      {"*** Error - No route within 45 warps from sector 12345 to sector 20000", K::NoRoute, 45},
      {"Clear Avoids?", K::AvoidsPrompt},
      {"Do you wish to clear some avoids?", K::AvoidsPrompt},
      // The thieves' dialogue.
      {"(R)ob this port, (S)", K::RobMenuPrompt},
      {"(R)ob this port, (S)teal product", K::RobMenuPrompt},
      {"Which product?", K::StealProductPrompt},
      {"How many holds of Equipment do you want to swipe? [40]", K::SwipePrompt, 40, 3},
      {"How many holds of Equipment do you want to swipe? [40]?", K::SwipePrompt, 40, 3},
      {"Equipment to swipe?", K::SwipePrompt},
      {"There aren't that many holds of Equipment at this port!", K::Refusal, 0, 3},
      {"Suddenly you're Busted!", K::Busted},
      {"Success!", K::TheftSuccess},
      {"Do you want instructions (Y/N) [N]", K::InstructionsPrompt},
      {"Do you want instructions (Y/N) [N]?", K::InstructionsPrompt},
      {"You don't have enough turns left.", K::Refusal},
      // Every heading of a transmission.
      {"Incoming transmission from Dex Harrow on channel 3:", K::TransmissionHeading, 3},
      {"Incoming transmission from Dex Harrow on Federation comm-link:", K::TransmissionHeading},
      {"Incoming transmission from Dex Harrow:", K::TransmissionHeading},
      {"Incoming transmission from Finch:", K::TransmissionHeading},
      {"Continuing transmission from Dex Harrow on channel 3:", K::TransmissionHeading, 3},
      {"Continuing transmission from Finch:", K::TransmissionHeading},
      {"A blaring message comes screaming across your sub-space radio:", K::TransmissionHeading},
  };
  // way is not checked for these forms.
  for (const Case& c : cases) {
    const GameLine g = ClassifyGameLine(c.line, true);
    EXPECT_EQ(KindName(g.kind), KindName(c.kind)) << c.line;
    EXPECT_EQ(g.number, c.number) << c.line;
    EXPECT_EQ(g.product, c.product) << c.line;
  }
}

// A joke whose first part ends at a "?" must give None on that part, because ClassifyGameLine is
// handed it as a line of its own.
TEST(GameLines, LaterLinesThatAreNoneOfTheMacrosBusiness) {
  // Not a deal, not a prompt, not a message heading.
  const std::vector<std::string> lines = {
      "For finding this unused port you receive 1 experience point(s).",
      "You have been promoted to Private!",
      "Federation comm-link terminated.",
      "Sub-space comm-link terminated",
      "Message sent on Federation comm-link.",
      "Fuel Ore   Selling   2500    100%       0",
      "No Sectors are currently being avoided.",
      "Arriving sector :286  Autopilot disengaging.",
      "Disruptor launched into sector 274",
      // A joke's first part, as the "?" hands it over: only the whole line
      // is the joke.
      "What do you take me for, a fool?",
      "So, you think I'm as stupid as you look?",
      "WHAT?",
      "HA!  You think me a fool?",
      "Do you want instructions (Y/N)",
      "(R)",
  };
  // Each line must be classified None.
  for (const std::string& line : lines)
    EXPECT_EQ(KindName(ClassifyGameLine(line, true).kind), KindName(K::None)) << line;
}

TEST(GameLines, OtherPlayersAndTheFederationAreNeverTakenForTheGame) {
  // Each line either has a speaker before it or embeds a game phrase among other words, and each
  // must be None.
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
  // Classified as a finished line, so a None cannot come from the row test alone.
  for (const std::string& line : foreign) {
    EXPECT_EQ(KindName(ClassifyGameLine(line, true).kind), KindName(K::None)) << line;
  }
}

TEST(GameLines, RowsOnlyOnceTheirLineHasEndedAndPromptsOnlyWhole) {
  // A path is classified only once its line has ended; an unended "1 > 2 > 3" is None.
  EXPECT_EQ(ClassifyGameLine("1 > 2 > 3", false).kind, K::None) << "the path may go on";
  EXPECT_EQ(ClassifyGameLine("1 > 2 > 3", true).kind, K::PathLine);
  EXPECT_EQ(ClassifyGameLine("   11   12   13", false).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("Command [TL=00:00:00]:[274] (?", false).kind, K::None) << "half a prompt";
  // Doubled arrows, two numbers with no arrow between them, a bare arrow and an empty line are all
  // None.
  EXPECT_EQ(ClassifyGameLine("1 > > 2", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("1 2 > 3", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine(">", true).kind, K::None);
  EXPECT_EQ(ClassifyGameLine("", true).kind, K::None);
  // One character over kGameLineLimit is refused, however well the text matches.
  EXPECT_EQ(ClassifyGameLine(std::string(kGameLineLimit + 1, '7'), true).kind, K::None);
  // A lone sector counts as part of a path, but two sectors without an arrow do not.
  EXPECT_TRUE(IsPathPart(ClassifyGameLine("777", true)));
  EXPECT_FALSE(IsPathPart(ClassifyGameLine("12 34", true)));
}

TEST(GameLines, APathShowsItsSectorsPlainOrInParentheses) {
  // Plain or in parentheses, the sector number is read.
  EXPECT_EQ(PathSector("274"), 274);
  EXPECT_EQ(PathSector("(188)"), 188);
  // Empty parentheses, an unclosed one, six digits and a bare arrow all give 0.
  EXPECT_EQ(PathSector("()"), 0);
  EXPECT_EQ(PathSector("(12"), 0);
  EXPECT_EQ(PathSector("123456"), 0);
  EXPECT_EQ(PathSector(">"), 0);
}

}  // namespace
}  // namespace corvane::testing
