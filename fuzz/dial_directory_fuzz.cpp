// Arbitrary bytes as the dialing directory VERADA.LST: init string, dial
// prefix, then entries "name;number". Whatever the file holds, the
// directory keeps at most 15 entries with the built-in one first, and no
// text longer than a line may be.
#include <cstdint>
#include <span>

#include "dialer/dial_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  constexpr const char* kTarget = "dial directory";
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("VERADA.LST", std::span<const std::uint8_t>(data, size));
  fuzz::FuzzTerminal ft;
  ft.line.carrier = false;  // the init string is sent, as at a real start
  LoadDialDirectory(ft.t, "VERADA.LST");
  const DialDirectory& d = ft.t.dial;
  if (!d.loaded) fuzz::Fail(kTarget, "not loaded");
  if (d.count < 1 || d.count > kMaxDialEntries) fuzz::Fail(kTarget, "entry count out of range");
  if (d.entries[0].name != BuiltInBoard::name) fuzz::Fail(kTarget, "built-in entry not first");
  if (d.initString.size() > 255 || d.dialPrefix.size() > 255)
    fuzz::Fail(kTarget, "a text longer than a line");
  for (int i = 0; i < d.count; ++i)
    if (d.entries[i].name.size() > 255 || d.entries[i].number.size() > 255)
      fuzz::Fail(kTarget, "an entry longer than a line");
  ReleaseDialDirectory(ft.t);
  return 0;
}
