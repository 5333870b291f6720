// The details table's model: one row per child of the folder shown, one
// column per visible schema field after the "thumbnail" column. It holds
// only the columns; cell contents come from the details view each time.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

class QIcon;

struct AttachColumn {
  QString identifier;
  QString title;
  int width = 150;
  int minWidth = 100;
};

class AttachTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  struct Source {
    std::function<int()> rowCount;
    std::function<QString(int row, const QString& identifier)> text;
    std::function<QIcon(int row)> icon;
  };

  explicit AttachTableModel(Source source, QObject* parent = nullptr);

  const std::vector<AttachColumn>& columns() const { return columns_; }
  void setColumns(std::vector<AttachColumn> columns);
  // Index of the first column with that identifier, or -1.
  int columnOf(const QString& identifier) const;
  QString identifierAt(int column) const;
  // Only this cell may be edited, and only while it is set.
  void setEditingCell(int row, int column);
  void reload();
  void reloadCell(int row, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QStringList mimeTypes() const override;
  // One line per dragged row, holding its index in the folder.
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }

private:
  Source source_;
  std::vector<AttachColumn> columns_;
  int editRow_ = -1;
  int editColumn_ = -1;
};
