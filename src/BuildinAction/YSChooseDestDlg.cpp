/*
 * Shows a modal list of destination names and lets the user pick one. runModal refills the model
 * from the names it is given, selects a row, sizes and centers the window, and blocks until the
 * buttons or the close button end the run. The buttons only set the result; the pick itself is
 * read afterwards with getSelectedName, so the object must outlive the run. Changes to the model
 * raise a flag, and a repeating timer that lives only during the run turns that flag into a new
 * column width.
 */
#include "BuildinAction/YSChooseDestDlg.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSChooseDestDlg::YSChooseDestDlg()
{
  initialize();
}

YSChooseDestDlg::~YSChooseDestDlg()
{
  killTimer();
}

void YSChooseDestDlg::initialize()
{
  setObjectName(QStringLiteral("YSChooseDestDlg"));
  auto* hint = new QLabel(localized("action_dialog_choosedest_hint"));

  model_ = new QStandardItemModel(0, 1, this);
  tableView_ = new QTableView;
  tableView_->setObjectName(QStringLiteral("names"));
  tableView_->setModel(model_);
  tableView_->horizontalHeader()->hide();
  tableView_->verticalHeader()->hide();
  // With stretching on, the header would size the last column itself and the width set by
  // updateColumnWidth would have no effect.
  tableView_->horizontalHeader()->setStretchLastSection(false);
  tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
  tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tableView_->setShowGrid(false);
  tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tableView_->setFixedSize(280, 180);
  // Rows come and go with the model: the column is fitted at the next tick.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { bNeedUpdate = true; });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { bNeedUpdate = true; });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { bNeedUpdate = true; });

  okButton_ = YSActionDialogButton("generic_ok", "okButton");
  cancelButton_ = YSActionDialogButton("generic_cancel", "cancelButton");
  connect(okButton_, &QAbstractButton::clicked, this, &YSChooseDestDlg::okButtonClicked);
  connect(cancelButton_, &QAbstractButton::clicked, this, &YSChooseDestDlg::cancelButtonClicked);

  stackView_ = new QWidget(this);
  auto* stack = new QVBoxLayout(stackView_);
  stack->setSpacing(15);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->addWidget(hint, 0, Qt::AlignLeft);
  stack->addWidget(tableView_);
  stack->addLayout(YSActionDialogButtonRow(cancelButton_, okButton_));
  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(stackView_);

  setWindowTitle(localized("action_dialog_choosedest_title"));
  setKeyButtons(okButton_, cancelButton_);
  buildKeyViewLoop();
}

void YSChooseDestDlg::reload()
{
  model_->clear();
  // clear() drops the columns along with the rows, so the single column is declared again before
  // rows are appended.
  model_->setColumnCount(1);
  for (const QString& name : names) {
    auto* item = new QStandardItem(name);
    item->setEditable(false);
    model_->appendRow(item);
  }
}

int64_t YSChooseDestDlg::runModal(const QStringList& list, const QString& selectedName)
{
  names = list;
  reload();
  if (!names.isEmpty()) {
    // Both an empty and an unknown selectedName give -1, which the next line raises to row 0. With
    // names A, B, C, asking for "C" selects row 2 and asking for "X" selects row 0. An empty list
    // skips the block and leaves nothing selected.
    const qsizetype match = selectedName.isEmpty() ? -1 : names.indexOf(selectedName);
    const QModelIndex row = model_->index(int(qMax<qsizetype>(match, 0)), 0);
    tableView_->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    tableView_->setCurrentIndex(row);
    tableView_->scrollTo(row);
  }
  stackView_->adjustSize();
  adjustSize();
  resize(stackView_->sizeHint());
  YSCenterWindow(this);
  // Makes the first tick fit the column to the window as it is laid out by then.
  bNeedUpdate = true;
  startTimer();
  const int64_t result = DVRunModalDialog(*this);
  killTimer();
  return result;
}

QString YSChooseDestDlg::getSelectedName() const
{
  const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return {};
  // Row numbers index names directly, because reload appends one row per name in the same order
  // and the items cannot be edited.
  return names.value(rows.first().row());
}

void YSChooseDestDlg::okButtonClicked()
{
  done(1);
}

void YSChooseDestDlg::cancelButtonClicked()
{
  done(0);
}

void YSChooseDestDlg::startTimer()
{
  // Drops a timer left from an earlier start, so that two never tick together.
  killTimer();
  // Qt timers also fire inside the modal run.
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, &YSChooseDestDlg::updateTimerMethod);
  timer_->start();
}

void YSChooseDestDlg::killTimer()
{
  if (!timer_)
    return;
  timer_->stop();
  // Deletion waits for the event loop, so this may be called from the timer's own timeout.
  // Clearing the pointer makes a second call, such as the destructor's after runModal, do nothing.
  timer_->deleteLater();
  timer_ = nullptr;
}

void YSChooseDestDlg::updateTimerMethod()
{
  if (!bNeedUpdate)
    return;
  updateColumnWidth();
  bNeedUpdate = false;
}

void YSChooseDestDlg::updateColumnWidth()
{
  // The visible area less a vertical scroll bar (the style has no overlay
  // bars), widened to the widest row on screen.
  const int extent = tableView_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                      tableView_->verticalScrollBar());
  // The cast is needed because QTableView makes sizeHintForColumn protected while the base class
  // has it public. With a viewport of 278 and a bar of 16, rows up to 262 wide give a column of
  // 262; a row 400 wide gives 400 and the view scrolls sideways.
  const int width = qMax(tableView_->viewport()->width() - extent,
                         static_cast<QAbstractItemView*>(tableView_)->sizeHintForColumn(0));
  tableView_->setColumnWidth(0, qMax(width, 0));
}
