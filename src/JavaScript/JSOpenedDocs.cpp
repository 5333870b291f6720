#include "JavaScript/JSOpenedDocs.h"

#include "Common/EngineFrame.h"
#include "Notification/YSDocChanges.h"

#include <folvane/dd.h>

#include <map>
#include <vector>

namespace {

std::map<DDDoc, std::vector<DDDoc>>& kept()
{
  static std::map<DDDoc, std::vector<DDDoc>> docs;
  return docs;
}

// Observed from the first kept document on, for the process: the change
// route's engine registrations keep their place among the others made at
// start-up.
void observeClosing()
{
  static YSDocChangeSubscription* closing = new YSDocChangeSubscription;
  if (!closing->active())
    *closing = YSDocChanges::observe(nullptr, [](const YSDocChange& change) {
      if (change.flags & kYSDocWillClose)
        JSCloseOpenedDocs(change.doc);
    });
}

} // namespace

void JSKeepOpenedDoc(DDDoc opener, DDDoc opened)
{
  if (!opener || !opened)
    return;
  observeClosing();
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
