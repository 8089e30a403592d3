#pragma once
// The game's own account of one connection: every prompt it put to the
// player with the keys that answered it, every offer with the port's price
// and its true best price at that moment, the deals closed, the refusals,
// the thefts. Tests judge a macro against this truth rather than against
// what the macro believes it saw.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace twsim {

// One prompt as the game showed it. A prompt asked again after a refusal
// (the same question, the answer not taken) stays one prompt: the keys of
// every answer to it are counted together.
struct PromptRecord {
  std::string_view kind;  // "command", "offer", "plot destination", ...
  int sector = 0;         // where the ship was
  std::string keys;       // the keys that answered it, the first kMaxKeptKeys of them
  int keyCount = 0;       // all of them
  int asked = 1;          // how often it was put

  static constexpr std::size_t kMaxKeptKeys = 64;
};

enum class OfferOutcome {
  Accepted,     // the deal closed at the offer
  Countered,    // the port named a new price
  FinalOffer,   // the port named its final price
  Refused,      // the port broke off ("We're not interested.")
  Absurd,       // the port laughed the offer off and asked for one again
  NoCredits,    // the player had not that many credits; asked again
  WalkedAway,   // an offer of 0: no deal for this product
};

std::string_view OutcomeName(OfferOutcome outcome);

struct OfferRecord {
  std::size_t prompt = 0;  // index of the offer prompt in GameRecord::prompts
  int sector = 0;
  int product = 0;         // 0 Fuel Ore, 1 Organics, 2 Equipment
  bool playerBuys = false; // the port sells
  long offer = 0;
  int portPrice = 0;  // the price the port had named when the offer came: its asking price or its bid
  int best = 0;       // the port's hidden best price for the deal
  OfferOutcome outcome = OfferOutcome::Countered;
};

struct DealRecord {
  int sector = 0;
  int product = 0;
  bool playerBuys = false;
  int units = 0;
  long price = 0;
  int best = 0;
  long creditsAfter = 0;
};

struct GameRecord {
  std::vector<PromptRecord> prompts;
  std::vector<OfferRecord> offers;
  std::vector<DealRecord> deals;
  std::vector<std::string> refusals;  // the game's words, as printed
  int thefts = 0;  // that succeeded
  int busts = 0;

  // The most keys any prompt took.
  int MostKeysAtOnePrompt() const;
};

// Keys as they can be read in a text: CR as \r, a backslash doubled, other
// control bytes and bytes above 126 as \xNN.
std::string VisibleKeys(std::string_view keys);

// The record as text, one event to a line (for the server's record files).
void WriteRecord(std::ostream& out, const GameRecord& record);

}  // namespace twsim
