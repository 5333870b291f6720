// New Bookmark: a bookmark to the current view, titled from the selected
// text, after the last selected row or under it; the panel then shows it
// and starts editing its title.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/BookmarkAccess.h"
#include "BuildinPanel/Bookmark/BookmarkOperations.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Notification/YuDocHelpers.h"

#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

// Longest title taken from selected text, in UTF-16 units.
constexpr int kNewTitleMax = 512;

} // namespace

QString NewBookmarkTitle(const QString& selected)
{
  QString title = selected.trimmed();
  title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  title.replace(QChar(u'\r'), QChar(u' '));
  title.replace(QChar(u'\n'), QChar(u' '));
  return CutTitleAt(title, kNewTitleMax);
}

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
  const QString title = getNewTitle();

  YSBmItem* parent = nullptr;
  int index = 0;
  const QList<YSBmItem*> selected = selectedItems();
  if (!selected.isEmpty()) {
    YSBmItem* last = selected.last();
    parent = child ? last : last->parent();
    if (parent)
      index = child ? parent->numberOfChildren() : parent->indexOfChild(last) + 1;
  }
  if (!parent) {
    parent = root();
    index = parent ? parent->numberOfChildren() : 0;
  }
  if (!parent)
    return;

  const DDBookmark bookmark = NewBookmark(doc, parent->pdBookmark(), index, title);
  if (!BookmarkIsValid(bookmark))
    return;

  if (parent != root()) {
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
  QString text;
  const DVDoc doc = getAVDoc();
  if (doc && DVDocGetSelectionType(doc) == DUAtomFromString("Text")) {
    for (auto selection = static_cast<DDTextSelect>(DVDocGetSelection(doc));
         selection && text.size() < kNewTitleMax; selection = DDTextSelectGetNext(selection))
      text += YuGetPDTextSelectString(doc, selection);
  }
  const QString title = NewBookmarkTitle(text);
  return title.isEmpty() ? untitledName_ : title;
}
