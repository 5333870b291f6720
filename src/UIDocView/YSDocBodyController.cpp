/*
 * Builds a document's split view, panel host on the left and page pane on the right, and forwards
 * panel, ruler and format-panel calls to whichever side handles them. Both sides come into being
 * in loadView, so until then the forwarding methods do nothing or answer false, null or empty.
 * Collapsing the sidebar hides its pane and remembers the width, which the next expansion gives
 * back. Full screen uses the same collapse and keeps a note of whether the format panel has to
 * return.
 */
#include "UIDocView/YSDocBodyController.h"

#include "Common/LifetimeLog.h"
#include "Document/YSFrameDocument.h"
#include "PageView/YSContentViewController.h"
#include "UIDocView/PanelHostProtocol.h"
#include "UIDocView/YSSplitView.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QEvent>
#include <QWidget>

YSDocBodyController::YSDocBodyController(QObject* parent) : YSViewController(parent) {}

YSDocBodyController::YSDocBodyController(YSFrameDocument* doc, QObject* parent)
    : YSViewController(parent), mDoc(doc)
{}

YSDocBodyController::~YSDocBodyController()
{
  // The panes' views live in the split view; their controllers go first.
  content_.reset();
  // The host is also a QObject child of this controller. Deleting it here takes it off the child
  // list, so the base destructor does not delete it a second time.
  sidebar_.reset();
  qCDebug(lcLifetime, "YSDocBodyController is being deallocated");
}

// Assembles the panes in a fixed order: index 0 is the sidebar and index 1 the pages, which the
// collapse code and the stretch factors depend on. split_ is set before sidebar_, so elsewhere a
// non-null sidebar_ implies there is a split view to work with.
QWidget* YSDocBodyController::loadView()
{
  split_ = new YSSplitView(Qt::Horizontal);
  split_->setDividerThickness(1);
  split_->setDividerColor(YSColor::splitDividerColor().resolve(nullptr));

  sidebar_.reset(YSMakePanelHost());
  // The host reaches its body, split and page view through its parent.
  sidebar_->setParent(this);
  // Without a document, or without its page-view side, content_ stays null and the page and format
  // calls fall back to their empty answers.
  YSPageViewDoc* pages = mDoc ? mDoc->pageViewDoc() : nullptr;
  QWidget* contentView = nullptr;
  if (pages) {
    content_ = std::make_unique<YSContentViewController>(pages);
    contentView = content_->view();
  } else {
    // Nothing to show pages of: an empty pane in the page background.
    contentView = new QWidget;
  }
  // The sidebar keeps its width; the page side takes what the window gives.
  split_->addWidget(sidebar_->view());
  split_->addWidget(contentView);
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  split_->setCollapsible(0, true);
  QWidget* side = sidebar_->view();
  // Takes the largest of the two size hints and the explicit minimum: hints of 30 and 36 with a
  // minimum width of 48 ask for 48. A column with only a fixed width therefore still gets its
  // room.
  const int sideWidth = qMax(side->sizeHint().width(), side->minimumSizeHint().width());
  split_->setSizes({qMax(sideWidth, side->minimumWidth()), QWIDGETSIZE_MAX / 2});
  QObject::connect(split_, &QSplitter::splitterMoved, this,
                   [this] { splitViewDidResizeSubviews(); });
  split_->installEventFilter(this);
  // Has to come after the host is created, as it returns early without one.
  updateAttachmentPanelIcon();
  return split_;
}

QWidget* YSDocBodyController::getWindow()
{
  return isViewLoaded() ? view()->window() : nullptr;
}

void YSDocBodyController::onClose()
{
  if (sidebar_)
    sidebar_->onClose();
  if (content_)
    content_->onClose();
}

// A body whose view is not built yet counts as collapsed, so callers need no separate check.
bool YSDocBodyController::isSidebarCollapsed() const
{
  return !sidebar_ || !split_ || split_->widget(0)->isHidden();
}

// Judges by the view's actual width, so a host exactly as wide as the bar counts as closed.
bool YSDocBodyController::panelAreaOpen() const
{
  return sidebar_ && sidebar_->isViewLoaded() &&
         const_cast<PanelHostProtocol*>(sidebar_.get())->view()->width() >
             YSLayout::panelBarWidth();
}

bool YSDocBodyController::isPanelShown() const
{
  return sidebar_ && !isSidebarCollapsed();
}

// Expands a collapsed sidebar; on an expanded one it does nothing, so repeated calls are harmless.
// The selected panel is reactivated only if its area was open, matching the deactivation in
// hidePanel.
void YSDocBodyController::showPanel(bool)
{
  // Collapsing is immediate here; the platform split view does not animate.
  if (!sidebar_)
    return;
  if (!isSidebarCollapsed())
    return;
  if (panelAreaOpen())
    sidebar_->activatePanel(true);
  // The sidebar comes back as wide as it went; the pages give the room.
  const QList<int> before = split_->sizes();
  split_->widget(0)->show();
  // A saved width of 0 means hidePanel has not recorded one, and the splitter's own sizes stand.
  // Otherwise, with panes of 0 and 1000, a saved width of 240 and a divider of 1, the pages get
  // 759.
  if (sidebarWidth_ > 0 && before.size() == 2) {
    const int total = before.at(0) + before.at(1);
    split_->setSizes({sidebarWidth_, qMax(0, total - sidebarWidth_ - split_->handleWidth())});
  }
}

