#include "dialer/password_store.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace corvane {
namespace {

constexpr std::string_view kHeading = "# Corvane's saved log-in passwords: keep this file private (chmod 600)\n";
constexpr std::string_view kHexDigits = "0123456789abcdef";
// Nothing a player saves comes near this; a bigger file is not ours.
constexpr off_t kLargestFile = 1 << 20;

class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  // Closes now, saying whether the close went well (a write may fail here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The file holds each password in hex, so that no byte of it (a tab, a
// line end) can break the lines apart.
std::string Hex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(kHexDigits[u >> 4]);
    out.push_back(kHexDigits[u & 0xF]);
  }
  return out;
}

std::optional<std::string> Unhex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t hi = kHexDigits.find(text[i]);
    const std::size_t lo = kHexDigits.find(text[i + 1]);
    if (hi == std::string_view::npos || lo == std::string_view::npos) {
      ::explicit_bzero(out.data(), out.size());
      return std::nullopt;
    }
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return out;
}

// A key's parts go into a tab-separated line: they may hold neither.
bool Storable(const PasswordKey& key) {
  auto clean = [](std::string_view s) { return s.find_first_of("\t\r\n") == std::string_view::npos; };
  return !key.address.empty() && clean(key.address) && clean(key.user);
}

void ParseLines(std::string& text, PasswordFile& file) {
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) continue;  // not one of ours: left out, never shown
    std::optional<std::string> password = Unhex(line.substr(tab2 + 1));
    if (!password) continue;
    file.saved.push_back(SavedPassword{
        PasswordKey{std::string(line.substr(0, tab1)), std::string(line.substr(tab1 + 1, tab2 - tab1 - 1))},
        Secret(*password)});
    ::explicit_bzero(password->data(), password->size());
  }
  ::explicit_bzero(text.data(), text.size());
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the whole store to a new private file and puts it in place of
// the old one. The new file is made by this call alone (O_EXCL, no
// symbolic link followed) and set to 0600 whatever the umask is, before a
// byte of it is written.
std::string WriteStore(const std::string& path, const std::vector<SavedPassword>& saved) {
  const std::string fresh = path + ".new";
  // A leftover of a write that was cut short; a link there is removed,
  // never followed.
  ::unlink(fresh.c_str());
  OwnedFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return "cannot create " + fresh + ": " + ::strerror(errno);
  if (::fchmod(fd.get(), 0600) != 0) {
    const std::string why = ::strerror(errno);
    ::unlink(fresh.c_str());
    return "cannot make " + fresh + " private: " + why;
  }
  std::string text(kHeading);
  for (const SavedPassword& s : saved) {
    text += s.key.address + "\t" + s.key.user + "\t" + Hex(s.password.Reveal()) + "\n";
  }
  const bool written = WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
  ::explicit_bzero(text.data(), text.size());
  if (!fd.Close() || !written) {
    const std::string why = ::strerror(errno);
    ::unlink(fresh.c_str());
    return "cannot write " + fresh + ": " + why;
  }
  if (::rename(fresh.c_str(), path.c_str()) != 0) {
    const std::string why = ::strerror(errno);
    ::unlink(fresh.c_str());
    return "cannot replace " + path + ": " + why;
  }
  return "";
}

std::string Octal(unsigned mode) {
  std::string out = "0";
  for (int shift = 6; shift >= 0; shift -= 3) out.push_back(static_cast<char>('0' + ((mode >> shift) & 7)));
  return out;
}

}  // namespace

std::string PasswordFileRefusal(const std::string& path, unsigned mode, unsigned owner, bool regular) {
  if (!regular) return path + " is not a regular file; passwords are not read from it";
  if (owner != ::geteuid())
    return path + " belongs to another user; passwords are not read from it";
  if ((mode & 077) != 0)
    return path + " may be read or changed by others (mode " + Octal(mode & 0777) +
           "); passwords are not read from it until it is private: chmod 600 " + path;
  return "";
}

PasswordFile ReadPasswordFile(const std::string& path) {
  PasswordFile file;
  // O_NONBLOCK: a FIFO put in its place must not hang the program; it is
  // refused below as not a regular file. O_NOFOLLOW: a link is refused.
  OwnedFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return file;
    if (errno == ELOOP) {
      file.refusal = path + " is a symbolic link; passwords are not read from it";
    } else {
      file.refusal = "cannot read " + path + ": " + ::strerror(errno);
    }
    return file;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    file.refusal = "cannot read " + path + ": " + ::strerror(errno);
    return file;
  }
  file.refusal = PasswordFileRefusal(path, st.st_mode, st.st_uid, S_ISREG(st.st_mode));
  if (!file.refusal.empty()) return file;
  if (st.st_size > kLargestFile) {
    file.refusal = path + " is too large to be a password file";
    return file;
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  ParseLines(text, file);
  return file;
}

std::optional<Secret> FindPassword(const PasswordFile& file, const PasswordKey& key) {
  for (const SavedPassword& s : file.saved)
    if (s.key == key) return Secret(std::string(s.password.Reveal()));
  return std::nullopt;
}

std::string SavePassword(const std::string& path, const PasswordKey& key, std::string_view password) {
  if (!Storable(key)) return "a password cannot be saved for this entry";
  PasswordFile file = ReadPasswordFile(path);
  if (!file.refusal.empty()) return file.refusal;
  auto same = [&](const SavedPassword& s) { return s.key == key; };
  file.saved.erase(std::remove_if(file.saved.begin(), file.saved.end(), same), file.saved.end());
  file.saved.push_back(SavedPassword{key, Secret(std::string(password))});
  return WriteStore(path, file.saved);
}

std::string ForgetPassword(const std::string& path, const PasswordKey& key) {
  PasswordFile file = ReadPasswordFile(path);
  if (!file.refusal.empty()) return file.refusal;
  auto same = [&](const SavedPassword& s) { return s.key == key; };
  const auto gone = std::remove_if(file.saved.begin(), file.saved.end(), same);
  if (gone == file.saved.end()) return "";
  file.saved.erase(gone, file.saved.end());
  return WriteStore(path, file.saved);
}

}  // namespace corvane
