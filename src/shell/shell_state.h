#pragma once
// The shell-out's state: the swap space held while another program runs.

#include <cstdint>
#include <string>

#include "platform/exit_hook_slot.h"
#include "capture/raw_file.h"

namespace corvane {

struct SwapState {
  std::int64_t swapSize = 0;  // bytes put aside at the last allocation
  bool onDisk = false;        // the swap file exists and is open
  std::string fileName;       // as given (at most 79 characters)
  std::string hostPath;       // where it lies on the host
  RawFile file;
  // Held while the swap file exists: a program end during a run still
  // removes it.
  ExitHookSlot exitHook;
};

struct ShellState {
  SwapState swap;
};

}  // namespace corvane
