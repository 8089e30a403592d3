/*
 * Turns a scan code into the name shown for it by trying three sources in order. It checks the
 * table of other extended keys first, then Alt with each main-block character, then F1 to F12
 * under each modifier. The last two reuse scan::AltOf and scan::FunctionKey, so each name is
 * worked out from the same numbers the decoder emits. A code that none of them matches gets an
 * empty string.
 */
#include "platform/key_codes.h"

namespace corvane {
namespace {

struct NamedScan {
  int scan;
  std::string_view name;
};

// The extended keys that are not Alt with a main-block key nor a function
// key.
constexpr std::array kOtherNames = {
    NamedScan{scan::CtrlAt, "Ctrl-@"},        NamedScan{scan::AltBackspace, "Alt-Backspace"},
    NamedScan{scan::ShiftTab, "Shift-Tab"},   NamedScan{scan::AltEnter, "Alt-Enter"},
    NamedScan{scan::AltTab, "Alt-Tab"},       NamedScan{scan::Home, "Home"},
    NamedScan{scan::Up, "Up"},                NamedScan{scan::PgUp, "PgUp"},
    NamedScan{scan::Left, "Left"},            NamedScan{scan::Right, "Right"},
    NamedScan{scan::End, "End"},              NamedScan{scan::Down, "Down"},
    NamedScan{scan::PgDn, "PgDn"},            NamedScan{scan::Insert, "Ins"},
    NamedScan{scan::Delete, "Del"},           NamedScan{scan::CtrlHome, "Ctrl-Home"},
    NamedScan{scan::CtrlUp, "Ctrl-Up"},       NamedScan{scan::CtrlPgUp, "Ctrl-PgUp"},
    NamedScan{scan::CtrlLeft, "Ctrl-Left"},   NamedScan{scan::CtrlRight, "Ctrl-Right"},
    NamedScan{scan::CtrlEnd, "Ctrl-End"},     NamedScan{scan::CtrlDown, "Ctrl-Down"},
    NamedScan{scan::CtrlPgDn, "Ctrl-PgDn"},   NamedScan{scan::CtrlInsert, "Ctrl-Ins"},
    NamedScan{scan::CtrlDelete, "Ctrl-Del"},  NamedScan{scan::AltHome, "Alt-Home"},
    NamedScan{scan::AltUp, "Alt-Up"},         NamedScan{scan::AltPgUp, "Alt-PgUp"},
    NamedScan{scan::AltLeft, "Alt-Left"},     NamedScan{scan::AltRight, "Alt-Right"},
    NamedScan{scan::AltEnd, "Alt-End"},       NamedScan{scan::AltDown, "Alt-Down"},
    NamedScan{scan::AltPgDn, "Alt-PgDn"},     NamedScan{scan::AltInsert, "Alt-Ins"},
    NamedScan{scan::AltDelete, "Alt-Del"},
};

// Lower case only, since AltOf folds case; every character here has an Alt code there, so none
// yields -1.
constexpr std::string_view kMainBlock = "abcdefghijklmnopqrstuvwxyz0123456789-=[];'`\\,./";

// Indexed in FunctionModifier's order (None, Shift, Ctrl, Alt), so the loop index casts straight
// to the enum.
constexpr std::array<std::string_view, 4> kModifierPrefix = {"", "Shift-", "Ctrl-", "Alt-"};

}  // namespace

std::string ScanCodeName(int scanCode) {
  for (const NamedScan& n : kOtherNames)
    if (n.scan == scanCode) return std::string(n.name);
  for (char ch : kMainBlock) {
    if (scan::AltOf(ch) != scanCode) continue;
    // Letters are shown upper-case: scan::AltQ matches 'q' and is named "Alt-Q".
    const char shown = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    return std::string("Alt-") + shown;
  }
  for (std::size_t m = 0; m < kModifierPrefix.size(); ++m) {
    for (int f = 1; f <= 12; ++f) {
      // Example: 104 matches at m = 3 and f = 1, since FunctionKey(1, Alt) is AltF1; the name is
      // "Alt-F1".
      if (scan::FunctionKey(f, static_cast<scan::FunctionModifier>(m)) == scanCode)
        return std::string(kModifierPrefix[m]) + "F" + std::to_string(f);
    }
  }
  return {};
}

}  // namespace corvane
