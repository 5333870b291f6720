// The "Bookmark" navigation panel of one document view: the outline of the
// document's bookmarks with their colours and styles. Rows open and close
// with the engine bookmarks in both directions, a click goes to the
// bookmark, and a bookmark is renamed in place. Edits go to the engine;
// the engine's notifications change the rows.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QWidget>

class QKeyEvent;
class QMimeData;
class YSBmItem;
class YSBmTreeModel;
class YSBookmarkTree;

// The action context handed to the viewer when a bookmark is performed.
struct YSBmActionContext {
  uint64_t size; // 24
  DabObj object; // the bookmark's object
  DUAtom type;   // "Bookmark"
  DUAtom name;   // "Mouse Up"
};
static_assert(sizeof(YSBmActionContext) == 24);
static_assert(offsetof(YSBmActionContext, object) == 8);
static_assert(offsetof(YSBmActionContext, type) == 16);
static_assert(offsetof(YSBmActionContext, name) == 20);

class YSBookmarkPanel final : public QWidget {
  Q_OBJECT
public:
  explicit YSBookmarkPanel(DVDoc doc, QWidget* parent = nullptr);
  ~YSBookmarkPanel() override;

  // The latest panel made for the document view, or null.
  static YSBookmarkPanel* ofDocument(DVDoc doc);

  DDDoc pdDoc() const { return pdDoc_; }
  DVDoc getAVDoc() const;
  YSBmTreeModel* model() const { return model_; }
  YSBookmarkTree* outline() const { return tree_; }
  YSBmItem* root() const;
  const QString& untitledName() const { return untitledName_; }
  const QList<YSBmItem*>& cutItems() const { return cutItems_; }

  // Tree operations of the model.
  YSBmItem* lookup(DDBookmark bookmark);
  YSBmItem* find(DDBookmark bookmark);

  // Queries and operations behind the bookmark commands.
  bool canGotoBookmark() const;
  void gotoBookmark();
  bool canRenameBookmark() const;
  void renameBookmark();
  bool canSelectAll() const { return true; }
  void selectAll();
  bool canDeselectAll() const;
  void deselectAll();
  bool canExpandTopLevel() const;
  bool someTopLevelExpanded() const;
  void expandTopLevel(bool expand);
  // The engine's open states on the top-level rows.
  void expandTopLevel();
  bool canProperties() const;
  void properties(bool show);
  bool canSetDefaultAP() const;
  void setDefaultAP();

  // Deleting, cut and paste, moves, drag and drop and pointing a bookmark
  // at the current view (YSBookmarkPanelEdit.cpp).
  bool canDelBookmark() const;
  void delBookmark();
  void delBookmark(YSBmItem* node);
  bool canCutBookmark() const;
  void cutBookmark();
  void resetCutBookmarks();
  bool canPasteBookmark() const;
  void pasteBookmark(bool under);
  void moveBookmarks(const QList<DDBookmark>& bookmarks, DDBookmark parent, int childIndex);
  bool moveBookmark(DDBookmark bookmark, DDBookmark parent, int32_t index);
  bool canSetDest() const;
  void setDest();
  // False when the engine raised and the bookmark kept its action.
  bool setDest(DDBookmark bookmark);
  // Drops of "custom.bookmark" rows, for the model: a drop onto item
  // (childIndex -1) or between item's children; an invalid item is the root.
  Qt::DropAction validateDrop(const QMimeData* data, const QModelIndex& item, int childIndex) const;
  bool acceptDrop(const QMimeData* data, const QModelIndex& item, int childIndex);

  // Printing the pages and sections of the selected bookmarks
  // (YSBookmarkPanelPrint.cpp).
  bool canPrint() const;
  void print();
  void printSections();

  // New Bookmark (YSBookmarkPanelNew.cpp).
  bool canNewBookmark(bool child) const;
  void newBookmark(bool child);
  QString getNewTitle() const;

  void performAction(YSBmItem* node);
  void renameBookmark(YSBmItem* node, const QString& title);
  void completeEditingTitle(bool commit);
  void completeEditingTitle(YSBmItem* node, bool commit);
  void completeEditing(int row, bool commit);
  void selectBookmark(DDBookmark bookmark);
  void resetCutBookmark(YSBmItem* node);
  int getFocusItem() const;
  void RestoreFocusItem(int row);

  // The selected nodes in row order, and their bookmarks.
  QList<YSBmItem*> selectedItems() const;
  QList<DDBookmark> selectedBookmarks() const;
  // The pop-up menu with rows selected, else null.
  void* popupMenu() const;

  // Calls from the outline.
  void singleClicked(const QModelIndex& index);
  void doubleClicked(const QModelIndex& index);
  void rightMouseDown(const QModelIndex& index);
  void popUpMenu(const QPoint& globalPos);
  void keyDown(QKeyEvent* event);
  void controlTextDidEndEditing(YSBmItem* node, const QString& text);

  void updateColumnWidth();
  bool needsColumnUpdate() const { return bNeedUpdate_; }

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void initialize();
  void startTimer();
  void killTimer();
  void updateTimerMethod();
  void itemDidExpand(const QModelIndex& index);
  void itemDidCollapse(const QModelIndex& index);
  void applyExpand(const QModelIndex& index, bool expand);
  void noteRemoval(YSBmItem* node);
  void selectRow(int row);
  QModelIndex selectedIndex() const;

  DVDoc doc_;
  DDDoc pdDoc_;
  QString untitledName_;
  YSBmTreeModel* model_;
  YSBookmarkTree* tree_;
  QList<YSBmItem*> cutItems_;
  // Items whose open children are still to be expanded, and whether that
  // list is being worked through (an expansion reports itself at once).
  QList<QPersistentModelIndex> pendingExpansions_;
  bool expandingOpenItems_ = false;
  QTimer timer_;
  bool bNeedUpdate_ = false;
  // The first selected row while a node is being removed, or -1.
  int removedFocusRow_ = -1;
};
