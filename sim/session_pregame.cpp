// The later form's pages before the game, as a server shows them: its
// game menu, the version banner with a [Pause], and the question whether
// to show today's log.

#include <cctype>

#include "sim/game_session.h"
#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

void GameSession::ServerMenu() {
  out_ += later::ServerMenu(universe_.Size());
  Await(Mode::ServerMenu);
}

void GameSession::ServerMenuKey(unsigned char c) {
  const char key = static_cast<char>(std::toupper(c));
  if (key == 'A') {
    out_ += "A\r\n";
    out_ += later::VersionBanner();
    Await(Mode::BannerPause);
    return;
  }
  if (key == 'X' || key == 'Q') {
    out_ += key;
    out_ += "\r\n";
    out_ += kGreen;
    out_ += "Goodbye.";
    out_ += kEol;
    mode_ = Mode::Finished;
    return;
  }
  if (key == '?' || c == '\r') {
    out_ += kEol;
    ServerMenu();
  }
}

void GameSession::BannerPauseKey(unsigned char) {
  out_ += kPauseErase;
  out_ += kEol;
  out_ += kMagenta;
  out_ += later::kLogQuestion;
  out_ += " ";
  Await(Mode::LogQuestion);
}

void GameSession::LogQuestionKey(unsigned char c) {
  const char key = static_cast<char>(std::toupper(c));
  if (key == 'Y') {
    out_ += "Y\r\n\r\n";
    out_ += later::TodaysLog(universe_.Tick());
    Await(Mode::LogPause);
    return;
  }
  if (key == 'N' || c == '\r') {
    out_ += "N\r\n";
    EnterGame();
  }
}

}  // namespace twsim
