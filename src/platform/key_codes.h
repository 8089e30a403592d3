#pragma once
// The codes a PC keyboard delivered, which is what every part of the
// program reads as a key: a plain key is its CP437 code, an extended key is
// a 0 followed by its scan code. The names here are the only place these
// numbers are written.

#include <array>
#include <string>
#include <string_view>

namespace corvane {

// Plain keys: the code itself.
namespace key {
inline constexpr int Extended = 0;  // an extended key's first code; its scan code follows
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int CtrlZ = 26;
inline constexpr int Esc = 27;
inline constexpr int Delete = 127;  // what some terminals send for Backspace
}  // namespace key

// Scan codes of the extended keys (after a 0).
namespace scan {
inline constexpr int CtrlAt = 3;  // Ctrl-@ (a terminal sends NUL)
inline constexpr int AltBackspace = 14;
inline constexpr int ShiftTab = 15;
inline constexpr int AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22,
                     AltI = 23, AltO = 24, AltP = 25;
inline constexpr int AltLeftBracket = 26, AltRightBracket = 27;
inline constexpr int AltEnter = 28;
inline constexpr int AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36,
                     AltK = 37, AltL = 38;
inline constexpr int AltSemicolon = 39, AltQuote = 40, AltBackquote = 41, AltBackslash = 43;
inline constexpr int AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
inline constexpr int AltComma = 51, AltPeriod = 52, AltSlash = 53;
inline constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                     F9 = 67, F10 = 68;
inline constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                     PgDn = 81, Insert = 82, Delete = 83;
inline constexpr int ShiftF1 = 84;   // to ShiftF10 = 93
inline constexpr int CtrlF1 = 94;    // to CtrlF10 = 103
inline constexpr int AltF1 = 104;    // to AltF10 = 113
inline constexpr int CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118, CtrlHome = 119;
inline constexpr int Alt1 = 120, Alt2 = 121, Alt3 = 122, Alt4 = 123, Alt5 = 124, Alt6 = 125,
                     Alt7 = 126, Alt8 = 127, Alt9 = 128, Alt0 = 129, AltMinus = 130, AltEquals = 131;
inline constexpr int CtrlPgUp = 132;
inline constexpr int F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137,
                     CtrlF12 = 138, AltF11 = 139, AltF12 = 140;
inline constexpr int CtrlUp = 141, CtrlDown = 145, CtrlInsert = 146, CtrlDelete = 147;
inline constexpr int AltHome = 151, AltUp = 152, AltPgUp = 153, AltLeft = 155, AltRight = 157,
                     AltEnd = 159, AltDown = 160, AltPgDn = 161, AltInsert = 162, AltDelete = 163;
inline constexpr int AltTab = 165;

// Alt with a key of the main block (either case of a letter); -1 where
// the PC had no code.
constexpr int AltOf(char ch) {
  constexpr std::array<std::string_view, 3> kLetterRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<int, 3> kRowStart = {AltQ, AltA, AltZ};
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (std::size_t row = 0; row < kLetterRows.size(); ++row) {
    const std::size_t at = kLetterRows[row].find(ch);
    if (at != std::string_view::npos) return kRowStart[row] + static_cast<int>(at);
  }
  if (ch >= '1' && ch <= '9') return Alt1 + (ch - '1');
  switch (ch) {
    case '0': return Alt0;
    case '-': return AltMinus;
    case '=': return AltEquals;
    case '[': return AltLeftBracket;
    case ']': return AltRightBracket;
    case ';': return AltSemicolon;
    case '\'': return AltQuote;
    case '`': return AltBackquote;
    case '\\': return AltBackslash;
    case ',': return AltComma;
    case '.': return AltPeriod;
    case '/': return AltSlash;
    default: return -1;
  }
}

// F1..F12 alone or with one modifier; Alt wins over Ctrl, Ctrl over
// Shift, as on the PC (which had no code for two).
enum class FunctionModifier { None, Shift, Ctrl, Alt };
constexpr int FunctionKey(int n, FunctionModifier m = FunctionModifier::None) {
  if (n < 1 || n > 12) return -1;
  constexpr std::array<int, 4> kFirstOfTen = {F1, ShiftF1, CtrlF1, AltF1};
  constexpr std::array<int, 4> kEleven = {F11, ShiftF11, CtrlF11, AltF11};
  const auto i = static_cast<std::size_t>(m);
  return n <= 10 ? kFirstOfTen[i] + n - 1 : kEleven[i] + n - 11;
}

}  // namespace scan

// The name of an extended key as the help screen, --help and the README
// write it ("Alt-Q", "F1", "Shift-F1", "PgUp"); empty for a scan code
// without one.
std::string ScanCodeName(int scanCode);

}  // namespace corvane
