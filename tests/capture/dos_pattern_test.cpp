// DOS wildcard patterns and drive letters on the host.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dos_pattern.h"

namespace corvane {
namespace {

// Each case is a host name, a DOS pattern and whether they should match. Case is ignored on both
// sides, and "*.*" takes every name, even ".hidden" and "..". A pattern with no dot only takes
// names with no extension, so "*" refuses "readme.txt". A "?" that sits before the dot or at the
// end may match nothing, so "FILE?.TXT" takes "FILE.TXT" but "A?B" refuses "AB".
TEST(DosPattern, MatchesAsDosWould) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"readme.txt", "*.*", true},
      {"Makefile", "*.*", true},
      {".hidden", "*.*", true},
      {"..", "*.*", true},
      {"archive.tar.gz", "*.*", true},
      {"README.TXT", "*.txt", true},
      {"readme.txt", "README.TXT", true},
      {"readme.txt", "*.doc", false},
      {"readme", "*.txt", false},
      {"readme", "*", true},
      {"readme.txt", "*", false},  // no dot in the pattern: no extension
      {"readme", "read*.*", true},  // "A.*" takes a name without extension
      {"archive.tar.gz", "*.gz", true},
      {"archive.tar.gz", "*.tar.gz", true},
      {"archive.tar.gz", "*.tar", false},
      {"FILE1.TXT", "FILE?.TXT", true},
      {"FILE.TXT", "FILE?.TXT", true},  // a trailing ? may match nothing
      {"FILE12.TXT", "FILE?.TXT", false},
      {"AB", "A?B", false},
      {"A.C", "A.?", true},
      {"A.", "A.?", true},
      {"sector1.sct", "SECTOR?.S*", true},
      {"trade.log", "t*e.l?g", true},
      {"trade.log", "t*x.log", false},
  };
  for (const Case& c : cases) {
    // The name and pattern are streamed so a failure shows which case broke.
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
  }
}

// There are twelve stars against a 200-letter run of a's. The first pattern can fail only at its
// "c", which never appears, so every way of spreading the stars over the a's is ruled out. The
// second pattern must still succeed on the same name.
TEST(DosPattern, ManyStarsStayCheap) {
  const std::string name(200, 'a');
  EXPECT_FALSE(MatchesDosPattern(name + ".b", "*a*a*a*a*a*a*a*a*a*a*a*a*c.b"));
  EXPECT_TRUE(MatchesDosPattern(name + ".b", "*a*a*a*a*a*a*a*a*a*a*a*a*.b"));
}

struct DriveLetters : ::testing::Test {
  // The G mapping is set before each test and removed after, so no other test sees drive G mapped.
  void SetUp() override { setenv("CORVANE_DRIVE_G", "/srv/games", 1); }
  void TearDown() override { unsetenv("CORVANE_DRIVE_G"); }
};

TEST_F(DriveLetters, PathsMapOntoTheHost) {
  struct Case {
    const char* dos;
    char drive;
    const char* directory;
    const char* file;
  };
  // Drive 0 means no letter was given. A letter with no CORVANE_DRIVE_ variable, as C here, falls
  // back to the host's own paths: "\\" becomes "/", and a relative path stays on ".". With G
  // mapped, "g:TW\\*.*" becomes directory "/srv/games/TW/" with pattern "*.*". "G:\\" leaves an
  // empty file pattern.
  const Case cases[] = {
      {"*.*", 0, ".", "*.*"},
      {"LOGS\\*.TXT", 0, "LOGS/", "*.TXT"},
      {"\\GAMES\\*.*", 0, "/GAMES/", "*.*"},
      {"C:\\GAMES*.*", 'C', "/", "GAMES*.*"},  // no CORVANE_DRIVE_C: the current drive
      {"c:*.*", 'C', ".", "*.*"},
      {"G:\\TW\\*.*", 'G', "/srv/games/TW/", "*.*"},
      {"g:TW\\*.*", 'G', "/srv/games/TW/", "*.*"},
      {"G:*.*", 'G', "/srv/games/", "*.*"},
      {"G:\\", 'G', "/srv/games/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    HostPattern p = ResolveDosPattern(c.dos);
    EXPECT_EQ(p.drive, c.drive);
    EXPECT_EQ(p.directory, c.directory);
    EXPECT_EQ(p.filePattern, c.file);
  }
  // The letter's case does not matter here, and a letter with no variable has no root.
  EXPECT_EQ(DriveRoot('g'), "/srv/games");
  EXPECT_EQ(DriveRoot('C'), std::nullopt);
}

TEST(FreeSpace, IsKnownForTheCurrentDirectoryAndNotForWhatDoesNotExist) {
  EXPECT_TRUE(FreeSpaceAt(".").has_value());
  // Drive 0 stands for no letter, as in the cases above, and it has a free-space figure like ".".
  // A path that does not exist gives no value.
  EXPECT_TRUE(FreeSpaceOfDrive(0).has_value());
  EXPECT_FALSE(FreeSpaceAt("/no/such/place/at/all").has_value());
}

}  // namespace
}  // namespace corvane
