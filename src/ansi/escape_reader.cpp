/*
 * Reads one sequence as a three-phase machine. Begin sets the phase to after-ESC. Take then either
 * switches to collecting on "[" or ends at once with PlainColours or EscapeAndByte. While
 * collecting it stores bytes until a final character (Perform) or thirteen bytes without one
 * (Abandoned). GiveUp ends whatever is pending.
 */
#include "ansi/escape_reader.h"

#include <string_view>

namespace corvane {
namespace {

constexpr std::string_view kFinalCharacters = "hlmKJsunABCDLMHf";

// Membership looked up in one step: the test runs for every byte of
// every sequence.
using CharacterSet = std::array<bool, 256>;
constexpr CharacterSet SetOf(std::string_view characters) {
  CharacterSet set{};
  for (char c : characters) set[static_cast<std::uint8_t>(c)] = true;
  return set;
}
constexpr CharacterSet kFinalSet = SetOf(kFinalCharacters);

}  // namespace

bool IsFinalCharacter(std::uint8_t c) { return kFinalSet[c]; }

void EscapeReader::Begin() {
  phase_ = Phase::AfterEscape;
  count_ = 0;
}

EscapeStep EscapeReader::Take(std::uint8_t b) {
  if (phase_ == Phase::AfterEscape) {
    if (b == '[') {
      phase_ = Phase::Collecting;
      return EscapeStep::More;
    }
    phase_ = Phase::Idle;
    if (b == 'm') return EscapeStep::PlainColours;
    byte_ = b;
    return EscapeStep::EscapeAndByte;
  }
  if (phase_ != Phase::Collecting) return EscapeStep::Abandoned;
  // count_ is below 13 here, because the check after storing ends collecting once it reaches 13.
  // For example, the thirteenth non-final byte lands at index 12, count_ becomes 13, and Take
  // answers Abandoned.
  text_[count_++] = static_cast<char>(b);
  if (IsFinalCharacter(b)) {
    phase_ = Phase::Idle;
    return EscapeStep::Perform;
  }
  if (count_ < kMaxSequenceLength) return EscapeStep::More;
  // Thirteen characters without a final one.
  phase_ = Phase::Idle;
  return EscapeStep::Abandoned;
}

EscapeStep EscapeReader::GiveUp() {
  const Phase was = phase_;
  phase_ = Phase::Idle;
  // Only ESC alone turns into a shown character; a collected sequence, or an idle reader, gives
  // Abandoned.
  return was == Phase::AfterEscape ? EscapeStep::LoneEscape : EscapeStep::Abandoned;
}

}  // namespace corvane
