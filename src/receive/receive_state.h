#pragma once
// State of the receive path that outlives one received run.

#include "receive/line_assembly.h"

namespace corvane {

struct ReceiveState {
  LineAssembly lines;
};

}  // namespace corvane
