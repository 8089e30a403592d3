/*
 * Picks and opens the file a download is written into, refusing the program's own file names and
 * files it already holds open. DownloadRulesOf gathers the replace setting and the device and
 * inode of open capture, upload and swap files. OpenForDownload tries a new file first, then the
 * existing one replaced or a numbered name, and OpenToContinueDownload reopens a file whose length
 * matches. Each success hands its descriptor to TransferFile::TakeForWriting, and each refusal
 * carries a Refusal that RefusalText turns into a message.
 */
#include "transfer/download_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "core/terminal.h"
#include "platform/regular_file.h"
#include "shell/swap_file.h"
#include "transfer/transfer_file.h"

namespace corvane {
namespace {

// What the program reads at its next start or holds while another
// program runs: a download named so would change what the program does.
constexpr std::array<std::string_view, 4> kProgramFiles = {"VERADA.LST", "CRVN.CFG", "HALVORD.CFG",
                                                           kSwapFileName};
// Numbered names run from path.1 to path.999.
constexpr int kMostNewNames = 999;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Only ASCII a to z are upper-cased, so the comparison does not depend on locale.
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

// Device and inode identify a file whatever path reaches it, so a second name for an open capture
// file is still caught.
FileIdentity IdentityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

void AddOpenFile(std::vector<FileIdentity>& out, int fd) {
  struct stat st{};
  if (fd >= 0 && ::fstat(fd, &st) == 0) out.push_back(IdentityOf(st));
}

DownloadPlace Refused(Refusal why) { return {Placed::Refused, why, {}}; }

// A new file only: an existing name (or a link) fails with EEXIST.
int CreateNew(const std::string& path) {
  // O_EXCL makes creation fail on any existing name, so no file is emptied here; the mode is still
  // reduced by the umask.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Opens an existing name for writing, never through a link and never
// blocking on a device, and keeps it only when it may be written.
int OpenExisting(const DownloadRules& rules, const std::string& path, Refusal& why) {
  Result<UniqueFd> opened = OpenRegular(path, FileAccess::Write, Links::Refuse);
  if (!opened) {
    const int err = opened.error().err;
    // A link (ELOOP) or a file that is not regular becomes NotPlain; any other error becomes
    // CannotOpen.
    why = err == ELOOP || err == kNotRegular ? Refusal::NotPlain : Refusal::CannotOpen;
    return -1;
  }
  struct stat st{};
  why = Refusal::None;
  if (::fstat(opened.value().get(), &st) != 0) why = Refusal::CannotOpen;
  else if (st.st_nlink > 1) why = Refusal::Linked;
  else if (std::find(rules.inUse.begin(), rules.inUse.end(), IdentityOf(st)) != rules.inUse.end())
    why = Refusal::InUse;
  if (why != Refusal::None) return -1;
  // release takes the descriptor out of the UniqueFd, and the caller owns it from here.
  return opened.value().release();
}

bool IsRegularName(const std::string& path) {
  struct stat st{};
  // lstat does not follow links, so a link to a regular file counts as not regular.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string_view ShownName(std::string_view path) {
  std::size_t cut = path.find_last_of('/');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool IsProgramFileName(std::string_view path) {
  std::string_view name = ShownName(path);
  return std::any_of(kProgramFiles.begin(), kProgramFiles.end(),
                     [&](std::string_view own) { return SameIgnoringCase(name, own); });
}

DownloadRules DownloadRulesOf(const Terminal& t) {
  DownloadRules rules;
  rules.replace = t.transfer.replaceExisting;
  for (const CaptureBuffer& b : t.capture.files)
    if (b.file.IsOpen()) AddOpenFile(rules.inUse, b.file.fd());
  if (t.capture.upload.file) AddOpenFile(rules.inUse, ::fileno(t.capture.upload.file.get()));
  if (t.shell.swap.file.IsOpen()) AddOpenFile(rules.inUse, t.shell.swap.file.fd());
  return rules;
}

DownloadPlace OpenForDownload(const DownloadRules& rules, const std::string& path, TransferFile& file,
                              bool keepExisting) {
  // Checked before anything is created, and again for each numbered name.
  if (IsProgramFileName(path)) return Refused(Refusal::ProgramFile);
  int fd = CreateNew(path);
  if (fd >= 0) {
    file.TakeForWriting(fd);
    return {Placed::New, Refusal::None, path};
  }
  // errno still holds the open call's error at this point.
  if (errno != EEXIST) return Refused(Refusal::CannotOpen);
  // A link, a folder or a device of that name is nothing to receive into.
  if (!IsRegularName(path)) return Refused(Refusal::NotPlain);
  if (rules.replace && !keepExisting) {
    Refusal why = Refusal::None;
    fd = OpenExisting(rules, path, why);
    if (fd < 0) return Refused(why);
    // Truncation comes only after every check has passed, so a refused file keeps its contents.
    if (::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return Refused(Refusal::CannotOpen);
    }
    file.TakeForWriting(fd);
    return {Placed::Replaced, Refusal::None, path};
  }
  // If a.txt and a.txt.1 exist, the file is created as a.txt.2. Any error other than EEXIST ends
  // the search.
  for (int n = 1; n <= kMostNewNames; ++n) {
    std::string candidate = path + "." + std::to_string(n);
    if (IsProgramFileName(candidate)) continue;
    fd = CreateNew(candidate);
    if (fd >= 0) {
      file.TakeForWriting(fd);
      return {Placed::Renamed, Refusal::None, candidate};
    }
    if (errno != EEXIST) return Refused(Refusal::CannotOpen);
  }
  return Refused(Refusal::NoFreeName);
}

DownloadPlace OpenToContinueDownload(const DownloadRules& rules, const std::string& path,
                                     std::uint64_t length, TransferFile& file) {
  if (IsProgramFileName(path)) return Refused(Refusal::ProgramFile);
  Refusal why = Refusal::None;
  int fd = OpenExisting(rules, path, why);
  if (fd < 0) return Refused(why);
  // Besides giving the size, this leaves the offset at the end so later writes append. A 4000-byte
  // file offered length 4096 is refused.
  off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0 || static_cast<std::uint64_t>(end) != length) {
    ::close(fd);
    return Refused(Refusal::CannotOpen);
  }
  file.TakeForWriting(fd);
  return {Placed::Continued, Refusal::None, path};
}

std::string_view RefusalText(Refusal why) {
  switch (why) {
    case Refusal::None: return "";
    case Refusal::ProgramFile: return "Program's own file: refused.";
    case Refusal::NotPlain: return "Not a plain file: refused.";
    case Refusal::Linked: return "Linked elsewhere: refused.";
    case Refusal::InUse: return "File in use: refused.";
    case Refusal::NoFreeName: return "No free name: refused.";
    case Refusal::CannotOpen: return "Cannot be written: refused.";
  }
  // Reached only for a value outside the listed cases.
  return "Refused.";
}

}  // namespace corvane
