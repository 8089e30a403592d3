#include "capture/buffer_menu.h"

#include "capture/capture.h"
#include "capture/text_upload.h"
#include "core/terminal.h"
#include "screen/boxes.h"
#include "screen/menu.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kMenuColumn = 30;
constexpr int kMenuRow = 2;

enum MenuItem { kOpen = 1, kClose = 2, kSave = 3, kUpload = 4 };

}  // namespace

void BufferMenu(Terminal& t) {
  Screen& s = t.screen;
  const CursorPosition cursor = SaveScreen(s);
  AllowMenuEscape(s);
  UseSingleLineBoxes(s);
  MenuList menu;
  menu.Add("Open Buffer");
  menu.Add("Close Buffer");
  menu.Add("Save Buffer");
  menu.Add("Upload text file");
  const int chosen = ChooseFromMenu(t, kMenuColumn, kMenuRow, menu);
  RestoreScreen(s);
  SetNormalColours(s);
  switch (chosen) {
    case kOpen:
      OpenCapture(t, 1);
      break;
    case kClose:
      CloseCapture(t, 1);
      break;
    case kSave:
      // Unlike F4, a save from the menu leaves the terminal window empty.
      SelectWindow(s, TerminalWindow);
      ClearWindow(s);
      SaveCapture(t, 1);
      break;
    case kUpload:
      StartTextUpload(t);
      break;
    default:
      break;  // ESC
  }
  SelectWindow(s, TerminalWindow);
  GoTo(s, cursor.column, cursor.row);
}

}  // namespace corvane
