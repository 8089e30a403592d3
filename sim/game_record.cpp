/*
 * Turns a GameRecord into the text of a record file. VisibleKeys makes each prompt's kept keys
 * readable, and OutcomeName names an offer's outcome. WriteRecord walks the prompts in order and
 * writes under each the offers that point at it, then every deal, every refusal and the theft and
 * bust counts.
 */
#include "sim/game_record.h"

#include <algorithm>

#include "sim/universe.h"

namespace twsim {

std::string VisibleKeys(std::string_view keys) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : keys) {
    const auto b = static_cast<unsigned char>(c);
    // CR is tested before the control-byte branch, so Enter shows as \r rather than in hex.
    if (b == '\r') {
      out += "\\r";
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b < 32 || b > 126) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string_view OutcomeName(OfferOutcome outcome) {
  switch (outcome) {
    case OfferOutcome::Accepted: return "accepted";
    case OfferOutcome::Countered: return "countered";
    case OfferOutcome::FinalOffer: return "final offer";
    case OfferOutcome::Refused: return "refused";
    case OfferOutcome::Absurd: return "laughed off";
    case OfferOutcome::NoCredits: return "not that many credits";
    case OfferOutcome::WalkedAway: return "walked away";
  }
  // Reached only for a value outside the enum's named cases.
  return "?";
}

int GameRecord::MostKeysAtOnePrompt() const {
  int most = 0;
  // Uses keyCount, which counts every key and not only the kept ones; the result is 0 when there
  // are no prompts.
  for (const PromptRecord& p : prompts) most = std::max(most, p.keyCount);
  return most;
}

void WriteRecord(std::ostream& out, const GameRecord& record) {
  // Cursor into record.offers that only moves forward. Offers must be stored in order of their
  // prompt index for each to be written under its prompt.
  std::size_t offer = 0;
  for (std::size_t i = 0; i < record.prompts.size(); ++i) {
    const PromptRecord& p = record.prompts[i];
    out << "prompt " << i << " " << p.kind << " in " << p.sector;
    if (p.asked > 1) out << " asked " << p.asked << " times";
    // The ellipsis marks keys beyond the kept ones: with 70 keys and 64 kept, the 64 are printed
    // and then "...".
    out << ": " << p.keyCount << " keys \"" << VisibleKeys(p.keys) << (p.keyCount > static_cast<int>(p.keys.size()) ? "..." : "")
        << "\"\n";
    for (; offer < record.offers.size() && record.offers[offer].prompt == i; ++offer) {
      const OfferRecord& o = record.offers[offer];
      out << "  offer " << o.offer << (o.playerBuys ? " to buy " : " to sell ") << ProductName(o.product)
          << "; the port's price " << o.portPrice << ", its best " << o.best << "; " << OutcomeName(o.outcome)
          << "\n";
    }
  }
  for (const DealRecord& d : record.deals) {
    out << "deal in " << d.sector << ": " << (d.playerBuys ? "bought " : "sold ") << d.units << " "
        << ProductName(d.product) << " for " << d.price << " (best " << d.best << "), credits " << d.creditsAfter
        << "\n";
  }
  for (const std::string& r : record.refusals) out << "refusal: " << r << "\n";
  out << "thefts " << record.thefts << ", busts " << record.busts << "\n";
}

}  // namespace twsim
