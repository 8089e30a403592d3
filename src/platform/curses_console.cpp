#include "platform/curses_console.h"

// The wide-character half of ncurses (cchar_t, setcchar, add_wchnstr).
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/cp437.h"
#include "platform/exit_chain.h"

// curses.h defines these as macros; they would shadow ordinary names.
#undef clear
#undef erase
#undef refresh
#undef move
#undef timeout

namespace corvane {
namespace {

constexpr int kMaxReadsPerPoll = 16;

// The screen that has the host terminal now (null: none has; the terminal
// is in its own mode). One program has one console; the exit chain and
// signal handlers reach it through here.
std::atomic<screen*> g_holder{nullptr};
static_assert(std::atomic<screen*>::is_always_lock_free);

// Set by SIGWINCH; the console looks at it when it next reads keys.
volatile std::sig_atomic_t g_resized = 0;
struct sigaction g_previousWinch {};
bool g_winchInstalled = false;

void OnWindowChange(int) { g_resized = 1; }

void InstallWinchHandler() {
  if (g_winchInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll() ends, so the program comes round to
  // redraw at once.
  action.sa_flags = 0;
  if (sigaction(SIGWINCH, &action, &g_previousWinch) == 0) g_winchInstalled = true;
}

void RemoveWinchHandler() {
  if (!g_winchInstalled) return;
  sigaction(SIGWINCH, &g_previousWinch, nullptr);
  g_winchInstalled = false;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool LocaleIsPlain() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// ncursesw writes glyphs in the character set of LC_CTYPE. A program that
// never chose a locale takes the user's; a user who chose none most likely
// sits at a UTF-8 terminal all the same. A user who chose another
// character set gets ASCII stand-ins.
bool PrepareUnicodeLocale() {
  if (LocaleIsPlain()) std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return true;
  if (LocaleIsPlain() && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8())
    return true;
  return false;
}

// xterm sends Alt-x as "x with the eighth bit" unless told to send ESC x
// (its metaSendsEscape), and this program is driven by Alt keys. The
// user's own setting is saved first and put back when the terminal is
// given back. Written straight to the terminal, as curses has no word for
// it; between two refreshes curses holds nothing unsent that this could
// split. The descriptor it went to, -1 while the setting is the user's.
std::atomic<int> g_altSendsEscapeFd{-1};
constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kAltSendsEscapeRestore = "\x1b[?1036r";

void WriteTerminal(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool IsXterm(const char* termType) {
  const char* type = termType != nullptr ? termType : std::getenv("TERM");
  return type != nullptr && std::strncmp(type, "xterm", 5) == 0;
}

// A terminal one row short carries the status line in its window title.
// The user's title is pushed on the terminal's title stack first and popped
// when the terminal is given back or grows; the descriptor it went to, -1
// while the title is the user's.
std::atomic<int> g_titleSavedFd{-1};
constexpr std::string_view kTitleSave = "\x1b[22;0t";
constexpr std::string_view kTitleRestore = "\x1b[23;0t";
constexpr std::string_view kTitleStart = "\x1b]2;";
constexpr std::string_view kTitleEnd = "\x07";

void RestoreUserTitle() {
  int fd = g_titleSavedFd.exchange(-1);
  if (fd >= 0) WriteTerminal(fd, kTitleRestore);
}

// Terminals known to take a window title (xterm's OSC 2), or whose
// description says they have a status line to put it in.
bool HostHasTitle(const char* termType) {
  const char* tsl = tigetstr(const_cast<char*>("tsl"));
  if (tsl != nullptr && tsl != reinterpret_cast<const char*>(-1)) return true;
  const char* type = termType != nullptr ? termType : std::getenv("TERM");
  if (type == nullptr) return false;
  constexpr std::string_view kTitled[] = {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot",
                                          "kitty", "st-", "wezterm", "konsole", "gnome", "vte",
                                          "putty", "iterm"};
  const std::string_view name = type;
  for (std::string_view prefix : kTitled)
    if (name.starts_with(prefix)) return true;
  return name == "st";
}

void ReleaseTerminal(screen* s) {
  screen* expected = s;
  if (g_holder.compare_exchange_strong(expected, nullptr)) {
    set_term(s);
    int fd = g_altSendsEscapeFd.exchange(-1);
    if (fd >= 0) WriteTerminal(fd, kAltSendsEscapeRestore);
    RestoreUserTitle();
    endwin();
  }
}

constexpr int kShortHostRows = kScreenRows - 1;
constexpr std::string_view kNoticeStart = "Corvane needs a terminal of at least 80x24; keys typed meanwhile are not sent. This one is ";

// Splits text into lines of at most width characters at blanks.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> wrapped;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    while (static_cast<int>(word.size()) > width) {  // a word wider than the terminal
      if (!line.empty()) wrapped.push_back(std::move(line));
      line.clear();
      wrapped.emplace_back(word.substr(0, static_cast<std::size_t>(width)));
      word.remove_prefix(static_cast<std::size_t>(width));
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      wrapped.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
  }
  if (!line.empty()) wrapped.push_back(std::move(line));
  return wrapped;
}

}  // namespace

// ---------------------------------------------------------------- drawing plan

DrawPlan PlanDraw(const DrawnScreen& drawn, const ScreenModel& model) {
  DrawPlan plan;
  for (std::size_t i = 0; i < model.cells.size(); ++i)
    if (!drawn.valid || drawn.cells[i] != model.cells[i]) plan.cells.push_back(static_cast<int>(i));
  int column = std::clamp(model.cursorColumn, 1, kScreenColumns);
  int row = std::clamp(model.cursorRow, 1, kScreenRows);
  // Drawing a cell moves the terminal's cursor, so it is placed again
  // after any drawing.
  plan.moveCursor = !drawn.valid || !plan.cells.empty() || column != drawn.cursorColumn ||
                    row != drawn.cursorRow;
  plan.setCursorVisibility = !drawn.valid || model.cursorVisible != drawn.cursorVisible;
  return plan;
}

void MarkDrawn(DrawnScreen& drawn, const DrawPlan& plan, const ScreenModel& model) {
  for (int i : plan.cells) drawn.cells[static_cast<std::size_t>(i)] = model.cells[static_cast<std::size_t>(i)];
  drawn.cursorColumn = std::clamp(model.cursorColumn, 1, kScreenColumns);
  drawn.cursorRow = std::clamp(model.cursorRow, 1, kScreenRows);
  drawn.cursorVisible = model.cursorVisible;
  drawn.valid = true;
}

// ---------------------------------------------------------------- one row short

bool StatusLineOverTop(const ScreenModel& model, bool hostHasTitle) {
  if (model.statusUse == StatusUse::Message) return true;
  if (model.cursorVisible && model.cursorRow == 1) return true;
  return !hostHasTitle && model.statusUse != StatusUse::Labels;
}

ScreenModel ShortHostView(const ScreenModel& model, bool statusOverTop) {
  ScreenModel view = model;
  auto row = [](Cells& cells, int r) { return cells.begin() + (r - 1) * kScreenColumns; };
  std::copy(row(view.cells, 2), row(view.cells, kScreenRows + 1), row(view.cells, 1));
  if (statusOverTop)
    std::copy(model.cells.begin(), model.cells.begin() + kScreenColumns, row(view.cells, 1));
  std::fill(row(view.cells, kScreenRows), view.cells.end(), Cell{' ', 0x07});
  view.cursorRow = std::max(model.cursorRow - 1, 1);
  return view;
}

std::string StatusTitle(const ScreenModel& model, bool unicode) {
  std::string text = "Corvane";
  int last = kScreenColumns;
  while (last >= 1 && (model.at(last, 1).ch == ' ' || model.at(last, 1).ch == 0)) --last;
  int first = 1;
  while (first <= last && (model.at(first, 1).ch == ' ' || model.at(first, 1).ch == 0)) ++first;
  if (first > last) return text;
  text += ": ";
  for (int c = first; c <= last; ++c) {
    const std::uint8_t ch = model.at(c, 1).ch;
    if (!unicode) {
      text.push_back(AsciiGlyph(ch));
      continue;
    }
    const char32_t u = ch == 0 ? U' ' : Cp437ToUnicode(ch);
    if (u < 0x80) {
      text.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (u >> 6)));
      text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | (u >> 12)));
      text.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return text;
}

