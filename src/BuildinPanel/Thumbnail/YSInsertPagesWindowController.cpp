/*
 * Collects source documents and inserts their pages into the dialog's document at a chosen place.
 * The controller owns the list files_, and a table model reads it through a pointer, so changes to
 * the list have to be announced through the model. The runModal methods set the mode flags and the
 * list before the base class runs the dialog, and initDialog shows the matching controls. validate
 * turns the controls into srcFirst_, srcCount_ and insertAfter_, and operate passes these to
 * insertPages. A timer adjusts the table's column width after the list has changed.
 */
#include "BuildinPanel/Thumbnail/YSInsertPagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSPreviewWindowController.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Upper bound on how long a changed list waits for its new column width.
constexpr int kColumnTimerMs = 200;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

KeyboardNavigationButton* pushButton(const char* key, const char* name)
{
  auto* button = new KeyboardNavigationButton(localized(key));
  button->setObjectName(QLatin1String(name));
  return button;
}

// A null document counts as having no pages.
int32_t pagesOf(DDDoc doc)
{
  int32_t n = 0;
  if (doc)
    CallInEngineFrame([&] { n = DDDocGetNumPages(doc); });
  return n;
}

} // namespace

int YSInsertFilesModel::rowCount(const QModelIndex& parent) const
{
  // A valid parent means a child level, which a flat table does not have, so it reports no rows
  // there.
  return parent.isValid() || !files_ ? 0 : static_cast<int>(files_->size());
}

int YSInsertFilesModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : 1;
}

QVariant YSInsertFilesModel::data(const QModelIndex& index, int role) const
{
  if (!index.isValid() || role != Qt::DisplayRole || index.row() >= rowCount())
    return {};
  return (*files_)[static_cast<std::size_t>(index.row())].file();
}

// For a list replaced as a whole: views drop their rows and selection and read files_ again.
void YSInsertFilesModel::reset()
{
  beginResetModel();
  endResetModel();
}

void YSInsertFilesModel::appended(int first, int last)
{
  beginInsertRows({}, first, last);
  endInsertRows();
}

// The entry is erased between the begin and end calls, as Qt requires, and the rows below it move
// up by one.
void YSInsertFilesModel::removed(int row)
{
  beginRemoveRows({}, row, row);
  files_->erase(files_->begin() + row);
  endRemoveRows();
}

// Reported as changed contents, not as moved rows, so the selection stays on its old row and the
// caller has to select the new one. Swapping rows 2 and 1 reports rows 1 to 2.
void YSInsertFilesModel::swapped(int row, int other)
{
  std::swap((*files_)[static_cast<std::size_t>(row)], (*files_)[static_cast<std::size_t>(other)]);
  emit dataChanged(index(std::min(row, other), 0), index(std::max(row, other), 0));
}

YSInsertPagesWindowController::YSInsertPagesWindowController()
    : YSInsertPagesWindowController("YSInsertPagesWindowController", "pagedlg_title_insert")
{}

