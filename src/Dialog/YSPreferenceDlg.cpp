/*
 * Runs the preferences window: an outline of pages on the left, the chosen page's view on the
 * right, OK and Cancel below. A selection change leads to updatePage, which makes the page's view
 * on first need, keeps it for the window's lifetime and records the page in the shared
 * preferences. Views and pages sit in two parallel vectors, which checkData and okButtonClicked
 * use to reach the page handlers. runModal restores the recorded page before the modal loop
 * starts. A timer, running only during that loop, refits the outline column after rows change.
 */
#include "Dialog/YSPreferenceDlg.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/ModalRunner.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefPages.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSPrefOutline.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "PDF/NoThrow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 17;
constexpr int kIndentation = 18;
constexpr int kListWidth = 200;
constexpr int kListMinHeight = 400;
constexpr int kPageMinWidth = 450;
constexpr int kMargin = 15;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Rows of one height, as the outline lays them out.
class RowDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the height is fixed; the width stays the text's own, because updateColumnWidth measures
  // rows by it.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
  {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
  }
};

} // namespace

YSPreferenceDlg::YSPreferenceDlg()
{
  // Only the interval is set here; runModal starts the timer.
  mTimer.setInterval(kColumnTimerMs);
  connect(&mTimer, &QTimer::timeout, this, &YSPreferenceDlg::updateTimerMethod);
  initialize();
}

YSPreferenceDlg::~YSPreferenceDlg()
{
  // The panel and its children outlive this body, since mPanel is destroyed after it. Whatever
  // could still call into this object is therefore cut off first.
  killTimer();
  // Tearing the outline down must not show or check pages any more.
  if (mSelection)
    disconnect(mSelection, nullptr, this, nullptr);
  if (mPanel)
    mPanel->removeEventFilter(this);
  setWindow(nullptr);
}

void YSPreferenceDlg::showPreferences()
{
  // A new window for each call, so views and unsaved input do not carry over; the page last shown
  // does, through YSDVPrefs.
  YSPreferenceDlg dlg;
  dlg.runModal();
}

void YSPreferenceDlg::initialize()
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QStringLiteral("YSPreferenceDlg"));
  mPanel->setWindowTitle(localized("prefs_dialog_title"));

  // Model and selection belong to the panel and go with it; the members only point at them.
  mModel = new YSPrefOutlineModel(mPanel.get());
  mOutlineView = new QTreeView;
  mOutlineView->setObjectName(QStringLiteral("prefs"));
  mOutlineView->setModel(mModel);
  mSelection = new YSPrefSelectionModel(mModel, this, mPanel.get());
  // Must follow setModel, which installs a selection model of its own and would replace this one.
  mOutlineView->setSelectionModel(mSelection);
  mOutlineView->setItemDelegate(new RowDelegate(mOutlineView));
  mOutlineView->setHeaderHidden(true);
  mOutlineView->header()->setStretchLastSection(false);
  // The column width comes from updateColumnWidth alone, so a title wider than the list brings up
  // the horizontal scroll bar.
  mOutlineView->header()->setSectionResizeMode(QHeaderView::Fixed);
  mOutlineView->setSelectionMode(QAbstractItemView::SingleSelection);
  mOutlineView->setSelectionBehavior(QAbstractItemView::SelectRows);
  mOutlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mOutlineView->setIndentation(kIndentation);
  mOutlineView->setUniformRowHeights(true);
  mOutlineView->setAttribute(Qt::WA_MacShowFocusRect, false);
  mOutlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mOutlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mOutlineView->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
  mOutlineView->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  mOutlineView->setFixedWidth(kListWidth);
  mOutlineView->setMinimumHeight(kListMinHeight);
  // Only marks the column as stale; the next timer tick measures once, however many rows changed.
  const auto rowsChanged = [this] { bNeedUpdate = true; };
  connect(mOutlineView, &QTreeView::expanded, this, rowsChanged);
  connect(mOutlineView, &QTreeView::collapsed, this, rowsChanged);
  connect(mModel, &QAbstractItemModel::rowsInserted, this, rowsChanged);
  connect(mModel, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
  // Connected before runModal selects the recorded page, so that selection already builds its
  // view.
  connect(mSelection, &QItemSelectionModel::selectionChanged, this, &YSPreferenceDlg::updatePage);

  mPageStack = new QWidget;
  mPageStack->setObjectName(QStringLiteral("pageStack"));
  mPageStack->setMinimumWidth(kPageMinWidth);
  mPageLayout = new QVBoxLayout(mPageStack);
  mPageLayout->setContentsMargins(0, 0, 0, 0);

  // The list stands as high as the page beside it.
  auto* body = new QHBoxLayout;
  body->setSpacing(kMargin);
  body->addWidget(mOutlineView);
  body->addWidget(mPageStack, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kMargin);
  buttons->addStretch(1);
  mCancelButton = new KeyboardNavigationButton(localized("generic_cancel"));
  mCancelButton->setObjectName(QStringLiteral("cancelButton"));
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  mOkButton->setObjectName(QStringLiteral("okButton"));
  // Both buttons take the wider hint, but at least 80: hints of 64 and 95 give 95, hints of 64 and
  // 70 give 80.
  const int width =
      std::max({mCancelButton->sizeHint().width(), mOkButton->sizeHint().width(), 80});
  mCancelButton->setFixedWidth(width);
  mOkButton->setFixedWidth(width);
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSPreferenceDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this, &YSPreferenceDlg::cancelButtonClicked);

  mContentStack = new QWidget(mPanel.get());
  mContentStack->setObjectName(QStringLiteral("contentStack"));
  auto* stack = new QVBoxLayout(mContentStack);
  stack->setSpacing(kMargin);
  stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  stack->addLayout(body, 1);
  stack->addLayout(buttons);
  auto* content = new QVBoxLayout(mPanel.get());
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(mContentStack, 0, Qt::AlignCenter);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