// ---------------------------------------------------------------- colours

int AnsiColour(int pcColour) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pcColour & 7] + (pcColour & 8);
}

// Pairs are numbered foreground + colours * background, except that light
// grey on black, the most common look, is pair 0 (the terminal's own
// default pair, set to it) and black on black takes its place as 7.
namespace {
int PairNumber(int foreground, int background, int colourCount) {
  int n = foreground + colourCount * background;
  if (n == 7) return 0;
  if (n == 0) return 7;
  return n;
}
}  // namespace

CellLook LookOf(std::uint8_t attr, ColourSupport colours) {
  int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  CellLook look;
  look.blink = (attr & 0x80) != 0;
  switch (colours) {
    case ColourSupport::kSixteen:
      look.pair = static_cast<short>(PairNumber(foreground, background, 16));
      break;
    case ColourSupport::kEight:
      look.pair = static_cast<short>(PairNumber(foreground & 7, background, 8));
      look.bold = foreground >= 8;
      break;
    case ColourSupport::kNone:
      look.bold = foreground >= 8;
      look.reverse = background != 0;
      break;
  }
  return look;
}

int ColourPairCount(ColourSupport colours) {
  switch (colours) {
    case ColourSupport::kSixteen: return 16 * 8;
    case ColourSupport::kEight: return 8 * 8;
    case ColourSupport::kNone: return 1;
  }
  return 1;
}

