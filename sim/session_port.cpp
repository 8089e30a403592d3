// Docking: the port menu, trading with its haggle, and the supply shop of
// the special (class 0) ports. Robbing is in session_rob.cpp.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

namespace {

// A live event: a port just emptied by other traders when the player docks.
constexpr int kEmptiedPerMille = 10;

// Absurd offers a later-form port laughs off in one haggle; the next one
// ends it.
constexpr int kMostJokes = 2;


struct SupplyItem {
  char key;
  std::string_view name;
  long price;
  int most;  // the most a ship can hold
};
constexpr SupplyItem kSupplies[] = {
    {'H', "Cargo holds", 400, 250},
    {'E', "Ether Probes", 300, 50},
    {'D', "Mine Disruptors", 600, 20},
};

// "You have 5,000 credits and 60 empty cargo holds." and a blank line.
std::string CreditsAndHolds(const Ship& ship) {
  std::string s;
  s += kGreen;
  s += "You have ";
  s += kYellow;
  s += Commas(ship.credits);
  s += kGreen;
  s += " credits and ";
  s += kYellow;
  s += std::to_string(ship.EmptyHolds());
  s += kGreen;
  s += " empty cargo holds.";
  s += kEol;
  s += kEol;
  return s;
}



const SupplyItem* FindSupply(char key) {
  for (const auto& item : kSupplies) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

}  // namespace

Port* GameSession::HerePort() {
  auto& port = universe_.At(ship_.sector).port;
  return port ? &*port : nullptr;
}

void GameSession::Dock() {
  Port* port = HerePort();
  if (port == nullptr) {
    Refuse("There is no port in this sector!");
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  if (ship_.turns < 1) {
    Refuse("You don't have enough turns left.");
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  out_ += Banner("Port");
  out_ += kEol;
  out_ += kGreen;
  out_ += "Docking...";
  out_ += kEol;
  out_ += kEol;
  ship_.turns -= 1;
  universe_.SpendTurns(1);
  universe_.Refresh(*port);
  // In a live game other traders may just have emptied the port.
  if (port->Trades() && live_.Happens(kEmptiedPerMille)) {
    for (Goods& g : port->goods) g.amount = 0;
  }
  out_ += kGreen;
  out_ += "One turn deducted, ";
  out_ += kYellow;
  out_ += std::to_string(ship_.turns);
  out_ += kGreen;
  out_ += " turns left.";
  out_ += kEol;
  out_ += kEol;

  trade_ = Trade{};
  if (port->lastDocker.empty()) {
    trade_.dockingLog = "No current ship docking log on file.";
  } else {
    trade_.dockingLog = port->lastDocker + " docked " + std::to_string(universe_.DaysSince(port->lastDockTick)) +
                        " day(s) ago.";
  }
  const bool unused = port->lastDocker.empty();
  port->lastDocker = ship_.name;
  port->lastDockTick = universe_.Tick();
  if (Later() && unused) {
    out_ += later::UnusedPortAward(1);
    GainExperience(1);
    out_ += kEol;
  }

  if (!port->Trades()) {
    ShopMenu();
    return;
  }
  if (Later()) {
    // Robbing is R all the same, though the menu does not show it.
    out_ += MenuItem('A', "Attack this Port");
    out_ += MenuItem('T', "Trade at this Port");
  } else {
    out_ += MenuItem('T', "Trade at this Port");
    out_ += MenuItem('R', "Rob this Port");
  }
  out_ += MenuItem('Q', "Quit, nevermind");
  out_ += kEol;
  out_ += Choice("Enter your choice [", "T", "] ? ");
  Await(Mode::PortMenu);
}

void GameSession::PortMenuKey(unsigned char c) {
  const char key = c == '\r' ? 'T' : static_cast<char>(std::toupper(c));
  switch (key) {
    case 'T':
      out_ += "T\r\n\r\n";
      out_ += CommerceReport();
      NextTradeStep();
      return;
    case 'A':
      if (!Later()) return;
      out_ += "A\r\n\r\n";
      // The practice ship carries no fighters.
      Refuse("You don't have any fighters to attack with!");
      out_ += kEol;
      ToCommandPrompt();
      return;
    case 'R':
      out_ += "R\r\n\r\n";
      if (Later()) {
        out_ += Banner("Thievery");
        out_ += kEol;
        out_ += kMagenta;
        out_ += "Do you want instructions (Y/N) [N]? ";
        Await(Mode::ThiefInstructions);
        return;
      }
      out_ += Banner("Rob Port");
      out_ += kEol;
      out_ += CommerceReport();
      out_ += live_.Message(chance::kBeforeQuantity);
      out_ += kPause;
      Await(Mode::RobPause);
      return;
    case 'Q':
      out_ += "Q\r\n\r\n";
      ToCommandPrompt();
      return;
    default:
      return;
  }
}

std::string GameSession::CommerceReport() {
  const Port& port = *HerePort();
  // Other players talk in the middle of it, in a live game.
  return live_.Sprinkle(CommerceReportText(port), chance::kReportLine);
}

std::string GameSession::CommerceReportText(const Port& port) const {
  std::string s;
  s += kGreen;
  s += "Commerce report for ";
  s += kLightCyan;
  s += port.name;
  s += kGreen;
  s += ": ";
  s += kYellow;
  s += universe_.ClockText();
  s += kEol;
  s += kEol;
  s += kLightGreen;
  s += "-=-=-        Docking Log        -=-=-";
  s += kEol;
  s += kGreen;
  s += trade_.dockingLog;
  s += kEol;
  s += kEol;
  s += kLightGreen;
  s += " Items     Status  Trading % of max OnBoard";
  s += kEol;
  s += kGreen;
  s += " -----     ------  ------- -------- -------";
  s += kEol;
  for (int p = 0; p < kProducts; ++p) {
    const Goods& g = port.goods[static_cast<std::size_t>(p)];
    if (Later()) {
      s += later::CommerceRow(p, g, ship_.cargo[static_cast<std::size_t>(p)]);
      continue;
    }
    std::string name(ProductName(p));
    name.resize(10, ' ');
    s += kLightCyan;
    s += name;
    s += kGreen;
    s += g.buys ? " Buying  " : " Selling ";
    s += kLightCyan;
    s += Pad(g.amount, 7);
    s += " ";
    s += kYellow;
    s += Pad(g.Percent(), 7);
    s += kRed;
    s += "%";
    s += kLightCyan;
    s += Pad(ship_.cargo[static_cast<std::size_t>(p)], 8);
    s += kEol;
  }
  s += kEol;
  s += CreditsAndHolds(ship_);
  return s;
}

// Sales come first, product by product, then purchases, so that holds
// emptied by a sale can be filled again at the same port.
void GameSession::NextTradeStep() {
  Port& port = *HerePort();
  const bool firstLook = trade_.step == 0;
  while (trade_.step < 2 * kProducts) {
    const int p = trade_.step % kProducts;
    const bool selling = trade_.step < kProducts;
    const Goods& g = port.goods[static_cast<std::size_t>(p)];
    const bool open = selling ? g.buys && ship_.cargo[static_cast<std::size_t>(p)] > 0 && g.amount > 0
                              : !g.buys && g.amount > 0 && ship_.EmptyHolds() > 0;
    if (open) {
      trade_.product = p;
      trade_.selling = selling;
      out_ += kGreen;
      out_ += selling ? "We are buying up to " : "We are selling up to ";
      out_ += kYellow;
      out_ += std::to_string(g.amount);
      out_ += kGreen;
      out_ += ".  You have ";
      out_ += kYellow;
      out_ += std::to_string(ship_.cargo[static_cast<std::size_t>(p)]);
      out_ += kGreen;
      out_ += " in your holds.";
      out_ += kEol;
      out_ += live_.Message(chance::kBeforeQuantity);
      AskQuantity();
      return;
    }
    ++trade_.step;
  }
  if (firstLook && Later()) {
    Refuse("You don't have anything they want, and they don't have anything you can buy.");
    out_ += CreditsAndHolds(ship_);
  } else if (firstLook) {
    Refuse("You have nothing they want, and no room for what they sell.");
    out_ += kEol;
  }
  ToCommandPrompt();
}

int GameSession::DefaultUnits() const {
  const Port& port = *universe_.At(ship_.sector).port;
  const Goods& g = port.goods[static_cast<std::size_t>(trade_.product)];
  const int cargo = ship_.cargo[static_cast<std::size_t>(trade_.product)];
  if (trade_.selling) return std::min(cargo, g.amount);
  int units = std::max(0, std::min(ship_.EmptyHolds(), g.amount));
  // No more than the credits cover.
  while (units > 0) {
    long asked = AffordablePrice(g, units);
    if (asked <= ship_.credits) break;
    units = static_cast<int>(std::min<long>(units - 1, ship_.credits * units / asked));
  }
  return units;
}

void GameSession::AskQuantity() {
  const int units = DefaultUnits();
  out_ += kMagenta;
  out_ += "How many holds of ";
  out_ += kCyan;
  out_ += ProductName(trade_.product);
  out_ += Choice(trade_.selling ? " do you want to sell [" : " do you want to buy [", std::to_string(units), "]? ");
  BeginLine(Mode::TradeQuantity, 5, true, std::to_string(units));
}

// The price a purchase must be covered by: the port's opening price. A
// live game looks only at the best price here; whether the player can pay
// what he offers is found out when he offers it.
long GameSession::AffordablePrice(const Goods& goods, int units) const {
  const int best = BestPrice(goods, trade_.product, units);
  return live_.On() ? best : Haggle(true, best, goods).Price();
}

void GameSession::QuantityLine(const std::string& typed) {
  Port& port = *HerePort();
  Goods& g = port.goods[static_cast<std::size_t>(trade_.product)];
  const int units = static_cast<int>(DigitsValue(typed));
  if (units <= 0) {
    out_ += kEol;
    ++trade_.step;
    NextTradeStep();
    return;
  }
  // Another trader may have dealt here while the player made up his mind.
  if (live_.Happens(chance::kStockTaken)) g.amount = g.amount * live_.Between(0, 70) / 100;
  std::string refusal;
  if (trade_.selling) {
    if (units > ship_.cargo[static_cast<std::size_t>(trade_.product)]) {
      refusal = "You don't have that many.";
    } else if (units > g.amount) {
      refusal = "We're not buying that many.";
    }
  } else {
    if (units > ship_.EmptyHolds()) {
      refusal = "You don't have room for that many.";
    } else if (units > g.amount) {
      refusal = "We don't have that many.";
    } else if (AffordablePrice(g, units) > ship_.credits) {
      refusal = "You can't afford that many.";
    }
  }
  if (!refusal.empty()) {
    Refuse(refusal);
    out_ += kEol;
    if (units > 0 && (trade_.selling ? g.amount : std::min(g.amount, ship_.EmptyHolds())) <= 0) {
      // Nothing of it can be dealt any more (another trader took the
      // last of it): on to the next product.
      ++trade_.step;
      NextTradeStep();
      return;
    }
    askAgain_ = true;
    AskQuantity();
    return;
  }
  trade_.units = units;
  out_ += kGreen;
  out_ += "Agreed, ";
  out_ += kYellow;
  out_ += std::to_string(units);
  out_ += kGreen;
  out_ += " units.";
  out_ += kEol;
  out_ += kEol;
  trade_.haggle.emplace(!trade_.selling, BestPrice(g, trade_.product, units), g);
  OfferPrompt();
}

void GameSession::OfferPrompt() {
  const Haggle& h = *trade_.haggle;
  // Between the player's offer (or the agreed quantity) and the port's
  // answer to it, a live game may slip in a message.
  out_ += live_.Message(chance::kDealLine);
  out_ += kGreen;
  if (h.FinalGiven()) {
    out_ += "Our final offer is ";
  } else {
    out_ += h.PortSells() ? "We'll sell them for " : "We'll buy them for ";
  }
  out_ += kYellow;
  out_ += Commas(h.Price());
  out_ += kGreen;
  out_ += " credits.";
  out_ += kEol;
  out_ += live_.Message(chance::kPriceToOffer);
  AskOffer();
}

void GameSession::AskOffer() {
  const Haggle& h = *trade_.haggle;
  out_ += Choice("Your offer [", Commas(h.Price()), "] ? ");
  BeginLine(Mode::TradeOffer, 9, true, std::to_string(h.Price()));
}

void GameSession::OfferLine(const std::string& typed) {
  Haggle& h = *trade_.haggle;
  const long offer = DigitsValue(typed);
  // The game's truth at the moment of the offer, for whoever judges it.
  record_.offers.push_back(OfferRecord{.prompt = record_.prompts.size() - 1,
                                       .sector = ship_.sector,
                                       .product = trade_.product,
                                       .playerBuys = h.PortSells(),
                                       .offer = offer,
                                       .portPrice = h.Price(),
                                       .best = h.Best()});
  OfferOutcome& outcome = record_.offers.back().outcome;
  out_ += kEol;
  if (offer <= 0) {
    // Walking away from this product; the visit goes on with the next.
    outcome = OfferOutcome::WalkedAway;
    trade_.haggle.reset();
    ++trade_.step;
    NextTradeStep();
    return;
  }
  if (h.PortSells() && offer > ship_.credits) {
    outcome = OfferOutcome::NoCredits;
    Refuse("You don't have that many credits.");
    out_ += kEol;
    askAgain_ = true;
    AskOffer();
    return;
  }
  if (Later() && h.Absurd(static_cast<int>(offer))) {
    if (++trade_.jokes <= kMostJokes) {
      outcome = OfferOutcome::Absurd;
      AbsurdOffer(offer);
    } else {
      outcome = OfferOutcome::Refused;
      EndHaggle();
    }
    return;
  }
  switch (h.Offer(static_cast<int>(offer))) {
    case HaggleReply::Accepted:
      outcome = OfferOutcome::Accepted;
      CloseDeal(static_cast<int>(offer));
      return;
    case HaggleReply::Counter:
    case HaggleReply::FinalOffer:
      outcome = h.FinalGiven() ? OfferOutcome::FinalOffer : OfferOutcome::Countered;
      OfferPrompt();
      return;
    case HaggleReply::Refused:
      outcome = OfferOutcome::Refused;
      if (Later()) {
        EndHaggle();
        return;
      }
      trade_.haggle.reset();
      Refuse("We're not interested.");
      out_ += kEol;
      ToCommandPrompt();
      return;
  }
}

// The port laughs the offer off and asks for it again: no new price.
void GameSession::AbsurdOffer(long) {
  const auto jokes = later::Jokes();
  Refuse(jokes[rng_.Below(static_cast<std::uint32_t>(jokes.size()))]);
  out_ += kEol;
  askAgain_ = true;
  AskOffer();
}

// The port breaks the haggle off: no deal, the holds as they were, and on
// to the next product.
void GameSession::EndHaggle() {
  const auto endings = later::Endings();
  trade_.haggle.reset();
  Refuse(endings[rng_.Below(static_cast<std::uint32_t>(endings.size()))]);
  out_ += kEol;
  out_ += CreditsAndHolds(ship_);
  ++trade_.step;
  NextTradeStep();
}

void GameSession::CloseDeal(int price) {
  const Haggle& h = *trade_.haggle;
  const double quality = h.Quality(price);
  const DealReward reward = RewardFor(quality, h.FinalGiven());
  if (Later()) {
    // A comment most of the time, then the points; no P-Probe estimate.
    const auto comments = later::Acceptances();
    const std::uint32_t pick = rng_.Below(static_cast<std::uint32_t>(comments.size()) + 1);
    if (pick < comments.size()) {
      out_ += kGreen;
      out_ += comments[pick];
      out_ += kEol;
      out_ += live_.Message(chance::kDealLine);
    }
    if (reward.experience > 0) {
      out_ += later::TradingAward(reward.experience >= 3, reward.experience);
      out_ += live_.Message(chance::kDealLine);
    }
    out_ += kEol;
  } else if (reward.probeEstimate) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.2f%%", quality * 100.0);
    out_ += kLightMagenta;
    out_ += "<P-Probe estimates your offer was ";
    out_ += kYellow;
    out_ += percent;
    out_ += kLightMagenta;
    out_ += " of best price>";
    out_ += kEol;
    out_ += live_.Message(chance::kDealLine);
  }
  if (reward.experience > 0) {
    out_ += ExperienceAward("For your good trading you receive ", reward.experience);
    out_ += live_.Message(chance::kDealLine);
  }
  if (!Later() && (reward.probeEstimate || reward.experience > 0)) out_ += kEol;

  Goods& g = HerePort()->goods[static_cast<std::size_t>(trade_.product)];
  auto& cargo = ship_.cargo[static_cast<std::size_t>(trade_.product)];
  if (trade_.selling) {
    ship_.credits += price;
    cargo -= trade_.units;
  } else {
    ship_.credits -= price;
    cargo += trade_.units;
  }
  // Another trader may have dealt here meanwhile; stock never goes negative.
  g.amount = std::max(0, g.amount - trade_.units);
  GainExperience(reward.experience);
  record_.deals.push_back(DealRecord{.sector = ship_.sector,
                                     .product = trade_.product,
                                     .playerBuys = !trade_.selling,
                                     .units = trade_.units,
                                     .price = price,
                                     .best = h.Best(),
                                     .creditsAfter = ship_.credits});

  out_ += CreditsAndHolds(ship_);
  trade_.haggle.reset();
  ++trade_.step;
  NextTradeStep();
}

// ---------------------------------------------------------------- supplies

void GameSession::ShopMenu() {
  out_ += kGreen;
  out_ += "Welcome to ";
  out_ += kLightCyan;
  out_ += HerePort()->name;
  out_ += kGreen;
  out_ += ", a Federation supply port.";
  out_ += kEol;
  out_ += kEol;
  for (const auto& item : kSupplies) {
    std::string label(item.name);
    label.resize(17, ' ');
    label += Pad(item.price, 5) + " credits each";
    out_ += MenuItem(item.key, label);
  }
  out_ += MenuItem('Q', "Quit, nevermind");
  out_ += kEol;
  out_ += Choice("Enter your choice [", "Q", "] ? ");
  Await(Mode::ShopMenu);
}

void GameSession::ShopMenuKey(unsigned char c) {
  const char key = c == '\r' ? 'Q' : static_cast<char>(std::toupper(c));
  if (key == 'Q') {
    out_ += "Q\r\n\r\n";
    ToCommandPrompt();
    return;
  }
  const SupplyItem* item = FindSupply(key);
  if (item == nullptr) return;
  shopItem_ = key;
  const int have = key == 'H' ? ship_.holds : key == 'E' ? ship_.probes : ship_.disruptors;
  const long fits = std::max(0, item->most - have);
  const long units = std::min(fits, ship_.credits / item->price);
  out_ += key;
  out_ += "\r\n\r\n";
  out_ += kMagenta;
  out_ += "How many ";
  out_ += kCyan;
  out_ += item->name;
  out_ += Choice(" do you want to buy [", std::to_string(units), "]? ");
  BeginLine(Mode::ShopQuantity, 4, true, std::to_string(units));
}

void GameSession::ShopLine(const std::string& typed) {
  const SupplyItem& item = *FindSupply(shopItem_);
  int& have = shopItem_ == 'H' ? ship_.holds : shopItem_ == 'E' ? ship_.probes : ship_.disruptors;
  const long units = DigitsValue(typed);
  if (units > item.most - have) {
    Refuse("Your ship has no room for that many.");
  } else if (units * item.price > ship_.credits) {
    Refuse("You can't afford that many.");
  } else if (units > 0) {
    have += static_cast<int>(units);
    ship_.credits -= units * item.price;
    out_ += kGreen;
    out_ += "You now have ";
    out_ += kYellow;
    out_ += std::to_string(have);
    out_ += kGreen;
    out_ += " ";
    out_ += item.name;
    out_ += " and ";
    out_ += kYellow;
    out_ += Commas(ship_.credits);
    out_ += kGreen;
    out_ += " credits.";
    out_ += kEol;
  }
  out_ += kEol;
  ShopMenu();
}

}  // namespace twsim