int64_t YSPreferenceDlg::runModal()
{
  const YSDVPrefs& prefs = YSDVPrefs::shared();
  const QString typeName = prefs.prefsType;
  const QString subTypeName = prefs.prefsSubType;

  // Both names are turned into atoms before anything is selected, because selecting a page makes
  // updatePage overwrite the recorded names.
  const DUAtom typeAtom = nASAtomFromString(typeName.toUtf8().constData());
  const DUAtom subTypeAtom = nASAtomFromString(subTypeName.toUtf8().constData());
  for (int32_t i = 0; i < DVGetPrefTypeCount(); ++i) {
    YSPrefType* type = DVGetPrefType(i);
    if (!type || type->type != typeAtom)
      continue;
    // A known type without the recorded page leaves nothing selected; the search still ends, as
    // the first type with that atom decides.
    if (YSPrefPage* page = type->findPage(subTypeAtom)) {
      const QModelIndex typeRow = mModel->indexOfType(type);
      mOutlineView->scrollTo(typeRow);
      mOutlineView->expand(typeRow);
      mSelection->selectWithoutCheck(mModel->indexOfPage(type, page));
    }
    break;
  }
  // After a successful selection this finds the view already shown and returns early. With nothing
  // selected it clears the page area and still sizes the window, which the centring below relies
  // on.
  updatePage();
  // The first rows fit at once; the timer follows later changes.
  updateColumnWidth();
  YSCenterWindow(mPanel.get());
  startTimer();
  // Answers what was passed to done(): 1 for OK, 0 for Cancel, kClosedResult for the close box.
  const int answer = DVRunModalDialog(*mPanel);
  killTimer();
  return answer;
}

