#pragma once
// The six bytes that switch the game's computer into interrogation mode
// when sent at its computer prompt; every byte lies above 127 so that no
// typed command can be mistaken for it.

#include <string_view>

namespace corvane {

inline constexpr char kInterrogationCodeBytes[] = {
    static_cast<char>(0xC3), static_cast<char>(0xC9), static_cast<char>(0xCD),
    static_cast<char>(0xD2), static_cast<char>(0xD5), static_cast<char>(0xDE)};
inline constexpr std::string_view kInterrogationCode(kInterrogationCodeBytes, 6);

}  // namespace corvane
