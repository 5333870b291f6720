/*
 * Stacks a notice strip over a document body and hands panel and page calls to that body; without
 * one they do nothing or answer null, false, 0 or an empty string. The label and button row exist
 * from construction, so a notice can be filled in early, and loadView later places them in the
 * strip. showNoticeBar keeps the strip and the panel host's notice button in step. enterFullScreen
 * and exitFullScreen go through it too, using noitceviewFullShow_ to remember what to bring back.
 */
#include "UIDocView/YSDocViewController.h"

#include "Common/LifetimeLog.h"
#include "Common/YSStackView.h"
#include "DVAPI/DVImageResources.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "UIDocView/PanelHostProtocol.h"
#include "UIDocView/YSDocBodyController.h"
#include "UIDocView/YSSplitView.h"
#include "UIToolbar/OVNoticeStackView.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSColor.h"

#include <QBoxLayout>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <functional>

namespace {

constexpr int kNoticeInset = 5;

// The strip's info icon, the image "info_16"; a double click hides the
// notice.
class NoticeIcon final : public QWidget {
public:
  explicit NoticeIcon(std::function<void()> onDoubleClick)
      : onDoubleClick_(std::move(onDoubleClick)), image_(LoadImage("info_16", "png"))
  {
    setObjectName(QStringLiteral("info_16"));
    setFixedSize(16, 16);
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painted into the whole widget rectangle, so an image of another size is scaled to 16 by 16
    // rather than cropped.
    painter.drawImage(QRectF(rect()), image_);
  }
  void mouseDoubleClickEvent(QMouseEvent*) override
  {
    // An empty std::function throws when called, hence the test.
    if (onDoubleClick_)
      onDoubleClick_();
  }

private:
  std::function<void()> onDoubleClick_;
  QImage image_;
};

} // namespace

YSDocViewController::YSDocViewController(QObject* parent) : DocViewControllerProtocol(parent)
{
  // Both parts start without a parent, and the destructor relies on that to tell whether they were
  // ever placed in a strip.
  noitce_tip_ = new QLabel;
  noitce_btns_ = new YSStackView;
}

YSDocViewController::YSDocViewController(YSFrameDocument* doc, QObject* parent)
    : YSDocViewController(parent)
{
  bodyview_ = std::make_unique<YSDocBodyController>(doc);
  // Moves from the initial 2 to 0. A controller built without a document stays at 2 until loadView
  // or a full-screen call changes it.
  noitceviewFullShow_ = kNoticeNothingRemembered;
}

YSDocViewController::~YSDocViewController()
{
  // Still outside the strip when the view never loaded.
  for (QWidget* part : {static_cast<QWidget*>(noitce_tip_), static_cast<QWidget*>(noitce_btns_)}) {
    // A part that has a parent is deleted along with it by Qt; one without a parent has no other
    // owner.
    if (!part->parent())
      delete part;
  }
  qCDebug(lcLifetime, "YSDocViewController is being deallocated");
}

QWidget* YSDocViewController::loadView()
{
  auto* strip = new OVNoticeStackView;
  noitceview_ = strip;
  noitceview_->stackLayout()->setContentsMargins(kNoticeInset, kNoticeInset, kNoticeInset,
                                                 kNoticeInset);
  noitceviewFullShow_ = kNoticeNothingRemembered;

  // The double click goes through showNoticeBar rather than hiding the strip directly, so the
  // panel host can offer its notice button if there are notice buttons to return to.
  auto* icon = new NoticeIcon([this] { showNoticeBar(false); });
  // Markup in a notice is shown literally; by default QLabel would guess whether the text is rich.
  noitce_tip_->setTextFormat(Qt::PlainText);
  noitce_btns_->setOrientation(Qt::Horizontal);
  noitce_btns_->setSpacing(0);
  noitce_btns_->setEdgeInsets(QMargins());

  noitceview_->addArrangedSubview(icon);
  noitceview_->addArrangedSubview(noitce_tip_);
  // The stretch takes the spare room, which keeps the icon and text at one end and the buttons at
  // the other.
  noitceview_->stackLayout()->addStretch(1);
  noitceview_->addArrangedSubview(noitce_btns_);
  noitceview_->setName(QStringLiteral("Notice"));
  strip->updateLayer();

  auto* column = new YSStackView(YSColor::panelBarBackgroundColor());
  column->setOrientation(Qt::Vertical);
  column->setSpacing(0);
  column->setEdgeInsets(QMargins());
  column->addView(noitceview_, YSStackView::Top);
  // Hidden until a notice shows it.
  noitceview_->hide();
  // Without a body the column holds just the strip.
  if (bodyview_) {
    QWidget* body = bodyview_->view();
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addView(body, YSStackView::Bottom);
  }
  // The column's Show event is what triggers viewDidAppear; without this filter the strip would
  // never be registered with the main window.
  column->installEventFilter(this);
  return column;
}

