/*
 * Hands out key codes from the queue, letting whenEmpty refill it first; asking for a key from a
 * queue that stays empty throws KeysExhausted.
 */
#include "fakes/fake_console.h"

namespace corvane {

bool FakeConsole::KeyWaiting() {
  if (codes.empty() && whenEmpty) whenEmpty(*this);
  return !codes.empty();
}

int FakeConsole::ReadCode() {
  if (codes.empty() && whenEmpty) whenEmpty(*this);
  if (codes.empty()) throw KeysExhausted();
  int c = codes.front();
  codes.pop_front();
  return c;
}

void FakeConsole::Type(std::string_view text) {
  // The cast through unsigned char keeps bytes above 127 as codes 128 to 255, not negative
  // numbers.
  for (char c : text) codes.push_back(static_cast<unsigned char>(c));
}

}  // namespace corvane