PairColours ColoursOfPair(int pair, ColourSupport colours) {
  int colourCount = colours == ColourSupport::kSixteen ? 16 : 8;
  int n = pair == 0 ? 7 : pair == 7 ? 0 : pair;
  return PairColours{n % colourCount, n / colourCount};
}

char AsciiGlyph(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  switch (code) {
    case 0xB3: case 0xBA: return '|';
    case 0xC4: case 0xCD: return '-';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:
    case 0xFE: return '#';
    case 0x00: case 0xFF: return ' ';
    default: break;
  }
  if (code >= 0xB4 && code <= 0xDA) return '+';
  return '?';
}

// ---------------------------------------------------------------- the console

std::unique_ptr<CursesConsole> CursesConsole::Open(std::string& error) {
  int inFd = isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
  int outFd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
  int tty = -1;
  if (inFd < 0 || outFd < 0) {
    tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) {
      error = "no terminal to run in (standard input and output are not a terminal, and "
              "there is no controlling terminal)";
      return nullptr;
    }
    if (inFd < 0) inFd = tty;
    if (outFd < 0) outFd = tty;
  }
  auto console = OpenOn(inFd, outFd, nullptr, error);
  if (tty >= 0) close(tty);  // the console works on its own duplicates
  return console;
}

std::unique_ptr<CursesConsole> CursesConsole::OpenOn(int inFd, int outFd, const char* termType,
                                                     std::string& error) {
  if (g_holder.load() != nullptr) {
    error = "the terminal is already in use by another console";
    return nullptr;
  }
  std::unique_ptr<CursesConsole> c(new CursesConsole());
  int inCopy = fcntl(inFd, F_DUPFD_CLOEXEC, 3);
  int outCopy = fcntl(outFd, F_DUPFD_CLOEXEC, 3);
  if (inCopy >= 0) c->in_ = fdopen(inCopy, "r");
  if (outCopy >= 0) c->out_ = fdopen(outCopy, "w");
  if (c->in_ == nullptr || c->out_ == nullptr) {
    if (c->in_ == nullptr && inCopy >= 0) close(inCopy);
    if (c->out_ == nullptr && outCopy >= 0) close(outCopy);
    error = std::string("cannot use the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  c->inFd_ = inCopy;
  c->outFd_ = outCopy;
  c->unicode_ = PrepareUnicodeLocale();

  c->screen_ = newterm(termType, c->out_, c->in_);
  if (c->screen_ == nullptr) {
    const char* type = termType != nullptr ? termType : std::getenv("TERM");
    error = std::string("cannot drive a terminal of type \"") + (type != nullptr ? type : "") + "\"";
    return nullptr;
  }
  g_holder.store(c->screen_);
  set_term(c->screen_);
  // Keys are read as raw bytes and decoded here: no line discipline, no
  // echo, no CR/LF translation, no curses key decoding.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  c->SetUpColours();
  c->xterm_ = IsXterm(termType);
  c->hostHasTitle_ = HostHasTitle(termType);
  c->TakeAltKeys();
  InstallWinchHandler();
  wclear(stdscr);
  c->FollowSize();
  return c;
}

CursesConsole::~CursesConsole() {
  if (screen_ != nullptr) {
    ReleaseTerminal(screen_);
    delscreen(screen_);
    RemoveWinchHandler();
  }
  if (in_ != nullptr) std::fclose(in_);
  if (out_ != nullptr) std::fclose(out_);
}

void CursesConsole::TakeAltKeys() {
  if (!xterm_) return;
  int none = -1;
  if (g_altSendsEscapeFd.compare_exchange_strong(none, outFd_)) WriteTerminal(outFd_, kAltSendsEscapeOn);
}

bool CursesConsole::Holding() const { return screen_ != nullptr && g_holder.load() == screen_; }

void CursesConsole::SetUpColours() {
  colours_ = ColourSupport::kNone;
  if (!has_colors() || start_color() != OK) return;
  if (COLORS >= 16 && COLOR_PAIRS >= ColourPairCount(ColourSupport::kSixteen)) {
    colours_ = ColourSupport::kSixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= ColourPairCount(ColourSupport::kEight)) {
    colours_ = ColourSupport::kEight;
  } else {
    return;
  }
  PairColours normal = ColoursOfPair(0, colours_);
  assume_default_colors(AnsiColour(normal.foreground), AnsiColour(normal.background));
  for (int pair = 1; pair < ColourPairCount(colours_); ++pair) {
    PairColours pc = ColoursOfPair(pair, colours_);
    init_pair(static_cast<short>(pair), static_cast<short>(AnsiColour(pc.foreground)),
              static_cast<short>(AnsiColour(pc.background)));
  }
}

void CursesConsole::Show(const ScreenModel& model) {
  last_ = model;
  if (!Holding()) return;
  // Keys typed while the program is busy drawing are taken in now, so the
  // time that tells ESC x from ESC and x is their own.
  ReadInput();
  FollowSize();
  Draw(model);
}

void CursesConsole::Draw(const ScreenModel& model) {
  if (tooSmall_) {
    if (!noticeShown_) DrawNotice();
    return;
  }
  const ScreenModel* shown = &model;
  if (shortHost_) {
    shortView_ = ShortHostView(model, StatusLineOverTop(model, hostHasTitle_));
    shown = &shortView_;
  }
  DrawPlan plan = PlanDraw(drawn_, *shown);
  if (!plan.Empty()) {
    const int hostCells = LINES * kScreenColumns;
    for (int i : plan.cells)
      if (i < hostCells) DrawCell(i, shown->cells[static_cast<std::size_t>(i)]);
    if (plan.setCursorVisibility) curs_set(shown->cursorVisible ? 1 : 0);
    MarkDrawn(drawn_, plan, *shown);
    wmove(stdscr, drawn_.cursorRow - 1, drawn_.cursorColumn - 1);
    wrefresh(stdscr);
  }
  if (shortHost_) FollowTitle(model);
}

// The labels and titles go to the window title; while a message or the
// input line shows over the top row, the title stays what it was.
void CursesConsole::FollowTitle(const ScreenModel& model) {
  if (!hostHasTitle_ || model.statusUse == StatusUse::Message) return;
  std::string title = StatusTitle(model, unicode_);
  if (title == title_) return;
  title_ = std::move(title);
  int none = -1;
  if (g_titleSavedFd.compare_exchange_strong(none, outFd_)) WriteTerminal(outFd_, kTitleSave);
  std::string sequence(kTitleStart);
  sequence += title_;
  sequence += kTitleEnd;
  WriteTerminal(outFd_, sequence);
}

void CursesConsole::DrawCell(int index, const Cell& cell) {
  CellLook look = LookOf(cell.attr, colours_);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.blink) attrs |= A_BLINK;
  if (look.reverse) attrs |= A_REVERSE;
  wchar_t text[2] = {L' ', L'\0'};
  if (unicode_) {
    if (cell.ch != 0) text[0] = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
  } else {
    text[0] = static_cast<wchar_t>(static_cast<unsigned char>(AsciiGlyph(cell.ch)));
  }
  cchar_t cc;
  setcchar(&cc, text, attrs, look.pair, nullptr);
  // Does not advance the cursor, so the bottom right cell is no special case.
  mvwadd_wchnstr(stdscr, index / kScreenColumns, index % kScreenColumns, &cc, 1);
}

void CursesConsole::DrawNotice() {
  werase(stdscr);
  std::string text(kNoticeStart);
  text += std::to_string(COLS) + "x" + std::to_string(LINES);
  int width = std::max(COLS, 1);
  std::vector<std::string> notice = WrapWords(text, width);
  int top = std::max(0, (LINES - static_cast<int>(notice.size())) / 2);
  wattrset(stdscr, A_NORMAL);
  for (std::size_t i = 0; i < notice.size() && top + static_cast<int>(i) < LINES; ++i) {
    int left = std::max(0, (width - static_cast<int>(notice[i].size())) / 2);
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, notice[i].c_str(), width - left);
  }
  curs_set(0);
  wrefresh(stdscr);
  noticeShown_ = true;
  // Whatever shows when the terminal is big enough again is drawn anew.
  drawn_.valid = false;
}

