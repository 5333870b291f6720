/*
 * Refreshes a document's thumbnail panels through one replaceable enumerator, gEnumerator. The
 * update functions pass a per-panel callback to EnumThumbnailPanels, which walks the "Thumbnail"
 * panels; the callbacks cast the untyped view back and call the matching panel method.
 * YuUpdateWithPageNumber adds the other places that show page numbers, and the pan box setting is
 * stored as a preference before the open documents are walked.
 */
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"

#include "BuildinPanel/Thumbnail/YSThumbnailPanelView.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDestinationPanels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSLayoutTypes.h"

#include <folvane/du.h>

#include <QObject>

namespace {

void noPanels(DVDoc, DUAtom, DUBool, ThumbPanelEnumProc, void*) {}

// Holds a callable procedure from the start, so EnumThumbnailPanels needs no null check.
ThumbPanelEnumerator gEnumerator = noPanels;

// Panel views are QObjects; one that is not a thumbnail panel is skipped.
YSThumbnailPanelView* thumbnailPanel(void* panelView)
{
  // The pointer must have been made from a QObject pointer, since it is cast back to exactly that
  // before the dynamic_cast.
  return panelView ? dynamic_cast<YSThumbnailPanelView*>(static_cast<QObject*>(panelView))
                   : nullptr;
}

// The panels of a document refresh when its embedded thumbnails changed.
void followThumbnailChanges()
{
  // A function-local static: the subscription is made on the first call and kept, so binding
  // enumerators repeatedly does not add observers.
  static const YSDocChangeSubscription changes =
      YSDocChanges::observe(nullptr, [](const YSDocChange& change) {
        if ((change.flags & kYSDocPageThumbs) && change.doc)
          UpdateAllThumbnailPanels(DVDocFromDDDoc(change.doc));
      });
}

} // namespace

void EnumThumbnailPanels(DVDoc doc, bool visibleOnly, ThumbPanelEnumProc proc)
{
  if (doc)
    gEnumerator(doc, DUAtomFromString("Thumbnail"), visibleOnly ? 1 : 0, proc, nullptr);
}

ThumbPanelEnumerator SetThumbPanelEnumerator(ThumbPanelEnumerator enumerator)
{
  followThumbnailChanges();
  const ThumbPanelEnumerator previous = gEnumerator;
  gEnumerator = enumerator ? enumerator : noPanels;
  return previous;
}

DUBool UpdateThumbPanelProc(void* panelView, void*)
{
  if (YSThumbnailPanelView* panel = thumbnailPanel(panelView))
    panel->updatePanel();
  return 1;
}

DUBool UpdateThumbPanelWithPageNumberProc(void* panelView, void*)
{
  if (YSThumbnailPanelView* panel = thumbnailPanel(panelView))
    panel->updatePanelWithPageNumber();
  return 1;
}

DUBool UpdatePanBox(void* panelView, void*)
{
  if (YSThumbnailPanelView* panel = thumbnailPanel(panelView))
    panel->updateTrackRect();
  return 1;
}

void UpdateAllThumbnailPanels(DVDoc doc)
{
  EnumThumbnailPanels(doc, false, UpdateThumbPanelProc);
}

void UpdateAllThumbnailPanelsWithPageNumber(DVDoc doc)
{
  EnumThumbnailPanels(doc, false, UpdateThumbPanelWithPageNumberProc);
}

void YuUpdateWithPageNumber(DVDoc doc)
{
  if (!doc)
    return;
  UpdateAllThumbnailPanelsWithPageNumber(doc);
  DVDocReLoadDestinations(doc);
  if (YSDoc* model = YSDoc::fromDVDoc(doc))
    model->pageLabels()->update();
  const DVPageView view = DVDocGetPageView(doc);
  // Only the organiser layout needs its numbers invalidated; the view can also be null here.
  if (view && DVPageViewGetLayoutMode(view) == kYSLayoutOrganizer)
    DVPageViewToImpl(view)->invalidatePageNumber();
}

DUBool UpdateDocPanBox(DVDoc doc)
{
  EnumThumbnailPanels(doc, false, UpdatePanBox);
  return 1;
}

bool IsShowPanBox()
{
  // The preference is stored inverted: HidePanBox missing or false means shown.
  return !DVAppGetPrefBool("Thumbnail", "HidePanBox", false);
}

void SetShowPanBox(bool show)
{
  DVAppSetPrefBool("Thumbnail", "HidePanBox", !show);
  // The walk follows the store, so IsShowPanBox already answers the new value while panels update.
  DVAppEnumDocs([](DVDoc doc, void*) -> DUBool { return UpdateDocPanBox(doc); }, nullptr);
}
