#include "script/script_engine.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "script/script_api.h"
#include "script/script_files.h"
#include "script/script_sandbox.h"

namespace corvane {

struct ScriptEngine::Task {
  lua_State* co = nullptr;
  int ref = LUA_NOREF;
  int triggerId = 0;  // 0: the script's own body
  WaitKind wait = WaitKind::Ready;
  TextMatcher matcher;
  std::int64_t deadline = -1;
  std::uint64_t waitLine = 0;  // the line arriving when the wait began
  std::size_t seen = 0;        // and how much of it had come
  bool done = false;
};

struct ScriptEngine::Trigger {
  int id = 0;
  int type = 0;  // kOnText, kOnLine, kEvery
  TextMatcher matcher;
  std::int64_t periodMs = 0;
  std::int64_t nextDue = 0;
  int fnRef = LUA_NOREF;
  std::uint64_t firedLine = ~0ull;  // a line fires a trigger once
  Task* running = nullptr;          // its call still under way
  bool removed = false;
};

namespace {

// Bytes a script may leave queued for the line at most, waiting or not
// (a trigger cannot wait: its sends beyond this fail).
constexpr std::size_t kSendQueueHardCap = std::size_t{1} << 20;
// Room kept beyond the cap so that the message stopping a script that hit
// it can still be made.
constexpr std::size_t kStopHeadroom = std::size_t{1} << 20;

void* Allocate(void* ud, void* ptr, std::size_t osize, std::size_t nsize) {
  auto* m = static_cast<ScriptMemory*>(ud);
  const std::size_t old = ptr != nullptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    m->used -= old;
    return nullptr;
  }
  if (nsize > old && !m->unlimited) {
    const std::size_t cap = m->capHit ? m->cap + kStopHeadroom : m->cap;
    if (m->used + (nsize - old) > cap) {
      m->capHit = true;
      return nullptr;
    }
  }
  void* p = std::realloc(ptr, nsize);
  if (p == nullptr) return nullptr;
  m->used = m->used - old + nsize;
  return p;
}

ScriptEngine* EngineOf(lua_State* L) { return *static_cast<ScriptEngine**>(lua_getextraspace(L)); }

void Hook(lua_State* L, lua_Debug*) { EngineOf(L)->HookTick(L); }

std::string MegaBytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

ScriptEngine::ScriptEngine(ScriptHost h, std::filesystem::path f, ScriptLimits l)
    : host(std::move(h)), limits(l), folder(std::move(f)) {}

ScriptEngine::~ScriptEngine() { Close(); }

bool ScriptEngine::Start(const std::filesystem::path& file) {
  // The player names the script (Alt-R's list, --script): a name alone is
  // looked for in the folder, a path is taken as it is. What the script
  // itself reaches afterwards stays inside the folder.
  std::error_code ec;
  std::filesystem::path path = file;
  if (!file.has_parent_path() && !std::filesystem::exists(file, ec)) path = folder / file;
  std::string source, why;
  if (!ReadScriptFile(path, source, why)) {
    if (host.report) host.report("Script", why);
    return false;
  }
  return Load(path.filename().string(), source);
}

bool ScriptEngine::StartText(std::string_view name, std::string_view source) { return Load(name, source); }

bool ScriptEngine::Load(std::string_view chunkName, std::string_view source) {
  Close();
  name_ = chunkName;
  memory_ = ScriptMemory{};
  memory_.cap = limits.memoryBytes;
  stopping_ = false;
  stopReason_.clear();
  L_ = lua_newstate(Allocate, &memory_);
  if (L_ == nullptr) {
    if (host.report) host.report("Script", "no memory for a script");
    return false;
  }
  *static_cast<ScriptEngine**>(lua_getextraspace(L_)) = this;
  lua_sethook(L_, Hook, LUA_MASKCOUNT, limits.hookInterval);
  OpenSafeLibraries(L_, folder);
  RegisterScriptApi(L_);
  const std::string chunk = "@" + name_;
  if (luaL_loadbufferx(L_, source.data(), source.size(), chunk.c_str(), "t") != LUA_OK) {
    std::string msg = lua_tostring(L_, -1) != nullptr ? lua_tostring(L_, -1) : "cannot load the script";
    Close();
    if (host.report) host.report("Script error", msg);
    return false;
  }
  auto task = std::make_unique<Task>();
  task->co = lua_newthread(L_);
  lua_insert(L_, -2);
  lua_xmove(L_, task->co, 1);  // the chunk, into its thread
  task->ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  Task& t = *task;
  tasks_.push_back(std::move(task));
  Resume(t, 0);
  RunReady();
  return true;
}

void ScriptEngine::Close() {
  if (L_ == nullptr) return;
  // Finalizers the script set run as the state closes: each is cut off at
  // its first instruction.
  stopping_ = true;
  if (stopReason_.empty()) stopReason_ = "the script was stopped";
  memory_.unlimited = true;
  lua_sethook(L_, Hook, LUA_MASKCOUNT, 1);
  lua_close(L_);
  L_ = nullptr;
  tasks_.clear();
  triggers_.clear();
  sendQueue_.clear();
}

void ScriptEngine::Stop(std::string_view reason) {
  if (L_ == nullptr) return;
  if (depth_ > 0) {
    // Asked from within the script's own turn (a dialog it opened): the
    // turn ends at its next instruction.
    if (!stopping_) {
      stopping_ = true;
      stopReason_ = reason;
    }
    return;
  }
  const std::string name = name_;
  Close();
  if (!reason.empty() && host.report) host.report("Script " + name, std::string(reason));
}

ScriptEngine::Task* ScriptEngine::TaskOf(lua_State* thread) {
  for (auto& t : tasks_)
    if (t->co == thread && !t->done) return t.get();
  return nullptr;
}

void ScriptEngine::BeginWait(Task& task, WaitKind kind, TextMatcher matcher, std::int64_t timeoutMs) {
  task.wait = kind;
  task.matcher = std::move(matcher);
  task.deadline = timeoutMs >= 0 ? host.nowMs() + timeoutMs : -1;
  task.waitLine = lineNumber_;
  task.seen = partialSize_;
}

int ScriptEngine::AddTrigger(int type, TextMatcher matcher, std::int64_t periodMs, int fnRef) {
  std::size_t live = 0;
  for (auto& t : triggers_) live += t->removed ? 0 : 1;
  if (live >= limits.maxTriggers) return 0;
  auto trigger = std::make_unique<Trigger>();
  trigger->id = nextTriggerId_++;
  trigger->type = type;
  trigger->matcher = std::move(matcher);
  trigger->periodMs = periodMs;
  trigger->nextDue = host.nowMs() + periodMs;
  trigger->fnRef = fnRef;
  const int id = trigger->id;
  triggers_.push_back(std::move(trigger));
  return id;
}

bool ScriptEngine::RemoveTrigger(int id) {
  for (auto& t : triggers_) {
    if (t->id == id && !t->removed) {
      t->removed = true;
      return true;
    }
  }
  return false;
}

bool ScriptEngine::QueueSend(std::string_view text) {
  if (sendQueue_.size() + text.size() > kSendQueueHardCap) return false;
  sendQueue_.append(text);
  PumpSend();
  return true;
}

void ScriptEngine::PumpSend() {
  while (!sendQueue_.empty() && host.send) {
    const std::size_t n = std::min(host.send(sendQueue_), sendQueue_.size());
    if (n == 0) break;
    sendQueue_.erase(0, n);
  }
}

void ScriptEngine::HookTick(lua_State* L) {
  instructions_ += limits.hookInterval;
  if (!stopping_ && memory_.capHit) {
    stopping_ = true;
    stopReason_ = "the script used more than " + MegaBytes(memory_.cap) + " of memory";
  }
  if (!stopping_ && instructions_ > limits.instructionBudget) {
    stopping_ = true;
    stopReason_ = "the script ran " + std::to_string(limits.instructionBudget) +
                  " instructions without waiting (a loop without end?)";
  }
  if (!stopping_ && ++hooks_ >= limits.hooksBetweenStopLooks) {
    hooks_ = 0;
    if (host.stopRequested && host.stopRequested()) {
      stopping_ = true;
      stopReason_ = "stopped by the player";
    }
  }
  if (stopping_) {
    // From now on every instruction fails, so that no pcall in the script
    // can catch the stop and go on.
    lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "%s", stopReason_.c_str());
  }
}

