/*
 * Shows the property sheet of one registered type at a time, with its handler supplying titles,
 * page views and data through a table of procedures. stateOf finds or makes the state of a type,
 * and showProperty asks its handler for the pages, fits the tabs to them and, if told to, brings
 * the window up. Two flags keep this apart from tab clicks: lockUpdate_ silences tab signals while
 * the code changes tabs, and isSelectingTab_ holds off showProperty while a click is being carried
 * out. Views are detached before their handlers are asked to destroy their data.
 */
#include "Dialog/YSPropertyDlg.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/WinModeless.h"
#include "DVAPI/YuUserContext.h"
#include "PDF/NoThrow.h"

#include <folvane/hft.h>
#include <folvane/notify.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

// Set by the constructor and cleared by the destructor. The document below is kept apart from the
// instance and is not reset with it.
YSPropertyDlg* gInstance = nullptr;
DVDoc gDoc = nullptr;

using SetProtectedProc = void (*)(void* data, DUBool on);
using IsProtectedProc = DUBool (*)(void* data);

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

const _t_DVPropertyHandlerRec& procsOf(const _t_DVPropertyState& state)
{
  return state.info->procs;
}

// The record's first field is declared as a pointer but read as a number, of which only the low 16
// bits count: 0x10001 gives true, 0x10000 gives false.
bool offersProtection(const _t_DVPropertyState& state)
{
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(procsOf(state).first)) != 0;
}

} // namespace

YSPropertyDlg::YSPropertyDlg()
{
  gInstance = this;
  setObjectName(QStringLiteral("YSPropertyDlg"));
  setWindowTitle(QString());
  // A tool window over the frame that leaves the focus with the page.
  setAttribute(Qt::WA_ShowWithoutActivating);

  tabView_ = new QTabWidget;
  tabView_->setObjectName(QStringLiteral("tabView"));
  tabView_->tabBar()->setElideMode(Qt::ElideNone);
  tabView_->setUsesScrollButtons(false);
  btnLock_ = new QCheckBox(localized("title_protected"));
  btnLock_->setObjectName(QStringLiteral("btnLock"));
  auto* close = new QPushButton(localized("generic_close"));
  close->setObjectName(QStringLiteral("btnClose"));

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(5, 0, 5, 0);
  bottom->setSpacing(15);
  bottom->addWidget(btnLock_);
  bottom->addStretch(1);
  bottom->addWidget(close);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->setSpacing(15);
  stack->addWidget(tabView_, 1);
  stack->addLayout(bottom);
  stack->setSizeConstraint(QLayout::SetMinimumSize);

  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(btnLock_, &QCheckBox::clicked, this, [this] { protectedAction(); });
  connect(tabView_->tabBar(), &QTabBar::tabBarClicked, this,
          [this](int index) { willSelectTab(index); });
  connect(tabView_, &QTabWidget::currentChanged, this, [this](int index) { didSelectTab(index); });

  addStates();

  WinAppRegisterModelessDialog(DVWindowFromQWidget(this));
  closes_ = YSDocChanges::observe(
      nullptr, [this](const YSDocChange& change) { docDidClose(change.view); }, kYSDocViewerClosed);
}

YSPropertyDlg::~YSPropertyDlg()
{
  // The subscription's callback captures this, so it is dropped before anything else is taken
  // apart.
  closes_.reset();
  WinAppUnRegisterModelessDialog(DVWindowFromQWidget(this));
  // The views go back to their handlers before the handlers free them.
  lockUpdate_ = true;
  while (tabView_->count() > 0)
    removeTab(tabView_->count() - 1);
  for (_t_DVPropertyState& state : states_) {
    if (state.data && procsOf(state).Destroy)
      procsOf(state).Destroy(state.data);
    state.data = nullptr;
  }
  if (gInstance == this)
    gInstance = nullptr;
}

