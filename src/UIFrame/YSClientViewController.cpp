/*
 * Keeps a tab bar and a tab view in step and turns clicks, moves, keys and document requests into
 * changes to both. Adding, removing or moving a tab changes the two widgets as a pair and then
 * rebuilds the keyboard focus order. selectTab is where the old document is deactivated and the
 * new one activated. A document's tab is found by matching the document's controllers against
 * those of the tab items, so there is no separate map to maintain. The widgets are made in the
 * constructor and assembled in loadView, which also adds the start tab.
 */
#include "UIFrame/YSClientViewController.h"

#include "Common/CanonicalPath.h"
#include "Common/LifetimeLog.h"
#include "Common/LocalizedString.h"
#include "Common/YSStackView.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/TabMode.h"
#include "Document/YSFrameDocument.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIFrame/YSTabView.h"
#include "UITabbar/YSTabBar.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The key's text, or fallback when the string table has none.
QString localizedOr(const char* key, const QString& fallback)
{
  const QString name = QString::fromLatin1(key);
  const QString text = LocalizedString::Lookup(name);
  // A lookup that returns the key itself is taken to mean that there is no entry.
  return text == name ? fallback : text;
}

// Null for a null item, for an item without a controller and for a controller of another kind.
// Callers rely on this to tell document tabs from the rest.
DocViewControllerProtocol* docControllerOf(const YSTabViewItem* item)
{
  return item ? qobject_cast<DocViewControllerProtocol*>(item->viewController()) : nullptr;
}

} // namespace

// The tab widgets are made here rather than in loadView, so the tab queries have something to read
// before the view is built.
YSClientViewController::YSClientViewController(QObject* parent)
    : YSViewController(parent), startViewController_(YSMakeStartViewController())
{
  tabBar_ = new YSTabBar(YSLayout::tabBarHeight());
  tabView_ = new YSTabView;
  tabBarRoot_ = new KeyboardNavigationRootView;
}

YSClientViewController::~YSClientViewController()
{
  // Until the view is built these have no parent to delete them.
  for (QWidget* part :
       {static_cast<QWidget*>(tabBarRoot_.data()), static_cast<QWidget*>(tabBar_.data()),
        static_cast<QWidget*>(tabView_.data())}) {
    // A part with a parent is deleted by that parent; deleting it here as well would free it
    // twice. The QPointers are null for parts already gone.
    if (part && !part->parent())
      delete part;
  }
  qCDebug(lcLifetime, "YSClientViewController is being deallocated");
}

QWidget* YSClientViewController::loadView()
{
  tabView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  tabBar_->setHost(this);
  tabBarRoot_->addOnlySubView(tabBar_);
  tabBarRoot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* stack = new YSStackView(YSColor::separatorColor());
  stack->setOrientation(Qt::Vertical);
  stack->setSpacing(1.0);
  stack->addView(tabBarRoot_, YSStackView::Top);
  stack->addView(tabView_, YSStackView::Bottom);
  if (!IsTabMode())
    tabBarRoot_->hide();
  // The filter waits for the stack's first Show event, which eventFilter turns into viewDidAppear.
  stack->installEventFilter(this);

  addStart();
  // addStart only adds the tab; it is selected here, through the same path as every later
  // selection.
  if (!tabBar_->tabButtons().isEmpty())
    selectTab(0);
  return stack;
}

bool YSClientViewController::eventFilter(QObject* watched, QEvent* event)
{
  // appeared_ limits this to the first show; later shows, such as after minimising, must not
  // register the tab bar again. The event is not consumed and goes on to the base class.
  if (event->type() == QEvent::Show && isViewLoaded() && watched == view() && !appeared_) {
    appeared_ = true;
    viewDidAppear();
  }
  return YSViewController::eventFilter(watched, event);
}

void YSClientViewController::viewDidAppear()
{
  tabBarRoot_->setName(QStringLiteral("TabBar"));
  // This waits for the first show because window() on a widget not yet placed in a frame returns
  // the topmost widget it has, not the frame window.
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(frameWindow()))
    window->addChildItem(tabBarRoot_);
}

