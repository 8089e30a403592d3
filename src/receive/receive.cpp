#include "receive/receive.h"

#include <string_view>

#include "ansi/interpreter.h"
#include "capture/capture.h"
#include "capture/text_upload.h"
#include "core/terminal.h"
#include "receive/line_assembly.h"
#include "screen/screen.h"
#include "transfer/zmodem_autostart.h"

namespace corvane {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::uint8_t kSevenBits = 0x7F;

// The bytes from here that are only drawn: no control code among them,
// so none moves the cursor back, rings, clears or begins a sequence.
std::size_t PlainRun(std::span<const std::uint8_t> bytes) {
  std::size_t n = 0;
  while (n < bytes.size() && bytes[n] >= kFirstPrintable) ++n;
  return n;
}

// Hear: the bytes before they are shown. Returns how many were heard:
// the ZMODEM watch may want the screen as the first ones leave it before
// it hears the rest.
std::size_t Hear(Terminal& t, std::span<const std::uint8_t> run) {
  std::size_t heard = run.size();
  if (t.transfer.autoStartInstalled) heard = WatchForZmodemOpening(t, run);
  const std::span<const std::uint8_t> part = run.first(heard);
  if (t.capture.files[0].capturing) CaptureReceived(t, part);
  for (std::uint8_t b : part)
    for (const auto& hook : t.core.receiveHooks) hook(t, b);
  return heard;
}

// Whether anyone hears received bytes now: mostly nobody does.
bool AnyoneHears(const Terminal& t) {
  return t.transfer.autoStartInstalled || t.capture.files[0].capturing || !t.core.receiveHooks.empty();
}

void HearOne(Terminal& t, std::uint8_t b, const ReceiveDuties& d) {
  if (d.hear && AnyoneHears(t)) Hear(t, std::span<const std::uint8_t>(&b, 1));
}

// Show, capture shown, assemble: a plain run (the caller has heard it).
void ShowPlain(Terminal& t, std::span<const std::uint8_t> run, const ReceiveDuties& d) {
  if (d.captureShown && t.capture.files[1].capturing) CaptureShown(t, run);
  const std::uint8_t attribute = t.screen.attribute;
  WriteGlyphs(t.screen, run);
  if (d.assembleLines)
    AssembleText(t.receive.lines,
                 std::string_view(reinterpret_cast<const char*>(run.data()), run.size()), attribute);
}

// A byte that is no part of a sequence and not in a plain run.
void ShowByte(Terminal& t, std::uint8_t c, const ReceiveDuties& d) {
  if (d.captureShown) CaptureShownByte(t, c);
  const std::uint8_t attribute = t.screen.attribute;
  WriteChar(t.screen, c);
  if (!d.assembleLines) return;
  if (c >= kFirstPrintable)
    AssembleText(t.receive.lines, std::string_view(reinterpret_cast<const char*>(&c), 1), attribute);
  else if (c == kLineFeed || c == kCarriageReturn || c == kFormFeed)
    AssembleLineEnd(t.receive.lines, c);
}

// Where a receiver keeps its sequence: the line's, timed, or a script's.
struct Sequence {
  EscapeReader* script = nullptr;

  bool Pending(const Terminal& t) const {
    return script != nullptr ? script->Pending() : t.ansi.escape.reader.Pending();
  }
  void Begin(Terminal& t) const {
    if (script != nullptr)
      script->Begin();
    else
      BeginEscape(t);
  }
  // Takes the bytes that belong to the pending sequence; how many. None
  // when the line's sequence had run out of time: it is given up, and the
  // first byte is the receiver's as any other.
  std::size_t Take(Terminal& t, std::span<const std::uint8_t> bytes, const ReceiveDuties& d) const {
    if (script == nullptr && EscapeTimeRanOut(t)) return 0;
    std::size_t n = 0;
    // Only the first byte can come after a quiet: the rest of the
    // sequence is taken straight on.
    do {
      std::uint8_t b = bytes[n++];
      if (d.sevenBitSequences) b &= kSevenBits;
      HearOne(t, b, d);
      if (script != nullptr)
        ActOnEscapeStep(t, *script, script->Take(b), d.source);
      else
        TakeEscapeByte(t, b);
    } while (n < bytes.size() && Pending(t));
    return n;
  }
};

void ReceiveWith(Terminal& t, std::span<const std::uint8_t> bytes, const ReceiveDuties& d,
                 const Sequence& sequence) {
  // With a 7-bit mask a byte may become a control code: one at a time.
  const bool masking = d.mask && t.core.ReceiveMask != 0xFF;
  while (!bytes.empty()) {
    if (!masking && !sequence.Pending(t)) {
      if (std::size_t n = PlainRun(bytes); n > 0) {
        std::span<const std::uint8_t> run = bytes.first(n);
        while (!run.empty()) {
          const std::size_t heard = d.hear && AnyoneHears(t) ? Hear(t, run) : run.size();
          ShowPlain(t, run.first(heard), d);
          run = run.subspan(heard);
        }
        bytes = bytes.subspan(n);
        continue;
      }
    }
    // Interpret: the bytes of a sequence are the interpreter's alone.
    if (sequence.Pending(t)) {
      if (std::size_t taken = sequence.Take(t, bytes, d); taken > 0) {
        bytes = bytes.subspan(taken);
        continue;
      }
    }
    std::uint8_t c = bytes.front();
    bytes = bytes.subspan(1);
    if (d.mask) c &= t.core.ReceiveMask;
    HearOne(t, c, d);
    if (c == kEsc && (t.ansi.AnsiEnabled || d.escapeAlways))
      sequence.Begin(t);
    else
      ShowByte(t, c, d);
    if (d.uploadFlow) FollowUploadFlowControl(t, c);
    if (c == kFormFeed && d.formFeedClears) ClearWindow(t.screen);
  }
  if (d.assembleLines) TellPartialLine(t.receive.lines);
}

}  // namespace

void Receive(Terminal& t, std::span<const std::uint8_t> bytes, const ReceiveDuties& duties) {
  ReceiveWith(t, bytes, duties, Sequence{});
}

void ReceiveScript(Terminal& t, EscapeReader& reader, std::span<const std::uint8_t> bytes) {
  ReceiveWith(t, bytes, kReplayDuties, Sequence{&reader});
}

void EndOfScript(Terminal& t, EscapeReader& reader) {
  if (reader.Pending()) ActOnEscapeStep(t, reader, reader.GiveUp(), EscapeSource::Replay);
}

}  // namespace corvane
