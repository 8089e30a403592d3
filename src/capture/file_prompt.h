#pragma once
// Asking for a file name and trying it, again and again, until a name
// works or the answer is empty: the way every file of the capture menu is
// named.

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

struct Terminal;

// The host name of a typed name: the characters as typed (code page 437
// on the screen) in the host's UTF-8. Nothing else is changed: the name is
// never given to a shell or expanded.
std::string HostFileName(std::string_view typed);

// A host file name as the screen shows it: UTF-8 back to code page 437,
// "?" for what the PC could not show.
std::string ScreenFileName(std::string_view hostName);

// Writes prompt on a line of its own and reads the answer with EditLine.
std::string AskForName(Terminal& t, std::string_view prompt);

// Tries name with open; while it fails, writes retryPrompt on a line of
// its own and reads another. True once open succeeded; false when a name
// was empty (the first one included).
bool OpenAsNamed(Terminal& t, std::string name, std::string_view retryPrompt,
                 const std::function<bool(const std::string& hostName)>& open);

}  // namespace corvane
