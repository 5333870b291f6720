// New Bookmark from the panel: the core makes the bookmark after the last
// selected row or under it; the panel then shows it and starts editing its
// title.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>

bool YSBookmarkPanel::canNewBookmark(bool child) const
{
  if (!CanNewBookmark(getAVDoc()))
    return false;
  return !child || tree_->selectionModel()->selectedRows().size() == 1;
}

void YSBookmarkPanel::newBookmark(bool child)
{
  const DVDoc doc = getAVDoc();
  if (!doc)
    return;
  DVDocShowNavigationPanel(doc, DUAtomFromString("Bookmark"), 1);
  completeEditingTitle(true);
  const DDBookmark bookmark = NewBookmarkAtView(doc, selectedBookmarks(), child, untitledName_);
  if (!BookmarkIsValid(bookmark))
    return;

  // The outline's rows follow the engine; the new row is shown and edited.
  YSBmItem* parent = lookup(nPDBookmarkGetParent(bookmark));
  if (parent && parent != root()) {
    const QModelIndex parentIndex = model_->indexOf(parent);
    if (parentIndex.isValid() && !tree_->isExpanded(parentIndex))
      tree_->expand(parentIndex);
  }
  const QModelIndex row = model_->indexOf(lookup(bookmark));
  if (!row.isValid())
    return;
  tree_->scrollTo(row);
  tree_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
  renameBookmark();
}

QString YSBookmarkPanel::getNewTitle() const
{
  return NewBookmarkTitleFor(getAVDoc(), untitledName_);
}
