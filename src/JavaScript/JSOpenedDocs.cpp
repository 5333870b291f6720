#include "JavaScript/JSOpenedDocs.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"

#include <folvane/dd.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <map>
#include <vector>

namespace {

std::map<DDDoc, std::vector<DDDoc>>& kept()
{
  static std::map<DDDoc, std::vector<DDDoc>> docs;
  return docs;
}

void openerWillClose(DDDoc doc, void*)
{
  JSCloseOpenedDocs(doc);
}

} // namespace

void JSKeepOpenedDoc(DDDoc opener, DDDoc opened)
{
  if (opener && opened)
    kept()[opener].push_back(opened);
}

void JSCloseOpenedDocs(DDDoc opener)
{
  auto it = kept().find(opener);
  if (it == kept().end())
    return;
  // Taken out first: closing one posts its own close notice.
  const std::vector<DDDoc> docs = std::move(it->second);
  kept().erase(it);
  for (DDDoc doc : docs)
    CallInEngineFrame([&] { DDDocClose(doc); });
}

void InitJSOpenedDocs()
{
  // Once, however often the script layer starts.
  DVAppUnregisterNotification(NTF_DDDocWillClose, gExtensionID,
                              reinterpret_cast<void*>(&openerWillClose), nullptr);
  DVAppRegisterNotification(NTF_DDDocWillClose, gExtensionID,
                            reinterpret_cast<void*>(&openerWillClose), nullptr);
}