// Takes the class name and title key so that a derived dialog can reuse the same controls under
// its own.
YSInsertPagesWindowController::YSInsertPagesWindowController(const char* className,
                                                             const char* titleKey)
    : YSPageDialogController(className, titleKey)
{
  // Single source: its path, read-only.
  stackSourceFile_ = new QWidget;
  stackSourceFile_->setObjectName(QStringLiteral("stackSourceFile"));
  auto* single = new QHBoxLayout(stackSourceFile_);
  single->setContentsMargins(0, 0, 0, 0);
  single->addWidget(label("pagedlg_label_file"));
  single->addWidget(editSourceFile_ = textField("editSourceFile", 360), 1);
  editSourceFile_->setReadOnly(true);
  content()->addWidget(stackSourceFile_);

  // Several sources: the list and its buttons.
  stackSourceFiles_ = new QWidget;
  stackSourceFiles_->setObjectName(QStringLiteral("stackSourceFiles"));
  auto* several = new QHBoxLayout(stackSourceFiles_);
  several->setContentsMargins(0, 0, 0, 0);
  tableFiles_ = new QTableView;
  tableFiles_->setObjectName(QStringLiteral("tableFiles"));
  // The model holds no copy; it shows whatever files_ contains at the moment.
  model_ = new YSInsertFilesModel(&files_, this);
  tableFiles_->setModel(model_);
  tableFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tableFiles_->horizontalHeader()->hide();
  tableFiles_->verticalHeader()->hide();
  tableFiles_->setShowGrid(false);
  tableFiles_->setWordWrap(false);
  // Paths are not shortened; together with updateColumnWidth, which widens the column to the
  // longest one, this makes the horizontal scroll bar reach the end of a path.
  tableFiles_->setTextElideMode(Qt::ElideNone);
  tableFiles_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  tableFiles_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tableFiles_->setMinimumSize(360, 140);
  several->addWidget(tableFiles_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnAdd_ = pushButton("pagedlg_button_add", "btnAdd"));
  buttons->addWidget(btnUp_ = pushButton("pagedlg_button_up", "btnUp"));
  buttons->addWidget(btnDown_ = pushButton("pagedlg_button_down", "btnDown"));
  buttons->addWidget(btnDelete_ = pushButton("pagedlg_button_delete", "btnDelete"));
  buttons->addWidget(btnPreview_ = pushButton("pagedlg_button_preview", "btnPreview"));
  buttons->addStretch(1);
  several->addLayout(buttons);
  content()->addWidget(stackSourceFiles_);

  labelHint_ = label("pagedlg_insert_hint");
  labelHint_->setObjectName(QStringLiteral("labelHint"));
  labelHint_->setWordWrap(true);
  content()->addWidget(labelHint_);

  stackSetting_ = new QWidget;
  stackSetting_->setObjectName(QStringLiteral("stackSetting"));
  auto* settings = new QVBoxLayout(stackSetting_);
  settings->setContentsMargins(0, 0, 0, 0);

  auto* source = new QGroupBox(localized("pagedlg_group_pages"));
  auto* sourceRows = new QVBoxLayout(source);
  srcGroup_ = new QButtonGroup(this);
  const auto addSrc = [this](KeyboardNavigationButton* button) {
    return addRadio(srcGroup_, button);
  };
  sourceRows->addWidget(radioSrcAllPages_ = addSrc(radio("pagedlg_radio_all", "radioSrcAllPages")));
  auto* range = new QHBoxLayout;
  range->addWidget(radioSrcRange_ = addSrc(radio("pagedlg_radio_from", "radioSrcRange")));
  range->addWidget(editSrcFrom_ = textField("editSrcFrom", 60));
  range->addWidget(labelSrcTo_ = label("pagedlg_label_to"));
  range->addWidget(editSrcTo_ = textField("editSrcTo", 60));
  range->addWidget(labelSrcOf_ = label("pagedlg_label_of"));
  range->addWidget(labelSrcCount_ = new QLabel);
  labelSrcCount_->setObjectName(QStringLiteral("labelSrcCount"));
  range->addStretch(1);
  sourceRows->addLayout(range);
  settings->addWidget(source);

  content()->addWidget(stackSetting_);
  dest_ = addLocationGroup({"popupDestLocation", "radioDestFirstPage", "radioDestLastPage",
                            "radioDestCurPage", "radioDestPageNum", "editDestPageNum",
                            "labelDestOf", "labelDestCount"});
  // The location rows belong to the settings.
  QWidget* destBox = dest_.popup->parentWidget();
  // Adding the box to the settings layout makes it a child of stackSetting_, so hiding the
  // settings hides it too.
  content()->removeWidget(destBox);
  settings->addWidget(destBox);
  // The window is the stack plus 20 points on every side.
  content()->setContentsMargins(20, 20, 20, 20);

  timer_ = new QTimer(this);
  timer_->setInterval(kColumnTimerMs);
  // The model's signals below only raise a flag, and the tick does the measuring. Several changes
  // between two ticks therefore cost one update.
  connect(timer_, &QTimer::timeout, this, [this] {
    if (bNeedUpdate_) {
      updateColumnWidth();
      bNeedUpdate_ = false;
    }
  });
  connect(btnAdd_, &QAbstractButton::clicked, this, &YSInsertPagesWindowController::addClicked);
  connect(btnUp_, &QAbstractButton::clicked, this, &YSInsertPagesWindowController::upClicked);
  connect(btnDown_, &QAbstractButton::clicked, this, &YSInsertPagesWindowController::downClicked);
  connect(btnDelete_, &QAbstractButton::clicked, this,
          &YSInsertPagesWindowController::deleteClicked);
  connect(btnPreview_, &QAbstractButton::clicked, this,
          &YSInsertPagesWindowController::previewClicked);
  // Swaps need no such connection: the same paths remain, so the widest one does not change.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { bNeedUpdate_ = true; });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { bNeedUpdate_ = true; });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { bNeedUpdate_ = true; });
  connect(tableFiles_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &YSInsertPagesWindowController::updateButtonState);
  finishLayout();
}

