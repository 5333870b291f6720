#include "Common/YSHookRegistry.h"

#include <QtGlobal>

namespace {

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
