/*
 * Lets the user choose and order a bar's buttons in a modal dialog. It edits copies of the bar's
 * two lists: the left one holds the added records and serves as the source, the right one holds
 * the shown records and is what the buttons change. List rows and vector indexes must match, so
 * each change to the right vector is followed by a refill of its widget. OK writes the layout file
 * and leaves the bar itself untouched; the bar picks the change up when it next reads the file.
 */
#include "UIToolbar/FloatyCustom.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/ModalRunner.h"
#include "UIToolbar/COVFBButtonInfor.h"
#include "UIToolbar/COVFloatingInfo.h"
#include "UIToolbar/FloatingBarLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QListWidgetItem* itemOf(const COVFBButtonInfor* record)
{
  auto* item = new QListWidgetItem(QString::fromUtf8(record->label()));
  const QImage icon = record->GetIcon(0);
  if (!icon.isNull())
    item->setIcon(QIcon(QPixmap::fromImage(icon)));
  item->setSizeHint(QSize(0, 24));
  return item;
}

void fill(QListWidget* list, const std::vector<COVFBButtonInfor*>& records)
{
  list->clear();
  for (const COVFBButtonInfor* record : records)
    list->addItem(itemOf(record));
}

} // namespace

FloatyCustom::FloatyCustom(COVFloatingInfo* bar, QWidget* parent) : QDialog(parent), m_pInfo(bar)
{
  setObjectName(QStringLiteral("FloatyCustom"));
  setWindowTitle(LocalizedString::Lookup(QStringLiteral("IDS_FLOATY_CUSTOM_TITLE")));
  auto button = [this](const char* name, const char* key, void (FloatyCustom::*slot)()) {
    auto* made = new QPushButton(LocalizedString::Lookup(QString::fromLatin1(key)), this);
    made->setObjectName(QString::fromLatin1(name));
    // Keeps Return from pressing one of these buttons while the focus is in a list.
    made->setAutoDefault(false);
    connect(made, &QPushButton::clicked, this, slot);
    return made;
  };
  leftList_ = new QListWidget(this);
  leftList_->setObjectName(QStringLiteral("leftList"));
  rightList_ = new QListWidget(this);
  rightList_->setObjectName(QStringLiteral("rightList"));
  btnSelectAll_ = button("btnSelectAll", "IDS_FLOATY_SELECT_ALL", &FloatyCustom::selectAllClicked);
  btnDeselectAll_ =
      button("btnDeselectAll", "IDS_FLOATY_DESELECT_ALL", &FloatyCustom::deSelectAllClicked);
  btnAdd_ = button("btnAdd", "IDS_FLOATY_ADD", &FloatyCustom::addClicked);
  btnRemove_ = button("btnRemove", "IDS_FLOATY_REMOVE", &FloatyCustom::removeClicked);
  btnReset_ = button("btnReset", "IDS_FLOATY_RESET", &FloatyCustom::resetClicked);
  btnUp_ = button("btnUp", "IDS_FLOATY_UP", &FloatyCustom::upClicked);
  btnDown_ = button("btnDown", "IDS_FLOATY_DOWN", &FloatyCustom::downClicked);
  btnCancel_ = button("btnCancel", "generic_cancel", &FloatyCustom::cancelClicked);
  btnOK_ = button("btnOK", "generic_ok", &FloatyCustom::okClicked);

  auto* middle = new QVBoxLayout;
  for (QPushButton* b : {btnSelectAll_, btnDeselectAll_, btnAdd_, btnRemove_, btnReset_})
    middle->addWidget(b);
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(btnUp_);
  right->addWidget(btnDown_);
  right->addStretch(1);
  auto* lists = new QHBoxLayout;
  lists->addWidget(leftList_);
  lists->addLayout(middle);
  lists->addWidget(rightList_);
  lists->addLayout(right);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(btnCancel_);
  bottom->addWidget(btnOK_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(bottom);

  connect(leftList_, &QListWidget::currentRowChanged, this, &FloatyCustom::UpdateButtonEnalbed);
  connect(rightList_, &QListWidget::currentRowChanged, this, &FloatyCustom::UpdateButtonEnalbed);
  connect(this, &QDialog::finished, this, [this](int) {
    // Closing the window answers what OK or Cancel set.
    setResult(retModal_);
  });
}

int FloatyCustom::runModal()
{
  // Copies the bar's lists at the start of each run, so the dialog begins from what the bar shows
  // now.
  initDialog();
  DVRunModalDialog(*this);
  return retModal_;
}

void FloatyCustom::initDialog()
{
  m_leftBtnInfors = m_pInfo->GetAllInfors();
  m_rightBtnInfors = m_pInfo->GetShowInfors();
  fill(leftList_, m_leftBtnInfors);
  fill(rightList_, m_rightBtnInfors);
  UpdateButtonEnalbed();
}

// An index outside the list appends, which is why addClicked passes -1.
void FloatyCustom::AddItem(std::vector<COVFBButtonInfor*>& list, COVFBButtonInfor* record,
                           int index)
{
  if (index < 0 || index >= static_cast<int>(list.size()))
    list.push_back(record);
  else
    list.insert(list.begin() + index, record);
}

COVFBButtonInfor* FloatyCustom::RemoveItem(std::vector<COVFBButtonInfor*>& list, int index)
{
  if (index < 0 || index >= static_cast<int>(list.size()))
    return nullptr;
  COVFBButtonInfor* record = list[static_cast<std::size_t>(index)];
  list.erase(list.begin() + index);
  return record;
}

// Returns the row where the record ends up, so the caller can select it; an invalid index comes
// back unchanged.
int FloatyCustom::MoveItem(std::vector<COVFBButtonInfor*>& list, int index, int disp)
{
  const int size = static_cast<int>(list.size());
  if (index < 0 || index >= size)
    return index;
  COVFBButtonInfor* record = RemoveItem(list, index);
  // size was taken before the removal, so size - 1 is the append position of the shortened list.
  // In {A, B, C}, moving index 0 by 1 inserts A into {B, C} at 1 and gives {B, A, C}; moving index
  // 2 by 1 is clamped to 2 and changes nothing.
  const int target = std::clamp(index + disp, 0, size - 1);
  list.insert(list.begin() + target, record);
  return target;
}

// Compares pointers, not names, so two records with equal names count as different.
int FloatyCustom::FindItem(const std::vector<COVFBButtonInfor*>& list,
                           const COVFBButtonInfor* record)
{
  const auto found = std::find(list.begin(), list.end(), record);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

bool FloatyCustom::CustomCanAddItem(int leftRow) const
{
  // The range test comes first because a list without a selection reports row -1. A record already
  // on the right cannot be added twice.
  return leftRow >= 0 && leftRow < static_cast<int>(m_leftBtnInfors.size()) &&
         FindItem(m_rightBtnInfors, m_leftBtnInfors[static_cast<std::size_t>(leftRow)]) < 0;
}

int FloatyCustom::rightRow() const
{
  const int row = rightList_->currentRow();
  return row >= 0 && row < static_cast<int>(m_rightBtnInfors.size()) ? row : -1;
}

// With three records on the right, row 0 disables Up and row 2 disables Down. OK and Reset stay
// disabled until something has changed.
void FloatyCustom::UpdateButtonEnalbed()
{
  const int row = rightRow();
  btnAdd_->setEnabled(CustomCanAddItem(leftList_->currentRow()));
  btnRemove_->setEnabled(row >= 0);
  btnUp_->setEnabled(row > 0);
  btnDown_->setEnabled(row >= 0 && row + 1 < static_cast<int>(m_rightBtnInfors.size()));
  btnReset_->setEnabled(m_bModified);
  btnOK_->setEnabled(m_bModified);
}

void FloatyCustom::reloadRight()
{
  // Clearing and filling the list moves its current row; the blocker keeps those passing states
  // from reaching UpdateButtonEnalbed, so callers update the buttons themselves afterwards.
  const QSignalBlocker block(rightList_);
  // Read before the refill, which clears the selection.
  const int row = rightList_->currentRow();
  fill(rightList_, m_rightBtnInfors);
  if (row >= 0 && row < rightList_->count())
    rightList_->setCurrentRow(row);
}

void FloatyCustom::changed()
{
  reloadRight();
  SetModified(true);
  UpdateButtonEnalbed();
}

// Appends what is missing in left-list order and leaves the present records where they are: left
// {A, B, C} with right {C} gives {C, A, B}.
void FloatyCustom::selectAllClicked()
{
  bool appended = false;
  for (COVFBButtonInfor* record : m_leftBtnInfors) {
    if (FindItem(m_rightBtnInfors, record) < 0) {
      m_rightBtnInfors.push_back(record);
      appended = true;
    }
  }
  if (appended)
    changed();
}

void FloatyCustom::deSelectAllClicked()
{
  if (m_rightBtnInfors.empty())
    return;
  m_rightBtnInfors.clear();
  changed();
}

void FloatyCustom::addClicked()
{
  const int row = leftList_->currentRow();
  if (!CustomCanAddItem(row))
    return;
  AddItem(m_rightBtnInfors, m_leftBtnInfors[static_cast<std::size_t>(row)], -1);
  // Selects the next record that can still be added, so repeated clicks work down the list. With
  // A, B, C on the left and B already on the right, adding A moves the selection to C. If none
  // follows, the row stays and Add becomes disabled.
  for (int next = row + 1; next < static_cast<int>(m_leftBtnInfors.size()); ++next) {
    if (CustomCanAddItem(next)) {
      leftList_->setCurrentRow(next);
      break;
    }
  }
  changed();
}

void FloatyCustom::removeClicked()
{
  const int row = rightRow();
  if (row < 0)
    return;
  RemoveItem(m_rightBtnInfors, row);
  {
    // Does its own refill instead of calling changed(), because reloadRight drops the selection
    // when the old row no longer exists. Here the record that moved up is selected, or the new
    // last one: after removing row 2 of three, row 1.
    const QSignalBlocker block(rightList_);
    fill(rightList_, m_rightBtnInfors);
    const int count = static_cast<int>(m_rightBtnInfors.size());
    if (count > 0)
      rightList_->setCurrentRow(row < count ? row : count - 1);
  }
  SetModified(true);
  UpdateButtonEnalbed();
}

// Goes back to what the bar showed when the dialog opened, not to a built-in set. It counts as a
// change, so OK stays enabled.
void FloatyCustom::resetClicked()
{
  m_rightBtnInfors = m_pInfo->GetShowInfors();
  changed();
}

void FloatyCustom::upClicked()
{
  const int row = rightRow();
  if (row < 0)
    return;
  const int target = MoveItem(m_rightBtnInfors, row, -1);
  reloadRight();
  // Replaces the old row that reloadRight has just restored, so the selection follows the moved
  // record and a further click moves it again.
  rightList_->setCurrentRow(target);
  rightList_->scrollToItem(rightList_->item(target));
  SetModified(true);
  // The row change above has already updated the buttons, but before the modified flag was set;
  // this second pass enables OK and Reset.
  UpdateButtonEnalbed();
}

void FloatyCustom::downClicked()
{
  const int row = rightRow();
  if (row < 0)
    return;
  const int target = MoveItem(m_rightBtnInfors, row, 1);
  reloadRight();
  rightList_->setCurrentRow(target);
  rightList_->scrollToItem(rightList_->item(target));
  SetModified(true);
  UpdateButtonEnalbed();
}

void FloatyCustom::okClicked()
{
  // The right list is passed as the shown records and the left as the full set. A failed write
  // brings up a note, and the dialog still closes with 1.
  if (!WriteFloatingBarLayout(m_pInfo->GetUserInfFileName(), m_rightBtnInfors, m_leftBtnInfors))
    DVAlertNote(
        LocalizedString::Lookup(QStringLiteral("IDS_OVERBAR_EXPORT_ERROR")).toUtf8().constData());
  // Must be set before done(), because the finished handler copies it into the dialog's result.
  retModal_ = 1;
  done(1);
}

// There is nothing to undo, as the edits were made on copies and no file was written.
void FloatyCustom::cancelClicked()
{
  retModal_ = 0;
  done(0);
}
