/*
 * Sends typed keys whole when the send queue has room; otherwise queues one bell and refuses them.
 */
#include "core/typed_keys.h"

#include "core/terminal.h"
#include "serial/serial_port.h"

namespace corvane {

bool SendTypedKeys(Terminal& t, std::string_view keys) {
  if (SendIfRoom(t.serial, keys)) return true;
  ++t.screen.pendingBells;
  return false;
}

}  // namespace corvane