QWidget* YSClientViewController::frameWindow() const
{
  // The cast is needed because view() is not const. Null until the view is loaded, and callers
  // pass that null on to controllerOfWindow, which answers null for it.
  return isViewLoaded() ? const_cast<YSClientViewController*>(this)->view()->window() : nullptr;
}

QWidget* YSClientViewController::titleWindow() const
{
  QWidget* window = frameWindow();
  return window && YSFrameController::controllerOfWindow(window) ? window : nullptr;
}

void YSClientViewController::newBlankDocument()
{
  YSFrameDocumentRegistry* registry = YSCurrentFrameDocumentRegistry();
  if (!registry)
    return;
  // The registry both makes and shows the document; a null result leaves the tabs as they are.
  if (YSFrameDocument* doc = registry->newDocument())
    registry->addWithDoc(doc);
}

int YSClientViewController::numDocs() const
{
  int count = 0;
  for (YSTabViewItem* item : tabView_->tabViewItems()) {
    if (docControllerOf(item))
      ++count;
  }
  return count;
}

int YSClientViewController::numTabs() const
{
  return tabView_->numberOfTabViewItems();
}

int YSClientViewController::selectedTabIndex() const
{
  const QList<YSTabButton*> buttons = tabBar_->tabButtons();
  for (int i = 0; i < buttons.size(); ++i) {
    // The buttons hold the selection state read here, while getCurrentDocument reads the tab
    // view's own selection. Code that changes one must change the other.
    if (buttons.at(i)->isSelected())
      return i;
  }
  return -1;
}

YSTabViewItem* YSClientViewController::tabViewItemAt(int index) const
{
  return tabView_->tabViewItemAtIndex(index);
}

YSTabButton* YSClientViewController::tabButtonAt(int index) const
{
  const QList<YSTabButton*> buttons = tabBar_->tabButtons();
  return index >= 0 && index < buttons.size() ? buttons.at(index) : nullptr;
}

YSFrameDocument* YSClientViewController::documentAt(int index) const
{
  DocViewControllerProtocol* controller = docControllerOf(tabViewItemAt(index));
  return controller ? controller->getDoc() : nullptr;
}

YSFrameDocument* YSClientViewController::documentBy(const QString& path) const
{
  // Names that differ only in case are different files here; the same file
  // under another spelling of its path is found through its canonical path.
  const QString wanted = YuCanonicalPath(path);
  // Without this test an empty wanted path would equal any document path that also came out empty.
  if (wanted.isEmpty())
    return nullptr;
  for (YSTabViewItem* item : tabView_->tabViewItems()) {
    DocViewControllerProtocol* controller = docControllerOf(item);
    YSFrameDocument* doc = controller ? controller->getDoc() : nullptr;
    if (!doc || doc->filePath().isEmpty())
      continue;
    if (YuCanonicalPath(doc->filePath()) == wanted)
      return doc;
  }
  return nullptr;
}

YSViewController* YSClientViewController::getCurrentStartViewController() const
{
  YSTabViewItem* item = tabView_->selectedTabViewItem();
  // The test for a non-null controller comes first, so that an item without one cannot match a
  // missing start controller.
  return item && item->viewController() && item->viewController() == startViewController_.get()
             ? startViewController_.get()
             : nullptr;
}

DocViewControllerProtocol* YSClientViewController::getCurrentDocViewController() const
{
  return docControllerOf(tabView_->selectedTabViewItem());
}

// Finds the first tab here that holds one of the document's controllers. A document may have
// several, and those not in this tab view are passed over.
DocViewControllerProtocol* YSClientViewController::getDocViewController(YSFrameDocument* doc) const
{
  if (!doc)
    return nullptr;
  const QList<YSViewController*> controllers = doc->docViewControllers();
  for (YSTabViewItem* item : tabView_->tabViewItems()) {
    if (item->viewController() && controllers.contains(item->viewController()))
      return docControllerOf(item);
  }
  return nullptr;
}

YSFrameDocument* YSClientViewController::getCurrentDocument() const
{
  DocViewControllerProtocol* controller = getCurrentDocViewController();
  // getActiveDoc can differ from the tab's own document: in a portfolio tab it is the member being
  // worked on. getDocument below returns the tab's owner instead.
  return controller ? controller->getActiveDoc() : nullptr;
}

