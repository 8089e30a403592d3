#include "capture/capture.h"

#include <algorithm>
#include <array>
#include <string>

#include "capture/capture_mark.h"
#include "capture/file_prompt.h"
#include "capture/text_upload.h"
#include "core/events.h"
#include "core/terminal.h"
#include "platform/exit_chain.h"
#include "screen/overlay.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr char kXonChar = 17;
constexpr char kXoffChar = 19;
constexpr int kMessageMs = 2000;
constexpr int kMessageColumn = 10;
constexpr int kMessageRow = 9;

struct CaptureTexts {
  std::string_view open;
  std::string_view closed;
};
// The blank lines around a message are as wide as the message.
constexpr std::array<CaptureTexts, 2> kTexts{{
    {"  <<< Buffer Open >>>  ", "<<< Buffer Closed >>>"},
    {"  <<< Buffer 2 Open >>>  ", "<<< Buffer 2 Closed >>>"},
}};

constexpr std::string_view kNameForDiskFile = " Name for Disk Buffer File?";
constexpr std::string_view kNameForFile = " Name for Buffer File?";
constexpr std::string_view kInvalidName = " Invalid Filename.  New Name for Buffer File?";

const CaptureTexts& TextsOf(int fileNumber) { return kTexts[fileNumber == 2 ? 1 : 0]; }

// Rows 9 to 11 from column 10 of the current window: blanks, the message,
// blanks; two seconds; then the screen as it was.
void ShowCaptureMessage(Terminal& t, std::string_view text, int foreground, int background) {
  Screen& s = t.screen;
  Overlay message(s, AfterOverlay::Cursor);
  SetTextColour(s, foreground);
  SetBackground(s, background);
  const std::string blanks(text.size(), ' ');
  GoTo(s, kMessageColumn, kMessageRow);
  WriteText(s, blanks);
  GoTo(s, kMessageColumn, kMessageRow + 1);
  WriteText(s, text);
  GoTo(s, kMessageColumn, kMessageRow + 2);
  WriteText(s, blanks);
  Pause(t, kMessageMs);
  SetNormalColours(s);
}

std::span<const std::uint8_t> Pending(const CaptureBuffer& b) {
  return std::span<const std::uint8_t>(b.data.data(), b.count);
}

bool AnyAttached(const CaptureState& c) {
  return c.files[0].attached || c.files[1].attached;
}

// What the exit chain does for the capture files however the program
// ends: the bytes still held reach their files. It must not end the
// program itself; a failure becomes the message printed at the end.
void WriteCapturesAtExit(void* context) {
  auto& captures = *static_cast<CaptureState*>(context);
  for (CaptureBuffer& b : captures.files) {
    if (!b.attached) continue;
    FileStatus written = b.count > 0 ? b.file.WriteAll(Pending(b)) : Succeeded();
    if (written) b.count = 0;
    const FileStatus done = FirstFailure(std::move(written), b.file.Close());
    b.attached = false;
    b.capturing = false;
    if (!done) SetExitMessage("Corvane: run-time error: " + done.error().what + "\n");
  }
}

void FollowAttachments(CaptureState& c) {
  if (AnyAttached(c)) {
    c.exitHook.Take(WriteCapturesAtExit, &c);
  } else {
    c.exitHook.Release();
  }
}

// Where a capture stops because its disk file takes no more.
constexpr std::size_t kStopMessageWidth = kScreenColumns - kMessageColumn - 1;

// Drops the first `written` bytes, which reached the disk; the rest stays.
void KeepUnwritten(CaptureBuffer& b, std::size_t written) {
  if (written == 0) return;
  std::copy(b.data.begin() + static_cast<std::ptrdiff_t>(written),
            b.data.begin() + b.count, b.data.begin());
  b.count = static_cast<std::uint16_t>(b.count - written);
}

// A disk that takes no more (full, the file removed) stops the capture and
// not the game: what reached the file stays there, the file is let go, the
// buffer keeps what did not get out (F4 saves it elsewhere) and the
// player is told why.
void StopCapture(Terminal& t, CaptureBuffer& b, const std::string& error) {
  (void)b.file.Close();
  b.attached = false;
  b.capturing = false;
  FollowAttachments(t.capture);
  std::string text = " Capture stopped: " + error + " ";
  if (text.size() > kStopMessageWidth) text.resize(kStopMessageWidth);
  ShowCaptureMessage(t, text, colour::White, colour::Red);
}

// Writes what an attached buffer holds; false when the capture had to stop.
bool WriteOut(Terminal& t, CaptureBuffer& b) {
  if (b.count == 0) return true;
  std::size_t written = 0;
  const FileStatus done = b.file.WriteAll(Pending(b), written);
  KeepUnwritten(b, written);
  if (done) return true;
  StopCapture(t, b, done.error().what);
  return false;
}

// At shut-down there is no game left to go on with: a file that takes no
// more is reported as a run-time error, after the other file is written.
[[noreturn]] void FailAtShutdown(CaptureState& c, CaptureBuffer& b, const std::string& error) {
  (void)b.file.Close();
  b.attached = false;
  b.capturing = false;
  FollowAttachments(c);
  RunTimeError(error);
}

void ProvideStorage(CaptureBuffer& b) {
  if (b.data.size() != kCaptureBufferSize) {
    b.data.assign(kCaptureBufferSize, 0);
    b.count = 0;
  }
}

}  // namespace

CaptureBuffer& CaptureFile(Terminal& t, int fileNumber) {
  return t.capture.files[fileNumber == 2 ? 1 : 0];
}