bool YSDocViewController::eventFilter(QObject* watched, QEvent* event)
{
  // isViewLoaded() is tested first, so view() is asked for only once the column exists. The event
  // still goes on to the base class.
  if (event->type() == QEvent::Show && isViewLoaded() && watched == view())
    viewDidAppear();
  return DocViewControllerProtocol::eventFilter(watched, event);
}

// Runs at each Show of the column, not just the first, and onClose undoes it. In any other kind of
// window the cast gives null and nothing is registered.
void YSDocViewController::viewDidAppear()
{
  // The main window keeps one entry per item.
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(view()->window()))
    window->addChildItem(noitceview_);
}

void YSDocViewController::setDocWithDoc(YSFrameDocument* doc)
{
  // Without a body the document is dropped: none is created for it here, and it is not remembered.
  if (bodyview_)
    bodyview_->setDocWithDoc(doc);
}

YSFrameDocument* YSDocViewController::getDoc() const
{
  return bodyview_ ? bodyview_->getDoc() : nullptr;
}

YSFrameDocument* YSDocViewController::getActiveDoc() const
{
  return bodyview_ ? bodyview_->getActiveDoc() : nullptr;
}

YSTabViewItem* YSDocViewController::getTabViewItem() const
{
  return bodyview_ ? bodyview_->getTabViewItem() : nullptr;
}

void YSDocViewController::setTabViewItemWithItem(YSTabViewItem* item)
{
  if (bodyview_)
    bodyview_->setTabViewItemWithItem(item);
}

QWidget* YSDocViewController::getWindow() const
{
  return bodyview_ ? bodyview_->getWindow() : nullptr;
}

// The body is told first, whether or not the view was loaded. Only a loaded view can have
// registered its strip, so the rest is skipped otherwise.
void YSDocViewController::onClose()
{
  if (bodyview_)
    bodyview_->onClose();
  if (!isViewLoaded())
    return;
  if (auto* window = qobject_cast<KeyboardNavigationMainWindow*>(view()->window()))
    window->removeChildItem(noitceview_);
}

bool YSDocViewController::isPanelShown() const
{
  return bodyview_ && bodyview_->isPanelShown();
}

void YSDocViewController::setPanelShownWithShow(bool show)
{
  if (bodyview_)
    bodyview_->setPanelShownWithShow(show);
}

bool YSDocViewController::isPanelVisibleWithName(const QString& name) const
{
  return bodyview_ && bodyview_->isPanelVisibleWithName(name);
}

void YSDocViewController::showPanelWithName(const QString& name, bool show)
{
  if (bodyview_)
    bodyview_->showPanelWithName(name, show);
}

QWidget* YSDocViewController::getPanelViewWithName(const QString& name)
{
  return bodyview_ ? bodyview_->getPanelViewWithName(name) : nullptr;
}

QWidget* YSDocViewController::findPanelViewWithName(const QString& name) const
{
  return bodyview_ ? bodyview_->findPanelViewWithName(name) : nullptr;
}

void YSDocViewController::hidePanels()
{
  if (bodyview_)
    bodyview_->hidePanels();
}

void YSDocViewController::clearPanels()
{
  if (bodyview_)
    bodyview_->clearPanels();
}

void YSDocViewController::clearPanelWithName(const QString& name)
{
  if (bodyview_)
    bodyview_->clearPanelWithName(name);
}

bool YSDocViewController::isFormatPanelShown() const
{
  return bodyview_ && bodyview_->isFormatPanelShown();
}

void YSDocViewController::showFormatPanel(QWidget* view)
{
  if (bodyview_)
    bodyview_->showFormatPanel(view);
}

void YSDocViewController::hideFormatPanel()
{
  if (bodyview_)
    bodyview_->hideFormatPanel();
}

void YSDocViewController::showArrangeToolView(bool show, bool selected, bool manualHideFormatBar)
{
  if (bodyview_)
    bodyview_->showArrangeToolView(show, selected, manualHideFormatBar);
}

bool YSDocViewController::isRulesVisible() const
{
  return bodyview_ && bodyview_->isRulesVisible();
}