YSFrameDocument* YSClientViewController::getDocument() const
{
  DocViewControllerProtocol* controller = getCurrentDocViewController();
  return controller ? controller->getDoc() : nullptr;
}

// The index is taken from the tab view's items but is used for the buttons as well, which holds
// only while both lists have the same order.
int YSClientViewController::indexOfDoc(YSFrameDocument* doc) const
{
  if (!doc)
    return -1;
  const QList<YSViewController*> controllers = doc->docViewControllers();
  if (controllers.isEmpty())
    return -1;
  const QList<YSTabViewItem*> items = tabView_->tabViewItems();
  for (int i = 0; i < items.size(); ++i) {
    if (items.at(i)->viewController() && controllers.contains(items.at(i)->viewController()))
      return i;
  }
  return -1;
}

// Switches both widgets to the tab and hands activation from one document to the other. An index
// out of range is ignored.
void YSClientViewController::selectTab(int index)
{
  const QList<YSTabButton*> buttons = tabBar_->tabButtons();
  if (index < 0 || index >= buttons.size())
    return;
  // Selecting the current tab again must not deactivate and reactivate its document.
  if (selectedTabIndex() == index)
    return;
  // This has to come before the tab view switches, because getCurrentDocument follows the tab
  // view's selection and would otherwise return the new document.
  if (YSFrameDocument* old = getCurrentDocument())
    old->deactivate();
  tabBar_->selectTab(index);
  tabView_->selectTabViewItemAtIndex(index);
  if (YSFrameDocument* current = getCurrentDocument())
    current->activate();
  validateToolbar();
}

YSTabButton* YSClientViewController::makeTabButton()
{
  auto* button = new YSTabButton(QSizeF(YSLayout::tabBtnWidth(), YSLayout::tabBarHeight()));
  // The button reports its clicks to this object, which reaches tabSelect and tabClose with the
  // button itself rather than an index.
  button->setTabDelegate(this);
  return button;
}

// Adds only the button. The caller must add the matching tab view item next, or the two lists go
// out of step.
void YSClientViewController::appendTabButton(YSTabButton* button)
{
  tabBar_->tabStack()->addView(button, YSStackView::Leading);
  button->setTabBar(tabBar_);
  tabBar_->updateNewButton();
  tabBar_->setNeedsLayout();
}

void YSClientViewController::rebuildFocusOrder()
{
  tabBarRoot_->buildKeyViewLoop({});
}

void YSClientViewController::addStart()
{
  YSTabButton* button = makeTabButton();
  const QString text = localizedOr("clientview_start_title", QStringLiteral("Start"));
  button->label()->setText(text);
  button->setToolTip(text);
  button->validateFrameTitle();
  // The flag is set before validateCloseButton so that the call sees it.
  button->_bHideClose = true;
  button->validateCloseButton();
  appendTabButton(button);
  tabView_->addTabViewItem(
      YSTabViewItem::tabViewItemWithViewController(startViewController_.get()));
  rebuildFocusOrder();
}

// Shows the document in a tab, reusing the tab it already has here. Without a given controller the
// document is asked to make one, and if it makes none, no tab is added.
void YSClientViewController::showWithDoc(YSFrameDocument* doc,
                                         DocViewControllerProtocol* controller)
{
  if (!doc)
    return;
  const int existing = indexOfDoc(doc);
  if (existing >= 0) {
    selectTab(existing);
    return;
  }
  if (!controller)
    controller = doc->createDocViewController();
  if (!controller)
    return;
  YSTabButton* button = makeTabButton();
  button->setTitle(doc->getTabTitle(controller));
  appendTabButton(button);
  auto item = YSTabViewItem::tabViewItemWithViewController(controller);
  // The plain pointer is taken before the move, since the moved-from item no longer holds it.
  YSTabViewItem* added = item.get();
  tabView_->addTabViewItem(std::move(item));
  controller->setTabViewItemWithItem(added);
  // The index is looked up from the button, after both the button and the item are in place,
  // because selectTab switches both widgets.
  selectTab(static_cast<int>(tabBar_->tabButtons().indexOf(button)));
  rebuildFocusOrder();
}

