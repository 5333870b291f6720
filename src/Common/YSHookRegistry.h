// Named hooks: the upward calls a lower layer makes into what is built
// above it. Each hook has a name and is listed in one registry, so that
// start-up can check, before the first window, that every one is installed.
// A hook that is not installed answers a default value when called; unit
// tests that build a piece alone rely on that.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class YSHookSlot {
public:
  explicit YSHookSlot(const char* name);
  YSHookSlot(const YSHookSlot&) = delete;
  YSHookSlot& operator=(const YSHookSlot&) = delete;

  const char* name() const { return name_; }
  virtual bool installed() const = 0;
  // Takes the installed function away; calling the answer puts it back.
  // For tests that check what a missing hook does.
  virtual std::function<void()> withdraw() = 0;

protected:
  ~YSHookSlot() = default;

private:
  const char* name_;
};

template <class Sig> class YSHook;

template <class R, class... Args> class YSHook<R(Args...)> final : public YSHookSlot {
public:
  using Function = std::function<R(Args...)>;
  using YSHookSlot::YSHookSlot;

  void install(Function function) { function_ = std::move(function); }
  // The installed function, leaving the hook empty (for tests that take a
  // hook away and put it back).
  Function take() { return std::exchange(function_, Function()); }

  bool installed() const override { return static_cast<bool>(function_); }
  std::function<void()> withdraw() override
  {
    return [this, kept = take()]() mutable { install(std::move(kept)); };
  }
  explicit operator bool() const { return installed(); }
  // Missing: a value-initialised R.
  R operator()(Args... args) const
  {
    if (!function_)
      return R();
    return function_(std::forward<Args>(args)...);
  }

private:
  Function function_;
};

namespace YSHookRegistry {

// Every hook linked into the program, in no particular order.
std::vector<YSHookSlot*> hooks();
// The names of the hooks not installed now.
std::vector<const char*> missing();
// Takes away every hook whose name starts with prefix; calling the answer
// puts them back.
std::function<void()> withdrawAll(const char* prefix);

// What a failed check does: a debug build stops with the hook's name, a
// release build logs it. Tests install their own; nullptr restores it.
using FailureProc = void (*)(const char* what, const char* hook);
void setFailureProc(FailureProc proc);

// Reports every missing hook; answers whether none was. Start-up runs it
// once all hooks are installed, and marks the registry complete when so.
bool check();
bool isComplete();

// The program asks for the registry to be complete before any window:
// once enforced, a window made while it is not reports each missing hook.
void enforce(bool on);
void windowMade(const char* what);

} // namespace YSHookRegistry
