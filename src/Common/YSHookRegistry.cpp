/*
 * Keeps the list of hook slots, which add themselves when constructed, and reports those left
 * empty. The result of check is stored in gComplete; installing a hook later does not change it
 * until check runs again. windowMade relies on that stored result, and looks for missing hooks
 * only when enforcement is on and the last check failed or none has run.
 */
#include "Common/YSHookRegistry.h"

#include <QtGlobal>

#include <cstring>

namespace {

// Being local to the function, the list exists from its first use, so slots that are globals in
// other source files can register whatever the initialisation order. Slots are not taken off, so
// each must outlive the registry's use.
std::vector<YSHookSlot*>& slotList()
{
  static std::vector<YSHookSlot*> list;
  return list;
}

void defaultFailure(const char* what, const char* hook)
{
#ifdef NDEBUG
  qCritical("%s: hook %s is not installed", what, hook);
#else
  qFatal("%s: hook %s is not installed", what, hook);
#endif
}

YSHookRegistry::FailureProc gFailure = &defaultFailure;
bool gComplete = false;
bool gEnforced = false;

bool report(const char* what)
{
  const std::vector<const char*> names = YSHookRegistry::missing();
  // The default proc ends a debug build at the first name; a proc that returns is given every one.
  for (const char* name : names)
    gFailure(what, name);
  return names.empty();
}

} // namespace

YSHookSlot::YSHookSlot(const char* name) : name_(name)
{
  slotList().push_back(this);
}

namespace YSHookRegistry {

std::vector<YSHookSlot*> hooks()
{
  return slotList();
}

std::vector<const char*> missing()
{
  std::vector<const char*> names;
  for (const YSHookSlot* slot : slotList()) {
    if (!slot->installed())
      names.push_back(slot->name());
  }
  return names;
}

std::function<void()> withdrawAll(const char* prefix)
{
  std::vector<std::function<void()>> putBack;
  const std::size_t length = std::strlen(prefix);
  for (YSHookSlot* slot : slotList()) {
    if (std::strncmp(slot->name(), prefix, length) == 0)
      putBack.push_back(slot->withdraw());
  }
  // Meant to be called once, since a YSHook gives its kept function back by moving it.
  return [putBack = std::move(putBack)] {
    for (const std::function<void()>& one : putBack)
      one();
  };
}

void setFailureProc(FailureProc proc)
{
  gFailure = proc ? proc : &defaultFailure;
}

bool check()
{
  gComplete = report("start-up");
  return gComplete;
}

bool isComplete()
{
  return gComplete;
}

void enforce(bool on)
{
  gEnforced = on;
}

void windowMade(const char* what)
{
  if (gEnforced && !gComplete)
    report(what);
}

} // namespace YSHookRegistry
