#pragma once
// Boxes in the selected line style.

#include <string_view>

#include "screen/screen.h"

namespace corvane {

void UseSingleLineBoxes(Screen& s);
void UseDoubleLineBoxes(Screen& s);
// column < 0: centred on the 80-column line.
void DrawBox(Screen& s, int column, int row, int width, int height);
void TitleBox(Screen& s, int column, int row, std::string_view title);
void BlankArea(Screen& s, int column, int row, int width, int height);

}  // namespace corvane