void YSDocBodyController::hidePanel(bool)
{
  if (!sidebar_)
    return;
  if (isSidebarCollapsed())
    return;
  if (panelAreaOpen())
    sidebar_->activatePanel(false);
  // Recorded on each collapse, so a width the user dragged in the meantime is the one showPanel
  // restores.
  sidebarWidth_ = split_->widget(0)->width();
  split_->widget(0)->hide();
}

void YSDocBodyController::setPanelShownWithShow(bool show)
{
  if (show)
    showPanel(true);
  else
    hidePanel(true);
}

bool YSDocBodyController::isPanelVisibleWithName(const QString& name) const
{
  if (!isPanelShown())
    return false;
  return sidebar_->isPanelVisibleWithName(name);
}

void YSDocBodyController::showPanelWithName(const QString& name, bool show)
{
  if (!sidebar_)
    return;
  if (!show) {
    // Whichever panel is open closes; the name is not consulted.
    sidebar_->deselectPanelButton();
    return;
  }
  // The host opens the panel first; a collapsed sidebar is then expanded, since a selected panel
  // in a hidden pane would not be seen.
  sidebar_->showPanelWithName(name);
  if (isSidebarCollapsed())
    showPanel(true);
}

QWidget* YSDocBodyController::getPanelViewWithName(const QString& name)
{
  return sidebar_ ? sidebar_->getPanelViewWithName(name) : nullptr;
}

QWidget* YSDocBodyController::findPanelViewWithName(const QString& name) const
{
  return sidebar_ ? sidebar_->findPanelViewWithName(name) : nullptr;
}

void YSDocBodyController::hidePanels()
{
  if (sidebar_)
    sidebar_->deselectPanelButton();
}

void YSDocBodyController::clearPanels()
{
  if (sidebar_)
    sidebar_->clearPanels();
}

void YSDocBodyController::clearPanelWithName(const QString& name)
{
  if (sidebar_)
    sidebar_->clearPanelWithName(name);
}

bool YSDocBodyController::isFormatPanelShown() const
{
  return content_ && content_->isFormatPanelShown();
}

void YSDocBodyController::showFormatPanel(QWidget* view)
{
  if (content_)
    content_->showFormatPanel(view);
  // An explicit show or hide replaces what full screen remembered, so exitFullScreen does not
  // override the later choice.
  isFormatShownSave_.reset();
}

void YSDocBodyController::hideFormatPanel()
{
  if (content_)
    content_->hideFormatPanel();
  isFormatShownSave_.reset();
}

void YSDocBodyController::showArrangeToolView(bool show, bool selected, bool manualHideFormatBar)
{
  if (content_)
    content_->showArrangeToolView(show, selected, manualHideFormatBar);
}

bool YSDocBodyController::isRulesVisible() const
{
  return content_ && content_->rulersVisible();
}

void YSDocBodyController::setRulesVisibleWithShow(bool show)
{
  if (content_)
    content_->setRulersVisible(show);
}

YSPageView* YSDocBodyController::getPageView() const
{
  return content_ ? content_->pageView() : nullptr;
}

QWidget* YSDocBodyController::getPanelView() const
{
  return sidebar_ && sidebar_->isViewLoaded() ? sidebar_->view() : nullptr;
}

QString YSDocBodyController::getCurrentPanel() const
{
  return sidebar_ ? sidebar_->getCurrentPanel() : QString();
}

void YSDocBodyController::enterFullScreen()
{
  hidePanel(false);
  // Clears any earlier note first, so the value is set only if the format panel is open at this
  // moment.
  isFormatShownSave_.reset();
  if (content_ && content_->isFormatPanelShown()) {
    content_->hideFormatPanel();
    isFormatShownSave_ = true;
  }
  if (content_)
    content_->enterFullScreen();
}

void YSDocBodyController::exitFullScreen()
{
  // A sidebar collapsed before full screen comes back expanded too.
  showPanel(false);
  // The panel returns only if full screen closed it, nothing has reopened it and the document can
  // still format its selection. Passing false marks the call as not made by the user.
  if (isFormatShownSave_.value_or(false) && !isFormatPanelShown() && mDoc && mDoc->canFormatPanel())
    mDoc->showFormatPanel(false);
  isFormatShownSave_.reset();
  if (content_)
    content_->exitFullScreen();
}

bool YSDocBodyController::eventFilter(QObject* watched, QEvent* event)
{
  // The panes resize with the split view, not only when a divider moves.
  if (watched == split_ && event->type() == QEvent::Resize)
    splitViewDidResizeSubviews();
  return YSViewController::eventFilter(watched, event);
}

void YSDocBodyController::updateAttachmentPanelIcon()
{
  if (!sidebar_)
    return;
  const bool attached = mDoc && mDoc->needsAttachmentPanelIcon();
  sidebar_->setPanelButtonImage(QStringLiteral("Attachment"),
                                attached ? QStringLiteral("panel_attachments_new_32")
                                         : QStringLiteral("panel_attachments_32"));
}

void YSDocBodyController::splitViewDidResizeSubviews()
{
  if (sidebar_)
    sidebar_->didResize();
}
