#pragma once
// Where a download is written: the one rule every receiving protocol
// follows. A download never replaces a file silently: an existing name is
// kept and the file arrives as NAME.1, NAME.2, ... unless the player lets
// downloads replace files (F10). The program's own files (the dialing
// directory, the configuration files and the swap file, under any case,
// and every file it holds open) are never written, and neither is a file
// with more than one hard link (it reaches outside the folder). Nothing is
// written through a symbolic link. A download that continues a file only
// ever adds to it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace corvane {

struct Terminal;
class TransferFile;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct DownloadRules {
  bool replace = false;              // F10: existing files may be replaced
  std::vector<FileIdentity> inUse;   // files the program holds open
};

// The rules as the terminal stands: the F10 switch and the files it has
// open (capture files, the text upload, the swap file).
DownloadRules DownloadRulesOf(const Terminal& t);

enum class Placed {
  New,        // the name was free
  Renamed,    // the name was taken: a new one (path) was chosen
  Replaced,   // the existing file was emptied (replacing is on)
  Continued,  // the existing file is added to
  Refused,
};

enum class Refusal { None, ProgramFile, NotPlain, Linked, InUse, NoFreeName, CannotOpen };

struct DownloadPlace {
  Placed how = Placed::Refused;
  Refusal why = Refusal::CannotOpen;
  std::string path;  // the file opened (New, Renamed, Replaced, Continued)
};

// True for the program's own file names, whatever their case and folder.
bool IsProgramFileName(std::string_view path);

// Opens the file a whole download is written into, for the name `path`.
// keepExisting: an existing file is never replaced, whatever the rules
// say (a sender that offered to continue a file that turned out to differ).
DownloadPlace OpenForDownload(const DownloadRules& rules, const std::string& path, TransferFile& file,
                              bool keepExisting = false);

// Opens the existing file `path` to add to it, when it is still `length`
// bytes long.
DownloadPlace OpenToContinueDownload(const DownloadRules& rules, const std::string& path,
                                     std::uint64_t length, TransferFile& file);

// A line for the transfer window: why a name was refused (at most 30
// characters).
std::string_view RefusalText(Refusal why);

// The last part of a path, as the transfer window shows it.
std::string_view ShownName(std::string_view path);

}  // namespace corvane