QModelIndex YSPreferenceDlg::selectedRow() const
{
  const QModelIndexList rows = mSelection->selectedIndexes();
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

void YSPreferenceDlg::updatePage()
{
  const QModelIndex row = selectedRow();
  YSPrefType* type = mModel->typeOf(row);
  YSPrefPage* page = mModel->pageOf(row);
  QWidget* view = nullptr;
  if (type && page) {
    // A view made earlier is used again, so what the user typed on a page survives a visit to
    // another one.
    view = static_cast<QWidget*>(findViewFor(page));
    if (!view && page->handler.Create) {
      view = static_cast<QWidget*>(page->handler.Create(nullptr));
      if (view) {
        // The window owns the view from now on.
        view->setParent(mPageStack);
        view->hide();
        // The two vectors grow together: entry i of one belongs to entry i of the other. A failed
        // Create adds nothing, so it is tried again the next time the page is chosen.
        mPrefViews.push_back(view);
        mPrefPages.push_back(page);
      }
    }
    YSDVPrefs& prefs = YSDVPrefs::shared();
    // Recorded as soon as the page is chosen, even if it has no view, and not undone by Cancel.
    prefs.prefsType = NSStringFromASAtom(type->type);
    prefs.prefsSubType = NSStringFromASAtom(page->subType);
  }
  // The same view needs no new layout. A null view does not stop here, so a page without one still
  // clears the area.
  if (view && view == mShownView)
    return;
  showView(view);
  updateFrame();
  buildKeyViewLoop();
}

void YSPreferenceDlg::showView(QWidget* view)
{
  if (mShownView) {
    // Taking the view out of the layout does not change its parent, so it must be hidden too. It
    // stays a child of the page area, ready to be shown again.
    mPageLayout->removeWidget(mShownView);
    mShownView->hide();
  }
  mShownView = view;
  if (view) {
    mPageLayout->addWidget(view);
    view->show();
  }
}

void* YSPreferenceDlg::findViewFor(const YSPrefPage* page) const
{
  for (size_t i = 0; i < mPrefPages.size(); ++i) {
    if (mPrefPages[i] == page)
      return mPrefViews[i];
  }
  return nullptr;
}

bool YSPreferenceDlg::checkData()
{
  const QModelIndexList rows = mSelection->selectedIndexes();
  // With no row selected there is no input to check, so OK can go ahead.
  if (rows.size() != 1)
    return true;
  const YSPrefPage* page = mModel->pageOf(rows.first());
  // A page without a view has no input to refuse.
  void* view = page ? findViewFor(page) : nullptr;
  if (!view || !page->handler.CheckData)
    return true;
  return page->handler.CheckData(view) != 0;
}

void YSPreferenceDlg::okButtonClicked()
{
  // Checks the shown page only, and a refusal keeps the window open with nothing written.
  if (!checkData())
    return;
  // Pages could be left only while their check passed.
  for (size_t i = 0; i < mPrefPages.size(); ++i) {
    if (mPrefPages[i]->handler.UpdateData)
      mPrefPages[i]->handler.UpdateData(mPrefViews[i]);
  }
  mPanel->done(1);
}

void YSPreferenceDlg::cancelButtonClicked()
{
  mPanel->done(0);
}

bool YSPreferenceDlg::windowShouldClose()
{
  // Sets the result before the close goes on, so runModal can tell the close box from Cancel.
  mPanel->done(kClosedResult);
  return true;
}

void YSPreferenceDlg::updateFrame()
{
  // The corner is put back after resizing, so the window grows or shrinks to the right and
  // downwards when the page changes.
  const QPoint topLeft = mPanel->pos();
  mContentStack->adjustSize();
  mPanel->resize(mContentStack->sizeHint());
  mPanel->move(topLeft);
}

void YSPreferenceDlg::updateColumnWidth()
{
  // Starts from the viewport each time, so the column can shrink again after a collapse. With no
  // rows the loop is skipped and this width stands.
  int width = mOutlineView->viewport()->width() - 5;
  // indexBelow steps through the rows laid out at present, so pages under a collapsed type do not
  // widen the column.
  for (QModelIndex row = mModel->index(0, 0); row.isValid(); row = mOutlineView->indexBelow(row)) {
    const QRect cell = mOutlineView->visualRect(row);
    const int fitting = mOutlineView->sizeHintForIndex(row).width();
    // visualRect is relative to the scrolled viewport, so the scroll offset is added back. A page
    // row at 36, scrolled by 10, reports 26; with a hint of 180 it needs 26 + 10 + 180 = 216, more
    // than the 195 that a viewport of 200 starts with.
    width = std::max(width, cell.x() + mOutlineView->horizontalScrollBar()->value() + fitting);
  }
  mOutlineView->setColumnWidth(0, width);
}

void YSPreferenceDlg::startTimer()
{
  mTimer.start();
}

void YSPreferenceDlg::killTimer()
{
  mTimer.stop();
}

void YSPreferenceDlg::updateTimerMethod()
{
  if (!bNeedUpdate)
    return;
  // Cleared before measuring, so a change signalled meanwhile is kept for the next tick.
  bNeedUpdate = false;
  updateColumnWidth();
}

bool YSPreferenceDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mPanel.get()) {
    // An answer ends the filtering with its value, even when that is false; without one the base
    // class decides.
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), mOkButton, mCancelButton,
                                                     [this] { windowShouldClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
