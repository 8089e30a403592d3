/*
 * Builds the chat lines that other traders and the Federation send in the practice game, as
 * strings carrying colour codes and kEol line ends. ForeignMessage is the only entry point: it
 * picks a message shape with the caller's Rng, takes a speaker from kTraders and a text from kTalk
 * or kFederation through Pick, and expands that text's placeholders with Fill. For the later game
 * form it hands over to LaterMessage, which wraps its texts with Transmission. Every choice comes
 * from rng in a fixed order, so the same generator state gives the same message.
 */
#include "sim/chatter.h"

#include <iterator>
#include <string_view>

#include "sim/game_text.h"

namespace twsim {

using namespace text;

namespace {

// Speaker names for every message shape; the first kFederation text names one of them, so a bounty
// can be posted on a trader who also talks.
constexpr std::string_view kTraders[] = {"Captain Rusk", "Mara Quillon", "Dex Harrow", "Iona Vasquez",
                                         "Torvald Penn", "Sable Ortiz", "Finch", "Old Man Kessler"};

// What players say. In a text, '#' stands for an amount of credits
// ("1,200"), '@' for a sector number and '$' for a small count.
constexpr std::string_view kTalk[] = {
    "I paid # credits.",
    "Selling Equipment for # credits.",
    "Buying Fuel Ore, paying # credits.",
    "@ > @ > @ is the quickest run.",
    "> @ is clear of mines now",
    "Try @ > @, it avoids the fighters.",
    "Probe Destroyed! in @, keep out.",
    "Ports at @ are paying well",
    "Planets in @ for sale, # credits.",
    "Got caught at the port in @. Busted!",
    "Success! $ holds of Equipment.",
    "We're not interested.",
    "You don't have that many.",
    "For your daring you receive $ experience point(s).",
    "Who sells Organics ? Need $ holds.",
    "Your offer [#] ? Mine was lower.",
    "What is the destination sector? @",
    "@ has $ fighters, # credits bounty.",
    "Warps to Sector(s) : @ - @ - @",
    "$ @ @ @",
    "Meet me at @.",
    "Anyone seen the Ferrengi? They took # credits.",
};

// What the Federation announces.
constexpr std::string_view kFederation[] = {
    "A bounty of # credits is posted on Dex Harrow.",
    "Port prices near sector @ rose $% today.",
    "Ports report Equipment shortages near @.",
    "Sector @ > @ is closed to traffic.",
    "Traders are reminded that FedSpace is patrolled.",
    "Planets in sector @ are under quarantine.",
    "Probe traffic near @ is monitored.",
};

// The array's length N comes from its type, so texts can be added to a list without a count kept
// anywhere else.
template <std::size_t N>
std::string_view Pick(Rng& rng, const std::string_view (&list)[N]) {
  return list[rng.Below(static_cast<std::uint32_t>(N))];
}

// The text with its placeholders filled in, left to right.
std::string Fill(Rng& rng, std::string_view pattern, int universeSize) {
  // Each placeholder costs one rng draw when it is reached, so a pattern with three '@' draws
  // three sector numbers in turn; "Meet me at @." with a draw of 417 becomes "Meet me at 417.".
  // All other characters are copied unchanged, including the '%' that follows '$' in one
  // Federation text.
  std::string out;
  for (char c : pattern) {
    if (c == '#') {
      out += Commas(rng.Between(20, 60000));
    } else if (c == '@') {
      out += std::to_string(rng.Between(1, universeSize));
    } else if (c == '$') {
      out += std::to_string(rng.Between(1, 99));
    } else {
      out += c;
    }
  }
  return out;
}

// A transmission's heading, then the message on a line of its own.
std::string Transmission(std::string_view heading, std::string_view message) {
  // Returns heading, line end, cyan and message, with no line end after the message; each caller
  // in LaterMessage appends the closing kEol.
  std::string s;
  s += heading;
  s += kEol;
  s += kCyan;
  s += message;
  return s;
}

std::string LaterMessage(Rng& rng, int universeSize) {
  // The speaker and channel are drawn before the switch even for shapes that do not use them, so
  // every shape makes the same draws up front.
  const int form = rng.Between(0, 7);
  const std::string_view who = Pick(rng, kTraders);
  const std::string channel = std::to_string(rng.Between(1, 9));
  std::string heading = std::string(kMagenta);
  switch (form) {
    case 0:
      heading += "Incoming transmission from " + std::string(who) + " on channel " + channel + ":";
      return Transmission(heading, Fill(rng, Pick(rng, kTalk), universeSize)) + std::string(kEol);
    case 1:
      heading += "Incoming transmission from " + std::string(who) + " on Federation comm-link:";
      return Transmission(heading, Fill(rng, Pick(rng, kTalk), universeSize)) + std::string(kEol);
    case 2:  // a private hail
      heading += "Incoming transmission from " + std::string(who) + ":";
      return Transmission(heading, Fill(rng, Pick(rng, kTalk), universeSize)) + std::string(kEol);
    case 3:
      heading += "Continuing transmission from " + std::string(who) + " on channel " + channel + ":";
      return Transmission(heading, Fill(rng, Pick(rng, kTalk), universeSize)) + std::string(kEol);
    case 4:
      // Replaces the magenta heading instead of adding to it, so this blare starts in light red.
      heading = std::string(kLightRed) + "A blaring message comes screaming across your sub-space radio:";
      return Transmission(heading, Fill(rng, Pick(rng, kFederation), universeSize)) + std::string(kEol);
    case 5:
      return std::string(kLightBlue) + "Federation comm-link terminated." + std::string(kEol);
    case 6:
      return std::string(kLightBlue) + "Sub-space comm-link terminated" + std::string(kEol);
    default:
      return std::string(kLightCyan) + std::string(who) + std::string(kGreen) +
             (rng.Chance(500) ? " warps into the sector." : " warps out of the sector.") + std::string(kEol);
  }
}

}  // namespace

std::string ForeignMessage(Rng& rng, int universeSize, GameForm form) {
  // The later form hands over at once, so the kind draw below is never made for it.
  if (form == GameForm::Later) return LaterMessage(rng, universeSize);
  const int kind = rng.Between(0, 5);
  const std::string_view who = Pick(rng, kTraders);
  std::string s;
  switch (kind) {
    case 0:  // sub-space radio
      s += kGreen;
      s += "Sub-space radio (";
      s += kYellow;
      s += std::to_string(rng.Between(1, 9));
      s += kGreen;
      s += ") ";
      s += kLightCyan;
      s += who;
      s += kGreen;
      s += ": ";
      s += kCyan;
      s += Fill(rng, Pick(rng, kTalk), universeSize);
      break;
    case 1:  // the Federation
      s += kLightBlue;
      s += "Federation comm-link";
      s += kYellow;
      s += ": ";
      s += kGreen;
      s += Fill(rng, Pick(rng, kFederation), universeSize);
      break;
    case 2:  // a hail
      s += kLightCyan;
      s += who;
      s += kGreen;
      s += " hails you: ";
      s += kYellow;
      s += Fill(rng, Pick(rng, kTalk), universeSize);
      break;
    case 3:
      s += kLightCyan;
      s += who;
      s += kGreen;
      s += " warps into the sector.";
      break;
    case 4:
      s += kLightCyan;
      s += who;
      s += kGreen;
      s += " warps out of the sector.";
      break;
    default:  // a transmission: the heading, then the message on its own line
      s += kMagenta;
      s += "Incoming transmission from ";
      s += kLightCyan;
      s += who;
      s += kMagenta;
      s += " on channel ";
      s += kYellow;
      s += std::to_string(rng.Between(1, 9));
      s += kMagenta;
      s += ":";
      s += kEol;
      s += kCyan;
      s += Fill(rng, Pick(rng, kTalk), universeSize);
      break;
  }
  // Every classic shape ends here with one line end; the transmission shape already holds one
  // after its heading, so it comes out as two lines.
  s += kEol;
  return s;
}

}  // namespace twsim
