/*
 * Connects menu items, buttons and keys to the bookmark panel of the active document. Each
 * procedure looks the panel up at the moment it is called and keeps no pointer to it, so a switch
 * of document or a closed panel needs no handling here. The enable procedures go through ask and
 * most execute procedures through run, which turn a missing panel into "disabled" and "do
 * nothing". New Bookmark takes its own path, because it also works before a panel exists.
 */
#include "BuildinPanel/Bookmark/BookmarkCommands.h"

#include "BuildinPanel/Bookmark/BookmarkOperations.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSDocKeyCommands.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "Menu/DVMenuItem.h"

#include <folvane/du.h>

namespace {

// Answers 0 without a panel, and the query is then not called. It gets a const panel, so a query
// cannot call the operations that change it.
template <class Query> DUBool ask(Query query)
{
  const YSBookmarkPanel* panel = GetBookmarkPanel();
  return panel && query(*panel) ? 1 : 0;
}

// Does not repeat the enable test; it checks no more than that a panel exists.
template <class Operation> void run(Operation operation)
{
  if (YSBookmarkPanel* panel = GetBookmarkPanel())
    operation(*panel);
}

// New Bookmark on the active document. A panel that was made supplies its
// selection, comes forward and edits the new title; without one the core
// appends the bookmark and the panel lists it when it is first shown.
void newBookmark(bool child)
{
  const DVDoc doc = DVAppGetActiveDoc();
  if (!CanNewBookmark(doc))
    return;
  // Once a panel exists it decides alone: if it refuses, the core is not tried instead. A child
  // needs a selected parent, so without a panel the request for one is dropped.
  if (YSBookmarkPanel* panel = YSBookmarkPanel::ofDocument(doc)) {
    if (panel->canNewBookmark(child))
      panel->newBookmark(child);
  } else if (!child) {
    NewBookmarkAtView(doc, {}, false, UntitledBookmarkName());
  }
}

} // namespace

YSBookmarkPanel* GetBookmarkPanel()
{
  const DVDoc doc = DVAppGetActiveDoc();
  return doc ? YSBookmarkPanel::ofDocument(doc) : nullptr;
}

void SelectBookmark(void* panel, DDBookmark bookmark)
{
  // The pointer must have been a QObject* when it became void*, since it is cast back to exactly
  // that. qobject_cast then gives null for an object of another class, and nothing is selected.
  auto* view = static_cast<QObject*>(panel);
  if (auto* bookmarks = view ? qobject_cast<YSBookmarkPanel*>(view) : nullptr)
    bookmarks->selectBookmark(bookmark);
}

DUBool BookmarkNewEnabled(void*)
{
  // Asks about the document and not the panel, so the command can be enabled before the panel is
  // made.
  return CanNewBookmark(DVAppGetActiveDoc()) ? 1 : 0;
}

void BookmarkNewExecute(void*)
{
  newBookmark(false);
}

DUBool BookmarkNewChildEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canNewBookmark(true); });
}

void BookmarkNewChildExecute(void*)
{
  newBookmark(true);
}

DUBool BookmarkGotoEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canGotoBookmark(); });
}

void BookmarkGotoExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.gotoBookmark(); });
}

DUBool BookmarkPrintEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canPrint(); });
}

void BookmarkPrintExecute(void*)
{
  run([](YSBookmarkPanel& p) {
    // The ranges are worked out from the selected bookmarks and then printed through the panel's
    // document view. The section command differs only in the function that makes the ranges.
    PrintBookmarkRanges(p.getAVDoc(), BookmarkPageRanges(p.pdDoc(), p.selectedBookmarks()));
  });
}

void BookmarkPrintSectionExecute(void*)
{
  run([](YSBookmarkPanel& p) {
    PrintBookmarkRanges(p.getAVDoc(), BookmarkSectionRanges(p.pdDoc(), p.selectedBookmarks()));
  });
}

DUBool BookmarkCutEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canCutBookmark(); });
}

void BookmarkCutExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.cutBookmark(); });
}

DUBool BookmarkPasteEnabled(void*)
{
  // One test serves both paste commands, which differ in the flag given to pasteBookmark: true for
  // under, false for after the selection.
  return ask([](const YSBookmarkPanel& p) { return p.canPasteBookmark(); });
}

void BookmarkPasteUnderExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.pasteBookmark(true); });
}

void BookmarkPasteAfterSelectedExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.pasteBookmark(false); });
}

DUBool BookmarkDeleteEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canDelBookmark(); });
}

void BookmarkDeleteExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.delBookmark(); });
}

DUBool BookmarkSetDestinationEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canSetDest(); });
}

void BookmarkSetDestinationExecute(void*)
{
  // The panel is tested first, so the question is not asked when no panel could carry out the
  // answer.
  if (!GetBookmarkPanel() ||
      !DVAlertConfirm(YSLocalized("bookmark_confirm_setdest").toUtf8().constData()))
    return;
  // The panel is looked up again: the question may have outlived it.
  run([](YSBookmarkPanel& p) {
    const QList<DDBookmark> selected = p.selectedBookmarks();
    // The selection may have changed while the question was open, so it is counted again; with
    // none or several bookmarks nothing is set.
    if (selected.size() == 1)
      SetBookmarkDestination(p.getAVDoc(), selected.first());
  });
}

DUBool BookmarkRenameEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canRenameBookmark(); });
}

void BookmarkRenameExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.renameBookmark(); });
}

DUBool BookmarkSetDefaultAPEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canSetDefaultAP(); });
}

void BookmarkSetDefaultAPExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.setDefaultAP(); });
}

DUBool BookmarkPropertiesEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canProperties(); });
}

void BookmarkPropertiesExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.properties(true); });
}

DUBool BookmarkExpandTopLevelEnabled(void* clientData)
{
  return ask([clientData](const YSBookmarkPanel& p) {
    // Retitling happens as a side effect of the enable test. Without a panel this code does not
    // run and the item keeps its last title.
    if (auto* item = static_cast<_t_DVMenuItem>(clientData)) {
      const char* key = p.someTopLevelExpanded() ? "bookmark_menu_title_toplevelcollapse"
                                                 : "bookmark_menu_title_toplevelexpand";
      DVMenuItemSetTitle(item, YSLocalized(key).toUtf8().constData());
    }
    return p.canExpandTopLevel();
  });
}

void BookmarkExpandTopLevelExecute(void*)
{
  // Uses the same test as the title: if some top-level bookmark is expanded the call passes false
  // and collapses, otherwise it passes true.
  run([](YSBookmarkPanel& p) { p.expandTopLevel(!p.someTopLevelExpanded()); });
}

DUBool BookmarkSelectAllEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canSelectAll(); });
}

void BookmarkSelectAllExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.selectAll(); });
}

DUBool BookmarkDeselectAllEnabled(void*)
{
  return ask([](const YSBookmarkPanel& p) { return p.canDeselectAll(); });
}

void BookmarkDeselectAllExecute(void*)
{
  run([](YSBookmarkPanel& p) { p.deselectAll(); });
}

// The presenter argument is ignored; both procedures find the active document themselves, so the
// key does the same as the menu item.
void AddNewBookmarkKey()
{
  YSAddDocKeyCommand(char16_t(kNewBookmarkKey.character),
                     {[](YSDocPresenter&) { return BookmarkNewEnabled(nullptr) != 0; },
                      [](YSDocPresenter&) { BookmarkNewExecute(nullptr); }});
}