YSInsertPagesWindowController::~YSInsertPagesWindowController()
{
  timer_->stop();
}

void YSInsertPagesWindowController::windowDidLoad()
{
  YSPageDialogController::windowDidLoad();
  setKeyViewGroups({{dest_.first, dest_.last, dest_.current, dest_.typed}});
}

// Takes the list by value and moves it into files_. Without a document it returns kNoDocument
// before touching any state.
int64_t YSInsertPagesWindowController::runModal(DVDoc doc, bool multiFileMode, bool showSetting,
                                                YSDocItems docs, int32_t afterThisPage)
{
  if (!doc)
    return kNoDocument;
  bMultiFileMode_ = multiFileMode;
  bShowSetting_ = showSetting;
  // initDialog and validate read these members, so they must be in place before the base class
  // runs the dialog.
  files_ = std::move(docs);
  model_->reset();
  afterThisPage_ = afterThisPage;
  bNeedUpdate_ = true;
  timer_->start();
  const int64_t result = YSPageDialogController::runModal(doc);
  timer_->stop();
  return result;
}

int64_t YSInsertPagesWindowController::runModalWithCommand(DUCab cmdParam)
{
  if (!cmdParam)
    return kNoDocument;
  // The command form starts with an empty list and shows all settings, so the place comes from the
  // destination controls and afterThisPage_ holds no position.
  bMultiFileMode_ = true;
  bShowSetting_ = true;
  files_.clear();
  model_->reset();
  afterThisPage_ = kNoPosition;
  timer_->start();
  const int64_t result = YSPageDialogController::runModalWithCommand(cmdParam);
  timer_->stop();
  return result;
}

void YSInsertPagesWindowController::resetControls()
{
  YSClearRadioGroup(srcGroup_);
  YSClearRadioGroup(dest_.group);
}

void YSInsertPagesWindowController::initDialog()
{
  stackSourceFile_->setVisible(!bMultiFileMode_);
  stackSourceFiles_->setVisible(bMultiFileMode_);
  if (!bMultiFileMode_ && !files_.empty())
    editSourceFile_->setText(files_.front().file());
  labelHint_->setVisible(!bShowSetting_);
  stackSetting_->setVisible(bShowSetting_);
  if (bShowSetting_) {
    makePageLabels();
    // Labels of the source document, apart from those of the dialog's own document.
    // updateSourceRange does nothing without this object, so it is created first.
    srcPageLabels_ = std::make_unique<YSPageLabels>();
    updateSourceRange();
    const DVPageView view = DVDocGetPageView(doc());
    initLocationGroup(dest_, view ? DVPageViewGetCurPageNo(view) : 0, pageCount() > 1);
  }
  // A model reset clears the selection without emitting selectionChanged, so the buttons have to
  // be brought up to date here.
  updateButtonState();
  // Done after the visibility changes, so that the window fits the rows that are shown.
  panel()->adjustSize();
}