void CursesConsole::FollowSize() {
  winsize size{};
  if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    wclear(stdscr);
    drawn_.valid = false;
    noticeShown_ = false;
  }
  tooSmall_ = LINES < kShortHostRows || COLS < kScreenColumns;
  const bool wasShort = shortHost_;
  shortHost_ = !tooSmall_ && LINES < kScreenRows;
  if (wasShort && !shortHost_) {
    // The status line is back on the screen: the user's title returns.
    RestoreUserTitle();
    title_.clear();
  }
}

// Keys typed while the terminal cannot show the screen would reach the game
// unseen: they are dropped, with the bell, and the notice says so.
void CursesConsole::DropUnseenKeys() {
  bool dropped = false;
  while (decoder_.HasCode()) {
    decoder_.PopCode();
    dropped = true;
  }
  if (dropped) beep();
}

void CursesConsole::Bell() {
  if (Holding()) beep();
}

bool CursesConsole::KeyWaiting() {
  if (!Holding()) return decoder_.HasCode();
  if (g_resized) {
    g_resized = 0;
    FollowSize();
    if (last_) {
      Draw(*last_);
    } else if (tooSmall_ && !noticeShown_) {
      DrawNotice();
    }
  }
  if (!decoder_.HasCode()) ReadInput();
  if (!decoder_.HasCode()) SettlePendingKey();
  if (tooSmall_) DropUnseenKeys();
  return decoder_.HasCode();
}

