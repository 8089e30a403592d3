#pragma once
// The ports as the trade and steal macros see them: three products, a
// port's buy/sell pattern, the class digits that stand for patterns, the
// comparison of two ports, and the parsers that read numbers, products and
// the probe's estimate out of the words of a game line.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/words.h"

namespace corvane {

// Products are numbered 1 to 3; 0 names no product.
constexpr int kProductCount = 3;
constexpr std::array<std::string_view, kProductCount + 1> ProductNames = {
    "", "Fuel Ore", "Organics", "Equipment"};

// Position k (1-based) stands for product k: "B" the port buys it, "S" it
// sells it. After ComparePortTypes also "Y" (both sell it: nothing is
// carried) and "X" (not carried between the pair).
using PortType = std::string;

// The pattern of a class digit '0'..'9' ("" for class 0 and for anything
// that is not a digit).
std::string_view PortClassPatterns(char digit);

struct PortPairSummary {
  int traded = 0;      // positions that differ: products carried
  int port1Sells = 0;  // ... bought at port 1, sold at port 2
  int port2Sells = 0;  // ... bought at port 2, sold at port 1
  int prompts1 = 0;    // product prompts expected at port 1 per visit
  int prompts2 = 0;    // the same for port 2
  int sells1 = 0;      // "S" letters in port 1's whole pattern
  int sells2 = 0;      // "S" letters in port 2's whole pattern
};

// Upper-cases both types in place and marks the positions both sell with
// "Y" and the other equal positions with "X". Only types of at most three
// letters are compared.
PortPairSummary ComparePortTypes(PortType& type1, PortType& type2);

// 1 for a word beginning with "Fuel", 2 "Organics", 3 "Equipment"
// (any case; the last matching prefix decides), 0 otherwise.
int ProductOf(std::string_view word);

bool IsDigit(char c);

// The digits of a word read as one decimal number, every other character
// skipped: "1,234" and "[1,234]" give 1234, a word without digits 0. The
// game's amounts can pass 32767, so the value is 32-bit; a number too long
// even for that stays at the largest value instead of wrapping.
std::int32_t ParseDigits(std::string_view word);

// The probe's estimate "98.43%" as 0.9843: the word without its last
// character, its digits times 0.0001; anything outside 0.8..1.0 gives 1.0.
double ProbeRatio(std::string_view word);
// ProbeRatio of the last word that begins with a digit; 1.0 without one.
double FindProbeRatio(const WordList& words);

}  // namespace corvane
