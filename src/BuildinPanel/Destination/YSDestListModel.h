// The rows of a destination panel: name and one-based page, sorted by name
// or page with the user's locale (numbers inside names by value).
#pragma once

#include "BuildinPanel/Destination/YSDestItem.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QStringList>

#include <vector>

// Who makes the renames the user types in the rows.
class YSDestRenamer {
public:
  // Asked when an edit of a name ends with a different text; answers
  // whether the rename was made. The row keeps its old name otherwise.
  virtual bool commitRename(int row, const QString& newName) = 0;

protected:
  ~YSDestRenamer() = default;
};

class YSDestListModel final : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { kName = 0, kPage = 1 };
  enum SortKind { kSortByName = 0, kSortByPage = 1 };

  // The renamer is borrowed; null refuses every rename.
  explicit YSDestListModel(YSDestRenamer* renamer = nullptr, QObject* parent = nullptr);

  void setItems(std::vector<YSDestItem> items);
  const std::vector<YSDestItem>& items() const { return items_; }
  int count() const { return static_cast<int>(items_.size()); }
  const YSDestItem* itemAt(int row) const;
  // The first row of that name, or -1.
  int rowOf(const QString& name) const;

  void append(const YSDestItem& item);
  // The first row of each name goes.
  void removeNames(const QStringList& names);
  void setPage(const QString& name, int32_t pageNum);
  void setName(const QString& oldName, const QString& newName);

  // Without the default flag the column's last direction is flipped; the
  // default sorts ascending. Answers the direction used (true ascending).
  bool sortList(SortKind kind, bool byDefault);
  // The user's locale order with numbers inside names compared by value
  // ("s2" before "s10"), whether or not the platform's collator does that.
  int compareNames(const QString& a, const QString& b) const;
  // The comparisons of the two sorts, true when a goes before b.
  bool nameLess(const YSDestItem& a, const YSDestItem& b, bool ascending) const;
  bool pageLess(const YSDestItem& a, const YSDestItem& b, bool ascending) const;

  // Whether the row's name may be edited now (only during a rename).
  void setEditingRow(int row) { editingRow_ = row; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
  void rowChanged(int row);

  YSDestRenamer* renamer_;
  std::vector<YSDestItem> items_;
  QCollator collator_;
  bool nameAscending_ = false;
  bool pageAscending_ = false;
  int editingRow_ = -1;
};
