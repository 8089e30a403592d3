/*
 * Runs one player's game as a state machine driven one byte at a time. Start and Feed build the
 * game's answer in out_, which Shaped hands over and empties. Key records each byte against the
 * newest PromptRecord and dispatches it on mode_, either to the line editor (LineKey, then OnLine)
 * or to a per-mode key handler. Await sets the mode, keeps the last drawn line as promptText_ for
 * redrawing, and opens a new prompt record unless askAgain_ asks for a repeat. The command
 * prompt's moves, autopilot, warps, information screens and quitting are handled here.
 */
#include "sim/game_session.h"

#include <cctype>
#include <utility>

#include "sim/game_text.h"
#include "sim/text_later.h"

namespace twsim {

using namespace text;

// Widened to long so value * 10 cannot overflow int. With 1000 sectors, 100 gives 1000, which is
// not yet complete, while 101 gives 1010 and ends the entry.
bool SectorEntryComplete(int value, int universeSize) {
  return static_cast<long>(value) * 10 > universeSize;
}

// rng_ is declared before live_, so RegisterPlayer runs before live_ reads the player count. The
// generator's seed XORs a constant, the universe seed shifted left 20 bits, and RegisterPlayer's
// result.
GameSession::GameSession(Universe& universe, ShipOptions options, LiveOptions live, GameForm form)
    : universe_(universe),
      form_(form),
      rng_(0x5E55'1000'0000'0000ull ^ (static_cast<std::uint64_t>(universe.Seed()) << 20) ^
           static_cast<std::uint64_t>(universe.RegisterPlayer())),
      live_(live, static_cast<std::uint64_t>(universe.Players()), universe.Size(), form) {
  ship_.name = options.name;
  // A start sector the universe rejects falls back to sector 1.
  ship_.sector = universe.Valid(options.sector) ? options.sector : 1;
  ship_.holds = options.holds;
  ship_.credits = options.credits;
  ship_.turns = options.turns;
  ship_.experience = options.experience;
  ship_.probes = options.probes;
  ship_.disruptors = options.disruptors;
  // Both flag vectors have Size() + 1 entries so a sector number indexes them directly; index 0 is
  // unused.
  ship_.explored.assign(static_cast<std::size_t>(universe.Size()) + 1, false);
  ship_.avoided.assign(static_cast<std::size_t>(universe.Size()) + 1, false);
  // The first kFedSectors sectors start out explored, and so does the start sector.
  for (int s = 1; s <= kFedSectors; ++s) ship_.explored[static_cast<std::size_t>(s)] = true;
  ship_.explored[static_cast<std::size_t>(ship_.sector)] = true;
}

std::string GameSession::Start() { return Joined(StartInPieces()); }

std::string GameSession::Feed(std::string_view keys) { return Joined(FeedInPieces(keys)); }

std::vector<OutputPiece> GameSession::StartInPieces() {
  // The later form opens on the server's menu, while the classic form goes straight into the game.
  if (Later()) {
    ServerMenu();
  } else {
    EnterGame();
  }
  // std::exchange hands over out_ and leaves it empty, so each call returns only the text produced
  // since the previous one.
  return Shaped(std::exchange(out_, {}));
}

void GameSession::EnterGame() {
  out_ += kReset;
  out_ += kEol;
  out_ += kLightCyan;
  out_ += "Corvane practice universe";
  out_ += kGreen;
  out_ += ": ";
  out_ += kYellow;
  out_ += std::to_string(universe_.Size());
  out_ += kGreen;
  out_ += " sectors, seed ";
  out_ += kYellow;
  out_ += std::to_string(universe_.Seed());
  out_ += kEol;
  out_ += kGreen;
  out_ += "Welcome aboard, ";
  out_ += kLightCyan;
  out_ += ship_.name;
  out_ += kGreen;
  out_ += ".";
  out_ += kEol;
  out_ += kEol;
  out_ += live_.Sprinkle(SectorText(ship_.sector), chance::kReportLine);
  out_ += kEol;
  // ToCommandPrompt comes last so that Await takes the prompt line from the end of out_.
  ToCommandPrompt();
}

std::vector<OutputPiece> GameSession::FeedInPieces(std::string_view keys) {
  for (char c : keys) Key(static_cast<unsigned char>(c));
  return Shaped(std::exchange(out_, {}));
}

std::vector<OutputPiece> GameSession::Shaped(std::string text) {
  // The later form's line ends are rewritten before live_ cuts the text into pieces.
  if (Later()) text = later::LaterLineEnds(text);
  return live_.Pieces(std::move(text));
}

std::string GameSession::InactivityWarning() const {
  // There is no warning outside the game or at its pause pages.
  if (!Later() || mode_ == Mode::Finished || mode_ == Mode::ServerMenu || mode_ == Mode::BannerPause ||
      mode_ == Mode::LogQuestion || mode_ == Mode::LogPause) {
    return {};
  }
  std::string prompt = promptText_;
  // The redrawn prompt carries what the player has typed so far: the open line's text, or the
  // sector digits at the command prompt.
  if (TakesLine(mode_)) prompt += line_.text;
  if (mode_ == Mode::SectorNumber) prompt += std::to_string(typedSector_);
  return later::InactivityWarning(prompt);
}

std::string GameSession::Banner(std::string_view title) const {
  return Later() ? later::Header(title) : Header(title);
}

std::string GameSession::SectorText(int sector, bool unexplored) const {
  return SectorDisplay(universe_, sector, ship_.explored, form_, unexplored);
}

void GameSession::GainExperience(int points) {
  // The rank is read before and after the gain. A promotion is announced only in the later form,
  // only for a positive gain, and only when the rank changes.
  const std::string_view before = later::RankFor(ship_.experience);
  ship_.experience += points;
  const std::string_view after = later::RankFor(ship_.experience);
  if (Later() && points > 0 && after != before) out_ += later::Promotion(after);
}

std::optional<int> GameSession::HaggleBestPrice() const {
  // Set only while the offer prompt is open and a haggle is under way.
  if (mode_ == Mode::TradeOffer && trade_.haggle) return trade_.haggle->Best();
  return std::nullopt;
}

void GameSession::ToCommandPrompt() {
  // The message is written before the prompt so the prompt stays the last line, which Await keeps
  // as promptText_.
  out_ += live_.Message(chance::kBeforePrompt);
  out_ += Later() ? later::CommandPrompt(ship_.sector) : CommandPrompt(ship_.sector);
  Await(Mode::Command);
}

void GameSession::ToComputerPrompt() {
  out_ += live_.Message(chance::kBeforePrompt);
  out_ += Later() ? later::ComputerPrompt(ship_.sector) : ComputerPrompt(ship_.sector);
  Await(Mode::Computer);
}

// Each name is a string literal with static storage, so PromptRecord::kind can hold it as a
// string_view.
std::string_view GameSession::PromptKind(Mode mode) {
  switch (mode) {
    case Mode::ServerMenu: return "server menu";
    case Mode::BannerPause: return "banner pause";
    case Mode::LogQuestion: return "log question";
    case Mode::LogPause: return "log pause";
    case Mode::Command: return "command";
    case Mode::SectorNumber: return "sector number";
    case Mode::QuitConfirm: return "quit";
    case Mode::MinedAvoid: return "mined sector";
    case Mode::PortMenu: return "port menu";
    case Mode::TradeQuantity: return "quantity";
    case Mode::TradeOffer: return "offer";
    case Mode::RobPause: return "rob pause";
    case Mode::RobMenu: return "rob menu";
    case Mode::ThiefInstructions: return "thief instructions";
    case Mode::ThiefMenu: return "thief menu";
    case Mode::StealProduct: return "steal product";
    case Mode::StealQuantity: return "steal quantity";
    case Mode::RobCredits: return "rob credits";
    case Mode::BustPause: return "bust pause";
    case Mode::ShopMenu: return "shop menu";
    case Mode::ShopQuantity: return "shop quantity";
    case Mode::Computer: return "computer";
    case Mode::PlotStart: return "plot start";
    case Mode::PlotDestination: return "plot destination";
    case Mode::PlotClearAvoids: return "clear avoids";
    case Mode::ListChoice: return "list choice";
    case Mode::ListPause: return "list pause";
    case Mode::Interrogation: return "interrogation";
    case Mode::DisruptorConfirm: return "disruptor confirm";
    case Mode::DisruptorTarget: return "disruptor target";
    case Mode::AvoidSector: return "avoid sector";
    case Mode::ProbeTarget: return "probe target";
    case Mode::Finished: return "finished";
  }
  return "?";
}

void GameSession::Await(Mode mode) {
  mode_ = mode;
  // The prompt is whatever follows the last newline in out_, or all of out_ when there is none.
  const std::size_t lineEnd = out_.rfind('\n');
  promptText_ = out_.substr(lineEnd == std::string::npos ? 0 : lineEnd + 1);
  // A repeat counts against the last prompt record instead of opening a new one. askAgain_ is
  // cleared either way, so it covers one Await only.
  if (askAgain_ && !record_.prompts.empty()) {
    askAgain_ = false;
    ++record_.prompts.back().asked;
    return;
  }
  askAgain_ = false;
  NewPrompt(PromptKind(mode));
}

void GameSession::NewPrompt(std::string_view kind) {
  PromptRecord& prompt = record_.prompts.emplace_back();
  prompt.kind = kind;
  prompt.sector = ship_.sector;
}

void GameSession::Refuse(std::string_view message) {
  out_ += Warning(message);
  // The refusal is recorded as the bare message, without what Warning adds for display.
  record_.refusals.emplace_back(message);
}

// These modes are answered with a typed line that Enter ends; the rest act on single keys.
bool GameSession::TakesLine(Mode mode) {
  switch (mode) {
    case Mode::TradeQuantity:
    case Mode::TradeOffer:
    case Mode::StealQuantity:
    case Mode::RobCredits:
    case Mode::ShopQuantity:
    case Mode::PlotStart:
    case Mode::PlotDestination:
    case Mode::PlotClearAvoids:
    case Mode::ListChoice:
    case Mode::DisruptorTarget:
    case Mode::AvoidSector:
    case Mode::ProbeTarget:
      return true;
    default:
      return false;
  }
}

void GameSession::Key(unsigned char c) {
  // Telnet clients end lines with CR LF or CR NUL; the CR alone is Enter.
  if (c == 0 || c == '\n') return;
  // The key answers the prompt the game is waiting at.
  if (record_.prompts.empty()) NewPrompt("none");
  PromptRecord& prompt = record_.prompts.back();
  // Only the first kMaxKeptKeys keys are kept, but keyCount counts them all, including keys a
  // handler then ignores.
  if (prompt.keys.size() < PromptRecord::kMaxKeptKeys) prompt.keys += static_cast<char>(c);
  ++prompt.keyCount;
  // A message that came while the game waited at the prompt: it goes on
  // lines of its own, and the prompt is drawn again before the key is taken.
  if (prompt.keyCount == 1) {
    if (std::string message = live_.Message(chance::kAtPrompt); !message.empty()) {
      // The later form erases the prompt and draws it again below.
      out_ += Later() ? later::kEraseLine : kEol;
      out_ += message;
      out_ += promptText_;
    }
  }
  if (TakesLine(mode_)) {
    LineKey(c);
    return;
  }
  switch (mode_) {
    case Mode::ServerMenu: ServerMenuKey(c); break;
    case Mode::BannerPause: BannerPauseKey(c); break;
    case Mode::LogQuestion: LogQuestionKey(c); break;
    case Mode::LogPause:
      out_ += kPauseErase;
      EnterGame();
      break;
    case Mode::Command: CommandKey(c); break;
    case Mode::SectorNumber: SectorNumberKey(c); break;
    case Mode::QuitConfirm: QuitKey(c); break;
    case Mode::MinedAvoid: MinedAvoidKey(c); break;
    case Mode::PortMenu: PortMenuKey(c); break;
    case Mode::RobPause: RobPauseKey(c); break;
    case Mode::RobMenu: RobMenuKey(c); break;
    case Mode::ThiefInstructions: ThiefInstructionsKey(c); break;
    case Mode::ThiefMenu: ThiefMenuKey(c); break;
    case Mode::StealProduct: StealProductKey(c); break;
    case Mode::BustPause: BustPauseKey(c); break;
    case Mode::ShopMenu: ShopMenuKey(c); break;
    case Mode::Computer: ComputerKey(c); break;
    case Mode::ListPause:
      out_ += kPauseErase;
      ListMore();
      break;
    case Mode::Interrogation: InterrogationKey(c); break;
    case Mode::DisruptorConfirm: DisruptorConfirmKey(c); break;
    default: break;  // Finished: nothing more is read
  }
}

void GameSession::BeginLine(Mode mode, std::size_t maxLength, bool digitsOnly, std::string fallback) {
  Await(mode);
  // line_ is reset after Await, so every new line starts empty with its own limits and fallback.
  line_ = LineEntry{{}, std::move(fallback), maxLength, digitsOnly};
}

void GameSession::LineKey(unsigned char c) {
  if (c == '\r') {
    // Enter on an empty line takes the fallback and echoes it, so the screen shows the value used.
    std::string text = line_.text.empty() ? line_.fallback : line_.text;
    if (line_.text.empty()) out_ += line_.fallback;
    out_ += kEol;
    OnLine(text);
    return;
  }
  // Backspace and DEL remove one character from both the screen and the text; on an empty line
  // they do nothing.
  if (c == 8 || c == 127) {
    if (!line_.text.empty()) {
      line_.text.pop_back();
      out_ += "\b \b";
    }
    return;
  }
  // Non-printable bytes, non-digits on digit lines and characters past maxLength are dropped
  // without echo; at maxLength 5, a sixth digit is ignored.
  if (c < 32 || c > 126) return;
  if (line_.digitsOnly && !std::isdigit(c)) return;
  if (line_.text.size() >= line_.maxLength) return;
  line_.text += static_cast<char>(c);
  out_ += static_cast<char>(c);
}

void GameSession::OnLine(const std::string& text) {
  // Key routes only TakesLine modes here, so the default case is not reached through LineKey.
  switch (mode_) {
    case Mode::TradeQuantity: QuantityLine(text); break;
    case Mode::TradeOffer: OfferLine(text); break;
    case Mode::StealQuantity: StealLine(text); break;
    case Mode::RobCredits: RobCreditsLine(text); break;
    case Mode::ShopQuantity: ShopLine(text); break;
    case Mode::PlotStart: PlotStartLine(text); break;
    case Mode::PlotDestination: PlotDestinationLine(text); break;
    case Mode::PlotClearAvoids: ClearAvoidsLine(text); break;
    case Mode::ListChoice: ListChoiceLine(text); break;
    case Mode::DisruptorTarget: DisruptorLine(text); break;
    case Mode::AvoidSector: AvoidLine(text); break;
    case Mode::ProbeTarget: ProbeLine(text); break;
    default: break;
  }
}

// ---------------------------------------------------------------- command prompt

void GameSession::CommandKey(unsigned char c) {
  // A digit from 1 to 9 starts a sector number. Await is not called, so the digits count against
  // the command prompt's record.
  if (c >= '1' && c <= '9') {
    mode_ = Mode::SectorNumber;
    typedSector_ = 0;
    SectorNumberKey(c);
    return;
  }
  // Enter alone redraws the command prompt.
  if (c == '\r') {
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  // 0 is ignored because no sector number starts with it; non-printable bytes are ignored too.
  if (c < 32 || c > 126 || c == '0') return;
  // Commands are case-blind, and each one is echoed, followed by a blank line, before its screen.
  const char key = static_cast<char>(std::toupper(c));
  switch (key) {
    case 'D':
      out_ += "D\r\n\r\n";
      out_ += Banner("Re-Display");
      out_ += kEol;
      out_ += live_.Sprinkle(SectorText(ship_.sector), chance::kReportLine);
      out_ += kEol;
      ToCommandPrompt();
      return;
    case 'P':
      out_ += "P\r\n\r\n";
      Dock();
      return;
    case 'C':
      out_ += "C\r\n\r\n";
      out_ += Banner("Computer activated");
      out_ += kEol;
      ToComputerPrompt();
      return;
    case 'E':
      out_ += "E\r\n\r\n";
      LaunchProbe();
      return;
    case 'I':
      out_ += "I\r\n\r\n";
      ShowInfo();
      return;
    case 'V':
      out_ += "V\r\n\r\n";
      ShowStatus();
      return;
    case '?':
      out_ += "?\r\n\r\n";
      ShowHelp();
      return;
    case 'Q':
      out_ += "Q\r\n\r\n";
      out_ += YesNoPrompt("Do you really want to leave the game (");
      Await(Mode::QuitConfirm);
      return;
    // Any other key is echoed, refused, and answered with a fresh command prompt.
    default:
      out_ += key;
      out_ += "\r\n\r\n";
      Refuse("Invalid command.");
      out_ += kEol;
      ToCommandPrompt();
      return;
  }
}

void GameSession::SectorNumberKey(unsigned char c) {
  if (c == '\r') {
    out_ += kEol;
    MoveTo(typedSector_);
    return;
  }
  if (c == 8 || c == 127) {
    out_ += "\b \b";
    // Drops the last digit, so 57 becomes 5; at 0 the entry is over and the command prompt takes
    // keys again.
    typedSector_ /= 10;
    if (typedSector_ == 0) mode_ = Mode::Command;
    return;
  }
  if (!std::isdigit(c)) return;
  const int value = typedSector_ * 10 + (c - '0');
  // A digit that would name no sector is not taken.
  if (value > universe_.Size() || value == 0) return;
  typedSector_ = value;
  out_ += static_cast<char>(c);
  // With 1000 sectors, typing 100 waits for Enter or a further digit. A 1 would make 1001 and is
  // refused above, while a 0 makes 1000, which completes the entry.
  if (SectorEntryComplete(value, universe_.Size())) {
    out_ += kEol;
    MoveTo(value);
  }
}

void GameSession::MoveTo(int target) {
  // The mode is set back directly; the prompt record stays the command prompt's.
  mode_ = Mode::Command;
  if (target == ship_.sector) {
    Refuse("You are already in that sector!");
    out_ += kEol;
    ToCommandPrompt();
    return;
  }
  std::vector<int> path;
  // A neighbouring sector is one warp, with no autopilot banner or report.
  if (universe_.Adjacent(ship_.sector, target)) {
    path = {ship_.sector, target};
  } else {
    // Not next door: the autopilot flies the plotted course, keeping out of
    // avoided sectors where it can.
    path = universe_.ShortestPath(ship_.sector, target, &ship_.avoided);
    // If avoided sectors block every course, any course is taken.
    if (path.empty()) path = universe_.ShortestPath(ship_.sector, target);
    // The later form drops a course of more than kMaxRouteWarps warps.
    if (Later() && path.size() > static_cast<std::size_t>(later::kMaxRouteWarps) + 1) path.clear();
    if (path.empty()) {
      if (Later()) {
        out_ += later::NoRoute(ship_.sector, target);
        // later::NoRoute prints its own text, so the refusal is recorded here rather than through
        // Refuse.
        record_.refusals.push_back("*** Error - No route within 45 warps");
      } else {
        Refuse("No course to that sector could be plotted.");
      }
      out_ += kEol;
      ToCommandPrompt();
      return;
    }
    out_ += Banner("Auto Pilot Engaged");
    out_ += kEol;
    out_ += live_.Sprinkle(Later() ? later::PathReport(path, ship_.explored, kTurnsPerWarp)
                                   : PathReport(path, ship_.explored, kTurnsPerWarp),
                           chance::kReportLine, chance::kAfterArrow);
    out_ += kEol;
  }
  bool arrived = true;
  // Warping stops at the first failure. The ship stays in the last sector reached, and the arrival
  // screen shows that sector.
  for (std::size_t i = 1; i < path.size() && arrived; ++i) arrived = Warp(path[i]);
  // Only a multi-warp flight in the later form gets the arrival line.
  autopilotArrival_ = Later() && arrived && path.size() > 2;
  // The later version asks, on arrival in a mined sector, whether to keep
  // out of it from now on.
  if (Later() && arrived && universe_.At(ship_.sector).mines > 0 && !ship_.IsAvoided(ship_.sector)) {
    out_ += kLightRed;
    out_ += "Mined Sector";
    out_ += kMagenta;
    out_ += ": Do you wish to Avoid this sector in the future? (Y/N) ";
    // ShowArrival waits until this question is answered.
    Await(Mode::MinedAvoid);
    return;
  }
  ShowArrival();
}

void GameSession::MinedAvoidKey(unsigned char c) {
  const char key = static_cast<char>(std::toupper(c));
  // Enter answers No; any other key is ignored and the question stays open.
  if (key != 'Y' && key != 'N' && c != '\r') return;
  const bool avoid = key == 'Y';
  if (avoid) ship_.avoided[static_cast<std::size_t>(ship_.sector)] = true;
  out_ += avoid ? "Y" : "N";
  out_ += kEol;
  ShowArrival();
}

void GameSession::ShowArrival() {
  if (autopilotArrival_) out_ += later::Arriving(ship_.sector);
  autopilotArrival_ = false;
  out_ += kEol;
  out_ += live_.Sprinkle(SectorText(ship_.sector), chance::kReportLine);
  out_ += kEol;
  ToCommandPrompt();
}

bool GameSession::Warp(int to) {
  if (ship_.turns < kTurnsPerWarp) {
    Refuse("You don't have enough turns left.");
    return false;
  }
  // Turns are spent before the fighters are checked, so a warp that is driven back still costs
  // kTurnsPerWarp, both on the ship and in the universe.
  ship_.turns -= kTurnsPerWarp;
  universe_.SpendTurns(kTurnsPerWarp);
  out_ += kGreen;
  out_ += "Warping to Sector ";
  out_ += kYellow;
  out_ += std::to_string(to);
  out_ += kEol;
  if (Later()) {
    // Whatever follows the animation starts on a line of its own.
    out_ += later::MoveAnimation();
    out_ += kEol;
  }
  out_ += live_.Message(chance::kWarp);
  if (universe_.At(to).fighters > 0) {
    Refuse("The fighters in sector " + std::to_string(to) + " open fire and drive you back!");
    return false;
  }
  // The ship moves, and the sector is marked explored, only when the warp succeeds.
  ship_.sector = to;
  ship_.explored[static_cast<std::size_t>(to)] = true;
  return true;
}

void GameSession::QuitKey(unsigned char c) {
  const char key = static_cast<char>(std::toupper(c));
  if (key == 'Y') {
    out_ += "Y\r\n\r\n";
    out_ += kGreen;
    out_ += "Safe travels, ";
    out_ += ship_.name;
    out_ += ".";
    out_ += kEol;
    mode_ = Mode::Finished;
    return;
  }
  // Control bytes other than Enter are ignored. Enter, or any printable key but Y, answers No.
  if (c < 32 && c != '\r') return;
  out_ += "N\r\n\r\n";
  ToCommandPrompt();
}

void GameSession::ShowInfo() {
  // Each row is a magenta label, a yellow colon and a light cyan value.
  auto row = [this](std::string_view label, const std::string& value) {
    out_ += kMagenta;
    out_ += label;
    out_ += kYellow;
    out_ += ": ";
    out_ += kLightCyan;
    out_ += value;
    out_ += kEol;
  };
  out_ += Banner("Info");
  out_ += kEol;
  row("Trader Name     ", ship_.name);
  row("Experience      ", Commas(ship_.experience));
  row("Credits         ", Commas(ship_.credits));
  row("Turns left      ", Commas(ship_.turns));
  row("Current Sector  ", std::to_string(ship_.sector));
  row("Total Holds     ", std::to_string(ship_.holds) + " - Fuel Ore=" + std::to_string(ship_.cargo[0]) +
                             " Organics=" + std::to_string(ship_.cargo[1]) +
                             " Equipment=" + std::to_string(ship_.cargo[2]) +
                             " Empty=" + std::to_string(ship_.EmptyHolds()));
  row("Ether Probes    ", std::to_string(ship_.probes));
  row("Mine Disruptors ", std::to_string(ship_.disruptors));
  out_ += kEol;
  ToCommandPrompt();
}

void GameSession::ShowStatus() {
  int ports = 0;
  // Ports are counted by scanning every sector on each call.
  for (int s = 1; s <= universe_.Size(); ++s) ports += universe_.At(s).port ? 1 : 0;
  out_ += Banner("Game Status");
  out_ += kEol;
  out_ += kGreen;
  out_ += "Sectors in the universe : ";
  out_ += kYellow;
  out_ += Commas(universe_.Size());
  out_ += kEol;
  out_ += kGreen;
  out_ += "Ports in the universe   : ";
  out_ += kYellow;
  out_ += Commas(ports);
  out_ += kEol;
  out_ += kGreen;
  out_ += "Stardate                : ";
  out_ += kYellow;
  out_ += universe_.ClockText();
  out_ += kEol;
  out_ += kEol;
  ToCommandPrompt();
}

void GameSession::ShowHelp() {
  out_ += HelpScreen("Help", {
      {'#', "Type a sector number to move there"},
      {'D', "Re-display the sector"},
      {'P', "Port: trade, rob, or buy supplies"},
      {'C', "Ship's computer"},
      {'E', "Launch an Ether Probe"},
      {'I', "Ship and trader information"},
      {'V', "View game status"},
      {'Q', "Quit the game"},
  });
  ToCommandPrompt();
}

}  // namespace twsim