void YSDocViewController::setRulesVisibleWithShow(bool show)
{
  if (bodyview_)
    bodyview_->setRulesVisibleWithShow(show);
}

PanelHostProtocol* YSDocViewController::getPanelViewController() const
{
  return bodyview_ ? bodyview_->getPanelViewController() : nullptr;
}

YSContentViewController* YSDocViewController::getContentViewController() const
{
  return bodyview_ ? bodyview_->getContentViewController() : nullptr;
}

YSPageView* YSDocViewController::getPageView() const
{
  return bodyview_ ? bodyview_->getPageView() : nullptr;
}

QWidget* YSDocViewController::getPanelView() const
{
  return bodyview_ ? bodyview_->getPanelView() : nullptr;
}

QString YSDocViewController::getCurrentPanel() const
{
  return bodyview_ ? bodyview_->getCurrentPanel() : QString();
}

void YSDocViewController::enterFullScreen()
{
  // isHidden() reads the strip's own flag, so a strip under a hidden ancestor still counts as
  // showing. A strip already hidden leaves the remembered value alone: entering twice with a
  // visible strip sets 1, then keeps 1.
  if (!noitceview_ || !noitceview_->isHidden()) {
    noitceviewFullShow_ = kNoticeBackAfterFullScreen;
    showNoticeBar(false);
  }
  if (bodyview_)
    bodyview_->enterFullScreen();
}

void YSDocViewController::exitFullScreen()
{
  // Three conditions must hold: a strip exists, it is still hidden, and enterFullScreen recorded
  // 1. A strip that was hidden before full screen left 0 behind and so stays hidden.
  if (noitceview_ && noitceview_->isHidden() && noitceviewFullShow_ == kNoticeBackAfterFullScreen)
    showNoticeBar(true);
  // Cleared in every case, so an old value cannot bring the strip back after a later full-screen
  // round.
  noitceviewFullShow_ = kNoticeNothingRemembered;
  if (bodyview_)
    bodyview_->exitFullScreen();
}

void YSDocViewController::setSelectedMainSegment(qint64 segment)
{
  if (bodyview_)
    bodyview_->setSelectedMainSegment(segment);
}

qint64 YSDocViewController::getSelectedMainSegment() const
{
  return bodyview_ ? bodyview_->getSelectedMainSegment() : 0;
}

QSplitter* YSDocViewController::getSplitView() const
{
  return bodyview_ ? bodyview_->splitView() : nullptr;
}

void YSDocViewController::showNoticeText(const QString& text)
{
  // Works before the view loads, since the label already exists. Setting text does not show the
  // strip; that takes showNoticeBar(true).
  noitce_tip_->setText(text);
}

void YSDocViewController::addNoticeButton(YSToolButton* button, bool small)
{
  if (!button)
    return;
  // The button is wrapped in a new view, and it is this view, not the button, that
  // clearNoticeButtons later removes and deletes.
  auto* view = small ? new YSToolButtonView(YSToolButtonView::Small16, false, button)
                     : new YSToolButtonView(YSToolButtonView::OnlyLabel, true, button);
  noitce_btns_->addView(view, YSStackView::Leading);
}

void YSDocViewController::showNoticeBar(bool show)
{
  if (noitceview_)
    noitceview_->setVisible(show);
  // The host's button stands in for a hidden strip that has something to offer. With two buttons
  // and show false it is unhidden (false || false); with no buttons, or with the strip showing, it
  // is hidden. This also runs when no strip exists yet.
  if (PanelHostProtocol* host = getPanelViewController())
    host->setNoticeButtonHidden(show || noitce_btns_->views().isEmpty());
  // The buttons may have changed since the strip was last shown, so the keyboard order is rebuilt
  // at each showing.
  if (show && noitceview_)
    noitceview_->buildKeyViewLoop({});
}

// Empties the button row but leaves the text and the strip's visibility as they are.
void YSDocViewController::clearNoticeButtons()
{
  for (QWidget* view : noitce_btns_->views()) {
    noitce_btns_->removeView(view);
    // Deletion waits for the event loop, so a button view can be cleared from within its own click
    // handling.
    view->deleteLater();
  }
  // With no buttons left there is nothing for the host's button to bring back.
  if (PanelHostProtocol* host = getPanelViewController())
    host->setNoticeButtonHidden(true);
}

// Ignores the segment and only schedules a repaint of each button view; nothing is enabled or
// disabled here.
void YSDocViewController::validateNoticeButtons(qint64)
{
  for (QWidget* view : noitce_btns_->views())
    view->update();
}
