// Arbitrary bytes from the host terminal through the key decoder, fed in
// pieces at times the input chooses: every code handed out is a plain key
// (1..255) or 0 followed by a scan code, and a waiting sequence always
// settles within the escape time-out.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "platform/key_decoder.h"

namespace {

constexpr const char* kTarget = "key decoder";

void TakeCodes(corvane::KeyDecoder& decoder) {
  while (decoder.HasCode()) {
    int code = decoder.PopCode();
    if (code == 0) {
      if (!decoder.HasCode()) corvane::fuzz::Fail(kTarget, "0 without a scan code");
      int scan = decoder.PopCode();
      if (scan < 1 || scan > 255) corvane::fuzz::Fail(kTarget, "scan code out of range");
    } else if (code < 1 || code > 255) {
      corvane::fuzz::Fail(kTarget, "key code out of range");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::Reader in{std::span<const std::uint8_t>(data, size)};
  corvane::KeyDecoder decoder;
  std::int64_t now = 1000;
  while (!in.Empty()) {
    // A piece: how long after the last one it came, and its bytes.
    std::uint8_t head = in.Byte();
    now += head & 0x3F;
    std::size_t length = (head >> 6) == 3 ? in.Byte() : (head >> 6) + 1;
    decoder.Feed(in.Take(length), now);
    int wait = decoder.MsUntilFlush(now);
    if (wait < -1 || wait > corvane::KeyDecoder::kEscapeTimeoutMs)
      corvane::fuzz::Fail(kTarget, "flush time out of range");
    if (decoder.Pending() != (wait >= 0)) corvane::fuzz::Fail(kTarget, "pending disagrees");
    if (head & 0x20) decoder.Flush(now);
    TakeCodes(decoder);
  }
  // Once the time-out has passed nothing may wait.
  now += corvane::KeyDecoder::kEscapeTimeoutMs;
  decoder.Flush(now);
  if (decoder.Pending()) corvane::fuzz::Fail(kTarget, "a sequence never settled");
  TakeCodes(decoder);
  return 0;
}
