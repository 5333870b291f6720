// The rows of an attachment panel: the document's embedded files in tree
// order, then its file-attachment annotations by page, with the five
// columns and the header-click sorting.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"

#include <folvane/types.h>

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class YSAttachmentModel final : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { kName = 0, kDescription, kModified, kLocation, kSize, kColumnCount };

  explicit YSAttachmentModel(QObject* parent = nullptr);

  // Every attachment of doc, in load order; engine errors skip an entry
  // or a page.
  static QList<YSAttachItem> LoadAttachments(DDDoc doc);
  // "%.2f KB" up to 1023 bytes, else whole kilobytes.
  static QString SizeText(int32_t size);
  static QString ColumnIdentifier(int column);

  void setAttachments(QList<YSAttachItem> items);
  const QList<YSAttachItem>& attachments() const { return items_; }
  const YSAttachItem* item(int row) const;
  void append(const QList<YSAttachItem>& items);
  void removeRowAt(int row);
  void refreshRow(int row);

  // A header click: the same column reverses the direction, another keeps it.
  void clickColumn(int column);
  void sortAttachments();
  const QString& sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return sortAscending_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QList<YSAttachItem> items_;
  QString sortColumn_;
  bool sortAscending_ = true;
};
