#include "screen/boxes.h"

#include <cstdint>

namespace corvane {
namespace {

struct BoxCharacters {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr BoxCharacters kSingle{218, 191, 192, 217, 196, 179};
constexpr BoxCharacters kDouble{201, 187, 200, 188, 205, 186};

const BoxCharacters& CharactersOf(BoxStyle style) {
  return style == BoxStyle::Single ? kSingle : kDouble;
}

// A negative column centres the box on the 80-column line. Very wide
// boxes would centre to column 0, where nothing can be drawn; they start
// at column 1 instead.
int ResolveColumn(int column, int width) {
  if (column >= 0) return column;
  int centred = (kScreenColumns - width) / 2;
  return centred < 1 ? 1 : centred;
}

void WriteRun(Screen& s, std::uint8_t c, int count) {
  for (int i = 0; i < count; ++i) WriteChar(s, c);
}

}  // namespace

void UseSingleLineBoxes(Screen& s) { s.boxStyle = BoxStyle::Single; }
void UseDoubleLineBoxes(Screen& s) { s.boxStyle = BoxStyle::Double; }

void DrawBox(Screen& s, int column, int row, int width, int height) {
  const BoxCharacters& box = CharactersOf(s.boxStyle);
  const int x = ResolveColumn(column, width);
  const int y = row;
  GoTo(s, x, y);
  WriteChar(s, box.topLeft);
  WriteRun(s, box.horizontal, width - 2);
  WriteChar(s, box.topRight);
  GoTo(s, x, y + height - 1);
  WriteChar(s, box.bottomLeft);
  WriteRun(s, box.horizontal, width - 2);
  WriteChar(s, box.bottomRight);
  for (int r = y + 1; r <= y + height - 2; ++r) {
    GoTo(s, x, r);
    WriteChar(s, box.vertical);
    GoTo(s, x + width - 1, r);
    WriteChar(s, box.vertical);
  }
}

void TitleBox(Screen& s, int column, int row, std::string_view title) {
  const int width = static_cast<int>(title.size()) + 2;
  // Resolve centring here too, so the title lands inside the box.
  const int x = ResolveColumn(column, width);
  DrawBox(s, x, row, width, 3);
  GoTo(s, x + 1, row + 1);
  WriteText(s, title);
}

void BlankArea(Screen& s, int column, int row, int width, int height) {
  for (int r = row + 1; r <= row + height - 1; ++r) {
    GoTo(s, column + 1, r);
    WriteRun(s, ' ', width - 1);
    WriteChar(s, 13);
    WriteChar(s, 10);
  }
}

}  // namespace corvane