// Called whenever the list changes. A page range has a meaning only for exactly one source, so
// with none or several the range controls are cleared and disabled. Each call falls back to all
// pages, since a range typed for an earlier source need not fit the new one.
void YSInsertPagesWindowController::updateSourceRange()
{
  if (!srcPageLabels_)
    return;
  radioSrcAllPages_->setChecked(true);
  if (files_.size() == 1) {
    DDDoc source = files_.front().pdDoc();
    srcPageLabels_->setPdDoc(source);
    const int32_t n = pagesOf(source);
    radioSrcRange_->setEnabled(true);
    editSrcFrom_->setText(srcPageLabels_->getLabelText(0));
    // Page indexes start at 0, so a source of 12 pages shows the label of index 11 here.
    editSrcTo_->setText(srcPageLabels_->getLabelText(n - 1));
    labelSrcCount_->setText(srcPageLabels_->getLastPageLabelText(n - 1));
  } else {
    srcPageLabels_->setPdDoc(nullptr);
    radioSrcRange_->setEnabled(false);
    editSrcFrom_->clear();
    editSrcTo_->clear();
    labelSrcCount_->clear();
  }
  enableSourceRange(false);
}

void YSInsertPagesWindowController::enableSourceRange(bool enable)
{
  for (QWidget* w : {static_cast<QWidget*>(labelSrcTo_), static_cast<QWidget*>(labelSrcOf_),
                     static_cast<QWidget*>(labelSrcCount_), static_cast<QWidget*>(editSrcFrom_),
                     static_cast<QWidget*>(editSrcTo_)})
    w->setEnabled(enable);
}

void YSInsertPagesWindowController::radioClicked(QObject* sender)
{
  if (sender == radioSrcAllPages_ || sender == radioSrcRange_) {
    // The range fields are usable only while the range radio is the checked one.
    enableSourceRange(!radioSrcAllPages_->isChecked());
    return;
  }
  enableTypedPage(dest_, dest_.typed->isChecked());
}

