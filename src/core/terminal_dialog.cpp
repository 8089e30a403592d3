/*
 * Builds a Dialog whose key reader captures t by reference, so t must outlive the Dialog.
 */
#include "core/terminal_dialog.h"

#include "core/events.h"
#include "core/terminal.h"

namespace corvane {

Dialog DialogFor(Terminal& t) {
  return Dialog{t.screen, [&t] { return ReadKey(t); }};
}

}  // namespace corvane
