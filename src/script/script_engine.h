#pragma once
// One player's script at a time, plus its triggers, on the program's one
// thread. The script and every trigger call run as Lua coroutines that
// yield whenever they wait, so the terminal goes on between them. The
// engine is fed the game's text a line at a time (OnLine for a line that
// ended, OnPartial for the line still arriving, a prompt say) and ticked
// with the clock; it sends through its host.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_host.h"
#include "script/script_pattern.h"

struct lua_State;

namespace corvane {

// The kinds of trigger.
constexpr int kTriggerOnText = 1;  // a line, ended or still arriving, that matches
constexpr int kTriggerOnLine = 2;  // an ended line that matches
constexpr int kTriggerEvery = 3;   // a period of time

struct ScriptLimits {
  std::size_t memoryBytes = std::size_t{64} << 20;
  // Instructions one resume may run without waiting before the script is
  // stopped as one that never yields.
  std::int64_t instructionBudget = 400'000'000;
  // Instructions between two looks at the stop flag (and the keyboard).
  int hookInterval = 1000;
  int hooksBetweenStopLooks = 100;
  // Bytes a script may have queued for the line before send() waits.
  std::size_t sendQueueBound = 4096;
  // Triggers and coroutines a script may hold at once.
  std::size_t maxTriggers = 1000;
};

// The memory one script's Lua state holds, and its cap.
struct ScriptMemory {
  std::size_t used = 0;
  std::size_t cap = 0;
  bool capHit = false;
  bool unlimited = false;  // while the state closes
};

class ScriptEngine {
 public:
  ScriptEngine(ScriptHost host, std::filesystem::path folder, ScriptLimits limits = {});
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Loads the script file (which must lie inside the folder) and runs it
  // up to its first wait. False, with the reason reported, when it cannot
  // be loaded. A script already running is stopped first.
  bool Start(const std::filesystem::path& file);
  // The same from text, named `name` in its messages (for tests).
  bool StartText(std::string_view name, std::string_view source);

  bool Running() const { return L_ != nullptr; }
  // Stops the script and its triggers at once; the reason is reported
  // unless it is empty.
  void Stop(std::string_view reason);

  // A line of the game's text ended (colours stripped, as the screen
  // shows it).
  void OnLine(std::string_view text);
  // The line still arriving, whole so far (a prompt waits there).
  void OnPartial(std::string_view text);
  // Timeouts, sleeps, the every() triggers and the send queue.
  void Tick();
  // The earliest time Tick has something to do, or -1 for none.
  std::int64_t NextDueMs() const;

  std::size_t QueuedBytes() const { return sendQueue_.size(); }
  std::size_t TriggerCount() const { return triggers_.size(); }
  const ScriptMemory& Memory() const { return memory_; }
  const std::string& Name() const { return name_; }

  // What the Lua functions reach; not for other callers.
  struct Task;
  struct Trigger;
  enum class WaitKind { Ready, Text, Line, Sleep, SendRoom };
  ScriptHost host;
  ScriptLimits limits;
  std::filesystem::path folder;
  Task* TaskOf(lua_State* thread);
  void BeginWait(Task& task, WaitKind kind, TextMatcher matcher, std::int64_t timeoutMs);
  int AddTrigger(int type, TextMatcher matcher, std::int64_t periodMs, int fnRef);
  bool RemoveTrigger(int id);
  bool QueueSend(std::string_view text);
  void PumpSend();
  void HookTick(lua_State* L);
  std::string StoreFile() const;

 private:
  bool Load(std::string_view chunkName, std::string_view source);
  void Resume(Task& task, int nargs);
  void RunReady();
  void Fire(Trigger& trigger, std::string_view line);
  void EndTask(Task& task);
  void Close();
  void Seen(std::string_view text, bool ended);
  std::string Describe(lua_State* co, int status);

  std::string name_;
  lua_State* L_ = nullptr;
  ScriptMemory memory_;
  std::vector<std::unique_ptr<Task>> tasks_;
  std::vector<std::unique_ptr<Trigger>> triggers_;
  std::string sendQueue_;
  int nextTriggerId_ = 1;
  std::uint64_t lineNumber_ = 0;  // the line arriving now
  std::size_t partialSize_ = 0;   // how much of it arrived
  int depth_ = 0;                 // resumes under way (a built-in macro's text is not the script's)
  std::int64_t instructions_ = 0;
  int hooks_ = 0;
  bool stopping_ = false;
  std::string stopReason_;
  // Kept from line to line so that a line costs no allocation.
  LinePairs linePairs_;
  std::vector<Task*> waitingScratch_;
  std::vector<Trigger*> triggerScratch_;
};

}  // namespace corvane
