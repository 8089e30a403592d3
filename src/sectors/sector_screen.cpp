/*
 * Reads one line from the editor as a single whole number from -32768 to 32767.
 */
#include "sectors/sector_screen.h"

#include <string>

#include "core/config.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "screen/words.h"

namespace corvane {

std::optional<long> ReadWholeNumber(Terminal& t, bool& empty) {
  bool left = false;
  const std::string text = EditLine(DialogFor(t), left);
  WordList words;
  SplitWords(" \t", text, words);
  // Leaving the editor counts as empty; two or more words give nothing but are not empty.
  empty = left || words.count == 0;
  if (words.count != 1) return std::nullopt;
  return ParseInteger(words[1], -32768, 32767);
}

}  // namespace corvane