// Takes the tab away without asking the document whether it may close; tabClose is the path that
// asks.
void YSClientViewController::hideWithDoc(YSFrameDocument* doc)
{
  const int index = indexOfDoc(doc);
  if (index >= 0)
    tabRemoveAt(index);
}

void YSClientViewController::activeDocument(YSFrameDocument* doc)
{
  const int index = indexOfDoc(doc);
  if (index >= 0)
    selectTab(index);
}

// Removes the button and the item at index, then selects a neighbour if the removed tab was the
// selected one. The start tab can be removed this way too.
void YSClientViewController::tabRemoveAt(int index)
{
  YSTabButton* button = tabButtonAt(index);
  YSTabViewItem* item = tabViewItemAt(index);
  if (!button || !item)
    return;
  // The controller outlives its item; it must not keep a dangling one.
  if (DocViewControllerProtocol* controller = docControllerOf(item))
    controller->setTabViewItemWithItem(nullptr);
  tabBar_->removeTab(index);
  // The returned owner is dropped at once, which destroys the item, so item must not be used after
  // this line.
  tabView_->removeTabViewItem(item);
  // The button may be the one whose click is being handled.
  button->deleteLater();
  rebuildFocusOrder();

  // Another tab is still selected, so the current document has not changed.
  if (selectedTabIndex() >= 0)
    return;
  const qsizetype remaining = tabBar_->tabButtons().size();
  if (remaining == 0) {
    if (YSFrameController* frame = YSFrameController::controllerOfWindow(frameWindow())) {
      // With no tab left selectTab has nothing to select, so the window title and the toolbar are
      // reset here directly.
      frame->window()->setWindowTitle(localizedOr("product_name", QString()));
      frame->validateToolBar();
    }
    return;
  }
  // The tab that moved into the gap is chosen, or the new last one. Of three tabs, removing index
  // 1 leaves two and selects 1; removing index 2 also leaves two and selects 2 - 1 = 1.
  selectTab(index < remaining ? index : index - 1);
}

void YSClientViewController::tabMoveFrom(int from, int to)
{
  const int count = numTabs();
  if (from < 0 || from >= count)
    return;
  // Gaps run from 0, before the first tab, to count, after the last, so count itself is a valid
  // target.
  to = qBound(0, to, count);
  // The gaps on either side of a tab both leave it where it is: for tab 1 these are gaps 1 and 2.
  if (to == from || to == from + 1)
    return;
  YSTabButton* button = tabButtonAt(from);
  YSTabViewItem* item = tabViewItemAt(from);
  if (!button || !item)
    return;
  tabBar_->removeTab(from);
  // Holding the returned item keeps it alive until it is inserted again.
  std::unique_ptr<YSTabViewItem> taken = tabView_->removeTabViewItem(item);
  // Removing a tab shifts the gaps behind it down by one. With four tabs, moving tab 1 to gap 4
  // gives destination 3, while moving tab 3 to gap 1 gives destination 1.
  const int destination = from < to ? to - 1 : to;
  tabBar_->insertTab(button, destination);
  tabView_->insertTabViewItem(std::move(taken), destination);
  selectTab(destination);
  rebuildFocusOrder();
}

void YSClientViewController::tabSelectAt(int index)
{
  selectTab(index);
}

void YSClientViewController::tabSelect(YSTabButton* button)
{
  const int index = static_cast<int>(tabBar_->tabButtons().indexOf(button));
  if (index >= 0)
    selectTab(index);
}

// The start tab has no document to ask and is removed directly. A document tab is handed to the
// registry with its controller, and this method does not remove the tab itself.
void YSClientViewController::tabClose(YSTabButton* button)
{
  const int index = static_cast<int>(tabBar_->tabButtons().indexOf(button));
  YSTabViewItem* item = tabViewItemAt(index);
  if (index < 0 || !item)
    return;
  if (item->viewController() && item->viewController() == startViewController_.get()) {
    tabRemoveAt(index);
    return;
  }
  if (DocViewControllerProtocol* controller = docControllerOf(item)) {
    if (YSFrameDocumentRegistry* registry = YSCurrentFrameDocumentRegistry())
      registry->closeWithDocViewController(controller);
  }
}

