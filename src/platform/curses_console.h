#pragma once
// The real console: the screen model drawn on the host terminal with
// ncursesw (CP437 glyphs as Unicode, the 16 PC colours, blink), keys read as
// raw bytes from the terminal and decoded as a PC keyboard delivered them.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "screen/screen_model.h"

struct screen;  // ncurses' SCREEN

namespace corvane {

// What the host terminal shows, as far as this program drew it.
struct DrawnScreen {
  Cells cells{};
  bool valid = false;  // false: nothing is known, so everything is drawn
  int cursorColumn = 0;
  int cursorRow = 0;
  bool cursorVisible = false;
};

// What has to be sent to make the host terminal show a model.
struct DrawPlan {
  std::vector<int> cells;  // indexes into Cells, in screen order
  bool moveCursor = false;
  bool setCursorVisibility = false;
  bool Empty() const { return cells.empty() && !moveCursor && !setCursorVisibility; }
};

DrawPlan PlanDraw(const DrawnScreen& drawn, const ScreenModel& model);
// Records that a plan for model was carried out.
void MarkDrawn(DrawnScreen& drawn, const DrawPlan& plan, const ScreenModel& model);

// A host terminal of kScreenRows - 1 rows shows the terminal window's rows;
// the status line goes over its top row only while the player must see it
// there (the input line, a message, a cursor in it), or whenever it holds
// more than the fixed labels on a host without a window title to put it in.
bool StatusLineOverTop(const ScreenModel& model, bool hostHasTitle);
// The model as such a host shows it: rows 2 to 25 one row up, row 1 the
// status line when it goes over the top, the last row blank.
ScreenModel ShortHostView(const ScreenModel& model, bool statusOverTop);
// The host window's title carrying the status line: the program's name and
// the line's text, as UTF-8 (ASCII stand-ins without unicode).
std::string StatusTitle(const ScreenModel& model, bool unicode);

// The colours a host terminal offers.
enum class ColourSupport {
  kNone,     // monochrome: reverse video for backgrounds, bold for bright
  kEight,    // 8 colours: bold for the bright foregrounds
  kSixteen,  // 16 colours
};

// How a PC attribute byte is shown: a colour pair (numbered as
// ColourPairCount/PairColours set them up) and video attributes.
struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

CellLook LookOf(std::uint8_t attr, ColourSupport colours);
// How many colour pairs the scheme of LookOf needs (pair 0 included).
int ColourPairCount(ColourSupport colours);
// The PC foreground and background colours of a pair number.
struct PairColours {
  int foreground = 7;
  int background = 0;
};
PairColours ColoursOfPair(int pair, ColourSupport colours);
// The terminal's (ANSI) number of a PC colour 0..15: blue and red, cyan and
// brown... sit at other places.
int AnsiColour(int pcColour);

class CursesConsole final : public Console {
 public:
  // Takes over the host terminal: standard input and output when they are
  // a terminal, else the controlling terminal. Null, with the reason in
  // error, when there is no usable terminal.
  static std::unique_ptr<CursesConsole> Open(std::string& error);
  // The same on given descriptors (they stay the caller's; the console
  // works on duplicates) and a terminal type (null: $TERM).
  static std::unique_ptr<CursesConsole> OpenOn(int inFd, int outFd, const char* termType,
                                               std::string& error);
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  void Show(const ScreenModel& screen) override;
  void Bell() override;
  // Reads what the terminal sent. After a lone ESC it waits up to
  // KeyDecoder::kEscapeTimeoutMs for the rest of a sequence: the only time
  // it blocks.
  bool KeyWaiting() override;
  int ReadCode() override;
  int ReadFd() const override;
  void Suspend() override;
  void Resume() override;

  ColourSupport colours() const { return colours_; }

 private:
  CursesConsole() = default;
  bool Holding() const;
  void SetUpColours();
  void TakeAltKeys();
  void ReadInput();
  bool WaitForInput(int timeoutMs);
  void SettlePendingKey();
  void FollowSize();
  void Draw(const ScreenModel& model);
  void DrawCell(int index, const Cell& cell);
  void DrawNotice();
  void DropUnseenKeys();
  void FollowTitle(const ScreenModel& model);

  screen* screen_ = nullptr;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  int inFd_ = -1;
  int outFd_ = -1;
  bool inputOpen_ = true;
  KeyDecoder decoder_;
  DrawnScreen drawn_;
  std::optional<ScreenModel> last_;
  ColourSupport colours_ = ColourSupport::kNone;
  bool unicode_ = true;
  bool xterm_ = false;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  // One row short of the screen: the model is shown by ShortHostView.
  bool shortHost_ = false;
  bool hostHasTitle_ = false;
  std::string title_;  // the title set last while one row short
  ScreenModel shortView_;
};

// Gives the host terminal back in a sane state (leaves curses mode).
// Safe to call at any time and any number of times: from the exit chain,
// before or after a Suspend, with or without a console open.
void RestoreHostTerminal();

// The character drawn for a CP437 code on a terminal that cannot show
// Unicode: box drawing as + - |, shades and blocks as #, the rest as ?.
char AsciiGlyph(std::uint8_t code);

}  // namespace corvane
