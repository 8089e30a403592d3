#include <string>

#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "dialog/line_editor.h"
#include "screen/screen.h"
#include "transfer/download_place.h"
#include "transfer/file_search.h"
#include "transfer/transfer_file.h"
#include "transfer/transfer_line.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_status.h"
#include "transfer/transfer_window.h"
#include "transfer/transfers.h"
#include "transfer/xmodem_receive.h"
#include "transfer/xmodem_send.h"
#include "transfer/ymodem_receive.h"
#include "transfer/ymodem_send.h"
#include "transfer/zmodem_receive.h"
#include "transfer/zmodem_send.h"

namespace corvane {
namespace {

constexpr std::size_t kShortestName = 3;
constexpr std::size_t kNameColumns = 20;

std::string Trimmed(std::string text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

enum class Purpose { Receive, Send };

// Asks until a file opens; an answer of two characters or fewer gives up.
// A download takes its place by the download rule: name is then the file
// written, and renamed tells whether the name typed was taken.
bool AskFileName(Terminal& t, Purpose purpose, TransferFile& file, std::string& name, bool& renamed) {
  Screen& s = t.screen;
  renamed = false;
  for (;;) {
    WriteLine(s, " Enter a filename ");
    name = Trimmed(EditLine(DialogFor(t)));
    if (name.size() < kShortestName) return false;
    if (purpose == Purpose::Send) {
      if (file.OpenForReading(name)) return true;
    } else {
      DownloadPlace place = OpenForDownload(DownloadRulesOf(t), name, file);
      if (place.how != Placed::Refused) {
        renamed = place.how == Placed::Renamed;
        name = place.path;
        return true;
      }
      WriteLine(s, "");
      WriteText(s, " ");
      WriteText(s, RefusalText(place.why));
    }
    WriteLine(s, "");
    WriteLine(s, " Bad File Entered.  Please Try Again ");
  }
}

// Asks until the pattern finds files; two characters or fewer give up.
bool AskPattern(Terminal& t, FileSearch& search) {
  Screen& s = t.screen;
  for (;;) {
    WriteLine(s, "  Enter filename. ");
    WriteLine(s, " *wildcards accepted* ");
    std::string pattern = Trimmed(EditLine(DialogFor(t)));
    if (pattern.size() < kShortestName) return false;
    search = StartFileSearch(pattern);
    switch (search.error) {
      case SearchError::None:
        return true;
      case SearchError::PathNotFound:
        WriteLine(s, " Bad Directory Entered.  Please Try Again ");
        break;
      case SearchError::NoFiles:
        WriteLine(s, " No Files Found.  Please Try Again ");
        break;
      case SearchError::Other:
        WriteLine(s, " Bad Entry, try again. Dos Error = " + std::to_string(search.systemError));
        break;
    }
  }
}

void ShowHeading(Screen& s, Purpose purpose, std::string_view title, std::string_view name) {
  ClearWindow(s);
  WriteTitle(s, title);
  if (name.empty()) return;  // a batch: the sender's headers name the files
  std::string label = purpose == Purpose::Receive ? "Dload File: " : "Uload File: ";
  WriteAt(s, 1, status_row::File, label + std::string(name.substr(0, kNameColumns)));
}

// A receive that claimed success must also have reached the disk whole.
int AfterClosing(TransferFile& file, int code) {
  bool written = file.Close();
  if (!written && TransferSucceeded(code)) return result::WriteError;
  return code;
}

// A transfer of the file named at the keyboard (none is asked when the
// sender's headers name them): the window, the name, the heading, the
// protocol's run, the rate after a success and the ending.
template <typename Run>
void TransferNamedFile(Terminal& t, TransferKind kind, std::string_view title, bool askName, Run run) {
  Screen& s = t.screen;
  Purpose purpose = kind == TransferKind::Receive ? Purpose::Receive : Purpose::Send;
  Overlay window = OpenTransferWindow(t);
  TransferFile file;
  std::string name;
  bool renamed = false;
  if (askName && !AskFileName(t, purpose, file, name, renamed)) {
    FinishTransfer(t, result::NoFilename, kind, window, file);
    return;
  }
  ShowHeading(s, purpose, title, name);
  TransferCounters c;
  int code = run(file, c);
  if (code == result::Success) ShowRate(s, c.bytes, c.startSecond, transfer::SecondOfDay(t));
  // The file typed was already here: the result says where this one went.
  if (code == result::Success && renamed) code = result::Renamed;
  FinishTransfer(t, code, kind, window, file);
}

}  // namespace

void XmodemReceive(Terminal& t) {
  TransferNamedFile(t, TransferKind::Receive, "    ---- XMODEM DOWNLOAD ----     ", /*askName=*/true,
                    [&](TransferFile& file, TransferCounters& c) {
                      return AfterClosing(file, ReceiveXmodem(t, file, c));
                    });
}

void XmodemSend(Terminal& t, unsigned lineSpeed) {
  TransferNamedFile(t, TransferKind::XmodemSend, "     ---- XMODEM UPLOAD ----      ", /*askName=*/true,
                    [&](TransferFile& file, TransferCounters& c) {
                      return SendXmodem(t, file, lineSpeed, c);
                    });
}

void YmodemReceive(Terminal& t, bool batch) {
  TransferNamedFile(t, TransferKind::Receive, "    ---- YMODEM DOWNLOAD ----     ", /*askName=*/!batch,
                    [&](TransferFile& file, TransferCounters& c) {
                      return AfterClosing(file, ReceiveYmodem(t, batch, file, c));
                    });
}

void ZmodemReceive(Terminal& t) {
  TransferNamedFile(t, TransferKind::Receive, "    ---- ZMODEM DOWNLOAD ----     ", /*askName=*/false,
                    [&](TransferFile&, TransferCounters& c) { return ReceiveZmodem(t, c); });
}

void ZmodemSend(Terminal& t, unsigned lineSpeed) {
  Screen& s = t.screen;
  Overlay window = OpenTransferWindow(t);
  ClearWindow(s);
  TransferFile none;
  int code = result::NoFilename;
  FileSearch search;
  if (AskPattern(t, search)) {
    ShowHeading(s, Purpose::Send, "     ---- ZMODEM UPLOAD ----      ", "");
    code = SendZmodemBatch(t, search, lineSpeed);
  }
  FinishTransfer(t, code, TransferKind::YmodemSend, window, none);
}

void YmodemSend(Terminal& t, unsigned lineSpeed, bool batch) {
  Screen& s = t.screen;
  Overlay window = OpenTransferWindow(t);
  ClearWindow(s);
  TransferFile file;
  int code = result::NoFilename;
  if (batch) {
    FileSearch search;
    if (AskPattern(t, search)) code = SendYmodemBatch(t, search, lineSpeed);
  } else {
    std::string name;
    bool renamed = false;
    if (AskFileName(t, Purpose::Send, file, name, renamed))
      code = SendYmodemSingle(t, file, name, lineSpeed);
  }
  FinishTransfer(t, code, TransferKind::YmodemSend, window, file);
}

}  // namespace corvane