void YSClientViewController::closeCurrentTab()
{
  // With no selection the index is -1, tabButtonAt returns null and nothing is closed.
  if (YSTabButton* button = tabButtonAt(selectedTabIndex()))
    tabClose(button);
}

bool YSClientViewController::closeDocs()
{
  const QList<YSTabViewItem*> items = tabView_->tabViewItems();
  // The loop runs over a copy of the list, from the end, because closing changes the tab view
  // while it runs.
  for (qsizetype k = items.size() - 1; k >= 0; --k) {
    YSTabViewItem* item = items.at(k);
    // Closing one document may have taken other tabs with it, so item is looked up by address
    // before it is dereferenced.
    const int index = tabView_->indexOfTabViewItem(item);
    if (index < 0)
      continue;
    if (item->viewController() == startViewController_.get())
      continue;
    DocViewControllerProtocol* controller = docControllerOf(item);
    YSFrameDocument* doc = controller ? controller->getDoc() : nullptr;
    if (!doc) {
      // A tab whose document or view is gone can never be closed by its
      // document; leaving it would refuse every later quit.
      tabRemoveAt(index);
      continue;
    }
    if (!doc->closeDocViewController(controller))
      return false;
    // The document leaves the registry only when it reports no frame window any more; one still
    // shown elsewhere stays.
    if (!doc->hasFrameWindow()) {
      if (YSFrameDocumentRegistry* registry = YSCurrentFrameDocumentRegistry())
        registry->removeDocument(doc);
    }
  }
  return true;
}

// Swaps the document behind a tab while the button and its position stay. The new controller is
// made before the old item is touched, so a failure leaves the tab unchanged.
void YSClientViewController::changeDoc(YSFrameDocument* oldDoc, YSFrameDocument* newDoc)
{
  const int index = indexOfDoc(oldDoc);
  if (index < 0 || !newDoc)
    return;
  YSTabViewItem* oldItem = tabViewItemAt(index);
  // This is read before the removal, which destroys oldItem and changes the tab view's selection.
  const bool wasSelected = tabView_->selectedTabViewItem() == oldItem;
  DocViewControllerProtocol* controller = newDoc->createDocViewController();
  if (!controller)
    return;
  auto item = YSTabViewItem::tabViewItemWithViewController(controller);
  YSTabViewItem* added = item.get();
  if (DocViewControllerProtocol* previous = docControllerOf(oldItem))
    previous->setTabViewItemWithItem(nullptr);
  tabView_->removeTabViewItem(oldItem);
  tabView_->insertTabViewItem(std::move(item), index);
  controller->setTabViewItemWithItem(added);
  // selectTab would return early here, because the button at this index is still the selected one.
  // The tab view is therefore set directly, and this path neither deactivates nor activates a
  // document.
  if (wasSelected)
    tabView_->selectTabViewItem(added);
  if (YSTabButton* button = tabButtonAt(index))
    button->setTitle(newDoc->getTabTitle(controller));
}

void YSClientViewController::updateFrameTitle()
{
  if (YSTabButton* button = tabButtonAt(selectedTabIndex()))
    button->validateFrameTitle();
}

void YSClientViewController::updateTabTitleWithDoc(YSFrameDocument* doc)
{
  // A null or unknown document gives index -1 and so no button, which ends the method before doc
  // is dereferenced.
  const int index = indexOfDoc(doc);
  YSTabButton* button = tabButtonAt(index);
  if (!button)
    return;
  button->setTitle(doc->getTabTitle(docControllerOf(tabViewItemAt(index))));
}

void YSClientViewController::updateTabTitleWithDoc(YSFrameDocument* doc, const QString& title)
{
  YSTabButton* button = tabButtonAt(indexOfDoc(doc));
  if (!button)
    return;
  button->label()->setText(title);
  button->setToolTip(title);
  button->validateFrameTitle();
}

