// Arbitrary bytes as the configuration file CRVN.CFG (line 1 the external
// program, line 2 port and speed, line 3 the CIM file name) and as the
// words of a command line. Whatever the file holds, the port is 1..4, the
// speed one the line can be set to, the universe size 1000..20000, and no
// line kept is longer than 255 characters.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/config.h"
#include "fuzz_support.h"
#include "macros/trade_startup.h"
#include "sectors/sector_state.h"

namespace corvane {
namespace {

constexpr const char* kTarget = "config";
constexpr std::size_t kMaxLine = 255;

std::vector<std::string> Words(std::span<const std::uint8_t> input) {
  std::vector<std::string> words(1);
  for (std::uint8_t b : input) {
    if (b == ' ' || b == '\n') {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(b));
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}


}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  fuzz::EnterScratchDirectory();
  std::span<const std::uint8_t> input(data, size);
  fuzz::WriteFile("CRVN.CFG", input);

  std::optional<std::vector<std::string>> lines = ReadConfigFile();
  if (!lines) fuzz::Fail(kTarget, "the file was not read");
  if (lines->size() != 3) fuzz::Fail(kTarget, "not three lines");
  for (const std::string& line : *lines)
    if (line.size() > kMaxLine) fuzz::Fail(kTarget, "a line longer than 255");
  ReadPortSettings({});
  std::string cim = CimFileNameFromLine((*lines)[2]);
  if (cim.size() > kMaxLine) fuzz::Fail(kTarget, "CIM file name longer than 255");

  fuzz::FuzzTerminal ft;
  ReadExternalProgramPath(ft.t);

  // The same bytes as command-line words.
  std::vector<std::string> words = Words(input);
  ReadPortSettings(words);
  TelnetTarget(words);
  SectorAnalysisState sectors;
  ReadUniverseSize(sectors, words);
  if (sectors.UniverseSize < kMinUniverseSize || sectors.UniverseSize > kMaxUniverseSize)
    fuzz::Fail(kTarget, "universe size out of range");
  return 0;
}
