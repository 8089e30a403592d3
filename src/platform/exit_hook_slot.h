#pragma once
// A place in the exit chain held by one object: taken when there is
// something to save at exit, given back when there is not, and always
// given back when the object goes (so a test's Terminal leaves no hook
// pointing at it).

#include "platform/exit_chain.h"

namespace corvane {

class ExitHookSlot {
 public:
  ExitHookSlot() = default;
  ~ExitHookSlot() { Release(); }
  ExitHookSlot(const ExitHookSlot&) = delete;
  ExitHookSlot& operator=(const ExitHookSlot&) = delete;

  void Take(ExitHookFn fn, void* context) {
    if (fn_ == fn && context_ == context) return;
    Release();
    AddExitHook(fn, context);
    fn_ = fn;
    context_ = context;
  }
  void Release() {
    if (fn_ != nullptr) RemoveExitHook(fn_, context_);
    fn_ = nullptr;
    context_ = nullptr;
  }
  bool Held() const { return fn_ != nullptr; }

 private:
  ExitHookFn fn_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace corvane