void YSClientViewController::updateTabTitles()
{
  const QList<YSTabButton*> buttons = tabBar_->tabButtons();
  for (int i = 0; i < buttons.size(); ++i) {
    YSTabButton* button = buttons.at(i);
    // A button is appended before its item, so for a moment there can be one button more than
    // items.
    DocViewControllerProtocol* controller =
        i < numTabs() ? docControllerOf(tabViewItemAt(i)) : nullptr;
    YSFrameDocument* doc = controller ? controller->getDoc() : nullptr;
    if (!doc)
      continue;
    const QString title = doc->getTabTitle(controller);
    // A null title, unlike an empty one, clears the tooltip and puts a single space in the label.
    if (!title.isNull()) {
      if (button->label()->text() == title)
        continue;
      button->label()->setText(title);
      button->setToolTip(title);
      button->validateFrameTitle();
    } else {
      button->label()->setText(QStringLiteral(" "));
      button->setToolTip(QString());
      button->validateFrameTitle();
    }
  }
}

void YSClientViewController::validateToolbar()
{
  if (YSFrameController* frame = YSFrameController::controllerOfWindow(frameWindow()))
    frame->validateToolBar();
}

void YSClientViewController::enterFullScreen()
{
  if (tabBarRoot_->isVisible())
    tabBarRoot_->hide();
  // The property dialog is a separate window, so hiding the tab bar does not take it away.
  if (auto* inspector = static_cast<QWidget*>(GetPropertyDialog(0)))
    inspector->hide();
  if (DocViewControllerProtocol* controller = getCurrentDocViewController())
    controller->enterFullScreen();
}

void YSClientViewController::exitFullScreen()
{
  // The tab bar comes back only in tab mode, by the same rule loadView applies.
  if (tabBarRoot_->isHidden() && IsTabMode())
    tabBarRoot_->show();
  // Entering told only the current tab, but the selection may have changed since, so leaving tells
  // every document tab.
  for (YSTabViewItem* item : tabView_->tabViewItems()) {
    if (DocViewControllerProtocol* controller = docControllerOf(item))
      controller->exitFullScreen();
  }
}

// Tries tab switching first, then closing, then the current tab's own keys. True means the key was
// used.
bool YSClientViewController::performKeyEquivalent(QKeyEvent* event)
{
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const int key = event->key();
  // Control is Meta here; Control+Shift+Tab arrives as Backtab. Desktops
  // take Meta chords, so Ctrl+Tab and Ctrl+Page Down / Up switch tabs too.
  const bool tabKey = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  // Backtab and Page Up are the switch keys left over, and they go backwards.
  const bool next = key == Qt::Key_Tab || key == Qt::Key_PageDown;
  const bool switchKey =
      (tabKey && (modifiers & (Qt::MetaModifier | Qt::ControlModifier))) ||
      ((key == Qt::Key_PageDown || key == Qt::Key_PageUp) && (modifiers & Qt::ControlModifier));
  if (numTabs() > 1 && switchKey) {
    const int count = numTabs();
    int target = 0;
    if (next) {
      const int m = selectedTabIndex();
      // Switching wraps round. With three tabs, next from 2 gives 0 and previous from 0 gives 2;
      // with no selection, next gives 0 and previous gives the last tab.
      target = m >= 0 && m + 1 < count ? m + 1 : 0;
    } else {
      const int t = selectedTabIndex();
      target = t >= 1 && t <= count ? t - 1 : count - 1;
    }
    selectTab(target);
    return true;
  }
  // On a tab without a document controller Ctrl+F4 does not close anything here and goes on to
  // that tab's controller.
  if ((modifiers & Qt::ControlModifier) && key == Qt::Key_F4 && getCurrentDocViewController()) {
    if (YSTabButton* button = tabButtonAt(selectedTabIndex()))
      tabClose(button);
    return true;
  }
  // A document tab's keys are the frame's command map's; any other tab's
  // are its own view controller's.
  if (!getCurrentDocViewController()) {
    YSTabViewItem* item = tabView_->selectedTabViewItem();
    return item && item->viewController() && item->viewController()->performKeyEquivalent(event);
  }
  return YSFrameHooks::performDocumentKey(YSFrameController::controllerOfWindow(frameWindow()),
                                          *event);
}

// This and the two getters below return null once the widget has been deleted with its view.
YSTabBar* YSClientViewController::tabBar() const
{
  return tabBar_.data();
}

YSTabView* YSClientViewController::tabView() const
{
  return tabView_.data();
}

KeyboardNavigationRootView* YSClientViewController::tabBarRoot() const
{
  return tabBarRoot_.data();
}
