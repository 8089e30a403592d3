/*
 * Produces the live-game behaviour: foreign messages drawn from events_, and the cutting of output
 * into delayed pieces drawn from pieces_. Both sources are seeded from the options' seed and the
 * player, each mixed with its own constant, so cutting output never shifts the event draws. When
 * calm, Happens, Message, Sprinkle and Pieces return before drawing anything.
 */
#include "sim/live.h"

#include <algorithm>

#include "sim/chatter.h"

namespace twsim {

namespace {

constexpr std::string_view kEol = "\r\n";
constexpr int kMaxPieceDelayMs = 40;

}  // namespace

LiveEvents::LiveEvents(const LiveOptions& options, std::uint64_t player, int universeSize, GameForm form)
    : on_(options.on),
      universeSize_(universeSize),
      form_(form),
      events_(0x11FE'0000'0000'0000ull ^ (static_cast<std::uint64_t>(options.seed) << 20) ^ player),
      pieces_(0x9A7C'0000'0000'0000ull ^ (static_cast<std::uint64_t>(options.seed) << 20) ^ player) {}

bool LiveEvents::Happens(int perMille) { return on_ && events_.Chance(perMille); }

std::string LiveEvents::Message(int perMille, bool midLine) {
  if (!Happens(perMille)) return {};
  std::string s = midLine ? std::string(kEol) : std::string();
  s += ForeignMessage(events_, universeSize_, form_);
  return s;
}

// A message may follow each CR LF pair, with the atLineEnd chance, and each "> " when afterArrow
// is positive. A message after an arrow is mid-line, so it opens with its own line end. A lone LF
// gets no message.
std::string LiveEvents::Sprinkle(std::string_view text, int atLineEnd, int afterArrow) {
  if (!on_) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
      out += Message(atLineEnd);
    } else if (afterArrow > 0 && text[i] == ' ' && i > 0 && text[i - 1] == '>') {
      out += Message(afterArrow, true);
    }
  }
  return out;
}

// Seven times in ten, one to three cuts fall inside the open prompt after the last LF. A quarter
// of the time, one more cut falls inside the earlier text if it is longer than one byte. The cuts
// are sorted and repeats removed, and 0, the end and repeated positions are skipped. The first
// piece has no delay and each later one waits 1 to 40 ms, so Joined gives the text back.
std::vector<OutputPiece> LiveEvents::Pieces(std::string text) {
  if (text.empty()) return {};
  if (!on_) return {OutputPiece{std::move(text), 0}};
  const std::size_t size = text.size();
  // The open prompt is what follows the last line end.
  const std::size_t lineEnd = text.rfind('\n');
  const std::size_t prompt = lineEnd == std::string::npos ? 0 : lineEnd + 1;
  std::vector<std::size_t> cuts;
  if (prompt < size && pieces_.Chance(700)) {
    const int n = pieces_.Between(1, 3);
    for (int i = 0; i < n; ++i) {
      cuts.push_back(static_cast<std::size_t>(pieces_.Between(static_cast<int>(prompt), static_cast<int>(size) - 1)));
    }
  }
  if (prompt > 1 && pieces_.Chance(250)) {
    cuts.push_back(static_cast<std::size_t>(pieces_.Between(1, static_cast<int>(prompt) - 1)));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<OutputPiece> pieces;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    if (cut == 0 || cut >= size || cut == from) continue;
    pieces.push_back({text.substr(from, cut - from), pieces.empty() ? 0 : pieces_.Between(1, kMaxPieceDelayMs)});
    from = cut;
  }
  pieces.push_back({text.substr(from), pieces.empty() ? 0 : pieces_.Between(1, kMaxPieceDelayMs)});
  return pieces;
}

std::string Joined(const std::vector<OutputPiece>& pieces) {
  std::string out;
  for (const OutputPiece& p : pieces) out += p.text;
  return out;
}

}  // namespace twsim
