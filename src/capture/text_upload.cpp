/*
 * Runs the text upload on the Terminal's capture.upload state. StartTextUpload opens a file
 * through the name prompt and marks the upload active. The main loop's idle pass then sends one
 * byte per call through UploadReady and SendUploadCharacter. Received XON and XOFF bytes clear and
 * set the held flag, with a deadline from the host clock. End of file, a Ctrl-Z or a read error
 * ends the upload through EndTextUpload, which clears the flags and drops the file.
 */
#include "capture/text_upload.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "capture/file_prompt.h"
#include "core/events.h"
#include "core/terminal.h"
#include "platform/exit_chain.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kCtrlZ = 26;
constexpr std::uint8_t kXon = 17;
constexpr std::uint8_t kXoff = 19;

constexpr std::string_view kUploadName = " Name of Text Upload File?";
constexpr std::string_view kInvalidUploadName = " Invalid Filename.  New Name for Upload File?";

// Only a file that can be read as text is taken: a directory opens on this
// host but gives nothing.
std::FILE* OpenForUpload(const std::string& name) {
  // The "e" in the mode sets close-on-exec on glibc, as O_CLOEXEC does in RawFile::Create.
  std::FILE* f = std::fopen(name.c_str(), "rbe");
  if (f == nullptr) return nullptr;
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

}  // namespace

bool UploadActive(const Terminal& t) { return t.capture.upload.active; }

void EndTextUpload(Terminal& t) {
  t.capture.upload.active = false;
  t.capture.upload.held = false;
  t.capture.upload.file.reset();
}

void StartTextUpload(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::Cursor);
  SetPromptColours(s);
  ClearWindow(s);
  WriteLine(s, "");
  std::string name = AskForName(t, kUploadName);
  std::FILE* opened = nullptr;
  std::string openedName;
  // The lambda runs once per name tried; opened and openedName keep the last attempt, so on
  // success they hold the file that opened.
  bool ok = OpenAsNamed(t, name, kInvalidUploadName, [&](const std::string& hostName) {
    opened = OpenForUpload(hostName);
    openedName = hostName;
    return opened != nullptr;
  });
  if (ok) {
    UploadState& u = t.capture.upload;
    // reset closes the file of an upload still running before the new one is kept.
    u.file.reset(opened);
    u.name = openedName;
    u.active = true;
    u.held = false;
  }
  SetNormalColours(s);
}

void SendUploadCharacter(Terminal& t) {
  UploadState& u = t.capture.upload;
  if (!u.active || !u.file) {
    EndTextUpload(t);
    return;
  }
  int c = std::fgetc(u.file.get());
  // EOF alone does not tell a read error from the end of the file; ferror does. The message is
  // built before EndTextUpload clears the name.
  if (c == EOF && std::ferror(u.file.get())) {
    std::string error = u.name + ": " + std::strerror(errno);
    EndTextUpload(t);
    RunTimeError(error);
  }
  if (c == EOF || c == kCtrlZ) {
    EndTextUpload(t);
    return;
  }
  const char ch = static_cast<char>(c);
  // Flushing after every byte pushes it toward the line at once instead of leaving it for later
  // output.
  WriteModemStream(t.serial, std::string_view(&ch, 1));
  FlushModemStream(t.serial);
}

bool UploadReady(Terminal& t) {
  UploadState& u = t.capture.upload;
  if (!u.active) return false;
  // An XOFF hold expires at heldUntilMs even without an XON; the expiry is checked here, each time
  // readiness is tested.
  if (u.held && t.host.clock->NowMs() >= u.heldUntilMs) u.held = false;
  // One character at a time, and only when it goes at once: a far end
  // that reads nothing fills no queue with the file.
  return !u.held && SendRoom(t.serial) > 0;
}

void UploadIdlePass(Terminal& t) {
  if (UploadReady(t)) SendUploadCharacter(t);
}

void FollowUploadFlowControl(Terminal& t, std::uint8_t received) {
  UploadState& u = t.capture.upload;
  if (!u.active) return;
  if (received == kXoff) {
    u.held = true;
    // Each new XOFF restarts the kXoffHoldMs window; bytes received while no upload is active
    // change nothing.
    u.heldUntilMs = t.host.clock->NowMs() + kXoffHoldMs;
  } else if (received == kXon) {
    u.held = false;
  }
}

}  // namespace corvane
