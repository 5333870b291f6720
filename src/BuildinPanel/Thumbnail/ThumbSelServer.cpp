/*
 * Connects the page array of a "Thumbnail" selection to the generic selection requests.
 * RegisterThumbSelServer hands the procedures to the selection registry; they receive the array as
 * untyped data and cast it back with pagesOf. Gaining or losing the selection is passed on to the
 * visible thumbnail panels and to the property display. Deletion goes page by page through
 * gDeleter and shrinks the selection as it proceeds.
 */
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "History/DVUndo.h"
#include "Notification/YuDocHelpers.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QObject>

namespace {

// Never null: SetThumbPageDeleter puts the default back when given null, so callers use it
// unchecked.
ThumbPageDeleter gDeleter = YuPDDocDeletePages;

YSThumbSelectionData* pagesOf(void* data)
{
  return static_cast<YSThumbSelectionData*>(data);
}

int32_t pageCount(DVDoc doc)
{
  // Stays 0 without an engine document, which makes coversEveryPage true and so rules out
  // deletion.
  int32_t pages = 0;
  if (DDDoc pd = DVDocGetDDDoc(doc))
    CallInEngineFrame([&] { pages = DDDocGetNumPages(pd); });
  return pages;
}

bool coversEveryPage(DVDoc doc, const YSThumbSelectionData& pages)
{
  // Compares counts only, which is enough because the array has no duplicates: 3 selected of 3
  // pages is the whole document.
  return static_cast<int64_t>(pages.size()) >= pageCount(doc);
}

YSThumbnailPanel* panelOf(void* panelView)
{
  return panelView ? qobject_cast<YSThumbnailPanel*>(static_cast<QObject*>(panelView)) : nullptr;
}

QString localized(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

} // namespace

ThumbPageDeleter SetThumbPageDeleter(ThumbPageDeleter deleter)
{
  const ThumbPageDeleter previous = gDeleter;
  gDeleter = deleter ? deleter : YuPDDocDeletePages;
  return previous;
}

int16_t ThumbDeletePages(DDDoc doc, int32_t first, int32_t last)
{
  return gDeleter(doc, first, last);
}

DUBool EnumThumbPanel_GettingSelection(void* panelView, void*)
{
  if (YSThumbnailPanel* panel = panelOf(panelView))
    panel->gettingSelection();
  return 1;
}

DUBool EnumThumbPanel_LosingSelection(void* panelView, void*)
{
  if (YSThumbnailPanel* panel = panelOf(panelView))
    panel->losingSelection();
  return 1;
}

DUAtom ThumbSelServerGetType()
{
  return DUAtomFromString("Thumbnail");
}

void ThumbSelServerGettingSelection(DVDoc doc, void*, DUBool)
{
  EnumThumbnailPanels(doc, true, EnumThumbPanel_GettingSelection);
  ShowThumbProperty(doc, false);
}

void ThumbSelServerLosingSelection(DVDoc doc, void* data, DUBool)
{
  // The selection owned the array.
  delete pagesOf(data);
  EnumThumbnailPanels(doc, true, EnumThumbPanel_LosingSelection);
  DVDocDisableProperty(doc);
}

void ThumbSelProperties(DVDoc doc, void*)
{
  ShowThumbProperty(doc, false);
}

DUBool ThumbSelCanDelete(DVDoc doc, void* data)
{
  const YSThumbSelectionData* pages = pagesOf(data);
  if (!pages || !DVDocPermRequest(doc, DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE))
    return 0;
  // At least one page has to remain, so a selection of the whole document cannot be deleted.
  return coversEveryPage(doc, *pages) ? 0 : 1;
}

DUBool ThumbSelDelete(DVDoc doc, void* data)
{
  YSThumbSelectionData* pages = pagesOf(data);
  const DDDoc pd = DVDocGetDDDoc(doc);
  // Every page: the caller that offers deletion has said so already.
  if (!pages || pages->empty() || !pd || coversEveryPage(doc, *pages))
    return 0;
  const char* question =
      pages->size() == 1 ? "thumbnail_confirm_deletepage" : "thumbnail_confirm_deletepages";
  // Any answer but 1, the first button, returns before the undo list or a page has been touched.
  if (AVAlertString(4, localized(question), localized("generic_yes"), localized("generic_no"),
                    QString(), 0) != 1)
    return 0;
  DVDocClearUndos(doc);
  if (DVPageViewImpl* view = DVPageViewToImpl(DVDocGetPageView(doc)))
    view->clearFocusAnnot();
  // From the last page back, so that the numbers still to go stay valid.
  // A failure stops there; what stays selected is exactly the pages not
  // deleted, which kept their numbers.
  while (!pages->empty()) {
    // For [1,4,7] the order is 7, 4, 1. If page 4 fails, 7 has already been dropped and [1,4]
    // stays selected.
    if (!gDeleter(pd, pages->back(), pages->back()))
      return 0;
    // Deleting a page may let others change the selection, and losing it frees the array. The
    // pointer is therefore only compared here, and not dereferenced until it is known to be the
    // current one.
    if (GetThumbSelection(doc) != pages)
      return 0; // someone replaced the selection meanwhile
    pages->pop_back();
  }
  // The emptied array still belongs to the selection, so it is let go by clearing the selection,
  // not by a delete here.
  DVDocClearSelection(doc, 1);
  return 1;
}

void ThumbSelEnumPageRanges(DVDoc doc, void* data, void* proc, void* clientData)
{
  const YSThumbSelectionData* pages = pagesOf(data);
  if (!proc || !pages || pages->empty())
    return;
  // The registry's signature carries proc untyped; the caller must pass a function of exactly the
  // ThumbSelPageRangeProc type.
  const auto call = reinterpret_cast<ThumbSelPageRangeProc>(proc);
  std::size_t start = 0;
  // Runs one step past the end so that the last run is reported too; the size test comes first to
  // keep the index in range. For [0,1,2,5], i = 3 reports 0 to 2 and i = 4 reports 5 to 5.
  for (std::size_t i = 1; i <= pages->size(); ++i) {
    if (i < pages->size() && (*pages)[i] == (*pages)[i - 1] + 1)
      continue;
    call(doc, clientData, (*pages)[start], (*pages)[i - 1]);
    start = i;
  }
}

void RegisterThumbSelServer()
{
  // Zero-initialised, so a procedure not assigned below is null.
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = ThumbSelServerGetType;
  server.GettingSelection = ThumbSelServerGettingSelection;
  server.LosingSelection = ThumbSelServerLosingSelection;
  server.Properties = ThumbSelProperties;
  server.CanDelete = ThumbSelCanDelete;
  server.Delete = ThumbSelDelete;
  server.EnumPageRanges = ThumbSelEnumPageRanges;
  DVDocRegisterSelectionServer(&server);
}
