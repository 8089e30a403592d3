/*
 * Lays the terminal's screen state out as a byte image, puts it in a swap file created for the
 * shell-out, and takes it back afterwards. ImageWriter appends single bytes and eight-byte
 * numbers, low byte first; ImageReader reads them back in the same order and reports when the
 * bytes run short. SwapImage and TakeBackSwapImage must keep one field order. TakeBackSwapImage
 * works on a copy and replaces the screen only when the whole image parses, ends exactly and
 * passes Plausible. AllocateSwapSpace creates the file and takes the exit hook; ReleaseSwapSpace
 * gives the hook back and deletes the file only while the path still names the file held open.
 */
#include "shell/swap_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/dos_pattern.h"
#include "screen/screen.h"

namespace corvane {
namespace {

// The image opens with these eight bytes and then the version as a number; TakeBackSwapImage
// refuses any image whose opening bytes or version differ.
constexpr std::string_view kImageMagic = "CRVNSWAP";
constexpr std::uint32_t kImageVersion = 1;
// Private to the user: the nearest this host has to hidden and system.
constexpr unsigned kSwapFileMode = 0600;
// Saves nest a few levels deep in practice; far more is a damaged image.
constexpr int kMaxSavedDepth = 64;

// Runs from the exit chain with the SwapState handed to exitHook.Take, so a program end while the
// file exists still closes it and removes it.
void ReleaseSwapAtExit(void* context) { ReleaseSwapSpace(*static_cast<SwapState*>(context)); }

// Joins the resolved directory and file pattern: a directory of "." gives the pattern alone,
// relative to the current directory, and a directory already ending in a slash gets no second one.
std::string HostPathOf(std::string_view name) {
  const HostPattern where = ResolveDosPattern(name);
  if (where.directory == ".") return where.filePattern;
  if (where.directory.back() == '/') return where.directory + where.filePattern;
  return where.directory + "/" + where.filePattern;
}

class ImageWriter {
 public:
  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Number(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    // Low byte first: 258 is written as 02 01 00 00 00 00 00 00, and a negative value goes out as
    // its 64-bit two's complement.
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // Two bytes per cell, character then attribute; no count is written, so the reader must expect
  // the same number of cells.
  void CellsOf(const Cells& cells) {
    for (const Cell& c : cells) {
      Byte(c.ch);
      Byte(c.attr);
    }
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class ImageReader {
 public:
  explicit ImageReader(std::span<const std::uint8_t> in) : in_(in) {}
  bool Byte(std::uint8_t& b) {
    if (at_ >= in_.size()) return false;
    b = in_[at_++];
    return true;
  }
  // Rebuilds the number low byte first; false when the image ends before all eight bytes.
  bool Number(std::int64_t& v) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      u |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    v = static_cast<std::int64_t>(u);
    return true;
  }
  // The value is narrowed to int here, and every field read this way is then range-checked by
  // Plausible.
  bool Int(int& v) {
    std::int64_t n;
    if (!Number(n)) return false;
    v = static_cast<int>(n);
    return true;
  }
  // Fills exactly as many cells as the target already has, so the image must carry that same
  // count.
  bool CellsOf(Cells& cells) {
    for (Cell& c : cells)
      if (!Byte(c.ch) || !Byte(c.attr)) return false;
    return true;
  }
  // TakeBackSwapImage requires this, so trailing bytes make the image count as damaged.
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};

// The image comes back from a file another program could have changed:
// every number the screen code indexes with must lie where that code can
// use it, or a menu drawn later would write outside the screen's cells.
bool Plausible(const Screen& s) {
  // Bounds are inclusive, and right and bottom may equal left and top, so a one-cell window
  // passes.
  auto within = [](int v, int low, int high) { return v >= low && v <= high; };
  const Window& w = s.window;
  return within(s.model.cursorColumn, 1, kScreenColumns) && within(s.model.cursorRow, 1, kScreenRows) &&
         within(w.left, 1, kScreenColumns) && within(w.right, w.left, kScreenColumns) &&
         within(w.top, 1, kScreenRows) && within(w.bottom, w.top, kScreenRows) &&
         within(s.depth, 0, kMaxSavedDepth);
}

}  // namespace

// swapSize is set before any check, so it holds the requested size even when this fails. Free
// space must exceed size: asking for 1000 bytes with exactly 1000 free fails.
bool AllocateSwapSpace(SwapState& swap, std::int64_t size, std::string_view name,
                       FreeSpaceFn freeSpace) {
  if (swap.onDisk) return false;
  swap.swapSize = size;
  if (size <= 0 || name.empty()) return false;
  // A longer name is cut to kMaxSwapNameLength characters before it is resolved.
  swap.fileName = std::string(name.substr(0, kMaxSwapNameLength));
  swap.hostPath = HostPathOf(swap.fileName);
  const HostPattern where = ResolveDosPattern(swap.fileName);
  const std::optional<std::uint64_t> free = freeSpace(where.directory);
  if (!free || *free <= static_cast<std::uint64_t>(size)) return false;
  // A link planted under the swap file's name is not followed: the file
  // is emptied and, afterwards, deleted.
  if (!swap.file.Create(swap.hostPath, kSwapFileMode, /*readBack=*/true, /*noFollow=*/true))
    return false;
  // onDisk and the exit hook are set only once the file has been created.
  swap.onDisk = true;
  swap.exitHook.Take(ReleaseSwapAtExit, &swap);
  return true;
}

bool AllocateSwapSpace(SwapState& swap, std::int64_t size, std::string_view name) {
  return AllocateSwapSpace(swap, size, name, FreeSpaceAt);
}

void ReleaseSwapSpace(SwapState& swap) {
  swap.exitHook.Release();
  if (!swap.onDisk) return;
  // Only the file this program made is deleted: if the child put another
  // in its place, that one stays.
  struct stat held {};
  struct stat named {};
  // Compares the device and inode of the open descriptor with those of the path. lstat does not
  // follow a link, so a link or other file now at the path is left in place.
  const bool same = swap.file.IsOpen() && ::fstat(swap.file.fd(), &held) == 0 &&
                    ::lstat(swap.hostPath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino;
  (void)swap.file.Close();
  if (same) ::unlink(swap.hostPath.c_str());
  swap.onDisk = false;
}

// The field order here is the order TakeBackSwapImage reads in; a change to one must be made in
// the other.
std::string SwapImage(const Screen& s) {
  ImageWriter w;
  for (char c : kImageMagic) w.Byte(static_cast<std::uint8_t>(c));
  w.Number(kImageVersion);
  w.CellsOf(s.model.cells);
  w.Number(s.model.cursorColumn);
  w.Number(s.model.cursorRow);
  w.Byte(s.model.cursorVisible ? 1 : 0);
  w.Byte(s.attribute);
  w.Number(s.window.left);
  w.Number(s.window.top);
  w.Number(s.window.right);
  w.Number(s.window.bottom);
  w.Number(s.depth);
  w.Byte(s.buffersProvided ? 1 : 0);
  // The cells of each saved screen follow in turn; their number is not written, only depth.
  for (const SavedScreen& saved : s.saved) w.CellsOf(saved.cells);
  w.Byte(s.boxStyle == BoxStyle::Single ? 1 : 0);
  w.Byte(s.menuEscape ? 1 : 0);
  return w.Take();
}

bool TakeBackSwapImage(Screen& s, std::span<const std::uint8_t> image) {
  ImageReader r(image);
  for (char c : kImageMagic) {
    std::uint8_t b;
    if (!r.Byte(b) || b != static_cast<std::uint8_t>(c)) return false;
  }
  std::int64_t version;
  if (!r.Number(version) || version != kImageVersion) return false;
  // Parsing goes into a copy, so a failure part way through leaves s as it was.
  Screen back = s;
  std::uint8_t visible = 0, provided = 0, single = 0, escape = 0;
  bool whole = r.CellsOf(back.model.cells) && r.Int(back.model.cursorColumn) &&
               r.Int(back.model.cursorRow) && r.Byte(visible) && r.Byte(back.attribute) &&
               r.Int(back.window.left) && r.Int(back.window.top) && r.Int(back.window.right) &&
               r.Int(back.window.bottom) && r.Int(back.depth) && r.Byte(provided);
  for (SavedScreen& saved : back.saved) whole = whole && r.CellsOf(saved.cells);
  whole = whole && r.Byte(single) && r.Byte(escape) && r.AtEnd();
  if (!whole || !Plausible(back)) return false;
  back.model.cursorVisible = visible != 0;
  back.buffersProvided = provided != 0;
  back.boxStyle = single != 0 ? BoxStyle::Single : BoxStyle::Double;
  back.menuEscape = escape != 0;
  // model.version is advanced here rather than restored from the image.
  ++back.model.version;
  s = back;
  return true;
}

FileStatus WriteSwapImage(SwapState& swap, std::string_view image) {
  return swap.file.WriteAll(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(image.data()), image.size()));
}

// Reads from the start of the file into the whole of into, whose size the caller sets to that of
// the image it wrote.
FileStatus ReadSwapImage(SwapState& swap, std::span<std::uint8_t> into) {
  return swap.file.ReadAllFromStart(into);
}

}  // namespace corvane
