/*
 * Checks the table that turns PC keyboard scan codes into printable key names, and the helpers
 * that build scan codes from a letter or a function-key number. The name table is tested three
 * ways: known codes against their names, codes that must stay nameless, and a sweep over 1..255
 * that rejects any name given to two codes. AltOf and FunctionKey are checked against the named
 * scan constants, including the -1 they return for input outside their range.
 */
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace corvane {
namespace {

// One expected pairing: a scan code and the exact string ScanCodeName must return for it.
struct NameCase {
  int scanCode;
  const char* name;
};

// The names the help screen and --help print, and the codes a PC keyboard
// gave for them.
TEST(KeyCodes, ScanCodesAndTheirNames) {
  const NameCase cases[] = {
      {16, "Alt-Q"},    {20, "Alt-T"},    {31, "Alt-S"},    {38, "Alt-L"},  {17, "Alt-W"},
      {30, "Alt-A"},    {48, "Alt-B"},    {46, "Alt-C"},    {32, "Alt-D"},  {36, "Alt-J"},
      {18, "Alt-E"},    {33, "Alt-F"},    {34, "Alt-G"},    {35, "Alt-H"},  {23, "Alt-I"},
      {49, "Alt-N"},    {47, "Alt-V"},    {44, "Alt-Z"},    {45, "Alt-X"},  {50, "Alt-M"},
      {124, "Alt-5"},   {125, "Alt-6"},   {126, "Alt-7"},   {129, "Alt-0"}, {131, "Alt-="},
      {130, "Alt--"},   {26, "Alt-["},    {53, "Alt-/"},    {59, "F1"},     {63, "F5"},
      {68, "F10"},      {133, "F11"},     {134, "F12"},     {84, "Shift-F1"}, {93, "Shift-F10"},
      {94, "Ctrl-F1"},  {113, "Alt-F10"}, {140, "Alt-F12"}, {71, "Home"},   {72, "Up"},
      {73, "PgUp"},     {75, "Left"},     {77, "Right"},    {79, "End"},    {80, "Down"},
      {81, "PgDn"},     {83, "Del"},      {15, "Shift-Tab"}, {115, "Ctrl-Left"}, {163, "Alt-Del"},
  };
  // The scan code is streamed into the failure message because the array entries carry no label of
  // their own.
  for (const NameCase& c : cases) EXPECT_EQ(ScanCodeName(c.scanCode), c.name) << c.scanCode;
}

TEST(KeyCodes, CodesWithoutAKeyHaveNoName) {
  // Both in-range codes with no key and values outside 1..255, such as -1 and 200, must give an
  // empty string.
  for (int code : {0, 1, 2, 29, 42, 54, 58, 200, -1}) EXPECT_EQ(ScanCodeName(code), "") << code;
}

// Two scan codes with one name would let the help screen list a key
// that does something else.
TEST(KeyCodes, NoTwoScanCodesShareAName) {
  std::map<std::string, int> seen;
  // Code 0 is left out because it has no name, and the sweep stops at 255.
  for (int code = 1; code < 256; ++code) {
    const std::string name = ScanCodeName(code);
    if (name.empty()) continue;
    // emplace leaves an existing entry alone, so fresh is false on a repeated name, and it points
    // at the code that took the name first, which the message prints.
    auto [it, fresh] = seen.emplace(name, code);
    EXPECT_TRUE(fresh) << name << " is " << it->second << " and " << code;
  }
  // Guards the sweep itself: if ScanCodeName returned empty for every code, no duplicate could
  // appear and the test would pass with nothing checked.
  EXPECT_GT(seen.size(), 100u);
}

TEST(KeyCodes, AltOfTakesEitherCaseAndRefusesKeysThePcLacked) {
  EXPECT_EQ(scan::AltOf('q'), scan::AltQ);
  EXPECT_EQ(scan::AltOf('Q'), scan::AltQ);
  EXPECT_EQ(scan::AltOf('m'), scan::AltM);
  EXPECT_EQ(scan::AltOf('9'), scan::Alt9);
  // Space, punctuation, tab and characters after the letters give -1 rather than a scan code.
  for (char ch : {' ', '!', '~', '{', '\t'}) EXPECT_EQ(scan::AltOf(ch), -1) << ch;
}

TEST(KeyCodes, FunctionKeysWithOneModifier) {
  using FM = scan::FunctionModifier;
  EXPECT_EQ(scan::FunctionKey(1), scan::F1);
  EXPECT_EQ(scan::FunctionKey(10), scan::F10);
  EXPECT_EQ(scan::FunctionKey(1, FM::Shift), scan::ShiftF1);
  EXPECT_EQ(scan::FunctionKey(12, FM::Ctrl), scan::CtrlF12);
  EXPECT_EQ(scan::FunctionKey(11, FM::Alt), scan::AltF11);
  // Function-key numbers run from 1 to 12, so 0 and 13 both give -1.
  EXPECT_EQ(scan::FunctionKey(0), -1);
  EXPECT_EQ(scan::FunctionKey(13), -1);
}

}  // namespace
}  // namespace corvane
