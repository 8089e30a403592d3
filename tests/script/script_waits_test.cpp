// A script's waits and triggers against game text fed a line at a time.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace corvane::testing {
namespace {

// A prompt with no line end, so only a partial line can match it.
constexpr std::string_view kPrompt = "Command [TL=00:00:00]:[1] (?=Help)? ";

TEST(ScriptWaits, WaitforSeesAPromptWithoutLineEndAndNotItsOwnEchoAfterwards) {
  ScriptFixture f;
  // waitfor returns the text it matched, and a matched line does not match again when the game
  // adds to it.
  ASSERT_TRUE(f.Run(R"(
    local line = waitfor("Command [")
    echo("got " .. line)
    send("D\r")
    waitfor("Command [")
    send("I\r")
  )"));
  f.Game("Sector  : 1 in The Sol System\r\n");
  EXPECT_EQ(f.sent, "");
  f.Game(kPrompt);
  EXPECT_EQ(f.sent, "D\r");
  EXPECT_EQ(f.Echoed(), "got Command [TL=00:00:00]:[1] (?=Help)? \n");
  // The game echoes the key on the prompt's line: no new prompt yet.
  f.Game("D\r\n");
  EXPECT_EQ(f.sent, "D\r");
  // A fresh prompt after a line end ends the second waitfor.
  f.Game("\r\nSector  : 1 in The Sol System\r\n");
  f.Game(kPrompt);
  EXPECT_EQ(f.sent, "D\rI\r");
  EXPECT_FALSE(f.engine->Running());
}

TEST(ScriptWaits, APromptArrivingInPiecesEndsTheWaitOnceItIsWhole) {
  ScriptFixture f;
  // % escapes the pattern's parentheses and question marks. The prompt arrives in three pieces and
  // matches only when the last one completes it.
  ASSERT_TRUE(f.Run(R"(waitfor("%(%?=Help%)%?") send("ok"))"));
  f.Game("Command [TL=00:00:00]:");
  f.Game("[1] (?=He");
  EXPECT_EQ(f.sent, "");
  f.Game("lp)? ");
  EXPECT_EQ(f.sent, "ok");
}

TEST(ScriptWaits, TimeoutsReturnNilAndWaitlineTakesOnlyEndedLines) {
  ScriptFixture f;
  ASSERT_TRUE(f.Run(R"(
    echo(tostring(waitfor("never", 500)))
    echo(waitline("^Warps"))
    echo(tostring(waitline("xyz", 100)))
  )"));
  // Advance(499) reaches 499 ms, one short of the 500 ms timeout; the next millisecond makes
  // waitfor return nil.
  f.Advance(499);
  EXPECT_TRUE(f.echoes.empty());
  f.Advance(1);
  ASSERT_EQ(f.echoes.size(), 1u);
  EXPECT_EQ(f.echoes[0], "nil");
  f.Game("Warps to Sector(s) :  2 - 3");  // not ended yet
  EXPECT_EQ(f.echoes.size(), 1u);
  f.Game("\r\n");
  ASSERT_EQ(f.echoes.size(), 2u);
  EXPECT_EQ(f.echoes[1], "Warps to Sector(s) :  2 - 3");
  // waitline("xyz", 100) times out the same way.
  f.Advance(100);
  EXPECT_EQ(f.Echoed(), "nil\nWarps to Sector(s) :  2 - 3\nnil\n");
}

TEST(ScriptWaits, SleepAndEveryFollowTheClock) {
  ScriptFixture f;
  ASSERT_TRUE(f.Run(R"(
    local n = 0
    local h
    h = every(100, function() n = n + 1; send("e" .. n) if n == 3 then h:remove() end end)
    sleep(250)
    send("s")
  )"));
  // every fires at 100 and 200 ms and sleep ends at 250. The third tick at 300 removes the handle,
  // and with no trigger left the engine stops running.
  f.Advance(249, 1);
  EXPECT_EQ(f.sent, "e1e2");
  f.Advance(1, 1);
  EXPECT_EQ(f.sent, "e1e2s");
  f.Advance(1000);
  EXPECT_EQ(f.sent, "e1e2se3");
  EXPECT_FALSE(f.engine->Running());
}

TEST(ScriptWaits, LineTriggersFireOncePerMatchingLineUntilRemoved) {
  ScriptFixture f;
  ASSERT_TRUE(f.Run(R"(
    local seen = 0
    local h = on_line("^Incoming transmission", function(line) seen = seen + 1; echo("msg " .. seen) end)
    on_text("%[Pause%]", function() send(" ") end)
    waitfor("stop now")
    h:remove()
    waitfor("end")
  )"));
  f.Game("Incoming transmission from Dex on channel 3:\r\n");
  f.Game("Incoming transmission from Ann on channel 3:\r\n");
  // on_text fires on the prompt before its line ends, once for the line.
  f.Game("[Pause]");
  f.Game(" ");
  f.Game("\r\n");
  // The one on_text trigger sent a single space, though the line went on growing before it ended.
  EXPECT_EQ(f.sent, " ");
  // In the same call the script wakes on "stop now" and removes the on_line trigger before the
  // next line, so Bo's message is not counted.
  f.Game("stop now\r\nIncoming transmission from Bo on channel 1:\r\n");
  EXPECT_EQ(f.Echoed(), "msg 1\nmsg 2\n");
  EXPECT_TRUE(f.engine->Running());
  f.Game("end");
  EXPECT_TRUE(f.engine->Running());  // the pause trigger is still there
}

TEST(ScriptWaits, ATriggerMayWaitAndIsNotStartedAgainMeanwhile) {
  ScriptFixture f;
  ASSERT_TRUE(f.Run(R"(
    on_line("^Docking", function(line)
      send("P")
      waitfor("Enter your choice")
      send("T\r")
    end)
  )"));
  // The second Docking line arrives while the trigger waits and does not start it again; once
  // done, the next Docking line starts it afresh.
  f.Game("Docking...\r\nDocking...\r\n");
  EXPECT_EQ(f.sent, "P");
  f.Game("Enter your choice [T] ?");
  EXPECT_EQ(f.sent, "PT\r");
  f.Game("\r\nDocking...\r\n");
  EXPECT_EQ(f.sent, "PT\rP");
}

TEST(ScriptWaits, GameTextReachesATriggerAsPlainText) {
  ScriptFixture f;
  ASSERT_TRUE(f.Run(R"(
    on_line("^Dex: ", function(line) echo(line) end)
  )"));
  // Game text full of Lua source and pattern characters reaches the trigger as an argument and
  // comes back unchanged, with no report.
  const std::string hostile = "Dex: os.execute('rm -rf /') %b() [[ ]] \\\" ) ( %";
  f.Game(hostile + "\r\n");
  ASSERT_EQ(f.echoes.size(), 1u);
  EXPECT_EQ(f.echoes[0], hostile);
  EXPECT_TRUE(f.reports.empty());
}

TEST(ScriptWaits, ScreenKindAndStoreReachTheHost) {
  ScriptFixture f;
  // screen.line and screen.cursor give the host's fixed "row 4" and 7, 3. kind sorts a line into a
  // kind and a number. store and recall keep strings, numbers and booleans, and storing nil
  // forgets.
  ASSERT_TRUE(f.Run(R"(
    echo(screen.line(4))
    echo(screen.cursor())
    echo(kind("Command [TL=00:00:00]:[274] (?=Help)? "))
    echo(kind("nothing the game says"))
    store("home", 274)
    store("name", "a\nb\tc")
    store("flag", true)
    echo(recall("home") + 1, recall("name"), recall("flag"), recall("none"))
    store("home", nil)
    echo(recall("home"))
  )"));
  EXPECT_EQ(f.Echoed(), "row 4\n7\t3\ncommand prompt\t274\nnone\t0\n275\ta\nb\tc\ttrue\tnil\nnil\n");
  // Kept per game, in the scripts folder.
  EXPECT_TRUE(std::filesystem::exists(f.folder / "test_game.store"));
}

TEST(ScriptWaits, AGameNameCannotLeadTheStoreOutOfTheFolder) {
  ScriptFixture f;
  // The game name's path parts are dropped: "../../etc/x" gives etc_x.store inside the folder.
  f.game = "../../etc/x";
  ASSERT_TRUE(f.Run(R"(store("k", "v") echo(recall("k")))"));
  EXPECT_EQ(f.Echoed(), "v\n");
  EXPECT_TRUE(std::filesystem::exists(f.folder / "etc_x.store"));
}

}  // namespace
}  // namespace corvane::testing