// knownTypes_ counts the indexes asked for, not the states made: an index without info is passed
// over and not asked again. Appending to a deque leaves its elements in place, so state pointers
// handed out earlier stay valid.
void YSPropertyDlg::addStates()
{
  const int32_t count = DVAppGetPropertyTypeCount();
  for (; knownTypes_ < count; ++knownTypes_) {
    if (_t_DVPropertyInfoRec* info = DVAppGetPropertyInfo(knownTypes_))
      states_.push_back({nullptr, info, 0});
  }
}

_t_DVPropertyState* YSPropertyDlg::stateOf(DUAtom type)
{
  // A type registered after the inspector was made gets its state too.
  addStates();
  for (_t_DVPropertyState& state : states_) {
    if (state.info->type != type)
      continue;
    // Data is made on first use. If Create returns null the state is still returned, and the next
    // call tries again.
    if (!state.data && procsOf(state).Create)
      state.data = procsOf(state).Create(nullptr);
    return &state;
  }
  return nullptr;
}

void* YSPropertyDlg::getState(DUAtom type)
{
  _t_DVPropertyState* state = stateOf(type);
  return state ? state->data : nullptr;
}

DVDoc YSPropertyDlg::doc()
{
  return gDoc;
}

void YSPropertyDlg::setDoc(DVDoc doc)
{
  gDoc = doc;
}

void YSPropertyDlg::updateAppearance()
{
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
}

void YSPropertyDlg::removeTab(int index)
{
  QWidget* view = tabView_->widget(index);
  tabView_->removeTab(index);
  // Handed back: the handler deletes it, not Qt.
  if (view) {
    // QTabWidget::removeTab does not delete the page but leaves it a child widget; clearing the
    // parent keeps it from being destroyed with the inspector.
    view->hide();
    view->setParent(nullptr);
  }
}

