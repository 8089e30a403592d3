/*
 * Sorts each line the game sends into a GameLineKind and reads out the fields that the macros and
 * the universe reader need. Classify trims a line and splits it into words, then tries the
 * patterns of kPatterns in order with a case-insensitive backtracking matcher that records the
 * first number, the product and the trade direction. The first pattern that matches the whole line
 * decides the kind; a line that matches none may still be taken as a path row or a number row.
 * ClassifyGameLine serves the macros and ClassifyUniverseLine the universe reader, and each one
 * leaves out the other's kinds. The Read functions classify a line in universe mode, then pick
 * their fields out of its text.
 */
#include "macros/game_lines.h"

#include <array>
#include <vector>

namespace corvane {
namespace {

// A pattern is the game's line word by word, compared without regard to
// case. Inside a word, '#' stands for a number (digits, with commas); the
// characters around it must be there as written ("[#]?" is "[60]?").
// Whole words:
//   <product>  Fuel Ore, Organics or Equipment
//   <way>      buy or sell, said by the player
//   <portway>  sell or buy, said by the port (the port sells: the ship buys)
//   <count>    a number, or "no" for none
//   @          any one word
//   @x         any word that ends in x ("@:" is "Finch:")
//   *          one or more words
struct Pattern {
  GameLineKind kind;
  std::string_view words;
};

// Patterns are tried in this order and the first full match wins, so when two patterns fit the
// same line the earlier one's kind and captures are kept. A pattern must match every word of the
// line, not just a prefix.
constexpr std::array kPatterns = {
    Pattern{GameLineKind::CommandPrompt, "Command @ (?=Help)?"},
    Pattern{GameLineKind::CommandPrompt, "Command @ (?=Help)? :"},
    Pattern{GameLineKind::ComputerPrompt, "Computer command @ (?=Help) ?"},
    Pattern{GameLineKind::ComputerPrompt, "Computer command @ (?=Help)?"},
    Pattern{GameLineKind::PortMenuPrompt, "Enter your choice @ ?"},
    Pattern{GameLineKind::QuantityPrompt, "How many holds of <product> do you want to <way> [#]?"},
    Pattern{GameLineKind::OfferPrompt, "Your offer [#] ?"},
    Pattern{GameLineKind::OfferPrompt, "Your offer [#]?"},
    Pattern{GameLineKind::PausePrompt, "[Pause]"},
    // Waited for with "]" as the terminator: handed over before its "?".
    Pattern{GameLineKind::InstructionsPrompt, "Do you want instructions (Y/N) [N]"},
    Pattern{GameLineKind::InstructionsPrompt, "Do you want instructions (Y/N) [N]?"},
    Pattern{GameLineKind::RobMenuPrompt, "Rob Port command (?=Help)?"},
    // Waited for with ")" as the terminator: handed over before its "?".
    Pattern{GameLineKind::RobMenuPrompt, "Rob Port command (?=Help)"},
    // The thieves' choice, handed over at the ")" of "(S)" or whole.
    Pattern{GameLineKind::RobMenuPrompt, "(R)ob this port, (S)"},
    Pattern{GameLineKind::RobMenuPrompt, "(R)ob this port, (S)teal product"},
    Pattern{GameLineKind::StealProductPrompt, "Steal which product [#] ?"},
    Pattern{GameLineKind::StealProductPrompt, "Which product?"},
    Pattern{GameLineKind::SwipePrompt, "How many holds of <product> do you want to swipe?"},
    Pattern{GameLineKind::SwipePrompt, "How many holds of <product> do you want to swipe? [#]"},
    Pattern{GameLineKind::SwipePrompt, "How many holds of <product> do you want to swipe? [#]?"},
    Pattern{GameLineKind::SwipePrompt, "* to swipe?"},
    Pattern{GameLineKind::SwipePrompt, "* to swipe? [#]"},
    Pattern{GameLineKind::SwipePrompt, "* to swipe? [#]?"},
    Pattern{GameLineKind::StartSectorPrompt, "What is the starting sector [#] ?"},
    Pattern{GameLineKind::DestinationPrompt, "What is the destination sector?"},
    Pattern{GameLineKind::AvoidsPrompt, "Do you want to clear your Avoids?"},
    Pattern{GameLineKind::AvoidsPrompt, "Clear Avoids?"},
    Pattern{GameLineKind::AvoidsPrompt, "Do you wish to clear some avoids?"},
    Pattern{GameLineKind::AvoidsPrompt, "Do you wish to clear some avoids? (Y/N) [N]"},
    Pattern{GameLineKind::InterrogationPrompt, ":"},
    Pattern{GameLineKind::ListChoicePrompt, "Display Explored or Unexplored sectors (E/U)"},
    Pattern{GameLineKind::ListChoicePrompt, "Display Explored or Unexplored sectors (E/U) :"},
    Pattern{GameLineKind::ProbeTargetPrompt, "Please enter a destination for this probe :"},
    Pattern{GameLineKind::DisruptorConfirmPrompt, "Do you wish to launch one (Y/N) ?"},
    Pattern{GameLineKind::DisruptorTargetPrompt, "Launch into which adjacent sector (0 to quit)"},
    Pattern{GameLineKind::DisruptorTargetPrompt, "Launch into which adjacent sector (0 to quit) :"},

    Pattern{GameLineKind::PriceLine, "We'll <portway> them for # credits."},
    Pattern{GameLineKind::FinalOffer, "Our final offer is # credits."},
    Pattern{GameLineKind::ProbeEstimate, "<P-Probe estimates your offer was * of best price>"},
    Pattern{GameLineKind::ExperienceAward, "For your * you receive # experience point(s)."},
    Pattern{GameLineKind::CreditsReport, "You have # credits and # empty cargo holds."},

    // The port's jokes at an absurd offer. Some hold a "?": they are known
    // only once the whole line has come, never by their first part.
    Pattern{GameLineKind::AbsurdOffer, "Get real ion-brain, make me a real offer."},
    Pattern{GameLineKind::AbsurdOffer, "This is the big leagues Jr. Make a real offer."},
    Pattern{GameLineKind::AbsurdOffer, "My patience grows short with you."},
    Pattern{GameLineKind::AbsurdOffer, "I have much better things to do than waste my time. Try again."},
    Pattern{GameLineKind::AbsurdOffer, "HA! HA, ha hahahhah hehehe hhhohhohohohh! You choke me up!"},
    Pattern{GameLineKind::AbsurdOffer, "Quit playing around, you're wasting my time!"},
    Pattern{GameLineKind::AbsurdOffer, "Make a real offer or get the h*ll out of here!"},
    Pattern{GameLineKind::AbsurdOffer, "WHAT?!@!? you must be crazy!"},
    Pattern{GameLineKind::AbsurdOffer, "So, you think I'm as stupid as you look? Make a real offer."},
    Pattern{GameLineKind::AbsurdOffer, "What do you take me for, a fool? Make a real offer!"},

    // Each way the game turns the player down.
    Pattern{GameLineKind::Refusal, "You don't have that many credits."},
    Pattern{GameLineKind::Refusal, "You don't have room for that many."},
    Pattern{GameLineKind::Refusal, "You don't have that many."},
    Pattern{GameLineKind::Refusal, "You can't afford that many."},
    Pattern{GameLineKind::Refusal, "Your ship has no room for that many."},
    Pattern{GameLineKind::Refusal, "We're not buying that many."},
    Pattern{GameLineKind::Refusal, "We don't have that many."},
    Pattern{GameLineKind::Refusal, "They don't have that many to steal."},
    Pattern{GameLineKind::Refusal, "They don't keep that much here."},
    Pattern{GameLineKind::Refusal, "We're not interested."},
    // The other lines with which a port ends a haggle: no deal.
    Pattern{GameLineKind::Refusal, "Swine, go peddle your wares somewhere else, you make me sick."},
    Pattern{GameLineKind::Refusal, "I see you are as stupid as you look, get lost..."},
    Pattern{GameLineKind::Refusal, "HA! You think me a fool? Thats insane! Get out of here!"},
    Pattern{GameLineKind::Refusal, "Get lost creep, that junk isn't worth half that much!"},
    Pattern{GameLineKind::Refusal, "I think you'd better leave if you value your life!"},
    Pattern{GameLineKind::Refusal, "You have nothing they want."},
    Pattern{GameLineKind::Refusal, "You have nothing they want, *"},
    Pattern{GameLineKind::Refusal, "You don't have anything they want, and they don't have anything you can buy."},
    Pattern{GameLineKind::Refusal, "There aren't that many holds of <product> at this port!"},
    Pattern{GameLineKind::Refusal, "There is no port in this sector!"},
    Pattern{GameLineKind::Refusal, "You don't have enough turns left."},
    Pattern{GameLineKind::Refusal, "You do not have any Ether Probes."},
    Pattern{GameLineKind::Refusal, "That sector is not adjacent to this one."},
    Pattern{GameLineKind::Refusal, "That is not an adjacent sector"},
    Pattern{GameLineKind::Refusal, "That is not an adjacent sector."},
    // Other wordings of a refused quantity: the game speaking for the
    // player, the port or its owners, ending in "that many."
    Pattern{GameLineKind::Refusal, "You * that many."},
    Pattern{GameLineKind::Refusal, "We * that many."},
    Pattern{GameLineKind::Refusal, "We're * that many."},
    Pattern{GameLineKind::Refusal, "They * that many."},
    Pattern{GameLineKind::Refusal, "Your * that many."},

    Pattern{GameLineKind::TheftSuccess, "Success!"},
    Pattern{GameLineKind::TheftSuccess, "Success! *"},
    Pattern{GameLineKind::Busted, "Suddenly you're Busted!"},

    Pattern{GameLineKind::PathHeader, "The shortest path (# hops, # turns) from sector # to sector # is:"},
    Pattern{GameLineKind::NoRoute, "No route to that sector could be found."},
    Pattern{GameLineKind::NoRoute, "*** Error - No route within # warps from sector # to sector #"},
    Pattern{GameLineKind::NoRoute, "*** Error - No route within # warps from sector # to sector #."},
    Pattern{GameLineKind::NoSuchSector, "That sector does not exist."},
    Pattern{GameLineKind::ProbeEntering, "Probe entering sector : #"},
    Pattern{GameLineKind::PortsLine, "Ports : *"},
    Pattern{GameLineKind::PlanetsLine, "Planets : *"},
    Pattern{GameLineKind::ProbeDestroyed, "Probe Destroyed!"},
    Pattern{GameLineKind::DisruptorCount, "You have <count> Mine @ left."},
    Pattern{GameLineKind::DisruptorCount, "You have <count> Mine @ aboard."},
    Pattern{GameLineKind::DisruptorCount, "You do not have any Mine Disruptors!"},
    Pattern{GameLineKind::TransmissionHeading, "Incoming transmission from * on channel #:"},
    Pattern{GameLineKind::TransmissionHeading, "Incoming transmission from * on Federation comm-link:"},
    // A private hail, and the rest of any transmission after a break.
    Pattern{GameLineKind::TransmissionHeading, "Incoming transmission from @:"},
    Pattern{GameLineKind::TransmissionHeading, "Incoming transmission from * @:"},
    Pattern{GameLineKind::TransmissionHeading, "Continuing transmission from * on channel #:"},
    Pattern{GameLineKind::TransmissionHeading, "Continuing transmission from @:"},
    Pattern{GameLineKind::TransmissionHeading, "Continuing transmission from * @:"},
    Pattern{GameLineKind::TransmissionHeading, "A blaring message comes screaming across your sub-space radio:"},
    Pattern{GameLineKind::TurnsReport, "One turn deducted, # turns left."},

    Pattern{GameLineKind::SectorHeading, "Sector : # in *"},
    Pattern{GameLineKind::BeaconLine, "Beacon : *"},
    Pattern{GameLineKind::TradersLine, "Traders : *"},
    Pattern{GameLineKind::ShipsLine, "Ships : *"},
    Pattern{GameLineKind::FightersLine, "Fighters: *"},
    Pattern{GameLineKind::FightersLine, "Fighters : *"},
    Pattern{GameLineKind::NavHazLine, "NavHaz : *"},
    Pattern{GameLineKind::MinesLine, "Mines : *"},
    Pattern{GameLineKind::WarpsLine, "Warps to Sector(s) : *"},
    Pattern{GameLineKind::WarpsLine, "Warps to Sector(s) :"},
    Pattern{GameLineKind::CommerceHeading, "Commerce report for *"},
    Pattern{GameLineKind::CommerceRow, "<product> Buying # #% #"},
    Pattern{GameLineKind::CommerceRow, "<product> Selling # #% #"},
    Pattern{GameLineKind::CommerceRow, "<product> Buying # # % #"},
    Pattern{GameLineKind::CommerceRow, "<product> Selling # # % #"},
    Pattern{GameLineKind::DensityRow, "Sector * ==> *"},
    Pattern{GameLineKind::FighterScanHeading, "Deployed Fighter Scan"},
    Pattern{GameLineKind::InterrogationEnd, "ENDINTERROG"},
};

// Indexed by the product number a match records, 1 to 3; index 0 stays empty so that 0 can mean no
// product, and the matcher never tries it.
constexpr std::array<std::string_view, 4> kProductNames = {"", "Fuel Ore", "Organics", "Equipment"};

using Words = std::vector<std::string_view>;

// Split into words once: a line is classified after every byte that
// arrives while a macro waits.
const std::vector<Words>& PatternWords() {
  // Built on first use and then kept; the views point into the string literals of kPatterns, which
  // last for the whole program.
  static const std::vector<Words> split = [] {
    std::vector<Words> out;
    for (const Pattern& pattern : kPatterns) out.push_back(LineWords(pattern.words));
    return out;
  }();
  return split;
}

// Product names split into words, so a two-word name such as Fuel Ore is matched word by word.
const std::vector<Words>& ProductNameWords() {
  static const std::vector<Words> split = [] {
    std::vector<Words> out;
    for (std::string_view name : kProductNames) out.push_back(LineWords(name));
    return out;
  }();
  return split;
}


// Folds ASCII letters only; every pattern comparison goes through SameText, so case never matters.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Digits with commas between them, read as a number (kept within 32 bits).
bool ReadNumber(std::string_view w, std::int32_t& value) {
  // A number must begin and end with a digit, and commas anywhere between are skipped, so "1,234"
  // reads 1234 and "1," fails. Values past the 32-bit limit stay at 2147483647.
  if (w.empty() || !IsDigitChar(w.front()) || !IsDigitChar(w.back())) return false;
  std::int64_t v = 0;
  for (char c : w) {
    if (c == ',') continue;
    if (!IsDigitChar(c)) return false;
    v = v * 10 + (c - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

// What one match attempt has picked up; it is copied before each trial of * or <product>, so a
// failed branch leaves nothing behind.
struct Captures {
  std::int32_t number = 0;
  bool numbered = false;
  int product = 0;
  TradeWay way = TradeWay::None;

  void Number(std::int32_t v) {
    if (numbered) return;  // the first number is the one a macro reads
    number = v;
    numbered = true;
  }
};

// One pattern word against one word of the line.
bool MatchWord(std::string_view pattern, std::string_view word, Captures& c) {
  // @ takes any word. @x needs a word longer than x that ends in x, compared without case, so "@:"
  // accepts "Finch:" but not a bare ":".
  if (pattern == "@") return true;
  if (pattern.front() == '@') {
    const std::string_view end = pattern.substr(1);
    return word.size() > end.size() && SameText(word.substr(word.size() - end.size()), end);
  }
  // The same word means opposite trades in the two forms: in "We'll sell them" the port sells, so
  // <portway> records Buy, while "want to sell" with <way> records Sell.
  if (pattern == "<way>" || pattern == "<portway>") {
    const bool sell = SameText(word, "sell");
    if (!sell && !SameText(word, "buy")) return false;
    const bool playerBuys = pattern == "<way>" ? !sell : sell;
    c.way = playerBuys ? TradeWay::Buy : TradeWay::Sell;
    return true;
  }
  // <count> takes "no" as 0, or else a plain number.
  if (pattern == "<count>") {
    if (SameText(word, "no")) {
      c.Number(0);
      return true;
    }
    std::int32_t v = 0;
    if (!ReadNumber(word, v)) return false;
    c.Number(v);
    return true;
  }
  // A word with # keeps the text on both sides as written and needs at least one character between
  // them that reads as a number. "[#]?" splits into "[" and "]?", so "[60]?" gives 60. A word
  // without # must equal the line's word.
  const std::size_t hash = pattern.find('#');
  if (hash == std::string_view::npos) return SameText(pattern, word);
  const std::string_view before = pattern.substr(0, hash);
  const std::string_view after = pattern.substr(hash + 1);
  if (word.size() < before.size() + after.size() + 1) return false;
  if (!SameText(word.substr(0, before.size()), before)) return false;
  if (!SameText(word.substr(word.size() - after.size()), after)) return false;
  std::int32_t v = 0;
  if (!ReadNumber(word.substr(before.size(), word.size() - before.size() - after.size()), v)) return false;
  c.Number(v);
  return true;
}

// Matches pattern words from p against line words from w, and is true only when both run out
// together, so a line with extra words fails.
bool Match(const Words& pattern, std::size_t p, const Words& line, std::size_t w, Captures& c) {
  if (p == pattern.size()) return w == line.size();
  // The line's words ran out while pattern words remain, and every pattern word needs at least one
  // line word.
  if (w == line.size()) return false;
  const std::string_view token = pattern[p];
  if (token == "*") {
    // One or more words: the shortest run that lets the rest match.
    for (std::size_t end = w + 1; end <= line.size(); ++end) {
      Captures tried = c;
      if (Match(pattern, p + 1, line, end, tried)) {
        c = tried;
        return true;
      }
    }
    return false;
  }
  if (token == "<product>") {
    // Each product name is tried where the line stands, and the match goes on after the name's
    // last word; index 0 is skipped.
    for (int product = 1; product < static_cast<int>(kProductNames.size()); ++product) {
      const Words& name = ProductNameWords()[static_cast<std::size_t>(product)];
      if (w + name.size() > line.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) same = SameText(name[i], line[w + i]);
      if (!same) continue;
      Captures tried = c;
      tried.product = product;
      if (Match(pattern, p + 1, line, w + name.size(), tried)) {
        c = tried;
        return true;
      }
    }
    return false;
  }
  if (!MatchWord(token, line[w], c)) return false;
  return Match(pattern, p + 1, line, w + 1, c);
}

// False for an empty word; commas and signs are not allowed.
bool AllDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (!IsDigitChar(c)) return false;
  return true;
}

// A row of bare numbers (numbersOnly), or sectors and arrows in turn:
// "1 > 6 > (274)", a continued "> 391 > 500", or "12 >" to be continued.
bool IsPathRow(const Words& words, bool& numbersOnly) {
  numbersOnly = true;
  for (std::string_view w : words) numbersOnly = numbersOnly && AllDigits(w);
  if (numbersOnly) return true;
  bool wantSector = true;
  int sectors = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == ">") {
      if (wantSector && i != 0) return false;  // two arrows in a row
      wantSector = true;
      continue;
    }
    // Each sector must start the row or follow an arrow, and it must read as a sector through
    // PathSector, brackets allowed.
    if (!wantSector || PathSector(words[i]) == 0) return false;
    ++sectors;
    wantSector = false;
  }
  // A row of arrows only has no sector and is not a path.
  return sectors > 0;
}

// The sector of a command prompt: the number in the last brackets of its
// second word, "[TL=00:00:00]:[286]".
std::int32_t PromptSector(std::string_view word) {
  const std::size_t open = word.rfind('[');
  if (open == std::string_view::npos || word.back() != ']') return 0;
  std::int32_t v = 0;
  // Reads between the last '[' and the closing ']'; anything there that is not a number gives 0.
  return ReadNumber(word.substr(open + 1, word.size() - open - 2), v) ? v : 0;
}

// The class of a ports line: the number after its last word "Class",
// whatever follows ("(Special)", "(BSS)"). A line without one (the debris
// of a destroyed port) names no class.
std::int32_t PortClass(const Words& words) {
  // Walks the word pairs from the end, so the last "Class" followed by an all-digit word decides:
  // "Ports : Kappa, Class 9 (BBS)" gives 9.
  for (std::size_t i = words.size(); i-- > 1;) {
    std::int32_t v = 0;
    if (SameText(words[i - 1], "Class") && AllDigits(words[i]) && ReadNumber(words[i], v)) return v;
  }
  return kNoPortClass;
}

// Trims only blanks and tabs.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Splits on blanks and tabs and never yields an empty word; the views point into text, which must
// outlive them.
std::vector<std::string_view> LineWords(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// A word of 1 to 5 digits, possibly in brackets as "(274)", gives its value. Anything else, and
// "0" as well, gives 0, which callers take as no sector; with at most 5 digits the int cannot
// overflow.
int PathSector(std::string_view word) {
  if (word.size() >= 3 && word.front() == '(' && word.back() == ')') word = word.substr(1, word.size() - 2);
  if (!AllDigits(word) || word.size() > 5) return 0;
  int v = 0;
  for (char c : word) v = v * 10 + (c - '0');
  return v;
}

// True for a line of sectors and arrows, or for a number row whose words count is 1.
bool IsPathPart(const GameLine& line) {
  return line.kind == GameLineKind::PathLine || (line.kind == GameLineKind::NumberRow && line.words.count == 1);
}

namespace {

// Kinds that only a reader of the universe is told of: to the macros these
// lines are none of their business (a commerce row is no deal).
bool ForUniverseOnly(GameLineKind kind) {
  // Classify skips the patterns of these kinds for the macros.
  switch (kind) {
    case GameLineKind::SectorHeading:
    case GameLineKind::BeaconLine:
    case GameLineKind::TradersLine:
    case GameLineKind::ShipsLine:
    case GameLineKind::FightersLine:
    case GameLineKind::NavHazLine:
    case GameLineKind::MinesLine:
    case GameLineKind::WarpsLine:
    case GameLineKind::CommerceHeading:
    case GameLineKind::CommerceRow:
    case GameLineKind::DensityRow:
    case GameLineKind::FighterScanHeading:
    case GameLineKind::InterrogationEnd:
      return true;
    default:
      return false;
  }
}

// The kinds a reader of the universe needs: its own, those the macros
// read too, and the lines that change how the next ones are read.
bool TellsOfUniverse(GameLineKind kind) {
  // In universe mode Classify tries only the patterns of these kinds, so prompts, price lines and
  // refusals get no kind there.
  switch (kind) {
    case GameLineKind::TransmissionHeading:
    case GameLineKind::PathHeader:
    case GameLineKind::ProbeEntering:
    case GameLineKind::PortsLine:
    case GameLineKind::PlanetsLine:
      return true;
    default:
      return ForUniverseOnly(kind);
  }
}

// lineEnded false means the text is still arriving: it may match prompts and other patterns, but
// it is never taken for a path row or number row, which a later byte could extend.
GameLine Classify(std::string_view line, bool lineEnded, bool universeOnly) {
  GameLine g;
  // A line over the limit is given up at once, as kind None with no text.
  if (line.size() > kGameLineLimit) return g;
  g.text = std::string(Trim(line));
  const Words words = LineWords(g.text);
  if (words.empty()) return g;
  // The words of a macro line are kept on the result; in universe mode only path rows get them.
  if (!universeOnly) SplitWords(" \t", g.text, g.words);
  for (std::size_t i = 0; i < kPatterns.size(); ++i) {
    const Pattern& pattern = kPatterns[i];
    if (universeOnly ? !TellsOfUniverse(pattern.kind) : ForUniverseOnly(pattern.kind)) continue;
    Captures c;
    // PatternWords()[i] lines up with kPatterns[i] because both are built in the same order.
    if (!Match(PatternWords()[i], 0, words, 0, c)) continue;
    g.kind = pattern.kind;
    g.way = c.way;
    g.product = c.product;
    g.number = c.number;
    // For these kinds the pattern's first number is replaced by the sector in the prompt's second
    // word, or by the port class. Every command prompt pattern has at least three words, so
    // words[1] exists.
    if (g.kind == GameLineKind::CommandPrompt) g.number = PromptSector(words[1]);
    if (g.kind == GameLineKind::PortsLine) g.number = PortClass(words);
    return g;
  }
  bool numbersOnly = false;
  if (lineEnded && IsPathRow(words, numbersOnly)) {
    g.kind = numbersOnly ? GameLineKind::NumberRow : GameLineKind::PathLine;
    // The row's first sector: "1 > 6" gives 1, a continued "> 391 > 500" gives 391, and a row that
    // is only ">" reads "" and gives 0.
    g.number = PathSector(words.front() == ">" ? (words.size() > 1 ? words[1] : "") : words.front());
    if (universeOnly) SplitWords(" \t", g.text, g.words);
  }
  return g;
}

}  // namespace

// For lines seen while a macro waits; lineEnded says whether the end of the line has arrived.
GameLine ClassifyGameLine(std::string_view line, bool lineEnded) { return Classify(line, lineEnded, false); }

// Universe lines are read whole, so path rows are always allowed.
GameLine ClassifyUniverseLine(std::string_view line) { return Classify(line, true, true); }

// True for the eighteen prompt kinds only.
bool IsPrompt(GameLineKind kind) {
  switch (kind) {
    case GameLineKind::CommandPrompt:
    case GameLineKind::ComputerPrompt:
    case GameLineKind::PortMenuPrompt:
    case GameLineKind::QuantityPrompt:
    case GameLineKind::OfferPrompt:
    case GameLineKind::PausePrompt:
    case GameLineKind::InstructionsPrompt:
    case GameLineKind::RobMenuPrompt:
    case GameLineKind::StealProductPrompt:
    case GameLineKind::SwipePrompt:
    case GameLineKind::StartSectorPrompt:
    case GameLineKind::DestinationPrompt:
    case GameLineKind::AvoidsPrompt:
    case GameLineKind::InterrogationPrompt:
    case GameLineKind::ListChoicePrompt:
    case GameLineKind::ProbeTargetPrompt:
    case GameLineKind::DisruptorConfirmPrompt:
    case GameLineKind::DisruptorTargetPrompt:
      return true;
    default:
      return false;
  }
}

// Classifies with lineEnded false, so a prompt that is still arriving works. Gives 0 when the line
// is not a command prompt or its last bracketed part is not a number.
int CommandPromptSector(std::string_view line) {
  const GameLine g = ClassifyGameLine(line, false);
  if (g.kind != GameLineKind::CommandPrompt || g.words.count < 2) return 0;
  // The second word: "[TL=00:00:00]:[286]"; the sector is in the last
  // brackets.
  const std::string_view w = g.words[2];
  const std::size_t open = w.rfind('[');
  // open + 2 <= size keeps the length of the part between the brackets from going below zero, and
  // "[]" reads as empty, giving 0.
  if (open == std::string_view::npos || w.back() != ']' || open + 2 > w.size()) return 0;
  std::int32_t sector = 0;
  if (!ReadNumber(w.substr(open + 1, w.size() - open - 2), sector)) return 0;
  return sector;
}

// Names for display; a value outside the enum gives "none".
std::string_view KindName(GameLineKind kind) {
  switch (kind) {
    case GameLineKind::None: return "none";
    case GameLineKind::CommandPrompt: return "command prompt";
    case GameLineKind::ComputerPrompt: return "computer prompt";
    case GameLineKind::PortMenuPrompt: return "port menu prompt";
    case GameLineKind::QuantityPrompt: return "quantity prompt";
    case GameLineKind::OfferPrompt: return "offer prompt";
    case GameLineKind::PausePrompt: return "pause prompt";
    case GameLineKind::InstructionsPrompt: return "instructions prompt";
    case GameLineKind::RobMenuPrompt: return "rob menu prompt";
    case GameLineKind::StealProductPrompt: return "steal product prompt";
    case GameLineKind::SwipePrompt: return "swipe prompt";
    case GameLineKind::StartSectorPrompt: return "starting sector prompt";
    case GameLineKind::DestinationPrompt: return "destination prompt";
    case GameLineKind::AvoidsPrompt: return "avoids prompt";
    case GameLineKind::InterrogationPrompt: return "interrogation prompt";
    case GameLineKind::ListChoicePrompt: return "list choice prompt";
    case GameLineKind::ProbeTargetPrompt: return "probe target prompt";
    case GameLineKind::DisruptorConfirmPrompt: return "disruptor confirm prompt";
    case GameLineKind::DisruptorTargetPrompt: return "disruptor target prompt";
    case GameLineKind::PriceLine: return "price line";
    case GameLineKind::FinalOffer: return "final offer";
    case GameLineKind::ProbeEstimate: return "probe estimate";
    case GameLineKind::ExperienceAward: return "experience award";
    case GameLineKind::CreditsReport: return "credits report";
    case GameLineKind::AbsurdOffer: return "absurd offer";
    case GameLineKind::Refusal: return "refusal";
    case GameLineKind::TheftSuccess: return "theft success";
    case GameLineKind::Busted: return "busted";
    case GameLineKind::PathHeader: return "path header";
    case GameLineKind::PathLine: return "path line";
    case GameLineKind::NumberRow: return "number row";
    case GameLineKind::NoRoute: return "no route";
    case GameLineKind::NoSuchSector: return "no such sector";
    case GameLineKind::ProbeEntering: return "probe entering";
    case GameLineKind::PortsLine: return "ports line";
    case GameLineKind::PlanetsLine: return "planets line";
    case GameLineKind::ProbeDestroyed: return "probe destroyed";
    case GameLineKind::DisruptorCount: return "disruptor count";
    case GameLineKind::TransmissionHeading: return "transmission heading";
    case GameLineKind::TurnsReport: return "turns report";
    case GameLineKind::SectorHeading: return "sector heading";
    case GameLineKind::BeaconLine: return "beacon line";
    case GameLineKind::TradersLine: return "traders line";
    case GameLineKind::ShipsLine: return "ships line";
    case GameLineKind::FightersLine: return "fighters line";
    case GameLineKind::NavHazLine: return "navhaz line";
    case GameLineKind::MinesLine: return "mines line";
    case GameLineKind::WarpsLine: return "warps line";
    case GameLineKind::CommerceHeading: return "commerce heading";
    case GameLineKind::CommerceRow: return "commerce row";
    case GameLineKind::DensityRow: return "density row";
    case GameLineKind::FighterScanHeading: return "fighter scan heading";
    case GameLineKind::InterrogationEnd: return "interrogation end";
  }
  return "none";
}


// ---- The universe's lines.

namespace {

// What follows the first colon, blanks trimmed.
std::string_view AfterColon(std::string_view line) {
  // A line with no colon gives an empty view.
  const std::size_t colon = line.find(':');
  return colon == std::string_view::npos ? std::string_view() : Trim(line.substr(colon + 1));
}

// A leading number (commas allowed) of `text`; its end in `used`.
bool LeadingNumber(std::string_view text, std::int32_t& value, std::size_t& used) {
  std::size_t i = 0;
  while (i < text.size() && (IsDigitChar(text[i]) || (i > 0 && text[i] == ','))) ++i;
  while (i > 0 && text[i - 1] == ',') --i;
  used = i;
  return i > 0 && ReadNumber(text.substr(0, i), value);
}

// Case-insensitive substring test; an empty part is found in any text.
bool Contains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (SameText(text.substr(i, part.size()), part)) return true;
  return false;
}

// The type word of a fighters line or scan row.
int FighterTypeOf(std::string_view text) {
  // The first of these words found decides, in this order, and finding none gives -1.
  if (Contains(text, "Toll")) return 1;
  if (Contains(text, "Offensive")) return 2;
  if (Contains(text, "Defensive")) return 3;
  if (Contains(text, "Mercenary")) return 0;
  return -1;
}

// Tests the kind the universe reader would give the line.
bool IsKind(std::string_view line, GameLineKind kind) { return ClassifyUniverseLine(line).kind == kind; }

}  // namespace

// A quick test before classification: a line that starts with a digit, '(', '>' or '-', or with
// one of the first words below, may be read, and the rest are passed over.
bool MayBeUniverseLine(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return false;
  const char c = line.front();
  if (IsDigitChar(c) || c == '(' || c == '>' || c == '-') return true;
  // The first words of the kinds above that the universe is read from,
  // and of the lines that change how the next ones are read.
  static constexpr std::array<std::string_view, 20> kFirstWords = {
      "Sector", "Beacon", "Ports", "Planets", "Traders", "Ships", "Fighters", "Fighters:", "NavHaz",
      "Mines", "Warps", "Commerce", "Fuel", "Organics", "Equipment", "Deployed", "ENDINTERROG", "The",
      "Incoming", "Continuing"};
  const std::size_t end = line.find_first_of(" \t");
  const std::string_view first = line.substr(0, end);
  for (std::string_view w : kFirstWords)
    if (SameText(first, w)) return true;
  return SameText(first, "A") && line.size() > 20;  // "A blaring message comes ..."
}

// True when the partial line is a lone ":" or its first word is Command or Computer, compared
// without case; the first word ends at the first blank, not at a tab.
bool MayBeSectorPrompt(std::string_view partial) {
  partial = Trim(partial);
  if (partial == ":") return true;
  const std::size_t end = partial.find(' ');
  const std::string_view first = partial.substr(0, end);
  return SameText(first, "Command") || SameText(first, "Computer");
}

// "Sector : 123 in The Sphere (unexplored)." gives sector 123, unexplored, and the region "The
// Sphere". A heading without " in " gives an empty region.
bool ReadSectorHeading(std::string_view line, SectorHeadingFacts& out) {
  const GameLine g = ClassifyUniverseLine(line);
  if (g.kind != GameLineKind::SectorHeading || g.number <= 0) return false;
  out.sector = g.number;
  std::string_view rest = AfterColon(g.text);
  const std::size_t in = rest.find(" in ");
  rest = in == std::string_view::npos ? std::string_view() : Trim(rest.substr(in + 4));
  out.unexplored = false;
  if (rest.size() >= 12 && SameText(rest.substr(rest.size() - 12), "(unexplored)")) {
    out.unexplored = true;
    rest = Trim(rest.substr(0, rest.size() - 12));
  } else if (rest.size() >= 13 && SameText(rest.substr(rest.size() - 13), "(unexplored).")) {
    out.unexplored = true;
    rest = Trim(rest.substr(0, rest.size() - 13));
  }
  if (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
  out.region = std::string(rest);
  return true;
}

// Reads the sectors after the colon and skips "-" separators: ": 2 - (7) - 9" gives 2, 7, 9. Any
// other word that is not a sector fails the line. Past limit, more is set and the rest is left
// unread, and the call still returns true.
bool ReadWarpsLine(std::string_view line, std::vector<int>& warps, std::size_t limit, bool& more) {
  warps.clear();
  more = false;
  if (!IsKind(line, GameLineKind::WarpsLine)) return false;
  const std::string_view rest = AfterColon(line);
  for (std::string_view w : LineWords(rest)) {
    if (w == "-") continue;
    const int sector = PathSector(w);
    if (sector == 0) return false;
    if (warps.size() >= limit) {
      more = true;
      break;
    }
    warps.push_back(sector);
  }
  return true;
}

// The name is what stands before the last ", Class"; without one it is the whole value, unless the
// line marks a destroyed port, which then has no name. "Ports : Kappa, Class 9 (BBS)" gives Kappa
// and 9.
bool ReadPortsLine(std::string_view line, PortsLineFacts& out) {
  const GameLine g = ClassifyUniverseLine(line);
  if (g.kind != GameLineKind::PortsLine) return false;
  const std::string_view rest = AfterColon(g.text);
  // Reset first, so no field from an earlier read remains.
  out = PortsLineFacts{};
  out.portClass = g.number;
  out.destroyed = Contains(rest, "<=-DANGER-=>") || Contains(rest, "massive debris");
  const std::size_t comma = rest.rfind(", Class");
  out.name = std::string(Trim(comma == std::string_view::npos ? (out.destroyed ? std::string_view() : rest)
                                                              : rest.substr(0, comma)));
  return true;
}

// "Planets : (M) Terra" gives kind 'M' and name Terra, and a continuation line must start with ten
// blanks. The kind needs exactly one character between the brackets and a non-empty name after
// them.
bool ReadPlanetEntry(std::string_view line, char& kind, std::string& name) {
  std::string_view rest;
  if (IsKind(line, GameLineKind::PlanetsLine)) {
    rest = AfterColon(line);
  } else {
    // A continuation: ten blanks, then the planet.
    if (line.size() < 11 || line.substr(0, 10).find_first_not_of(' ') != std::string_view::npos) return false;
    rest = Trim(line);
  }
  if (rest.size() < 4 || rest[0] != '(' || rest[2] != ')') return false;
  kind = rest[1];
  name = std::string(Trim(rest.substr(3)));
  return !name.empty();
}

// "Fighters: 1,200 (belong to X) [Defensive]" gives 1200, owner X, and the code FighterTypeOf
// returns for Defensive. Without brackets the owner stays empty, and without '[' the type is -1.
bool ReadFightersLine(std::string_view line, int& count, std::string& owner, int& type) {
  if (!IsKind(line, GameLineKind::FightersLine)) return false;
  const std::string_view rest = AfterColon(line);
  std::int32_t v = 0;
  std::size_t used = 0;
  if (!LeadingNumber(rest, v, used)) return false;
  count = v;
  owner.clear();
  const std::size_t open = rest.find('(');
  // The ')' is looked for only after the '(', so one earlier in the text cannot close it.
  const std::size_t close = rest.find(')', open == std::string_view::npos ? 0 : open);
  if (open != std::string_view::npos && close != std::string_view::npos) {
    std::string_view who = rest.substr(open + 1, close - open - 1);
    if (who.size() > 10 && SameText(who.substr(0, 10), "belong to ")) who.remove_prefix(10);
    owner = std::string(Trim(who));
  }
  const std::size_t bracket = rest.rfind('[');
  type = bracket == std::string_view::npos ? -1 : FighterTypeOf(rest.substr(bracket));
  return true;
}

bool ReadMinesLine(std::string_view line, int& count, int& type) {
  if (!IsKind(line, GameLineKind::MinesLine)) return false;
  const std::string_view rest = AfterColon(line);
  std::int32_t v = 0;
  std::size_t used = 0;
  if (!LeadingNumber(rest, v, used)) return false;
  count = v;
  // Mines naming Limpet or Type 2 are type 2; all others count as type 1.
  type = Contains(rest, "Limpet") || Contains(rest, "Type 2") ? 2 : 1;
  return true;
}

bool ReadNavHazLine(std::string_view line, int& percent) {
  if (!IsKind(line, GameLineKind::NavHazLine)) return false;
  std::int32_t v = 0;
  std::size_t used = 0;
  // Takes the leading number of the value, so "25%" reads 25; a value above 100 fails.
  if (!LeadingNumber(AfterColon(line), v, used) || v > 100) return false;
  percent = v;
  return true;
}

std::string_view SectorLineValue(std::string_view line) { return AfterColon(line); }

// "Fuel Ore Buying 2,000 45% 1,500" gives product 0, portBuys, amount 2000 and percent 45, and the
// percent may also stand apart from its % sign. product is the match's 1 to 3 less one.
bool ReadCommerceRow(std::string_view line, int& product, bool& portBuys, int& amount, int& percent) {
  const GameLine g = ClassifyUniverseLine(line);
  if (g.kind != GameLineKind::CommerceRow) return false;
  const Words words = LineWords(g.text);
  product = g.product - 1;
  std::size_t at = 0;
  while (at < words.size() && !SameText(words[at], "Buying") && !SameText(words[at], "Selling")) ++at;
  if (at + 2 >= words.size()) return false;
  portBuys = SameText(words[at], "Buying");
  std::int32_t a = 0, p = 0;
  std::size_t used = 0;
  if (!ReadNumber(words[at + 1], a) || !LeadingNumber(words[at + 2], p, used) || p > 100) return false;
  amount = a;
  percent = p;
  return product >= 0 && product < 3;
}

bool ReadCommerceHeading(std::string_view line, std::string& portName) {
  const GameLine g = ClassifyUniverseLine(line);
  if (g.kind != GameLineKind::CommerceHeading) return false;
  // Cuts off the fixed heading text by its length. The name ends at ": ", and a trailing colon is
  // removed, so "Kappa Arcturi:" on its own also gives Kappa Arcturi.
  std::string_view rest = Trim(std::string_view(g.text).substr(std::string_view("Commerce report for").size()));
  // The name ends at the colon before the time ("Kappa Arcturi: 12:01:33 AM").
  const std::size_t colon = rest.find(": ");
  portName = std::string(Trim(rest.substr(0, colon == std::string_view::npos ? rest.size() : colon)));
  if (!portName.empty() && portName.back() == ':') portName.pop_back();
  return true;
}

// "Sector ( 123) ==> 500 Warps : 4 NavHaz : 0% (Space) Anom : No" gives sector 123, density 500,
// warps 4, navHaz 0 and anomaly 0. The number must fill the whole bracket, and each key's value is
// the second word after it, with ":" between.
bool ReadDensityRow(std::string_view line, DensityFacts& out) {
  const GameLine g = ClassifyUniverseLine(line);
  if (g.kind != GameLineKind::DensityRow) return false;
  std::string_view text = g.text;
  const std::size_t open = text.find('(');
  const std::size_t close = text.find(')');
  const std::size_t arrow = text.find("==>");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open || arrow < close) return false;
  out = DensityFacts{};
  std::int32_t v = 0;
  std::size_t used = 0;
  const std::string_view number = Trim(text.substr(open + 1, close - open - 1));
  if (!LeadingNumber(number, v, used) || used != number.size()) return false;
  out.sector = v;
  // The later form marks an unexplored sector with brackets of its own.
  out.unexplored = number.find('(') != std::string_view::npos;
  const Words after = LineWords(text.substr(arrow + 3));
  if (after.empty() || !ReadNumber(after[0], v)) return false;
  out.density = v;
  for (std::size_t i = 1; i + 2 < after.size(); ++i) {
    const std::string_view key = after[i];
    const std::string_view value = after[i + 2];
    if (after[i + 1] != ":") continue;
    if (SameText(key, "Warps") && LeadingNumber(value, v, used)) out.warps = v;
    if (SameText(key, "NavHaz") && LeadingNumber(value, v, used)) out.navHaz = v;
    if (SameText(key, "Anom")) out.anomaly = SameText(value, "Yes") ? 1 : 0;
  }
  return out.sector > 0;
}

// "123 1,000 Rebel Alliance Defensive" gives sector 123, count 1000, owner "Rebel Alliance" and
// the type code. When the last word names no type, it stays in the owner and the type is -1. The
// sector must be plain digits, while the count may have commas.
bool ReadFighterScanRow(std::string_view line, int& sector, int& count, std::string& owner, int& type) {
  const Words words = LineWords(Trim(line));
  if (words.size() < 3) return false;
  std::int32_t s = 0, c = 0;
  if (!AllDigits(words[0]) || !ReadNumber(words[0], s) || !ReadNumber(words[1], c)) return false;
  sector = s;
  count = c;
  type = FighterTypeOf(words.back());
  const std::size_t ownerEnd = type >= 0 ? words.size() - 1 : words.size();
  owner.clear();
  for (std::size_t i = 2; i < ownerEnd; ++i) {
    if (!owner.empty()) owner += ' ';
    owner += words[i];
  }
  return true;
}

// Only digits and blanks are allowed. When no word is longer than 5, each word is a sector. A
// longer word means numbers ran together, so the line is cut into 5-character columns from the
// right: "  7 1234512345" gives 7, 12345, 12345. A column with a blank inside fails the line.
bool ReadInterrogationWarpRow(std::string_view line, std::vector<int>& numbers, std::size_t limit) {
  numbers.clear();
  if (line.size() > kGameLineLimit) return false;
  for (char c : line)
    if (!IsDigitChar(c) && c != ' ') return false;
  const Words words = LineWords(line);
  if (words.empty()) return false;
  bool glued = false;
  for (std::string_view w : words) glued = glued || w.size() > 5;
  if (!glued) {
    for (std::string_view w : words) {
      if (numbers.size() > limit) return false;
      numbers.push_back(PathSector(w));
    }
    return true;
  }
  // Five-digit numbers fill their columns: read the line five at a time,
  // from its right end (the first column may be narrower).
  std::string_view rest = line;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  std::vector<int> reversed;
  while (!rest.empty()) {
    const std::size_t take = std::min<std::size_t>(5, rest.size());
    const std::string_view column = Trim(rest.substr(rest.size() - take));
    rest.remove_suffix(take);
    if (column.empty()) continue;
    if (column.find(' ') != std::string_view::npos) return false;
    if (reversed.size() > limit) return false;
    reversed.push_back(PathSector(column));
  }
  numbers.assign(reversed.rbegin(), reversed.rend());
  return true;
}

// After the sector come three pairs of amount and percent, and a "-" word before an amount, or a
// '-' joined to it, sets buys for that product. "123 - 2,000 100% 1,500 50% -860 30%" sets buys
// for the first and third, with amounts 2000, 1500 and 860. The row must end right after the third
// percent, and a percent above 100 fails it.
bool ReadInterrogationPortRow(std::string_view line, InterrogationPortFacts& out) {
  if (line.size() > kGameLineLimit) return false;
  const Words words = LineWords(line);
  if (words.empty() || !AllDigits(words[0])) return false;
  out = InterrogationPortFacts{};
  out.sector = PathSector(words[0]);
  std::size_t i = 1;
  for (int p = 0; p < 3; ++p) {
    std::string_view amount = i < words.size() ? words[i] : std::string_view();
    if (amount == "-") {
      out.buys[p] = true;
      amount = ++i < words.size() ? words[i] : std::string_view();
    } else if (amount.size() > 1 && amount.front() == '-') {
      // "-860": the mark against a number that filled its column
      out.buys[p] = true;
      amount.remove_prefix(1);
    }
    std::int32_t v = 0;
    if (!ReadNumber(amount, v)) return false;
    out.amount[p] = v;
    ++i;
    const std::string_view percent = i < words.size() ? words[i] : std::string_view();
    if (percent.size() < 2 || percent.back() != '%' || !ReadNumber(percent.substr(0, percent.size() - 1), v) ||
        v > 100)
      return false;
    out.percent[p] = v;
    ++i;
  }
  return i == words.size() && out.sector > 0;
}

}  // namespace corvane
