/*
 * Reads and compares ports' buy/sell patterns and pulls numbers, products and the probe's estimate
 * out of line words. ComparePortTypes upper-cases both patterns through UpperCaseCountingSells and
 * rewrites equal positions, so callers must pass copies they can lose.
 */
#include "macros/port_model.h"

#include <algorithm>
#include <limits>

namespace corvane {
namespace {

// Indexed by the class digit's value, so it needs exactly ten entries, one per digit.
constexpr std::array<std::string_view, 10> kClassPatterns = {
    "", "BBS", "BSB", "SBB", "SSB", "SBS", "BSS", "SSS", "BBB", "BBB"};

constexpr std::array<std::string_view, kProductCount> kProductPrefixes = {
    "Fuel", "Organics", "Equipment"};

// Only patterns this long take part in a comparison.
constexpr std::size_t kMaxComparedLength = 3;

// Upper-cases only ASCII a to z, in place, so a lower-case s is counted as a sell too.
int UpperCaseCountingSells(PortType& type) {
  int sells = 0;
  for (char& c : type) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'S') ++sells;
  }
  return sells;
}

}  // namespace

std::string_view PortClassPatterns(char digit) {
  if (!IsDigit(digit)) return {};
  return kClassPatterns[static_cast<std::size_t>(digit - '0')];
}

PortPairSummary ComparePortTypes(PortType& type1, PortType& type2) {
  PortPairSummary s;
  s.sells1 = UpperCaseCountingSells(type1);
  s.sells2 = UpperCaseCountingSells(type2);
  // A pattern of four or more letters is no port's pattern: with one in
  // the pair, nothing is compared (and nothing traded).
  std::size_t n = std::min(type1.size(), type2.size());
  // A shorter pair is compared over its common length only, while sells1 and sells2 still count
  // every letter.
  if (std::max(type1.size(), type2.size()) > kMaxComparedLength) n = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Example: SBB against SBS gives Y first, X second, and one traded product third, counted in
    // port2Sells because port 1 has B there.
    if (type1[k] != type2[k]) {
      ++s.traded;
      ++s.prompts1;
      ++s.prompts2;
      if (type1[k] == 'S')
        ++s.port1Sells;
      else
        ++s.port2Sells;
    } else if (type1[k] == 'S') {
      type1[k] = type2[k] = 'Y';
      ++s.prompts1;
      ++s.prompts2;
    } else {
      type1[k] = type2[k] = 'X';
    }
  }
  return s;
}

int ProductOf(std::string_view word) {
  int product = 0;
  for (std::size_t i = 0; i < kProductPrefixes.size(); ++i)
    if (!word.empty() && MatchesPrefix(word, kProductPrefixes[i])) product = static_cast<int>(i) + 1;
  return product;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int32_t ParseDigits(std::string_view word) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : word) {
    if (!IsDigit(c)) continue;
    value = value * 10 + (c - '0');
    // Clamping after each digit keeps value times 10 well inside 64 bits, however many digits
    // follow.
    if (value > kMax) value = kMax;
  }
  return static_cast<std::int32_t>(value);
}

double ProbeRatio(std::string_view word) {
  // 98.43% loses its % and reads 9843, giving 0.9843; 5% gives 0.0005, outside the range, so 1.0.
  if (!word.empty()) word.remove_suffix(1);
  double ratio = ParseDigits(word) * 0.0001;
  return (ratio < 0.8 || ratio > 1.0) ? 1.0 : ratio;
}

double FindProbeRatio(const WordList& words) {
  double ratio = 1.0;
  for (int i = 1; i <= words.count; ++i)
    if (!words[i].empty() && IsDigit(words[i][0])) ratio = ProbeRatio(words[i]);
  return ratio;
}

}  // namespace corvane
