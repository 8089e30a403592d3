#include "receive/line_assembly.h"

#include <algorithm>

#include "core/terminal.h"

namespace corvane {
namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;

// Calls each listener present when the delivery began; one removed
// meanwhile is skipped, and the list is tidied once nobody walks it.
template <typename Call>
void Deliver(LineAssembly& a, Call call) {
  ++a.delivering;
  const std::size_t count = a.listeners.size();
  for (std::size_t i = 0; i < count; ++i)
    if (LineListener* l = a.listeners[i]) call(*l);
  if (--a.delivering == 0)
    std::erase(a.listeners, nullptr);
}

void Begin(LineAssembly& a) {
  a.text.clear();
  a.colours.clear();
  a.overlong = false;
  a.fresh = false;
  a.returned = false;
  a.heard = 0;
  a.heardOverlong = false;
  ++a.number;
}

void End(LineAssembly& a, LineEnding end) {
  ReceivedLine line = CurrentLine(a);
  line.end = end;
  a.fresh = true;
  a.returned = false;
  Deliver(a, [&](LineListener& l) { l.OnLine(line); });
}

}  // namespace

ReceivedLine CurrentLine(const LineAssembly& a) {
  ReceivedLine line;
  line.text = a.text;
  line.colours = std::span<const std::uint8_t>(a.colours.data(), a.colours.size());
  line.number = a.number;
  line.overlong = a.overlong;
  return line;
}

void AssembleText(LineAssembly& a, std::string_view shown, std::uint8_t attribute) {
  if (shown.empty()) return;
  // What follows a lone carriage return wrote over the row: the row's
  // old line has ended.
  if (a.returned) End(a, LineEnding::CarriageReturn);
  if (a.fresh) Begin(a);
  const std::size_t room = kReceivedLineMax - a.text.size();
  const std::size_t taken = std::min(room, shown.size());
  a.text.append(shown.substr(0, taken));
  a.colours.insert(a.colours.end(), taken, attribute);
  if (taken < shown.size()) a.overlong = true;
}

void AssembleLineEnd(LineAssembly& a, std::uint8_t c) {
  if (c == kLineFeed) {
    // A line feed on a line of nothing is a blank line of its own; after
    // a carriage return it ends the line the return left.
    if (a.fresh) Begin(a);
    End(a, LineEnding::LineFeed);
  } else if (c == kFormFeed) {
    if (!a.fresh) End(a, LineEnding::FormFeed);
  } else if (!a.fresh) {
    a.returned = true;
  }
}

void TellPartialLine(LineAssembly& a) {
  if (a.fresh || a.returned) return;
  if (a.text.size() == a.heard && a.overlong == a.heardOverlong) return;
  a.heard = a.text.size();
  a.heardOverlong = a.overlong;
  const ReceivedLine line = CurrentLine(a);
  Deliver(a, [&](LineListener& l) { l.OnPartial(line); });
}

void AddLineListener(LineAssembly& a, LineListener& listener) {
  if (std::find(a.listeners.begin(), a.listeners.end(), &listener) == a.listeners.end())
    a.listeners.push_back(&listener);
}

void RemoveLineListener(LineAssembly& a, LineListener& listener) {
  auto at = std::find(a.listeners.begin(), a.listeners.end(), &listener);
  if (at == a.listeners.end()) return;
  if (a.delivering > 0)
    *at = nullptr;
  else
    a.listeners.erase(at);
}

void AddLineListener(Terminal& t, LineListener& listener) { AddLineListener(t.receive.lines, listener); }
void RemoveLineListener(Terminal& t, LineListener& listener) {
  RemoveLineListener(t.receive.lines, listener);
}

}  // namespace corvane
