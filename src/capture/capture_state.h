#pragma once
// The two capture files and the text upload.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/exit_hook_slot.h"
#include "capture/raw_file.h"

namespace corvane {

constexpr std::size_t kCaptureBufferSize = 15000;
// An attached buffer goes to its disk file once it holds this much.
constexpr std::size_t kCaptureBlockSize = 12000;

struct CaptureBuffer {
  // The 15,000 bytes; empty while not provided (before start-up, and
  // for an attached file while another program runs).
  std::vector<std::uint8_t> data;
  std::uint16_t count = 0;
  bool capturing = false;
  bool attached = false;
  RawFile file;  // open while attached
};

struct UploadState {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  bool active = false;
  std::unique_ptr<std::FILE, Closer> file;
  std::string name;
  // The far end sent XOFF: nothing is sent until its XON, or until
  // heldUntilMs at the latest.
  bool held = false;
  std::int64_t heldUntilMs = 0;
};

struct CaptureState {
  // Capture file 1 (the user's) and capture file 2 (the CIM capture).
  std::array<CaptureBuffer, 2> files;
  UploadState upload;
  // The receive and idle hooks are in place (they must be there once).
  bool hooksInstalled = false;
  // Held while a disk file is attached: whatever way the program ends,
  // the bytes still in the buffers reach their files.
  ExitHookSlot exitHook;
};

}  // namespace corvane
