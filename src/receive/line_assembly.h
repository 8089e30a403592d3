#pragma once
// The one assembly of received lines, and the listeners that hear them
// (see line_listener.h for what they hear, and when).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "receive/line_listener.h"

namespace corvane {

struct LineAssembly {
  std::string text;
  std::vector<std::uint8_t> colours;
  std::uint64_t number = 0;
  bool overlong = false;
  bool fresh = true;      // the next character begins a line
  bool returned = false;  // a carriage return came after text: the line ends with what follows
  std::size_t heard = 0;  // characters of the line its listeners have heard
  bool heardOverlong = false;

  std::vector<LineListener*> listeners;  // null where one was removed while delivering
  int delivering = 0;
};

// Characters shown in one colour, none below a blank.
void AssembleText(LineAssembly& a, std::string_view shown, std::uint8_t attribute);
// A carriage return, line feed or form feed.
void AssembleLineEnd(LineAssembly& a, std::uint8_t c);
// The end of a run of received bytes: a line that grew and has no end
// yet is heard as it stands.
void TellPartialLine(LineAssembly& a);

// The line as it stands, for a reader that looks rather than listens.
ReceivedLine CurrentLine(const LineAssembly& a);

void AddLineListener(LineAssembly& a, LineListener& listener);
void RemoveLineListener(LineAssembly& a, LineListener& listener);

}  // namespace corvane