std::vector<int> YSInsertPagesWindowController::selectedRows() const
{
  std::vector<int> rows;
  for (const QModelIndex& index : tableFiles_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  // Qt promises no order for the selected rows. Callers rely on ascending order: front() is the
  // topmost row, and deleteClicked walks backwards.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void YSInsertPagesWindowController::selectOnly(int row)
{
  tableFiles_->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
  updateButtonState();
}

void YSInsertPagesWindowController::updateButtonState()
{
  const std::vector<int> rows = selectedRows();
  const bool one = rows.size() == 1;
  const int last = static_cast<int>(files_.size()) - 1;
  btnDelete_->setEnabled(!rows.empty());
  okButton()->setEnabled(!rows.empty());
  // Moving works on a single row with room in that direction. With three files and row 2 selected,
  // last is 2, so up is enabled and down is not.
  btnUp_->setEnabled(one && rows.front() > 0);
  btnDown_->setEnabled(one && rows.front() < last);
  btnPreview_->setEnabled(one);
}

void YSInsertPagesWindowController::addClicked()
{
  const std::optional<QStringList> paths = GetFilesForInsertion(doc());
  // No value means that nothing was chosen, which leaves the list and selection alone.
  if (!paths)
    return;
  const int first = static_cast<int>(files_.size());
  for (const QString& path : *paths) {
    DDDoc converted = nullptr;
    const QString pdfPath = ConvertToPDF(path, &converted);
    // A conversion may yield a path, an open document or both; with neither, this file is skipped
    // and the others go on.
    if (pdfPath.isEmpty() && !converted)
      continue;
    DDDoc accepted = CanInsert(doc(), pdfPath, converted);
    // CanInsert may reject the converted document or answer with a different one. In both cases
    // nothing else here keeps the converted one, so it is closed.
    if (converted && converted != accepted)
      CallInEngineFrame([converted] { DDDocClose(converted); });
    if (accepted)
      files_.emplace_back(accepted, path, pdfPath);
  }
  // Shows whether anything was accepted. With two files before, first is 2; one new file gives
  // last 2, none gives last 1 and the method ends.
  const int last = static_cast<int>(files_.size()) - 1;
  if (last < first)
    return;
  model_->appended(first, last);
  selectOnly(first);
  updateSourceRange();
  updateButtonState();
}

void YSInsertPagesWindowController::upClicked()
{
  const std::vector<int> rows = selectedRows();
  if (rows.size() != 1 || rows.front() == 0)
    return;
  model_->swapped(rows.front(), rows.front() - 1);
  // The selection follows the moved file, so repeated clicks carry it further up.
  selectOnly(rows.front() - 1);
}

void YSInsertPagesWindowController::downClicked()
{
  const std::vector<int> rows = selectedRows();
  if (rows.size() != 1 || rows.front() + 1 >= static_cast<int>(files_.size()))
    return;
  model_->swapped(rows.front(), rows.front() + 1);
  selectOnly(rows.front() + 1);
}

void YSInsertPagesWindowController::deleteClicked()
{
  const std::vector<int> rows = selectedRows();
  if (rows.empty())
    return;
  // From the bottom up, because each removal shifts the rows below it. For rows 1 and 3, removing
  // 1 first would make 3 point at the former row 4.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    model_->removed(*it);
  if (!files_.empty())
    selectOnly(std::max(rows.front() - 1, 0));
  updateSourceRange();
  updateButtonState();
}

void YSInsertPagesWindowController::previewClicked()
{
  const std::vector<int> rows = selectedRows();
  if (rows.size() != 1)
    return;
  const YSDocItem& item = files_[static_cast<std::size_t>(rows.front())];
  YSPreviewWindowController preview;
  preview.runModal(item.pdDoc(), item.file());
}

void YSInsertPagesWindowController::updateColumnWidth()
{
  // Long paths scroll sideways instead of being cut.
  int width = tableFiles_->viewport()->width() - 5;
  // Resizing to the contents is how the widest path is measured. With a viewport of 360 the column
  // is at least 355, and a path needing 500 makes it 500.
  tableFiles_->resizeColumnToContents(0);
  width = std::max(width, tableFiles_->columnWidth(0));
  tableFiles_->setColumnWidth(0, width);
}

// Returns true and leaves both outputs alone when no range applies, so the caller must preset them
// to mean the whole source. A typed range is read with pages counted from 1: 3 to 7 gives first 2
// and count 5.
bool YSInsertPagesWindowController::checkSourceRange(int32_t* first, int32_t* count)
{
  if (!radioSrcRange_->isEnabled() || !radioSrcRange_->isChecked() || files_.empty())
    return true;
  const int32_t n = pagesOf(files_.front().pdDoc());
  int32_t from = 0;
  int32_t to = 0;
  if (!readFieldRange(editSrcFrom_, editSrcTo_, srcPageLabels_.get(), n, &from, &to))
    return false;
  *first = from - 1;
  *count = to - from + 1;
  return true;
}

bool YSInsertPagesWindowController::validate()
{
  if (files_.empty())
    return false;
  // Reset on every attempt, so a range from an earlier failed one cannot remain; -1 and 0 stand
  // for all pages.
  srcFirst_ = -1;
  srcCount_ = 0;
  // With the settings hidden, the place given to runModal is used; otherwise readLocation supplies
  // it.
  insertAfter_ = afterThisPage_;
  if (bShowSetting_)
    return checkSourceRange(&srcFirst_, &srcCount_) && readLocation(dest_, &insertAfter_);
  return true;
}

void YSInsertPagesWindowController::operate()
{
  insertPages(insertAfter_, srcFirst_, srcCount_);
}

// The range applies only to a single source; several sources are inserted whole. For A, B and C, C
// goes in first, then B lands ahead of it and A ahead of both, giving A, B, C.
void YSInsertPagesWindowController::insertPages(int32_t after, int32_t first, int32_t count)
{
  if (files_.size() == 1) {
    DDDoc source = files_.front().pdDoc();
    // No valid range means the whole source, which is how validate's preset values arrive here.
    if (first < 0 || count < 1) {
      first = 0;
      count = pagesOf(source);
    }
    InsertPages(doc(), after, source, first, count);
    return;
  }
  // Each one after the same page, last first, so that they end up in the
  // order of the list.
  for (auto it = files_.rbegin(); it != files_.rend(); ++it)
    InsertPages(doc(), after, it->pdDoc(), 0, pagesOf(it->pdDoc()));
}
