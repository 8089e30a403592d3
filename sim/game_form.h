#pragma once
// Which version of the game the practice game speaks. Today's servers run
// the later version (3.x), with its own words and output shape (line ends
// that reset the colour, prompts drawn again, a server menu before the
// game); the classic forms are those of older servers.

#include <optional>
#include <string_view>

namespace twsim {

enum class GameForm { Classic, Later };

// "classic" or "later"
std::string_view FormName(GameForm form);
// The form named by `name` ("classic", "later"); none for anything else.
std::optional<GameForm> ParseForm(std::string_view name);

}  // namespace twsim
