// The bookmark tree of one document as an item model. It never edits the
// engine's outline on its own: it follows the engine's notifications one
// change at a time (add, remove, expand, update), and asks its view to
// open, close or stop editing rows through signals.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QAbstractItemModel>
#include <QList>

#include <memory>

class YSBmItem;

class YSBmTreeModel final : public QAbstractItemModel {
  Q_OBJECT
public:
  enum Role { BoldRole = Qt::UserRole + 1, ItalicRole, CutRole };

  explicit YSBmTreeModel(DDDoc pdDoc, QObject* parent = nullptr);
  ~YSBmTreeModel() override;

  // Every live model of the document, in the order made.
  static QList<YSBmTreeModel*> modelsOf(DDDoc pdDoc);

  DDDoc pdDoc() const { return pdDoc_; }
  DVDoc getAVDoc() const;
  YSBmItem* root() const { return root_.get(); }
  YSBmItem* itemOf(const QModelIndex& index) const;
  // The node's index; invalid for the root or a node out of the tree.
  QModelIndex indexOf(const YSBmItem* node) const;

  // Tree operations that keep the model in step with the engine.
  YSBmItem* lookup(DDBookmark bookmark);
  YSBmItem* find(DDBookmark bookmark);
  void add(DDBookmark bookmark);
  void remove(DDBookmark bookmark);
  void expand(DDBookmark bookmark);
  void update(DDBookmark bookmark);
  void refreshBookmarkData();
  void lockNotification(int16_t lock) { bLockNotification_ = lock != 0; }
  int16_t isNotificationLocked() const { return bLockNotification_ ? 1 : 0; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Reports the edited title through titleEdited; the engine's title
  // notification changes the row.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Dragging rows inside the outline: the data names the rows' bookmarks
  // in row order; drops go to the panel that owns the model, which moves
  // the bookmarks in the engine. No row is moved here.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

signals:
  // The view opens (true) or closes the row.
  void expandRequested(const QModelIndex& index, bool expand);
  // The whole outline was reloaded for a new root.
  void rootReplaced();
  // The node is about to leave the tree.
  void nodeAboutToBeRemoved(YSBmItem* node);
  void nodeUpdated(const QModelIndex& index);
  void titleEdited(YSBmItem* node, const QString& title);

private:
  YSBmItem* nodeOrRoot(const QModelIndex& index) const;
  void replaceRoot();

  DDDoc pdDoc_;
  std::unique_ptr<YSBmItem> root_;
  bool bLockNotification_ = false;
};
