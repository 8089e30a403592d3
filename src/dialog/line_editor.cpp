#include "dialog/line_editor.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "screen/screen.h"
#include "screen/words.h"
#include "platform/key_codes.h"

namespace corvane {
namespace {

constexpr int kBell = 7;
// The rubout after ESC covers at most this many columns.
constexpr int kMaxRubout = 34;

// The delimiters between numbers typed on one line.
constexpr std::string_view kNumberDelimiters = " ,:;\b\t\n\r";

std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// A decimal real: optional sign, digits with an optional decimal point
// (at least one digit on either side), optional exponent with its own
// optional sign and at least one digit. Anything else is not a number.
bool IsDecimalReal(std::string_view w) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i - start;
  };
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < w.size() && w[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == w.size();
}

// Positions in the current window counted cell by cell, row after row
// from 0, so that a text longer than the rest of its row can wrap onto the
// next one like everything else written to the screen.
struct Field {
  Screen& s;
  int width = WindowWidth(s);
  int cells = WindowWidth(s) * WindowHeight(s);

  int Cursor() const { return (CursorRow(s) - 1) * width + CursorColumn(s) - 1; }
  void MoveTo(int position) { GoTo(s, position % width + 1, position / width + 1); }
  // A character written at the window's last cell would scroll the window
  // under the text; it stays free.
  bool Holds(int position) const { return position < cells - 1; }
};

}  // namespace

std::optional<double> ParseDecimalReal(std::string_view word) {
  if (!IsDecimalReal(word)) return std::nullopt;
  // from_chars takes no '+' and is independent of the host's locale.
  std::string_view text = word;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {

std::string EditText(const Dialog& d, bool altQLeaves, bool& left) {
  Screen& s = d.screen;
  Field field{s};
  std::string text;
  int k = d.nextKey() & 0xFF;
  const int start = field.Cursor();

  while (k != key::Esc && k != key::Enter) {
    const int n = static_cast<int>(text.size());
    const int end = start + n;
    // The cursor only moves under the editor's own hand; should anything
    // else have moved it, put it back inside the text.
    int x = field.Cursor();
    if (x < start || x > end) {
      x = std::clamp(x, start, end);
      field.MoveTo(x);
    }
    const int p = x - start;

    if (k != 0) {
      if (x == end) {
        if (k == key::Backspace) {
          if (n > 0) {
            text.pop_back();
            field.MoveTo(end - 1);
            WriteGlyph(s, ' ');
            field.MoveTo(end - 1);
          }
        } else if (n >= static_cast<int>(kMaxTextLength) || !field.Holds(end)) {
          WriteChar(s, kBell);
        } else {
          // Control codes are characters here too; their glyphs keep the
          // cursor in step with the text.
          text.push_back(static_cast<char>(k));
          WriteGlyph(s, static_cast<std::uint8_t>(k));
        }
      } else if (k == key::Backspace) {
        if (x > start) {
          field.MoveTo(x - 1);
          text.erase(static_cast<std::size_t>(p - 1), 1);
          for (std::size_t i = static_cast<std::size_t>(p - 1); i < text.size(); ++i)
            WriteGlyph(s, Byte(text[i]));
          WriteGlyph(s, ' ');
          field.MoveTo(x - 1);
        }
      } else {
        // Overwrite, not insert: the length stays.
        text[static_cast<std::size_t>(p)] = static_cast<char>(k);
        WriteGlyph(s, static_cast<std::uint8_t>(k));
      }
    } else {
      const int scanCode = d.nextKey() & 0xFF;
      if (altQLeaves && scanCode == scan::AltQ) {
        k = key::Esc;  // leaves the question as ESC does
        break;
      }
      if (scanCode == scan::Left && x > start) {
        field.MoveTo(x - 1);
      } else if (scanCode == scan::Right && x < end) {
        WriteGlyph(s, Byte(text[static_cast<std::size_t>(p)]));
      }
    }
    k = d.nextKey() & 0xFF;
  }

  left = k == key::Esc;
  if (k == key::Esc) {
    const int n = static_cast<int>(text.size());
    WriteChar(s, 13);
    field.MoveTo(start);
    int blanks = std::min(n + 1, kMaxRubout);
    while (blanks > 0 && !field.Holds(start + blanks - 1)) --blanks;
    for (int i = 0; i < blanks; ++i) WriteGlyph(s, ' ');
    text.clear();
  }
  return text;
}

}  // namespace

std::string EditLine(const Dialog& d) {
  bool left = false;
  return EditText(d, false, left);
}

std::string EditLine(const Dialog& d, bool& left) { return EditText(d, true, left); }

bool ReadNumbers(const Dialog& d, std::span<double> values) {
  std::fill(values.begin(), values.end(), 0.0);
  const std::string line = EditLine(d);
  WordList words;
  SplitWords(kNumberDelimiters, line, words);
  if (words.count < static_cast<int>(values.size())) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::optional<double> value = ParseDecimalReal(words.words[i]);
    if (!value) {
      std::fill(values.begin(), values.end(), 0.0);
      return false;
    }
    values[i] = *value;
  }
  return true;
}

}  // namespace corvane
