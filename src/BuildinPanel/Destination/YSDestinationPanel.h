// The "Destinations" panel of one document view: a table of the document's
// named destinations. Edits go to the document once and are then announced
// as a change of the document, which every destination panel of it
// follows, so several views stay in step without reloading.
#pragma once

#include "BuildinPanel/Destination/YSDestItem.h"
#include "BuildinPanel/Destination/YSDestListModel.h"

#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <functional>

class YSDestinationPanel;

class YSDestTableView final : public QTableView {
  Q_OBJECT
public:
  explicit YSDestTableView(YSDestinationPanel* panel);
  // The selected rows as they were just before the latest left press.
  const QList<int>& oldSelectedRows() const { return oldSelectedRows_; }
  QList<int> selectedRowList() const;
  bool isEditing() const { return state() == EditingState; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  YSDestinationPanel* panel_;
  QList<int> oldSelectedRows_;
};

class YSDestinationPanel final : public QWidget, private YSDestRenamer {
  Q_OBJECT
public:
  explicit YSDestinationPanel(DVDoc doc, QWidget* parent = nullptr);
  ~YSDestinationPanel() override;

  DDDoc doc() const { return pdDoc_; }
  DVDoc dvDoc() const { return dvDoc_; }
  YSDestTableView* tableView() const { return table_; }
  YSDestListModel* model() const { return model_; }

  // While locked, reloads are dropped; unlocking does not reload.
  bool lockUpdate() const { return lockUpdate_; }
  void setLockUpdate(bool lock) { lockUpdate_ = lock; }
  void loadDests();
  void reloadDestinations();

  int getSelectedCount() const;
  int getDestCount() const;
  bool canEdit() const;
  bool canNewDest() const;
  bool canDelDest() const;
  bool canRenameDest() const;
  bool canSetDest() const;
  bool canGotoDest() const;

  // Commands on the selection.
  void newDest();
  void delDest();
  void setDest();
  void gotoDest();
  void renameDest();
  void endEditingDestName();
  void sortList(int kind, bool byDefault);
  bool isRenaming() const;

  // Document operations by name; each answers whether it was made.
  bool newDest(const QString& name);
  bool delDest(const QString& name);
  bool setDest(const QString& name);
  bool renameDest(const QString& oldName, const QString& newName);
  // The current view as a new destination, or the null object.
  DDViewDest getPDViewDest() const;
  void gotoDest(const YSDestItem& item);

  // What the announced changes do on each panel.
  void destinationsChanged(const YSDocChange& change);
  void newDestItem(const QString& name, int32_t pageNum);
  void delDestItems(const QStringList& names);
  void updateDestItem(const QString& name, int32_t pageNum);
  void updateDestItem(const QString& oldName, const QString& newName);

  const YSDestItem* findDestByName(const QString& name) const;
  int getRowIndexByName(const QString& name) const;
  QString getNewTitle();
  void getSelection(QStringList& names) const;
  void setSelection(const QStringList& names);

  // Table callbacks.
  void singleClicked(int row);
  void doubleClicked(int row);
  void popUpMenu(const QPoint& globalPos);
  void rightMousePressed(int row);

private:
  void selectOnly(int row);
  bool commitRename(int row, const QString& typed) override;

  DVDoc dvDoc_;
  DDDoc pdDoc_;
  YSDestListModel* model_;
  YSDestTableView* table_;
  bool lockUpdate_ = false;
  QString untitledName_;
  int64_t untitledIndex_ = 0;
  // A click on the only selected row renames it, unless a double click
  // follows.
  QTimer renameTimer_;
  YSDocChangeSubscription changes_;
};
