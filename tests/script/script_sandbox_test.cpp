// What a script cannot reach: other programs, C modules, compiled
// chunks, files outside its folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include "script_fixture.h"

namespace corvane::testing {
namespace {

// Files and two symlinks lead out of the scripts folder. Every check is echoed with tostring and
// must read "true"; a check that raised would leave a report instead.
TEST(ScriptSandbox, ForbiddenThingsAreAbsentOrRefused) {
  ScriptFixture f;
  f.dir.Write("outside.lua", "return 'outside'");
  f.dir.Write("SCRIPTS/inside.lua", "return 'inside'");
  std::filesystem::create_directory(f.folder / "lib");
  f.dir.Write("SCRIPTS/lib/helper.lua", "return {answer = 42}");
  // A file link and a directory link inside the folder both point outside it, so loadfile and
  // io.open must refuse paths through them.
  ASSERT_EQ(::symlink((f.dir.path() / "outside.lua").c_str(), (f.folder / "link.lua").c_str()), 0);
  std::filesystem::create_directory_symlink(f.dir.path(), f.folder / "up");
  // Each line must print true.
  const char* checks[] = {
      "os.execute == nil",
      "os.exit == nil",
      "os.getenv == nil",
      "os.remove == nil and os.rename == nil",
      "io.popen == nil",
      "io.lines == nil and io.read == nil and io.write == nil and io.output == nil",
      "debug == nil and package == nil",
      "string.dump == nil",
      "collectgarbage ~= nil and os.time ~= nil",
      "not pcall(require, 'os')",
      "not pcall(require, 'socket.core')",
      "not pcall(require, '../outside')",
      "require('lib.helper').answer == 42",
      "dofile('inside.lua') == 'inside'",
      "not pcall(dofile, '../outside.lua')",
      "not pcall(loadfile, '/etc/passwd')",
      "not pcall(loadfile, 'link.lua')",
      "not pcall(loadfile, 'up/outside.lua')",
      "not pcall(io.open, '/etc/passwd')",
      "not pcall(io.open, '../outside.lua', 'w')",
      "not pcall(io.open, 'up/outside.lua')",
      "select(2, load('\\27Lua')) ~= nil",
      "load('return 1 + 1')() == 2",
  };
  std::string source;
  // Each check runs as its own line of one script, so the echoes pair with the checks by index.
  for (const char* c : checks) source += std::string("echo(tostring(") + c + "))\n";
  f.Run(source);
  ASSERT_TRUE(f.reports.empty()) << f.Reported();
  ASSERT_EQ(f.echoes.size(), std::size(checks));
  for (std::size_t i = 0; i < std::size(checks); ++i) EXPECT_EQ(f.echoes[i], "true") << checks[i];
  // The attempt to open outside.lua for writing left it unchanged.
  EXPECT_EQ(f.dir.Read("outside.lua"), "return 'outside'");
}

// A relative name opens a file in the scripts folder, where notes.txt is found afterwards.
TEST(ScriptSandbox, FilesInsideTheFolderCanBeWrittenAndRead) {
  ScriptFixture f;
  f.Run(R"(
    local out = assert(io.open("notes.txt", "w"))
    out:write("sector 274\n")
    out:close()
    local back = assert(io.open("notes.txt"))
    echo(back:read("l"))
    back:close()
  )");
  EXPECT_EQ(f.Echoed(), "sector 274\n");
  EXPECT_EQ(f.dir.Read("SCRIPTS/notes.txt"), "sector 274\n");
}

TEST(ScriptSandbox, AScriptFileIsLoadedFromTheFolderByName) {
  ScriptFixture f;
  f.dir.Write("SCRIPTS/hello.lua", "-- says hello\nsend('hello')\n");
  // Start looks the name up in the folder; a missing file makes it return false and report the
  // name.
  EXPECT_TRUE(f.engine->Start("hello.lua"));
  EXPECT_EQ(f.sent, "hello");
  EXPECT_FALSE(f.engine->Start("missing.lua"));
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_NE(f.reports[0].find("missing.lua"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
