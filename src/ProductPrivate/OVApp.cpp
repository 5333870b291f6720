/*
 * Answers application-level queries, some with fixed replies and some by asking the user context,
 * and keeps the list of mode-update callbacks. An entry is a procedure together with its client
 * data, and both must match for it to be found again.
 */
#include "ProductPrivate/OVApp.h"

#include "Common/StringConv.h"
#include "DVAPI/YuUserContext.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using ModePair = std::pair<OVAppModeUpdateProc, void*>;

std::vector<ModePair>& modeUpdateList()
{
  // Built on first use, so registering works even during another source file's static
  // initialisation.
  static std::vector<ModePair> list;
  return list;
}

} // namespace

DUBool OVAppModeIsReadOnly()
{
  return 0;
}

DUBool OVAppIsReaderMode()
{
  return 0;
}

void OVAppRegisterAppModeUpdateNotify(OVAppModeUpdateProc proc, void* clientData)
{
  std::vector<ModePair>& list = modeUpdateList();
  const ModePair pair{proc, clientData};
  // A pair is kept once however often it is registered, so one unregister call removes it.
  if (std::find(list.begin(), list.end(), pair) == list.end())
    list.push_back(pair);
}

void OVAppUnRegisterAppModeUpdateNotify(OVAppModeUpdateProc proc, void* clientData)
{
  std::vector<ModePair>& list = modeUpdateList();
  const auto found = std::find(list.begin(), list.end(), ModePair{proc, clientData});
  // Unregistering a pair that is not in the list does nothing.
  if (found != list.end())
    list.erase(found);
}

int32_t OVAppModeUpdateNotifyCount()
{
  return static_cast<int32_t>(modeUpdateList().size());
}

int16_t OVAppGetLoginName(DUText text)
{
  return static_cast<int16_t>(ASTextSetString(text, YuGetLoginName()));
}

void* OVAppGetCurrentFrame()
{
  return YuGetCurrentFrameWnd();
}

DUBool OVAppRequireFontFile(const char*)
{
  return 0;
}

void OVAppRegisterOperHandler(void*) {}

void* OVAppGetOperHandlerByName(DUAtom)
{
  return nullptr;
}

int32_t OVDocGetRunMode(DVDoc)
{
  return 0;
}

const char* OVDropGetFormat()
{
  // A string literal: valid for the whole run and not to be freed.
  return "PageViewDragData";
}
