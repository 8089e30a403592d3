#pragma once
// The exchange file players' tools share (".twx", version 1): a 256-byte
// header and one 96-byte record per sector, big-endian, with a check word
// that makes the exclusive-or of every 4-byte group zero. This file is the
// one place that knows its layout.

#include <cstdint>
#include <string>
#include <vector>

#include "universe/universe_map.h"

namespace corvane {

constexpr std::size_t kTwxHeaderSize = 256;
constexpr std::size_t kTwxRecordSize = 96;

// The file's bytes for the map, made at `madeAt` (Unix seconds).
std::vector<std::uint8_t> EncodeTwx(const UniverseMap& map, std::int64_t madeAt);
// Reads a whole file's bytes into `out` (sized from the file). expectSectors
// > 0: a file of another size is refused. False with the reason otherwise.
bool DecodeTwx(const std::vector<std::uint8_t>& bytes, int expectSectors, UniverseMap& out, std::string& why);

// The sector count a file's header gives, or 0 when it has no header.
int TwxSectorCount(const std::vector<std::uint8_t>& bytes);

// Merges what `from` knows into `into` (same size): warps are the union,
// every other fact comes from whichever side saw it last.
void MergeUniverse(UniverseMap& into, const UniverseMap& from);

}  // namespace corvane
