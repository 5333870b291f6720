/*
 * Captures the current view of a document as a named destination, with or without a panel. The
 * view becomes a destination, YSDestStore writes it under a free name, and the change is then
 * broadcast so that the document's panels can add the row.
 */
#include "BuildinPanel/Destination/DestinationOps.h"

#include "BuildinPanel/Destination/DestinationPanel.h"
#include "BuildinPanel/Destination/YSDestStore.h"
#include "Common/LocalizedString.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DocCore/YSDocCurrentView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/errors.h>

bool DestinationsEditable(DVDoc doc)
{
  return doc && !DVDocIsReadOnly(doc) && DVDocPermRequest(doc, 1, 4);
}

DDViewDest DestinationAtCurrentView(DVDoc doc)
{
  DDViewDest dest = DDViewDestFromDabObj(DabNewNull());
  const DVPageView view = YSDocCurrentView(doc);
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!view || !pd)
    return dest;
  DURING
  dest = DVPageViewToViewDest(view, YuZoomTypeToFitType(DVPageViewGetZoomType(view)), pd);
  HANDLER
  dest = DDViewDestFromDabObj(DabNewNull());
  END_HANDLER
  return dest;
}

// The number goes up before the first test, so a caller that keeps index goes on after the last
// name it was given. From index 0, with (1) listed and (2) stored, the answer ends in (3) and
// index is left at 3.
QString NextFreeDestinationName(DDDoc doc, const QString& untitled, int64_t& index,
                                const QStringList& taken)
{
  QString name;
  // A stored name is skipped as well as a listed one: putting the new
  // destination under it would replace that destination.
  do {
    ++index;
    name = QStringLiteral("%1(%2)").arg(untitled).arg(index);
  } while (taken.contains(name) || YSDestStore::contains(doc, name));
  return name;
}

bool NewDestinationAtView(DVDoc doc, const QString& name)
{
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pd || !YSDestStore::put(pd, name, DestinationAtCurrentView(doc), true))
    return false;
  // The row shows the page the stored destination points to.
  BroadcastNewDest(pd, {name, YSDestStore::pageOf(pd, YSDestStore::resolve(pd, name))});
  return true;
}

bool NewDestinationAtView(DVDoc doc)
{
  if (!DestinationsEditable(doc))
    return false;
  // Counting restarts at 0 on each call, so the lowest free number is taken.
  int64_t index = 0;
  const QString untitled = LocalizedString::Lookup(QStringLiteral("destination_untitled_name"));
  return NewDestinationAtView(doc, NextFreeDestinationName(DVDocGetDDDoc(doc), untitled, index));
}