int CursesConsole::ReadCode() {
  // Only after KeyWaiting said yes; should a caller not have asked, wait
  // for a key here rather than hand out a code that was never typed.
  while (!KeyWaiting()) {
    if (!Holding() || !inputOpen_) return 27;
    WaitForInput(-1);
  }
  return decoder_.PopCode();
}

int CursesConsole::ReadFd() const { return inputOpen_ && Holding() ? inFd_ : -1; }

void CursesConsole::Suspend() {
  if (screen_ != nullptr) ReleaseTerminal(screen_);
}

void CursesConsole::Resume() {
  if (screen_ == nullptr || Holding()) return;
  screen* expected = nullptr;
  if (!g_holder.compare_exchange_strong(expected, screen_)) return;
  set_term(screen_);
  TakeAltKeys();
  // The program that ran meanwhile drew over everything: start afresh.
  drawn_.valid = false;
  noticeShown_ = false;
  title_.clear();
  wclear(stdscr);
  FollowSize();
  if (last_) {
    Draw(*last_);
  } else {
    wrefresh(stdscr);
  }
}

void CursesConsole::ReadInput() {
  if (!inputOpen_) return;
  std::uint8_t buffer[256];
  for (int round = 0; round < kMaxReadsPerPoll; ++round) {
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return;
    if ((p.revents & (POLLERR | POLLNVAL)) != 0) {
      inputOpen_ = false;
      return;
    }
    if ((p.revents & (POLLIN | POLLHUP)) == 0) return;
    ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), NowMs());
      if (static_cast<std::size_t>(n) < sizeof buffer) return;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal went away: no more keys, and no descriptor that
      // would wake every wait at once.
      inputOpen_ = false;
      return;
    } else {
      return;
    }
  }
}

bool CursesConsole::WaitForInput(int timeoutMs) {
  if (!inputOpen_) return false;
  // A key read is a wait like any other: a terminating signal ends it and
  // the program.
  ExitIfTerminationRequested();
  pollfd p[2] = {{inFd_, POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
  int ready = poll(p, TerminationFd() >= 0 ? 2 : 1, timeoutMs);
  ExitIfTerminationRequested();
  return ready > 0 && p[0].revents != 0;
}

void CursesConsole::SettlePendingKey() {
  while (decoder_.Pending()) {
    if (!inputOpen_) {
      decoder_.Flush(INT64_MAX);
      return;
    }
    std::int64_t now = NowMs();
    int left = decoder_.MsUntilFlush(now);
    if (left == 0) {
      decoder_.Flush(now);
      return;
    }
    if (WaitForInput(left)) {
      ReadInput();
      if (decoder_.HasCode()) return;
    }
  }
}

void RestoreHostTerminal() {
  screen* s = g_holder.load();
  if (s != nullptr) ReleaseTerminal(s);
}

}  // namespace corvane
