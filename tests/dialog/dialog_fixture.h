#pragma once
// A dialog on a fresh terminal on fakes: keys come from the fake console,
// and running out of them fails the test at once.

#include "core/terminal_dialog.h"
#include "dialog/dialog.h"
#include "screen/screen_fixture.h"

namespace corvane::testing {

class DialogTest : public ScreenTest {
 protected:
  Dialog dialog() { return DialogFor(term()); }
};

}  // namespace corvane::testing
