// The "Attachment" panel of one document view: a table of the document's
// attachments, and the operations behind the panel's commands.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QTableView>
#include <QWidget>

class YSAttachmentModel;

// Whether the annotation is part of the document's authoring selection, and
// taking it out of that selection.
bool IsAnnotInSelection(DVDoc doc, DDAnnot annot, int32_t pageNum);
void RemoveAnnotFromSelection(DVDoc doc, DDAnnot annot, int32_t pageNum);

class YSAttachmentTableView final : public QTableView {
  Q_OBJECT
public:
  using QTableView::QTableView;

signals:
  void deletePressed();
  void menuRequested(const QPoint& globalPos);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class YSAttachmentPanel final : public QWidget {
  Q_OBJECT
public:
  explicit YSAttachmentPanel(DVDoc doc, QWidget* parent = nullptr);

  DDDoc pdDoc() const { return pdDoc_; }
  DVDoc doc() const { return dvDoc_; }
  YSAttachmentModel* model() const { return model_; }
  YSAttachmentTableView* tableView() const { return table_; }

  void reloadAttachments();
  // Selected rows in ascending order.
  QList<int> selectedRows() const;
  qsizetype numberOfSelectedAttachments() const { return selectedRows().size(); }
  void selectRows(const QList<int>& rows);

  bool canOpen() const;
  bool canSave() const;
  bool canAdd() const;
  bool canRemove() const;
  bool canEditDesc() const;

  void open();
  void open(const YSAttachItem& item);
  void save();
  void add();
  // Embeds the files as one undo step; answers how many were embedded.
  int addAttachment(const DUPathName* paths, uint16_t count);
  void remove();
  void editDesc();
  void doubleClicked(int row);
  void updateAttachItemByFSObj(DabObj fileSpec);

  // Row updates for one change: appended rows are not sorted into place.
  void addAttachments(const QList<YSAttachItem>& items);
  void addAttachment(const YSAttachItem& item);
  void removeAttachment(qsizetype row);
  void addAnnotAttachment(DabObj annot, int32_t pageNum, int32_t index);
  // The row of the first entry of that annotation, or -1.
  int findAnnotAttachment(DabObj annot) const;
  void removeAnnotAttachment(DabObj annot);
  void updateAnnotAttachment(DabObj annot);

private:
  bool entryEditable(const YSAttachItem& item) const;
  void documentChanged(const YSDocChange& change);
  void annotChanged(const YSDocChange& change);
  void saveMany(const QList<int>& rows);

  DVDoc dvDoc_;
  DDDoc pdDoc_;
  YSAttachmentModel* model_;
  YSAttachmentTableView* table_;
  YSDocChangeSubscription changes_;
};