std::string ScriptEngine::Describe(lua_State* co, int status) {
  if (stopping_) {
    // Where it was stopped, when the stack still says.
    lua_Debug ar;
    for (int level = 0; lua_getstack(co, level, &ar) != 0; ++level) {
      if (lua_getinfo(co, "Sl", &ar) != 0 && ar.currentline > 0)
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": " + stopReason_;
    }
    return stopReason_;
  }
  if (status == LUA_ERRMEM || memory_.capHit)
    return "the script used more than " + MegaBytes(memory_.cap) + " of memory";
  const char* msg = lua_tostring(co, -1);
  std::string text = msg != nullptr ? msg : "an error without a message";
  if (text.find("stack overflow") != std::string::npos) text += " (recursion without end?)";
  return text;
}

void ScriptEngine::Resume(Task& task, int nargs) {
  task.wait = WaitKind::Ready;
  instructions_ = 0;
  hooks_ = 0;
  ++depth_;
  int nres = 0;
  const int status = lua_resume(task.co, L_, nargs, &nres);
  --depth_;
  if (status == LUA_YIELD) {
    lua_pop(task.co, nres);
    // A bare coroutine.yield() at the top: the script gives the terminal
    // a turn and goes on at the next tick.
    if (task.wait == WaitKind::Ready) BeginWait(task, WaitKind::Sleep, {}, 0);
    if (!stopping_) return;
  }
  if (stopping_ || memory_.capHit) {
    const std::string why = Describe(task.co, status);
    stopping_ = false;
    Stop(why);
    return;
  }
  if (status == LUA_OK) {
    EndTask(task);
    return;
  }
  const std::string why = Describe(task.co, status);
  if (task.triggerId == 0) {
    Stop(why);
    return;
  }
  // A trigger that fails is removed; the script and its other triggers go on.
  RemoveTrigger(task.triggerId);
  EndTask(task);
  if (host.echo) host.echo("Trigger removed: " + why);
}

