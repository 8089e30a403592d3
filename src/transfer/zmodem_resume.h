#pragma once
// What a file arriving by ZMODEM meets on the disk, and what becomes of
// it: written afresh, skipped because the same file is already here,
// continued from where an earlier transfer stopped, or refused because the
// name is taken by something that is not a plain file.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::zmodem {

struct LocalFile {
  enum class Kind { Absent, Regular, Other } kind = Kind::Absent;
  std::uint64_t size = 0;
};

// Looks at the name itself: a symbolic link is Other, never followed.
LocalFile ExamineLocalFile(const std::string& path);

// The CRC-32 of the first `length` bytes of a plain file (not through a
// link); nothing when it cannot be read that far.
std::optional<std::uint32_t> LocalCrc32(const std::string& path, std::uint64_t length);

enum class Plan {
  Fresh,          // create (or empty) the file, start at 0
  CompareWhole,   // same length here: ask the sender's CRC; equal: skip
  CompareResume,  // a shorter file here and the sender allows resuming:
                  // ask the CRC of that much; equal: continue after it
  Refuse,         // not a plain file: the name is refused
};

// resumeAllowed: the sender's ZFILE said ZCRESUM.
Plan PlanFor(const LocalFile& local, std::optional<std::uint64_t> declared, bool resumeAllowed);

}  // namespace corvane::zmodem
