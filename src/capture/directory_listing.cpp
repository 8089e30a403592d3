/*
 * Lists a host directory for a typed DOS-style path. The answer becomes a host name and a search
 * pattern, which is resolved to a host directory and file pattern; every matching entry is read
 * with its size. ListDirectory writes one line per entry, waits for Enter or ESC after 15 lines
 * and after every 16 more, and ends with the drive's free space when the pattern names a drive.
 */
#include "capture/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "capture/file_prompt.h"
#include "core/events.h"
#include "core/terminal.h"
#include "core/terminal_dialog.h"
#include "platform/dos_pattern.h"
#include "dialog/line_editor.h"
#include "screen/overlay.h"
#include "platform/key_codes.h"
#include "screen/screen.h"
#include "screen/windows.h"

namespace corvane {
namespace {

constexpr int kFirstPage = 15;
constexpr int kLaterPages = 16;
// Shorter names are padded to this width so the sizes line up; a longer name pushes its size to
// the right.
constexpr std::size_t kNameWidth = 16;

constexpr std::string_view kPathPrompt = " Directory path:";
constexpr std::string_view kMorePrompt = " ****   Press enter for more... *** ";
constexpr std::string_view kDonePrompt = " Press enter or ESC to continue. ";

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

std::string_view MessageOf(SearchResult r) {
  switch (r) {
    case SearchResult::DirectoryNotFound:
      return " Directory not Found. ";
    case SearchResult::FileNotFound:
      return " File Not Found. ";
    default:
      return " Unknown Error. ";
  }
}

void WaitForEnterOrEscape(Terminal& t) {
  for (;;) {
    int key = ReadKey(t);
    if (key == key::Enter || key == key::Esc) return;
    // An extended key is two codes; its scan code must not count.
    if (key == key::Extended) ReadKey(t);
  }
}

bool PageEndsAfter(int line) {
  return line == kFirstPage || (line > kFirstPage && (line - kFirstPage) % kLaterPages == 0);
}

}  // namespace

// For example "DOCS" becomes "DOCS*.*", while "A.TXT" is searched as it stands.
std::string DirectoryPattern(std::string_view answer) {
  if (answer.empty()) return "*.*";
  std::string pattern(answer);
  if (pattern.find('.') == std::string::npos) pattern += "*.*";
  return pattern;
}

// The bare "*.*" gives '\0' for the current drive, and so does a letter past J or a non-letter
// before the colon. A pattern with no "X:" prefix, such as "DOCS*.*", gives no free-space line at
// all.
std::optional<char> FreeSpaceDriveOf(std::string_view pattern) {
  if (pattern == "*.*") return '\0';
  if (pattern.size() > 2 && pattern[1] == ':') {
    char letter = pattern[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return (letter >= 'A' && letter <= 'J') ? letter : '\0';
  }
  return std::nullopt;
}

SearchResult SearchDirectory(std::string_view pattern, std::vector<DirectoryEntry>& found) {
  found.clear();
  const HostPattern where = ResolveDosPattern(pattern);
  std::unique_ptr<DIR, DirCloser> dir(opendir(where.directory.c_str()));
  if (!dir) {
    return (errno == ENOENT || errno == ENOTDIR) ? SearchResult::DirectoryNotFound
                                                 : SearchResult::UnknownError;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      // A read error after some entries keeps what was already found; only an error before any
      // entry fails the search.
      if (errno != 0 && found.empty()) return SearchResult::UnknownError;
      break;
    }
    std::string_view name = entry->d_name;
    // An empty file pattern matches nothing.
    if (where.filePattern.empty() || !MatchesDosPattern(name, where.filePattern)) continue;
    DirectoryEntry e{std::string(name), 0};
    // The size is that of the entry itself, not of a link's target; a failed stat leaves it 0.
    struct stat st {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      e.size = static_cast<std::uint64_t>(st.st_size);
    found.push_back(std::move(e));
  }
  return found.empty() ? SearchResult::FileNotFound : SearchResult::Found;
}

std::string ListingLine(const DirectoryEntry& entry) {
  std::string name = ScreenFileName(entry.name);
  if (entry.name == "." || entry.name == "..") return " " + name;
  if (name.size() < kNameWidth) name.resize(kNameWidth, ' ');
  return " " + name + " " + std::to_string(entry.size) + " bytes.";
}

void ListDirectory(Terminal& t) {
  Screen& s = t.screen;
  Overlay window(s);
  ClearWindow(s);
  WriteText(s, kPathPrompt);
  const std::string pattern = DirectoryPattern(HostFileName(EditLine(DialogFor(t))));
  WriteLine(s, "");

  std::vector<DirectoryEntry> entries;
  const SearchResult result = SearchDirectory(pattern, entries);
  if (result != SearchResult::Found) {
    WriteLine(s, MessageOf(result));
  } else {
    int line = 0;
    for (const DirectoryEntry& e : entries) {
      WriteLine(s, ListingLine(e));
      if (PageEndsAfter(++line)) {
        WriteLine(s, kMorePrompt);
        WaitForEnterOrEscape(t);
      }
    }
  }

  // A '\0' for the current drive still passes this test, which asks only whether the optional
  // holds a value.
  if (std::optional<char> drive = FreeSpaceDriveOf(pattern)) {
    if (std::optional<std::uint64_t> free = FreeSpaceOfDrive(*drive))
      WriteLine(s, " " + std::to_string(*free) + " Bytes Free.");
  }
  WriteText(s, kDonePrompt);
  WaitForEnterOrEscape(t);
}

}  // namespace corvane
