// Scripts that misbehave: each is stopped or cut back with its reason,
// and the terminal (the engine's caller) goes on.
#include <gtest/gtest.h>

#include "script_fixture.h"

namespace corvane::testing {
namespace {

// The budget of 2^62 instructions leaves the player's stop as the only way out. The host's
// stopRequested turns true on the fifth poll, and the engine is replaced because the one the
// fixture built holds the fixture's own host.
TEST(ScriptFaults, AnEndlessLoopStopsWhenThePlayerAsks) {
  ScriptLimits limits;
  limits.instructionBudget = std::int64_t{1} << 62;  // only the player ends it
  ScriptFixture f(limits);
  int looks = 0;
  ScriptHost host = f.Host();
  host.stopRequested = [&] { return ++looks == 5; };
  f.engine = std::make_unique<ScriptEngine>(host, f.folder, limits);
  // A pcall around the loop cannot swallow the stop.
  f.Run(R"(
    on_line("x", function() end)
    while true do pcall(function() while true do end end) end
  )");
  // Exactly five polls: once the stop is seen the engine asks no more, though the inner loop sits
  // inside a pcall.
  EXPECT_EQ(looks, 5);
  EXPECT_FALSE(f.engine->Running());
  EXPECT_EQ(f.engine->TriggerCount(), 0u);
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_NE(f.reports[0].find("test.lua:3: stopped by the player"), std::string::npos) << f.reports[0];
}

TEST(ScriptFaults, AScriptWaitingStopsAtOnceWithItsTriggers) {
  ScriptFixture f;
  f.Run(R"(
    on_line("x", function() send("no") end)
    every(10, function() send("no") end)
    waitfor("never")
  )");
  ASSERT_TRUE(f.engine->Running());
  // The script is stopped from outside while blocked in waitfor. The line "x" and 100 ms of ticks
  // afterwards would fire both triggers had they survived.
  f.engine->Stop("stopped by the player");
  f.Game("x\r\n");
  f.Advance(100);
  EXPECT_EQ(f.sent, "");
  EXPECT_FALSE(f.engine->Running());
}

TEST(ScriptFaults, RunawayScriptsAreStoppedWithTheirReason) {
  struct Case {
    const char* name;
    const char* source;
    const char* reason;
  };
  const Case cases[] = {
      {"loop without a wait", "local n = 0 while true do n = n + 1 end", "without waiting"},
      {"loop inside pcall", "while true do pcall(function() while true do end end) end", "without waiting"},
      {"memory without end", "local t = {} while true do t[#t + 1] = ('x'):rep(1 << 20) .. #t end",
       "more than 64 MB of memory"},
      {"one huge string", "local s = ('x'):rep(200 * 1024 * 1024)", "more than 64 MB of memory"},
      {"memory caught by pcall", "local t = {} while true do pcall(function() t[#t + 1] = ('y'):rep(1 << 22) .. #t end) end",
       "more than 64 MB of memory"},
      {"recursion without end", "local function f(n) return 1 + f(n + 1) end f(1)", "recursion without end"},
      {"recursion through C", "local f f = function() return (string.gsub('a', 'a', f)) end f()",
       "recursion without end"},
  };
  for (const Case& c : cases) {
    ScriptLimits limits;
    // This budget is what ends the loops that never wait, giving the reason "without waiting".
    limits.instructionBudget = 50'000'000;
    ScriptFixture f(limits);
    f.Run(c.source);
    EXPECT_FALSE(f.engine->Running()) << c.name;
    // One report per case, even where pcall inside the script catches the failure first.
    ASSERT_EQ(f.reports.size(), 1u) << c.name;
    EXPECT_NE(f.reports[0].find(c.reason), std::string::npos) << c.name << ": " << f.reports[0];
    // Everything the state held is given back.
    EXPECT_EQ(f.engine->Memory().used, 0u) << c.name;
  }
}

TEST(ScriptFaults, AnErrorNamesTheFileAndLine) {
  ScriptFixture f;
  EXPECT_TRUE(f.Run("send('a')\n\nlocal x = nil\nx.y = 1\n"));
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_NE(f.reports[0].find("test.lua:4:"), std::string::npos) << f.reports[0];
  ScriptFixture g;
  // A syntax error makes Run return false, and since the chunk never runs, its send reaches
  // nothing.
  EXPECT_FALSE(g.Run("send('a'\n"));
  ASSERT_EQ(g.reports.size(), 1u);
  EXPECT_NE(g.reports[0].find("test.lua:"), std::string::npos) << g.reports[0];
  EXPECT_EQ(g.sent, "");
}

TEST(ScriptFaults, ATriggerThatFailsIsRemovedAndTheOthersGoOn) {
  ScriptFixture f;
  f.Run(R"(
    on_line("^Sector", function(line) error("bad trigger") end)
    on_line("^Sector", function(line) send("1") end)
    waitfor("end")
    send("done")
  )");
  // The failing trigger's error is shown as an echo, not a report, and that trigger is removed;
  // the other still sends "1".
  f.Game("Sector  : 1\r\n");
  EXPECT_EQ(f.sent, "1");
  ASSERT_EQ(f.echoes.size(), 1u);
  EXPECT_NE(f.echoes[0].find("test.lua:2: bad trigger"), std::string::npos) << f.echoes[0];
  EXPECT_EQ(f.engine->TriggerCount(), 1u);
  f.Game("Sector  : 2\r\n");
  EXPECT_EQ(f.sent, "11");
  EXPECT_EQ(f.echoes.size(), 1u);
  // "end" has no line end yet still satisfies waitfor, which sees partial lines.
  f.Game("end");
  EXPECT_EQ(f.sent, "11done");
  EXPECT_TRUE(f.reports.empty());
}

TEST(ScriptFaults, ASendFloodWaitsForTheLineAndLosesNothing) {
  ScriptFixture f;
  f.lineTakes = 0;  // the line takes nothing for now
  f.Run(R"(
    for i = 1, 20000 do send(string.format("%05d", i)) end
    echo("all queued")
  )");
  // The script blocks in send once the queue is full; the queue may overshoot the bound by at most
  // one five-byte send.
  EXPECT_TRUE(f.engine->Running());
  EXPECT_LE(f.engine->QueuedBytes(), f.engine->limits.sendQueueBound + 5);
  EXPECT_TRUE(f.echoes.empty());
  f.lineTakes = 64;
  // 100000 ticks at 64 bytes each carry far more than the 100000 bytes of 20000 five-digit
  // numbers.
  f.Advance(100000, 1);
  EXPECT_EQ(f.Echoed(), "all queued\n");
  EXPECT_LE(f.maxQueued, f.engine->limits.sendQueueBound + 5);
  ASSERT_EQ(f.sent.size(), 100000u);
  std::string expected;
  for (int i = 1; i <= 20000; ++i) {
    char b[8];
    std::snprintf(b, sizeof b, "%05d", i);
    expected += b;
  }
  EXPECT_EQ(f.sent, expected);
}

TEST(ScriptFaults, WaitsOutsideTheScriptsOwnTurnAreRefusedWithAMessage) {
  ScriptFixture f;
  // A wait inside the script's own coroutine or inside table.sort's comparator raises an error
  // that pcall catches. echo joins its arguments with tabs, hence "false\t".
  f.Run(R"(
    local co = coroutine.wrap(function() waitfor("x") end)
    local ok, err = pcall(co)
    echo(ok, err)
    local ok2, err2 = pcall(table.sort, {3, 2, 1}, function(a, b) sleep(1) return a < b end)
    echo(ok2, err2)
  )");
  ASSERT_EQ(f.echoes.size(), 2u);
  EXPECT_NE(f.echoes[0].find("false\t"), std::string::npos);
  EXPECT_NE(f.echoes[0].find("waitfor can wait only"), std::string::npos) << f.echoes[0];
  EXPECT_NE(f.echoes[1].find("sleep can wait only"), std::string::npos) << f.echoes[1];
}

}  // namespace
}  // namespace corvane::testing
