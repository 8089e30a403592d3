#include "capture/buffer_menu.h"

#include "capture/capture.h"
#include "capture/text_upload.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "screen/boxes.h"
#include "dialog/menu.h"
#include "screen/overlay.h"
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
  Overlay menuWindow(s, AfterOverlay::ScreenOnly);
  AllowMenuEscape(s);
  UseSingleLineBoxes(s);
  MenuList menu;
  menu.Add("Open Buffer");
  menu.Add("Close Buffer");
  menu.Add("Save Buffer");
  menu.Add("Upload text file");
  const int chosen = ChooseFromMenu(DialogFor(t), kMenuColumn, kMenuRow, menu);
  menuWindow.Close();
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
  // The chosen feature has had its own windows; the cursor goes back to
  // where the menu found it.
  GoToTerminal(s, menuWindow.Cursor().column, menuWindow.Cursor().row);
}

}  // namespace corvane
