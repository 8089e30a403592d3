#pragma once
// What `corvane --help` and `corvane --version` print: how to start the
// program, the files it reads and its keys. Needs no terminal.

#include <span>
#include <string>
#include <string_view>

namespace corvane {

constexpr std::string_view kProgramName = "Corvane";
constexpr std::string_view kProgramVersion = "1.00";

// The words that ask for one of these texts instead of a session.
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(std::span<const std::string> words);

std::string UsageText();
std::string VersionText();

}  // namespace corvane
