#pragma once
// The swap space of the shell-out. On this host there is no expanded
// memory and nothing has to leave memory for the child to fit; what is put
// aside is the terminal's own state (the screen and the saved screens),
// written to the hidden swap file before the child runs and read back
// after, so that the size the user is told is the truth.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/regular_file.h"
#include "shell/shell_state.h"

namespace corvane {

struct Screen;

constexpr std::string_view kSwapFileName = "SWAP.$$$";
constexpr std::size_t kMaxSwapNameLength = 79;

// Free bytes of the file system holding a host directory.
using FreeSpaceFn = std::optional<std::uint64_t> (*)(const std::string& directory);

// Creates the swap file for size bytes. Fails when swap space is already
// held, the size is not positive, the name is empty, the file system that
// is to hold the file (in the current directory of the drive an "X:"
// prefix names, else in the current directory) has no more than size
// bytes free, or the file cannot be created.
bool AllocateSwapSpace(SwapState& swap, std::int64_t size, std::string_view name,
                       FreeSpaceFn freeSpace);
bool AllocateSwapSpace(SwapState& swap, std::int64_t size, std::string_view name);
// Closes and deletes the swap file, if one is held. Also run by the exit
// chain while one is held.
void ReleaseSwapSpace(SwapState& swap);

// The terminal's state as the bytes put aside, and taking them back
// (false, and nothing changed, for bytes that are not a whole image or
// hold a cursor, window or save depth out of range).
std::string SwapImage(const Screen& s);
bool TakeBackSwapImage(Screen& s, std::span<const std::uint8_t> image);

// Puts the image into the swap file; reads it back into into.
FileStatus WriteSwapImage(SwapState& swap, std::string_view image);
FileStatus ReadSwapImage(SwapState& swap, std::span<std::uint8_t> into);

}  // namespace corvane
