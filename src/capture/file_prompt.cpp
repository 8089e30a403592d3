#include "capture/file_prompt.h"

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "platform/cp437.h"
#include "dialog/line_editor.h"
#include "screen/screen.h"

namespace corvane {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The next character of UTF-8 text; a broken sequence gives U+FFFD and
// moves on by one byte.
char32_t NextCharacter(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const std::uint8_t b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

std::string ScreenFileName(std::string_view hostName) {
  std::string out;
  for (std::size_t i = 0; i < hostName.size();) {
    const char32_t c = NextCharacter(hostName, i);
    const int code = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
    out.push_back(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

std::string HostFileName(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char ch : typed) {
    auto code = static_cast<std::uint8_t>(ch);
    // Control codes typed into a name stay the bytes they are; only the
    // upper half has glyphs that differ from the host's characters.
    if (code < 0x80) {
      out.push_back(ch);
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

std::string AskForName(Terminal& t, std::string_view prompt) {
  WriteLine(t.screen, prompt);
  return EditLine(DialogFor(t));
}

bool OpenAsNamed(Terminal& t, std::string name, std::string_view retryPrompt,
                 const std::function<bool(const std::string& hostName)>& open) {
  while (!name.empty()) {
    if (open(HostFileName(name))) return true;
    // EditLine leaves the cursor behind the answer.
    WriteLine(t.screen, "");
    name = AskForName(t, retryPrompt);
  }
  return false;
}

}  // namespace corvane
