/*
 * Keeps the engine copies opened to print each source document and closes them when that source
 * closes. Adding to an idle registry starts an observation of document changes, whose callback
 * hands the closed document to Remove. A job that closes its own copy takes it off the list first,
 * so that it is not closed twice. Once no copy is listed the observation is dropped, and the next
 * Add starts a new one.
 */
#include "Print/CCloseDocEvent.h"

#include "Common/EngineFrame.h"

#include <folvane/dd.h>

#include <algorithm>

CCloseDocEvent CCloseDocEvent::s_theEvent;

void CCloseDocEvent::AddBackPrintFile(DDDoc source, DDDoc copy)
{
  s_theEvent.Add(source, copy);
}

bool CCloseDocEvent::TakeBackPrintFile(DDDoc source, DDDoc copy)
{
  return s_theEvent.Take(source, copy);
}

void CCloseDocEvent::Add(DDDoc source, DDDoc copy)
{
  if (!closes_.active())
    closes_ = YSDocChanges::observe(nullptr, [this](const YSDocChange& change) {
      if (change.flags & kYSDocDidClose)
        PDDocDidCloseNotify(change.doc, this);
    });
  const auto item = std::find_if(items_.begin(), items_.end(),
                                 [source](const auto& i) { return i.sourceDoc == source; });
  if (item != items_.end())
    item->copies.push_back(copy);
  else
    items_.push_back({source, {copy}});
}

bool CCloseDocEvent::Take(DDDoc source, DDDoc copy)
{
  const auto item = std::find_if(items_.begin(), items_.end(),
                                 [source](const auto& i) { return i.sourceDoc == source; });
  if (item == items_.end())
    return false;
  const auto listed = std::find(item->copies.begin(), item->copies.end(), copy);
  if (listed == item->copies.end())
    return false;
  item->copies.erase(listed);
  // An entry must go with its last copy: unregisterWhenEmpty looks at items_ alone, so an empty
  // entry left behind would keep the observation alive.
  if (item->copies.empty())
    items_.erase(item);
  unregisterWhenEmpty();
  return true;
}

void CCloseDocEvent::Remove(DDDoc source)
{
  const auto item = std::find_if(items_.begin(), items_.end(),
                                 [source](const auto& i) { return i.sourceDoc == source; });
  if (item != items_.end()) {
    // Taken off the list before closing: each close posts the same
    // notification again, which may reach this registry.
    const std::vector<DDDoc> copies = std::move(item->copies);
    items_.erase(item);
    for (DDDoc copy : copies)
      CallInEngineFrame([copy] { DDDocClose(copy); });
  }
  unregisterWhenEmpty();
}

void CCloseDocEvent::unregisterWhenEmpty()
{
  // May run inside the observation's own callback, which reaches it through Remove.
  if (items_.empty())
    closes_.reset();
}

void CCloseDocEvent::PDDocDidCloseNotify(DDDoc doc, void* clientData)
{
  if (doc && clientData)
    static_cast<CCloseDocEvent*>(clientData)->Remove(doc);
}
