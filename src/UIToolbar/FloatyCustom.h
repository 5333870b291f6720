// The dialog that chooses which buttons of a floating bar show, and in
// which order; OK writes the bar's layout file.
#pragma once

#include <QDialog>

#include <vector>

class COVFBButtonInfor;
class COVFloatingInfo;
class QListWidget;
class QPushButton;

class FloatyCustom : public QDialog {
  Q_OBJECT

public:
  explicit FloatyCustom(COVFloatingInfo* bar, QWidget* parent = nullptr);

  // Through the modal runner; 1 for OK, 0 for Cancel.
  int runModal();
  void initDialog();

  void AddItem(std::vector<COVFBButtonInfor*>& list, COVFBButtonInfor* record, int index);
  COVFBButtonInfor* RemoveItem(std::vector<COVFBButtonInfor*>& list, int index);
  // Moves the record at index by disp, held inside the list; the new index.
  int MoveItem(std::vector<COVFBButtonInfor*>& list, int index, int disp);
  static int FindItem(const std::vector<COVFBButtonInfor*>& list, const COVFBButtonInfor* record);
  bool CustomCanAddItem(int leftRow) const;
  void SetModified(bool modified) { m_bModified = modified; }
  bool IsModified() const { return m_bModified; }
  void UpdateButtonEnalbed();

  void selectAllClicked();
  void deSelectAllClicked();
  void addClicked();
  void removeClicked();
  void resetClicked();
  void upClicked();
  void downClicked();
  void okClicked();
  void cancelClicked();

  const std::vector<COVFBButtonInfor*>& leftInfors() const { return m_leftBtnInfors; }
  const std::vector<COVFBButtonInfor*>& rightInfors() const { return m_rightBtnInfors; }
  QListWidget* leftList() const { return leftList_; }
  QListWidget* rightList() const { return rightList_; }
  int retModal() const { return retModal_; }

private:
  void reloadRight();
  void changed();
  int rightRow() const;

  COVFloatingInfo* m_pInfo;
  std::vector<COVFBButtonInfor*> m_leftBtnInfors;
  std::vector<COVFBButtonInfor*> m_rightBtnInfors;
  bool m_bModified = false;
  int retModal_ = 0;
  QListWidget* leftList_ = nullptr;
  QListWidget* rightList_ = nullptr;
  QPushButton* btnSelectAll_ = nullptr;
  QPushButton* btnDeselectAll_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QPushButton* btnRemove_ = nullptr;
  QPushButton* btnReset_ = nullptr;
  QPushButton* btnUp_ = nullptr;
  QPushButton* btnDown_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnOK_ = nullptr;
};