void YSPropertyDlg::showProperty(DUAtom type, bool bShow)
{
  // A handler may call back while a click is changing the tab, and rebuilding the tabs then would
  // disturb the change. A refresh without bShow also does nothing while the window is hidden.
  if (isSelectingTab_ || (!isVisible() && !bShow))
    return;
  _t_DVPropertyState* state = stateOf(type);
  if (!state)
    return;
  const _t_DVPropertyHandlerRec& procs = procsOf(*state);

  // Adding and removing tabs emits currentChanged. Without the lock didSelectTab would store those
  // passing indexes as the chosen page of curType_, which still names the previous type here.
  lockUpdate_ = true;
  DUText text = nASTextNew();
  if (procs.GetTitle)
    procs.GetTitle(state->data, text);
  setWindowTitle(NSStringFromASText(text));
  // A negative count is treated as no pages.
  const int32_t count = procs.GetPageCount ? std::max(procs.GetPageCount(state->data), 0) : 0;
  std::vector<QString> titles;
  std::vector<QWidget*> views;
  for (int32_t i = 0; i < count; ++i) {
    QString title;
    if (procs.GetPageTitle) {
      procs.GetPageTitle(state->data, i, text);
      title = NSStringFromASText(text);
    }
    titles.push_back(title);
    views.push_back(procs.GetPageWindow ? static_cast<QWidget*>(procs.GetPageWindow(state->data, i))
                                        : nullptr);
  }
  nASTextDestroy(text);

  // For the same type the tabs whose views are still offered stay in place; only vanished ones go
  // and new ones are added, which avoids rebuilding the whole set.
  if (type == curType_) {
    for (int i = tabView_->count() - 1; i >= 0; --i) {
      if (std::find(views.begin(), views.end(), tabView_->widget(i)) == views.end())
        removeTab(i);
    }
    for (int32_t i = 0; i < count; ++i) {
      if (views[i] && tabView_->indexOf(views[i]) < 0)
        tabView_->insertTab(std::min<int>(i, tabView_->count()), views[i], titles[i]);
    }
  } else {
    while (tabView_->count() > 0)
      removeTab(tabView_->count() - 1);
    for (int32_t i = 0; i < count; ++i) {
      if (views[i])
        tabView_->addTab(views[i], titles[i]);
    }
  }

  // The remembered page may no longer exist: a stored 3 with two tabs falls back to 0.
  if (state->curPage < 0 || state->curPage >= tabView_->count())
    state->curPage = 0;
  tabView_->setCurrentIndex(state->curPage);
  // Changed before the lock is lifted, so later tab changes are recorded under the new type.
  curType_ = type;
  lockUpdate_ = false;
  updateFrame();

  const bool offers = offersProtection(*state);
  btnLock_->setVisible(offers);
  btnLock_->setEnabled(offers);
  const auto isProtected = reinterpret_cast<IsProtectedProc>(procs.unnamed[1]);
  // setChecked does not emit clicked, so showing the handler's state does not call protectedAction
  // and write it back.
  btnLock_->setChecked(offers && isProtected && isProtected(state->data) != 0);

  if (!bShow)
    return;
  if (QWidget* frame = YuGetCurrentFrameWnd()) {
    // Above its frame without becoming the frame's child.
    winId();
    if (QWindow* handle = windowHandle())
      handle->setTransientParent(frame->window()->windowHandle());
  }
  // Centred on the first showing only, so later ones leave the window where the user moved it.
  if (!centred_) {
    centred_ = true;
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  updateAppearance();
  show();
  raise();
  activateWindow();
}

// Refits the window to its current page while its top-left corner stays put.
void YSPropertyDlg::updateFrame()
{
  const QPoint topLeft = pos();
  adjustSize();
  move(topLeft);
  buildKeyViewLoop();
}

void YSPropertyDlg::disable()
{
  btnLock_->setEnabled(false);
  _t_DVPropertyState* state = stateOf(curType_);
  if (!state || !procsOf(*state).DisablePageWindow)
    return;
  const int32_t count =
      procsOf(*state).GetPageCount ? procsOf(*state).GetPageCount(state->data) : 0;
  for (int32_t i = 0; i < count; ++i)
    procsOf(*state).DisablePageWindow(state->data, i);
}

void YSPropertyDlg::disableLock()
{
  btnLock_->setEnabled(false);
}

// Only stores the index: the tab changes at the next showProperty for the type, which also
// corrects an index out of range.
void YSPropertyDlg::setPropertyCurPage(DUAtom type, int32_t index)
{
  if (_t_DVPropertyState* state = stateOf(type))
    state->curPage = index;
}

void YSPropertyDlg::protectedAction()
{
  _t_DVPropertyState* state = stateOf(curType_);
  if (!state)
    return;
  const auto setProtected = reinterpret_cast<SetProtectedProc>(procsOf(*state).unnamed[0]);
  if (setProtected)
    setProtected(state->data, btnLock_->isChecked() ? 1 : 0);
}

// Relies on the tab bar reporting the click before the current tab changes. The flag is cleared in
// didSelectTab, so setting it for a click that changes nothing would leave showProperty blocked.
void YSPropertyDlg::willSelectTab(int index)
{
  // A click on the current tab selects nothing.
  if (!lockUpdate_ && index >= 0 && index != tabView_->currentIndex())
    isSelectingTab_ = true;
}

void YSPropertyDlg::didSelectTab(int index)
{
  if (lockUpdate_)
    return;
  for (_t_DVPropertyState& state : states_) {
    if (state.info->type == curType_)
      state.curPage = index;
  }
  // Done while isSelectingTab_ is still set, so a showProperty call caused by the resizing is
  // ignored.
  updateFrame();
  isSelectingTab_ = false;
}

void YSPropertyDlg::docDidClose(DVDoc closed)
{
  // The registry has already let the closed document go: none left means
  // it was the last one.
  if (closed == gDoc || DVAppGetNumDocs() == 0)
    hide();
}

void YSPropertyDlg::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    hide();
    return;
  }
  KeyboardNavigationPanel::keyPressEvent(event);
}

YSPropertyDlg* GetPropertyDlg(DVDoc, bool create)
{
  // The result of new is not stored here because the constructor sets gInstance itself.
  if (!gInstance && create)
    new YSPropertyDlg;
  return gInstance;
}

DVPropertyInspector* YSMakePropertyInspector()
{
  return GetPropertyDlg(nullptr, true);
}
