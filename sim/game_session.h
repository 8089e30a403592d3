#pragma once
// One player's connection to the practice game: keys in, the game's text
// out. A byte-driven state machine over the game's prompts (command prompt,
// port and trading dialogue, robbing, the ship's computer with its course
// plotter, sector lists and interrogation mode, probes, mine disruptors).
// Several sessions may share one Universe; each has its own ship.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_form.h"
#include "sim/game_record.h"
#include "sim/haggle.h"
#include "sim/live.h"
#include "sim/rng.h"
#include "sim/ship.h"
#include "sim/universe.h"

namespace twsim {

// At the command prompt a sector number ends by itself once no further
// digit could make a sector of the universe: when value * 10 > size.
bool SectorEntryComplete(int value, int universeSize);

// The byte that switches the computer into interrogation mode. Any byte
// above 127 does the same, so a six-byte code of such bytes works too (the
// bytes after the first are ignored inside the mode).
inline constexpr unsigned char kInterrogationKey = '^';

// The keys that take a player of the later form through the server's
// pages before the game (its menu, the version banner's [Pause], the
// question whether to show today's log) to the command prompt.
inline constexpr std::string_view kPreGameKeys = "A N";

class GameSession {
 public:
  // Calm unless `live` says otherwise (see sim/live.h); the classic forms
  // unless `form` says otherwise.
  explicit GameSession(Universe& universe, ShipOptions options = {}, LiveOptions live = {},
                       GameForm form = GameForm::Classic);

  // The greeting: the current sector and the command prompt (in the later
  // form, the server's menu first).
  std::string Start();
  // Takes the player's keys and returns what the game prints in answer.
  std::string Feed(std::string_view keys);
  // The same, as the pieces the game writes it in: calm, one piece; live,
  // cut at random bytes with small delays between the pieces.
  std::vector<OutputPiece> StartInPieces();
  std::vector<OutputPiece> FeedInPieces(std::string_view keys);

  bool Live() const { return live_.On(); }
  GameForm Form() const { return form_; }
  bool Later() const { return form_ == GameForm::Later; }
  // The later form's inactivity warning, for a player who has let the
  // game wait at its prompt a long time; the prompt is drawn again.
  // Empty in the classic form and before the game.
  std::string InactivityWarning() const;
  // The game's own account of this player's keys, offers and deals.
  const GameRecord& record() const { return record_; }

  // The player has left the game (Q, then Y).
  bool Finished() const { return mode_ == Mode::Finished; }
  bool AtCommandPrompt() const { return mode_ == Mode::Command; }

  Ship& ship() { return ship_; }
  const Ship& ship() const { return ship_; }
  Universe& universe() { return universe_; }

  // The best price of the haggle in progress (what the port would take or
  // give at most), for measuring how well a trader haggles.
  std::optional<int> HaggleBestPrice() const;

 private:
  enum class Mode {
    ServerMenu,
    BannerPause,
    LogQuestion,
    LogPause,
    Command,
    SectorNumber,
    QuitConfirm,
    MinedAvoid,
    PortMenu,
    TradeQuantity,
    TradeOffer,
    RobPause,
    RobMenu,
    ThiefInstructions,
    ThiefMenu,
    StealProduct,
    StealQuantity,
    RobCredits,
    BustPause,
    ShopMenu,
    ShopQuantity,
    Computer,
    PlotStart,
    PlotDestination,
    PlotClearAvoids,
    ListChoice,
    ListPause,
    Interrogation,
    DisruptorConfirm,
    DisruptorTarget,
    AvoidSector,
    ProbeTarget,
    Finished,
  };

  struct LineEntry {
    std::string text;
    std::string fallback;  // taken (and echoed) when Enter comes first
    std::size_t maxLength = 5;
    bool digitsOnly = true;
  };

  struct Trade {
    int step = 0;  // 0-2 sell Fuel Ore..Equipment, 3-5 buy them
    int product = 0;
    bool selling = false;
    int units = 0;
    std::optional<Haggle> haggle;
    int jokes = 0;  // absurd offers the port has laughed off in this haggle
    std::string dockingLog;
  };

