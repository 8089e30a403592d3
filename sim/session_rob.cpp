// Robbing a port: stealing goods or taking credits, in the classic
// dialogue and the later version's thievery, and the bust.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

namespace {

// Safe theft: a trader's experience covers this many holds (or credits
// divided by 200) with a 29 in 30 chance; beyond it the chance falls off.
int SafeHolds(int experience) { return (std::max(0, experience) + 10) / 20; }

// Robbing a port follows two paths. The classic RobMenu and the later ThiefMenu both lead to
// stealing a product or taking credits. For a product, StealProductKey asks which one and how many
// holds, and StealLine settles it. For credits, RobCreditsLine settles it. A theft succeeds when a
// draw from rng_ falls below SuccessPerMille, which compares the amount with what SafeHolds allows
// for the pilot's experience. Success moves goods or credits from the port to the ship, counts a
// theft and awards experience. Failure goes to Busted, which fines the pilot, takes experience,
// may confiscate cargo and waits for a key.
int SuccessPerMille(long amount, long safe) {
  constexpr int kSafe = 967;
  if (amount <= safe) return kSafe;
  // Beyond the safe amount the chance shrinks in proportion: safe 10 and amount 20 give 967*10/20
  // = 483 per mille, using integer division.
  return static_cast<int>(kSafe * safe / amount);
}

// A theft that worked: "Success!  You slip away with " the amount and what
// it is of, the points it earns, and a blank line.
std::string Getaway(std::string_view amount, std::string_view what, int points) {
  // Only builds the text; the caller applies the points itself with GainExperience.
  std::string s;
  s += kLightGreen;
  s += "Success!";
  s += kGreen;
  s += "  You slip away with ";
  s += kYellow;
  s += amount;
  s += kGreen;
  s += what;
  s += kEol;
  s += ExperienceAward("For your daring you receive ", points);
  s += kEol;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- robbing

void GameSession::RobPauseKey(unsigned char) {
  out_ += kPauseErase;
  out_ += kEol;
  RobMenu();
}

void GameSession::RobMenu() {
  out_ += MenuItem('S', "Steal Product");
  out_ += MenuItem('R', "Rob Credits");
  out_ += MenuItem('Q', "Quit, nevermind");
  out_ += kEol;
  out_ += Choice("Rob Port command (", "?=Help", ")? ");
  Await(Mode::RobMenu);
}

void GameSession::ThiefInstructionsKey(unsigned char c) {
  // Only Y, N or Enter are taken here; any other key is ignored and the question stays open.
  const char key = static_cast<char>(std::toupper(c));
  if (key == 'Y') {
    out_ += "Y\r\n\r\n";
    out_ += kGreen;
    out_ += "Steal goods from the port's stores, or rob it of credits. The more experience you";
    out_ += kEol;
    out_ += kGreen;
    out_ += "have, the more you can take without being caught.";
    out_ += kEol;
    out_ += kEol;
    ThiefMenu();
    return;
  }
  if (key == 'N' || c == '\r') {
    out_ += "N\r\n\r\n";
    ThiefMenu();
  }
}

void GameSession::ThiefMenu() {
  out_ += kMagenta;
  out_ += "(";
  out_ += kYellow;
  out_ += "R";
  out_ += kMagenta;
  out_ += ")ob this port, (";
  out_ += kYellow;
  out_ += "S";
  out_ += kMagenta;
  out_ += ")teal product ? ";
  Await(Mode::ThiefMenu);
}

void GameSession::ThiefMenuKey(unsigned char c) {
  // Enter counts as Q here, while RobMenuKey ignores Enter.
  switch (std::toupper(c)) {
    case 'S':
      out_ += "S\r\n\r\n";
      StealWhich();
      return;
    case 'R':
      out_ += "R\r\n\r\n";
      out_ += kMagenta;
      out_ += "How many credits do you want to take? ";
      BeginLine(Mode::RobCredits, 7, true);
      return;
    case 'Q':
    case '\r':
      out_ += "Q\r\n\r\n";
      ToCommandPrompt();
      return;
    default:
      return;
  }
}

// The later form: the products, then "Which product? " (a digit or the
// product's first letter; Enter leaves).
void GameSession::StealWhich() {
  // StealProductKey turns the key pressed back into a product index.
  for (int p = 0; p < kProducts; ++p) {
    out_ += MenuItem(static_cast<char>('1' + p), ProductName(p));
  }
  out_ += kEol;
  out_ += kMagenta;
  out_ += "Which product? ";
  Await(Mode::StealProduct);
}

void GameSession::RobMenuKey(unsigned char c) {
  switch (std::toupper(c)) {
    case 'S':
      out_ += "S\r\n\r\n";
      out_ += kGreen;
      out_ += "Which product do you want to steal?";
      out_ += kEol;
      for (int p = 0; p < kProducts; ++p) {
        out_ += kMagenta;
        out_ += "<";
        out_ += kLightGreen;
        out_ += std::to_string(p + 1);
        out_ += kMagenta;
        out_ += "> ";
        out_ += kCyan;
        out_ += ProductName(p);
        out_ += kEol;
      }
      out_ += kEol;
      // The bracketed 3 is the default: in the classic form, Enter in StealProductKey picks the
      // third product.
      out_ += Choice("Steal which product [", "3", "] ? ");
      Await(Mode::StealProduct);
      return;
    case 'R':
      out_ += "R\r\n\r\n";
      out_ += kMagenta;
      out_ += "How many credits do you want to take? ";
      BeginLine(Mode::RobCredits, 7, true);
      return;
    case 'Q':
      out_ += "Q\r\n\r\n";
      ToCommandPrompt();
      return;
    case '?':
      out_ += "?\r\n\r\n";
      RobMenu();
      return;
    default:
      return;
  }
}

void GameSession::StealProductKey(unsigned char c) {
  // In the later form Enter leaves instead of taking the default, and F, O or E stand for digits 1
  // to 3.
  if (Later()) {
    if (c == '\r') {
      out_ += kEol;
      ToCommandPrompt();
      return;
    }
    switch (std::toupper(c)) {
      case 'F': c = '1'; break;
      case 'O': c = '2'; break;
      case 'E': c = '3'; break;
      default: break;
    }
  }
  // Only the classic form reaches this with Enter, which selects product 3.
  if (c == '\r') c = '3';
  if (c < '1' || c > '3') return;
  // Kept for StealLine, which is reached through the quantity line rather than called from here.
  stealProduct_ = c - '1';
  out_ += static_cast<char>(c);
  out_ += "\r\n\r\n";
  out_ += kGreen;
  out_ += "You have ";
  out_ += kYellow;
  out_ += std::to_string(ship_.EmptyHolds());
  out_ += kGreen;
  out_ += " empty cargo holds.";
  out_ += kEol;
  out_ += kMagenta;
  out_ += "How many holds of ";
  out_ += kCyan;
  out_ += ProductName(stealProduct_);
  if (Later()) {
    const Goods& g = HerePort()->goods[static_cast<std::size_t>(stealProduct_)];
    // The suggestion is the smaller of empty holds and port stock, never below zero: 20 holds free
    // and 35 in stock suggest 20.
    const std::string most = std::to_string(std::max(0, std::min(ship_.EmptyHolds(), g.amount)));
    out_ += Choice(" do you want to swipe? [", most, "] ? ");
    BeginLine(Mode::StealQuantity, 5, true, most);
    return;
  }
  out_ += kMagenta;
  out_ += " do you want to swipe? ";
  BeginLine(Mode::StealQuantity, 5, true);
}

void GameSession::StealLine(const std::string& typed) {
  const long units = DigitsValue(typed);
  out_ += kEol;
  // Zero or empty input returns to the prompt with nothing checked or changed.
  if (units <= 0) {
    ToCommandPrompt();
    return;
  }
  Goods& g = HerePort()->goods[static_cast<std::size_t>(stealProduct_)];
  // Sometimes the stock shrinks to between 0 and 70 percent before the check: 35 at 50 percent
  // leaves 17. A request that fitted at the prompt can then be refused, and the loss stays either
  // way.
  if (live_.Happens(chance::kStockTaken)) g.amount = g.amount * live_.Between(0, 70) / 100;
  std::string refusal;
  // Room is checked before stock, so only the first failing reason is shown.
  if (units > ship_.EmptyHolds()) {
    refusal = "You don't have room for that many.";
  } else if (units > g.amount) {
    refusal = Later() ? "There aren't that many holds of " + std::string(ProductName(stealProduct_)) + " at this port!"
                      : "They don't have that many to steal.";
  }
  if (!refusal.empty()) {
    Refuse(refusal);
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  // Experience 200 gives SafeHolds (200+10)/20 = 10, so up to 10 holds fail only when the draw
  // reaches 967.
  if (static_cast<int>(rng_.Below(1000)) >= SuccessPerMille(units, SafeHolds(ship_.experience))) {
    // The fine is 80 percent of the goods' base value, rounded. Passing the product lets Busted
    // confiscate that cargo.
    Busted(std::lround(units * kBasePrice[stealProduct_] * 0.8), stealProduct_);
    return;
  }
  // One point per five holds, at least one: 12 holds earn 2.
  const int points = std::max(1, static_cast<int>(units / 5));
  ++record_.thefts;
  ship_.cargo[static_cast<std::size_t>(stealProduct_)] += static_cast<int>(units);
  g.amount -= static_cast<int>(units);
  out_ += Getaway(std::to_string(units), " holds of " + std::string(ProductName(stealProduct_)) + ".", points);
  GainExperience(points);
  ToCommandPrompt();
}

void GameSession::RobCreditsLine(const std::string& typed) {
  const long credits = DigitsValue(typed);
  out_ += kEol;
  if (credits <= 0) {
    ToCommandPrompt();
    return;
  }
  Port& port = *HerePort();
  if (credits > port.vault) {
    Refuse("They don't keep that much here.");
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  // The safe credit amount is the safe holds times 200, so experience 200 covers 2,000 credits.
  if (static_cast<int>(rng_.Below(1000)) >= SuccessPerMille(credits, SafeHolds(ship_.experience) * 200L)) {
    // Half the amount plus 500: trying 10,000 gives a fine of 5,500. Product -1 means there is no
    // cargo to confiscate.
    Busted(credits / 2 + 500, -1);
    return;
  }
  // One point per 1,000 credits taken, at least one.
  const int points = std::max(1, static_cast<int>(credits / 1000));
  port.vault -= credits;
  ship_.credits += credits;
  ++record_.thefts;
  out_ += Getaway(Commas(credits), " credits.", points);
  GainExperience(points);
  ToCommandPrompt();
}

void GameSession::Busted(long fine, int product) {
  // The fine is capped at the credits aboard.
  fine = std::min(fine, ship_.credits);
  // A tenth of the experience, at least 1 but never more than the pilot has: 200 loses 20, 5 loses
  // 1, 0 loses 0.
  const int lost = std::min(ship_.experience, std::max(1, ship_.experience / 10));
  ship_.credits -= fine;
  ship_.experience -= lost;
  ++record_.busts;
  Refuse("Suddenly you're Busted!");
  out_ += live_.Message(chance::kDealLine);
  out_ += kGreen;
  out_ += "The port's security officers haul you before the Port Authority.";
  out_ += kEol;
  if (Later()) {
    out_ += kGreen;
    out_ += "For getting caught you lose ";
    out_ += kYellow;
    out_ += std::to_string(lost);
    out_ += kGreen;
    out_ += " experience point(s), and you are fined ";
    out_ += kYellow;
    out_ += Commas(fine);
    out_ += kGreen;
    out_ += " credits.";
    out_ += kEol;
  } else {
    out_ += kGreen;
    out_ += "You are fined ";
    out_ += kYellow;
    out_ += Commas(fine);
    out_ += kGreen;
    out_ += " credits and you lose ";
    out_ += kYellow;
    out_ += std::to_string(lost);
    out_ += kGreen;
    out_ += " experience points.";
    out_ += kEol;
  }
  if (product >= 0) {
    // The whole hold of that product is cleared, including any carried before the attempt.
    ship_.cargo[static_cast<std::size_t>(product)] = 0;
    out_ += kGreen;
    out_ += "Your cargo of stolen ";
    out_ += ProductName(product);
    out_ += " is confiscated.";
    out_ += kEol;
  }
  out_ += kEol;
  // The pause text depends on the form; BustPauseKey accepts any key to continue.
  out_ += Later() ? later::kPause : kPause;
  Await(Mode::BustPause);
}

void GameSession::BustPauseKey(unsigned char) {
  out_ += kPauseErase;
  out_ += kEol;
  ToCommandPrompt();
}

}  // namespace twsim
