// The Custom page of the document-properties dialog: the document's own
// Info entries as name and value rows, added, changed and deleted in the
// page's copy only.
#pragma once

#include "DocInfo/YDocPropPages.h"

#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;
class QTableWidget;

class YDocCustomViewController : public YDocCustomPage {
public:
  explicit YDocCustomViewController(QWidget* parent = nullptr);

  // Keeps clones of the entries.
  void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom) override;
  void updateCustom(const std::vector<YDocInfoCustomKeyPtr>& custom) override;

  // The first entry named exactly name, or -1.
  int32_t findCustomInArray(const QString& name) const;
  // The standard Info keys, which this page never touches.
  static bool isReservedName(const QString& name);
  void onEditCustom();
  void updateAddBtnWithTitle(const QString& title);
  void setCrtlStateByDoc();
  void addAction();
  void delAction();
  void tableViewSelectionDidChange();
  void loadView();

  QLineEdit* nameField() const { return nameField_; }
  QLineEdit* textField() const { return textField_; }
  QPushButton* addBtn() const { return addBtn_; }
  QPushButton* delBtn() const { return delBtn_; }
  QTableWidget* propTableView() const { return propTableView_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool editable() const;
  void reloadTable();
  void selectRow(int32_t row);

  bool viewLoaded_ = false;
  QLineEdit* nameField_ = nullptr;
  QLineEdit* textField_ = nullptr;
  QPushButton* addBtn_ = nullptr;
  QPushButton* delBtn_ = nullptr;
  QTableWidget* propTableView_ = nullptr;
};
