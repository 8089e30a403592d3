/*
 * Resolves the file names a script gives to paths inside the scripts folder, reads small regular
 * files, and keeps each game's key/value store on disk. ResolveInFolder makes the folder and the
 * candidate canonical and then compares them component by component through Inside.
 * ResolveScriptFile adds one more try with the absolute form and requires a regular file.
 * ReadStore and WriteStore share a line format of escaped key, tab and escaped value, and
 * ReadStore reads through ReadScriptFile, so a store is held to the same size cap as a script.
 */
#include "script/script_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Compares whole components, not characters: with base /s/scripts, /s/scripts/a.lua passes but
// /s/scriptsX fails, because "scripts" differs from "scriptsX". An empty last component of base,
// from a trailing separator, ends the comparison early.
bool Inside(const fs::path& base, const fs::path& p) {
  auto b = base.begin();
  auto q = p.begin();
  for (; b != base.end(); ++b, ++q) {
    if (b->empty() && std::next(b) == base.end()) break;  // a trailing separator
    if (q == p.end() || *b != *q) return false;
  }
  return true;
}

// The backslash is doubled first, so an escaped "\n" stays apart from a real newline. A tab in a
// key becomes \t, so the first raw tab on a line is always the separator.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// A lone trailing backslash is kept as it is; any other escaped character stands for itself, so
// "\\" gives one backslash.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
  }
  return out;
}

}  // namespace

std::optional<fs::path> ResolveInFolder(const fs::path& folder, const fs::path& name, std::string& why) {
  std::error_code ec;
  // Links in the part of the folder that exists are resolved, so base and the candidate are
  // compared in the same spelling.
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) {
    why = "the scripts folder " + folder.string() + " cannot be reached";
    return std::nullopt;
  }
  const std::string text = name.string();
  if (text.empty() || text.find('\0') != std::string::npos) {
    why = "no file name";
    return std::nullopt;
  }
  // ".." is refused before canonicalisation, even when it would still land inside the folder.
  for (const auto& part : name)
    if (part == "..") {
      why = text + ": \"..\" is not allowed in a script's file names";
      return std::nullopt;
    }
  fs::path candidate;
  if (name.is_absolute()) {
    candidate = name;
  } else {
    candidate = base / name;
  }
  const fs::path real = fs::weakly_canonical(candidate, ec);
  // Links are followed here, so a link inside the folder that points out fails Inside. The folder
  // itself is refused because it is no file.
  if (ec || !Inside(base, real) || real == base) {
    why = text + " lies outside the scripts folder " + base.string();
    return std::nullopt;
  }
  return real;
}

std::optional<fs::path> ResolveScriptFile(const fs::path& folder, const fs::path& name, std::string& why) {
  // A script named by a path from outside (--script) may lie inside the
  // folder by another spelling: its absolute form is looked at.
  std::error_code ec;
  fs::path given = name;
  // A relative name that exists from the working directory but not under the folder, such as
  // scripts/x.lua, is tried as an absolute path.
  if (!name.is_absolute() && fs::exists(name, ec) && !fs::exists(folder / name, ec))
    given = fs::absolute(name, ec);
  auto resolved = ResolveInFolder(folder, given, why);
  if (!resolved) return resolved;
  if (!fs::is_regular_file(*resolved, ec)) {
    why = name.string() + ": no such script";
    return std::nullopt;
  }
  return resolved;
}

bool ReadScriptFile(const fs::path& file, std::string& text, std::string& why) {
  // O_NONBLOCK keeps the open of a FIFO from blocking; fstat then refuses anything that is not a
  // regular file.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    why = file.filename().string() + ": cannot be read";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = file.filename().string() + ": not a regular file";
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) > kScriptFileMax) {
    ::close(fd);
    why = file.filename().string() + ": larger than " + std::to_string(kScriptFileMax) + " bytes";
    return false;
  }
  text.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      why = file.filename().string() + ": cannot be read";
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The size is checked again while reading, because the file can grow after fstat.
    if (text.size() > kScriptFileMax) {
      ::close(fd);
      why = file.filename().string() + ": larger than " + std::to_string(kScriptFileMax) + " bytes";
      return false;
    }
  }
  ::close(fd);
  return true;
}

std::string StoreFileName(std::string_view game) {
  std::string name;
  for (char c : game) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
    else if (!name.empty() && name.back() != '_') name += '_';
    // Runs of other characters become one underscore, and leading ones are dropped: "My Game 2!"
    // gives "My_Game_2_".
    if (name.size() >= 60) break;
  }
  if (name.empty()) name = "game";
  return name + ".store";
}

ScriptStore ReadStore(const fs::path& file) {
  ScriptStore store;
  std::string text, why;
  if (!ReadScriptFile(file, text, why)) return store;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // A line without a tab is skipped, not stored with an empty value.
    if (tab == std::string::npos) continue;
    store[Unescape(std::string_view(line).substr(0, tab))] = Unescape(std::string_view(line).substr(tab + 1));
  }
  return store;
}

bool WriteStore(const fs::path& file, const ScriptStore& store, std::string& why) {
  std::string text;
  for (const auto& [k, v] : store) text += Escape(k) + "\t" + Escape(v) + "\n";
  if (text.size() > kStoreFileMax) {
    why = "the values kept for this game would pass " + std::to_string(kStoreFileMax) + " bytes";
    return false;
  }
  // The temporary file sits beside the store, so the rename stays on one filesystem. O_NOFOLLOW
  // refuses a link placed at that name.
  const fs::path temp = file.string() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = temp.filename().string() + ": cannot be written";
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write error ends the loop; the bytes left over then make ok false.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    why = file.filename().string() + ": cannot be written (disk full?)";
    return false;
  }
  return true;
}

}  // namespace corvane
