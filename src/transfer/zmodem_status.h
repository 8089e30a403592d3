#pragma once
// What a ZMODEM transfer shows in the transfer window: the file and its
// size (or the upload estimate), the protocol, the files done, the bytes
// of the file and the errors; notes on row 8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct Screen;

enum class ZmodemSide { Download, Upload };

// Row 2 the file, row 4 `detail` (the size or the estimate), rows 5 to 7
// the labels of the counters.
void ShowZmodemFile(Screen& s, ZmodemSide side, std::string_view name, std::string_view detail);
// Row 3: "Download Protocol: Zmodem CRC-32" (or CRC-16, or Upload).
void ShowZmodemProtocol(Screen& s, ZmodemSide side, bool crc32);
// Rows 5 to 7: files done, bytes of the current file, errors.
void ShowZmodemCounters(Screen& s, int files, std::uint64_t bytes, int errors);
// "File size: N" for a download (nothing when the sender did not say).
std::string ZmodemSizeText(std::optional<std::uint64_t> size);

}  // namespace corvane
