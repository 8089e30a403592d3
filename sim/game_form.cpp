/*
 * Converts between GameForm values and their lowercase names; ParseForm accepts only "classic" and
 * "later" exactly.
 */
#include "sim/game_form.h"

namespace twsim {

std::string_view FormName(GameForm form) { return form == GameForm::Later ? "later" : "classic"; }

std::optional<GameForm> ParseForm(std::string_view name) {
  if (name == "classic") return GameForm::Classic;
  if (name == "later") return GameForm::Later;
  return std::nullopt;
}

}  // namespace twsim