void ScriptEngine::EndTask(Task& task) {
  task.done = true;
  for (auto& t : triggers_)
    if (t->running == &task) t->running = nullptr;
}

void ScriptEngine::Fire(Trigger& trigger, std::string_view line) {
  if (trigger.removed || trigger.running != nullptr) return;
  auto task = std::make_unique<Task>();
  task->co = lua_newthread(L_);
  task->ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  task->triggerId = trigger.id;
  lua_rawgeti(task->co, LUA_REGISTRYINDEX, trigger.fnRef);
  int nargs = 0;
  if (trigger.type != kTriggerEvery) {
    lua_pushlstring(task->co, line.data(), line.size());
    nargs = 1;
  }
  Task& t = *task;
  trigger.running = &t;
  tasks_.push_back(std::move(task));
  Resume(t, nargs);
}

void ScriptEngine::Seen(std::string_view text, bool ended) {
  linePairs_.Build(text);
  // The waits first, in the order they began; then the triggers.
  std::vector<Task*>& waiting = waitingScratch_;
  waiting.clear();
  for (auto& t : tasks_)
    if (!t->done && (t->wait == WaitKind::Text || (ended && t->wait == WaitKind::Line))) waiting.push_back(t.get());
  for (Task* t : waiting) {
    if (L_ == nullptr) return;
    if (t->done || (t->wait != WaitKind::Text && t->wait != WaitKind::Line)) continue;
    const std::size_t seen = (t->wait == WaitKind::Text && t->waitLine == lineNumber_) ? t->seen : 0;
    if (!MayMatch(t->matcher, linePairs_) || !Matches(L_, t->matcher, text, seen)) continue;
    lua_pushlstring(t->co, text.data(), text.size());
    Resume(*t, 1);
  }
  std::vector<Trigger*>& candidates = triggerScratch_;
  candidates.clear();
  for (auto& tr : triggers_)
    if (!tr->removed && tr->running == nullptr && tr->firedLine != lineNumber_ &&
        (tr->type == kTriggerOnText || (ended && tr->type == kTriggerOnLine)) &&
        MayMatch(tr->matcher, linePairs_))
      candidates.push_back(tr.get());
  if (candidates.empty()) return;
  for (Trigger* tr : candidates) {
    if (L_ == nullptr) return;
    if (tr->removed || !Matches(L_, tr->matcher, text, 0)) continue;
    tr->firedLine = lineNumber_;
    Fire(*tr, text);
  }
}