  void Key(unsigned char c);
  static bool TakesLine(Mode mode);
  static std::string_view PromptKind(Mode mode);
  // The game now waits at a prompt of this mode (a new one, or the same
  // one again when askAgain_ is set).
  void Await(Mode mode);
  void NewPrompt(std::string_view kind);
  // A refusal in the game's words, on a line of its own.
  void Refuse(std::string_view message);
  long AffordablePrice(const Goods& goods, int units) const;
  void LineKey(unsigned char c);
  void BeginLine(Mode mode, std::size_t maxLength, bool digitsOnly, std::string fallback = {});
  void OnLine(const std::string& text);
  void ToCommandPrompt();
  void ToComputerPrompt();
  // Output in the shape of the game's form.
  std::vector<OutputPiece> Shaped(std::string text);
  std::string Banner(std::string_view title) const;
  std::string SectorText(int sector, bool unexplored = false) const;
  // Experience gained: the later form names a new rank.
  void GainExperience(int points);

  // The server's pages before the game (game_session_pregame.cpp).
  void ServerMenu();
  void ServerMenuKey(unsigned char c);
  void BannerPauseKey(unsigned char c);
  void LogQuestionKey(unsigned char c);
  void EnterGame();

  // Command prompt (game_session.cpp).
  void CommandKey(unsigned char c);
  void SectorNumberKey(unsigned char c);
  void MoveTo(int target);
  void MinedAvoidKey(unsigned char c);
  void ShowArrival();
  bool Warp(int to);
  void ShowInfo();
  void ShowStatus();
  void ShowHelp();
  void QuitKey(unsigned char c);

  // Ports (session_port.cpp).
  Port* HerePort();
  void Dock();
  void PortMenuKey(unsigned char c);
  std::string CommerceReport();
  std::string CommerceReportText(const Port& port) const;
  void NextTradeStep();
  void AskQuantity();
  int DefaultUnits() const;
  void QuantityLine(const std::string& text);
  void OfferPrompt();
  void AskOffer();
  void OfferLine(const std::string& text);
  void CloseDeal(int price);
  void AbsurdOffer(long offer);
  void EndHaggle();
  void RobPauseKey(unsigned char c);
  void ThiefInstructionsKey(unsigned char c);
  void ThiefMenu();
  void ThiefMenuKey(unsigned char c);
  void StealWhich();
  void RobMenu();
  void RobMenuKey(unsigned char c);
  void StealProductKey(unsigned char c);
  void StealLine(const std::string& text);
  void RobCreditsLine(const std::string& text);
  void Busted(long fine, int product);
  void BustPauseKey(unsigned char c);
  void ShopMenu();
  void ShopMenuKey(unsigned char c);
  void ShopLine(const std::string& text);

  // Computer (session_computer.cpp).
  void ComputerKey(unsigned char c);
  void PlotStartLine(const std::string& text);
  void PlotDestinationLine(const std::string& text);
  void PlotLater();
  void ClearAvoids();
  void ClearAvoidsLine(const std::string& text);
  void ListChoiceLine(const std::string& text);
  void ListMore();
  void InterrogationKey(unsigned char c);
  void DisruptorConfirmKey(unsigned char c);
  void DisruptorLine(const std::string& text);
  void AvoidLine(const std::string& text);

  // Ether probes (session_probe.cpp).
  void LaunchProbe();
  void ProbeLine(const std::string& text);

  Universe& universe_;
  GameForm form_;
  Ship ship_;
  Rng rng_;
  LiveEvents live_;
  GameRecord record_;
  bool askAgain_ = false;
  std::string promptText_;  // the prompt the game waits at, as it was drawn
  Mode mode_ = Mode::Command;
  std::string out_;
  LineEntry line_;
  int typedSector_ = 0;  // digits typed so far at the command prompt
  bool autopilotArrival_ = false;
  Trade trade_;
  int stealProduct_ = 2;
  char shopItem_ = 0;
  int plotStart_ = 0;
  int plotDestination_ = 0;
  std::vector<std::string> listLines_;
  std::size_t listNext_ = 0;
};

}  // namespace twsim