void InitCaptures(Terminal& t) {
  for (CaptureBuffer& b : t.capture.files) ProvideStorage(b);
}

void CaptureCharacter(Terminal& t, int fileNumber, std::uint8_t b) {
  CaptureBuffer& buffer = CaptureFile(t, fileNumber);
  ProvideStorage(buffer);
  if (buffer.count >= kCaptureBufferSize) {
    CloseCapture(t, fileNumber);
    return;
  }
  buffer.data[buffer.count++] = b;
  if (buffer.attached && buffer.count >= kCaptureBlockSize) WriteOut(t, buffer);
}

void CaptureReceivedByte(Terminal& t, std::uint8_t b) {
  if (t.capture.files[0].capturing) CaptureCharacter(t, 1, b);
}

void CaptureShownByte(Terminal& t, std::uint8_t b) {
  if (t.capture.files[1].capturing) CaptureCharacter(t, 2, b);
}

void CaptureReceived(Terminal& t, std::span<const std::uint8_t> run) {
  // A full buffer stops the capture partway through a run.
  for (std::size_t i = 0; i < run.size() && t.capture.files[0].capturing; ++i)
    CaptureCharacter(t, 1, run[i]);
}

void CaptureShown(Terminal& t, std::span<const std::uint8_t> run) {
  for (std::size_t i = 0; i < run.size() && t.capture.files[1].capturing; ++i)
    CaptureCharacter(t, 2, run[i]);
}

void OpenCapture(Terminal& t, int fileNumber, std::string_view presetName) {
  CaptureBuffer& b = CaptureFile(t, fileNumber);
  if (b.count < kCaptureBufferSize) {
    b.capturing = true;
    ShowCaptureMessage(t, TextsOf(fileNumber).open, colour::White, colour::Red);
  } else {
    b.capturing = false;
  }
  if (b.attached) return;

  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::Cursor);
  ClearWindow(s);
  WriteLine(s, "");
  std::string name(presetName);
  if (name.empty()) name = AskForName(t, kNameForDiskFile);
  b.attached = OpenAsNamed(t, name, kInvalidName, [&](const std::string& hostName) {
    return b.file.Create(hostName).ok();
  });
  FollowAttachments(t.capture);
}

void CloseCapture(Terminal& t, int fileNumber) {
  CaptureFile(t, fileNumber).capturing = false;
  ShowCaptureMessage(t, TextsOf(fileNumber).closed, colour::Yellow, colour::Blue);
}

void SaveCapture(Terminal& t, int fileNumber) {
  CaptureBuffer& b = CaptureFile(t, fileNumber);
  b.capturing = false;
  Screen& s = t.screen;
  Overlay window(s, AfterOverlay::Cursor);
  ClearWindow(s);

  if (b.attached) {
    bool written = true;
    if (b.count > 0) {
      // The remote system is asked to hold on while the disk is written
      // (asked only if the line takes it at once: a far end that reads
      // nothing hears nothing anyway, and the save does not wait on it).
      SendIfRoom(t.serial, std::string_view(&kXoffChar, 1));
      written = WriteOut(t, b);
      SendIfRoom(t.serial, std::string_view(&kXonChar, 1));
    }
    if (written) {
      const FileStatus closed = b.file.Close();
      if (!closed) {
        StopCapture(t, b, closed.error().what);
      } else {
        b.attached = false;
        FollowAttachments(t.capture);
      }
    }
  } else {
    WriteLine(s, "");
    RawFile file;
    std::string name = AskForName(t, kNameForFile);
    bool created = OpenAsNamed(t, name, kInvalidName, [&](const std::string& hostName) {
      return file.Create(hostName).ok();
    });
    if (created) {
      // The buffer is emptied only once all of it is safely in the file;
      // otherwise it is kept whole for another try.
      FileStatus written = file.WriteAll(Pending(b));
      const FileStatus done = FirstFailure(std::move(written), file.Close());
      if (!done) {
        std::string text = " Save failed: " + done.error().what + " ";
        if (text.size() > kStopMessageWidth) text.resize(kStopMessageWidth);
        ShowCaptureMessage(t, text, colour::White, colour::Red);
      } else {
        b.count = 0;
      }
    }
  }
}

void PrepareCapturesForShell(Terminal& t) {
  for (CaptureBuffer& b : t.capture.files) {
    if (!b.attached) continue;
    // A buffer whose file took no more keeps its bytes through the shell.
    if (WriteOut(t, b)) std::vector<std::uint8_t>().swap(b.data);
  }
}

void ShutdownCaptures(Terminal& t) {
  EndTextUpload(t);
  for (CaptureBuffer& b : t.capture.files) {
    if (b.attached) {
      FileStatus done = b.count > 0 ? b.file.WriteAll(Pending(b)) : Succeeded();
      if (done) done = b.file.Close();
      if (!done) FailAtShutdown(t.capture, b, done.error().what);
      b.attached = false;
      FollowAttachments(t.capture);
    }
    b.capturing = false;
    b.count = 0;
  }
  t.capture.exitHook.Release();
}

void InstallCaptureHooks(Terminal& t) {
  for (CaptureBuffer& b : t.capture.files) b.capturing = false;
  t.capture.upload.active = false;
  if (t.capture.hooksInstalled) return;
  t.capture.hooksInstalled = true;
  t.core.idleHooks.push_back(UploadIdlePass);
  t.core.idleHooks.push_back(ShowCaptureMark);
}

}  // namespace corvane