void ScriptEngine::OnLine(std::string_view text) {
  if (L_ != nullptr && depth_ == 0) {
    Seen(text, true);
    RunReady();
  }
  ++lineNumber_;
  partialSize_ = 0;
}

void ScriptEngine::OnPartial(std::string_view text) {
  if (text.size() < partialSize_) {
    // The line was begun again (a carriage return): a new line.
    ++lineNumber_;
    partialSize_ = 0;
  }
  if (text.size() == partialSize_) return;
  // A wait that begins while this text is handled looks only past it.
  partialSize_ = text.size();
  if (L_ != nullptr && depth_ == 0) {
    Seen(text, false);
    RunReady();
  }
}

void ScriptEngine::RunReady() {
  if (L_ == nullptr || depth_ > 0) return;
  PumpSend();
  const std::int64_t now = host.nowMs();
  std::vector<Task*> due;
  for (auto& t : tasks_) {
    if (t->done) continue;
    const bool timedOut = t->deadline >= 0 && t->deadline <= now &&
                          (t->wait == WaitKind::Sleep || t->wait == WaitKind::Text || t->wait == WaitKind::Line);
    const bool roomNow = t->wait == WaitKind::SendRoom && sendQueue_.size() <= limits.sendQueueBound / 2;
    if (timedOut || roomNow) due.push_back(t.get());
  }
  for (Task* t : due) {
    if (L_ == nullptr) return;
    if (t->done) continue;
    int nargs = 0;
    if (t->wait == WaitKind::Text || t->wait == WaitKind::Line) {
      lua_pushnil(t->co);  // a wait that timed out returns nil
      nargs = 1;
    }
    Resume(*t, nargs);
  }
  std::vector<Trigger*> every;
  for (auto& tr : triggers_)
    if (!tr->removed && tr->type == kTriggerEvery && tr->nextDue <= now) every.push_back(tr.get());
  for (Trigger* tr : every) {
    if (L_ == nullptr) return;
    tr->nextDue = now + tr->periodMs;
    Fire(*tr, {});
  }
  if (L_ == nullptr) return;
  // What ended is let go; the script ends when its body has returned and
  // no trigger is left.
  for (auto& t : tasks_)
    if (t->done && t->ref != LUA_NOREF) {
      luaL_unref(L_, LUA_REGISTRYINDEX, t->ref);
      t->ref = LUA_NOREF;
    }
  std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->done; });
  for (auto& tr : triggers_)
    if (tr->removed && tr->running == nullptr && tr->fnRef != LUA_NOREF) {
      luaL_unref(L_, LUA_REGISTRYINDEX, tr->fnRef);
      tr->fnRef = LUA_NOREF;
    }
  std::erase_if(triggers_, [](const std::unique_ptr<Trigger>& t) { return t->removed && t->running == nullptr; });
  bool bodyRunning = false;
  for (auto& t : tasks_) bodyRunning = bodyRunning || t->triggerId == 0;
  if (!bodyRunning && triggers_.empty() && tasks_.empty()) Stop("");
}

void ScriptEngine::Tick() { RunReady(); }

std::int64_t ScriptEngine::NextDueMs() const {
  if (L_ == nullptr) return -1;
  std::int64_t next = -1;
  auto take = [&](std::int64_t due) {
    if (due >= 0 && (next < 0 || due < next)) next = due;
  };
  for (auto& t : tasks_) {
    if (t->done) continue;
    if (t->wait == WaitKind::SendRoom && !sendQueue_.empty()) take(0);
    take(t->deadline);
  }
  for (auto& tr : triggers_)
    if (!tr->removed && tr->type == kTriggerEvery) take(tr->nextDue);
  return next;
}

std::string ScriptEngine::StoreFile() const { return StoreFileName(host.gameName ? host.gameName() : ""); }

}  // namespace corvane
