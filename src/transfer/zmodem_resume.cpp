/*
 * Decides what becomes of an incoming ZMODEM file from what already sits at its name.
 * ExamineLocalFile classifies the name without following links, and PlanFor turns that, the
 * sender's declared length and the resume flag into a Plan. For the two Compare plans, LocalCrc32
 * gives the CRC-32 of the local prefix to set against the sender's.
 */
#include "transfer/zmodem_resume.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "transfer/transfer_file.h"
#include "transfer/zmodem_crc32.h"

namespace corvane::zmodem {

LocalFile ExamineLocalFile(const std::string& path) {
  struct stat st{};
  // Any lstat failure, a missing name among them, gives the default: Absent with size 0.
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) return {LocalFile::Kind::Other, 0};
  return {LocalFile::Kind::Regular, static_cast<std::uint64_t>(st.st_size)};
}

std::optional<std::uint32_t> LocalCrc32(const std::string& path, std::uint64_t length) {
  TransferFile file;
  if (!file.OpenForReading(path, /*followLinks=*/false)) return std::nullopt;
  std::array<std::uint8_t, 64 * 1024> chunk;
  std::uint32_t reg = kCrc32Start;
  std::uint64_t left = length;
  while (left > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    std::size_t got = file.Read(std::span(chunk.data(), want));
    // A short read, as when the file shrank after it was examined, gives nothing rather than a CRC
    // over fewer bytes.
    if (got != want) return std::nullopt;
    reg = UpdateCrc32(reg, std::span<const std::uint8_t>(chunk.data(), got));
    left -= got;
  }
  return ~reg;
}

Plan PlanFor(const LocalFile& local, std::optional<std::uint64_t> declared, bool resumeAllowed) {
  if (local.kind == LocalFile::Kind::Other) return Plan::Refuse;
  // An empty local file or an undeclared length leaves nothing to compare. For example, local 500
  // and declared 1000 with resume allowed gives CompareResume, while local 1500 and declared 1000
  // falls through to Fresh.
  if (local.kind == LocalFile::Kind::Absent || local.size == 0 || !declared) return Plan::Fresh;
  if (local.size == *declared) return Plan::CompareWhole;
  if (local.size < *declared && resumeAllowed) return Plan::CompareResume;
  return Plan::Fresh;
}

}  // namespace corvane::zmodem
