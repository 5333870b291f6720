/*
 * Runs a row of tab buttons in a scrolling strip and answers its mouse, drag and resize events.
 * Inserting, removing or selecting a tab calls setNeedsLayout(), which queues one layoutPass();
 * that pass decides whether the arrows show and scrolls the selected tab into view. Scrolling goes
 * through the clip view, which calls back onScroll() to refresh the arrows' enabled state.
 * Documents are reached through the host by tab index, so the order of the leading views must
 * match the host's order.
 */
#include "UITabbar/YSTabBar.h"

#include "Common/LifetimeLog.h"
#include "Common/LocalizedString.h"
#include "Common/YSStackView.h"
#include "DVAPI/FrameBridge.h"
#include "Document/YSFrameDocument.h"
#include "UITabbar/YSNavigateButton.h"
#include "UITabbar/YSNewButton.h"
#include "UITabbar/YSSecureButton.h"
#include "UITabbar/YSTabButton.h"
#include "UIUtil/YSColor.h"

#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
namespace {
constexpr double kNavWidth = 15;
constexpr double kNewSide = 26;
// A drag this close to either end of the strip scrolls it.
constexpr double kAutoScrollZone = 15;

// Reads UTF-8, as YSTabButton::dragMimeData() writes it; a format the drag does not carry gives an
// empty string.
QString mimeString(const QMimeData* data, const char* type)
{
  return QString::fromUtf8(data->data(QString::fromLatin1(type)));
}
} // namespace

YSTabBar::YSTabBar(double height, QWidget* parent) : QWidget(parent)
{
  setFixedHeight(qRound(height));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  tabStack_ = new YSStackView(YSColor::separatorColor());
  tabStack_->setOrientation(Qt::Horizontal);
  tabStack_->setSpacing(1);
  tabStack_->setEdgeInsets(QMargins());
  // The clip view filters the same requests to place the stack again; the bar needs them to check
  // the overflow once a tab's width has changed.
  tabStack_->installEventFilter(this);

  strip_ = new YSScrollBarView(Qt::Horizontal);
  strip_->setBackgroundColor(YSColor::tabBarBackgroundColor());
  strip_->clipView()->setDocumentView(tabStack_);
  // From here on a scroll calls onScroll(), which uses the arrows made below, so nothing may
  // scroll before they exist.
  strip_->setScrollDelegate(this);

  const QSizeF navSize(kNavWidth, height);
  navLeft_ = new YSNavigateButton(YSNavigateButton::Left, navSize);
  navRight_ = new YSNavigateButton(YSNavigateButton::Right, navSize);
  navMenu_ = new YSNavigateButton(YSNavigateButton::Menu, navSize);
  navMenu_->setToolTip(LocalizedString::Lookup(QStringLiteral("tooltip_navigate_files")));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip_, 1);
  for (YSNavigateButton* button : {navLeft_, navRight_, navMenu_}) {
    button->setColors(YSColor::tabBtnColor(), YSColor::tabBtnSelectedColor(),
                      YSColor::tabBtnHighlightColor());
    connect(button, &QAbstractButton::clicked, this, [this, button] { naviAction(button); });
    layout->addWidget(button);
  }
  // layoutPass() reads only the left arrow's hidden state for both, so the two must start alike.
  navLeft_->hide();
  navRight_->hide();
  setAcceptDrops(true);
}

YSTabBar::~YSTabBar()
{
  // The new-tab button is kept without a parent while there is no tab.
  if (btnNew_ && !btnNew_->parent())
    delete btnNew_;
  qCDebug(lcLifetime, "YSTabBar is being deallocated");
}

YSScrollBarClipView* YSTabBar::clipView() const
{
  return strip_->clipView();
}

YSSecureButton* YSTabBar::secureButton() const
{
  return secure_.data();
}

void YSTabBar::setSecureButton(YSSecureButton* button)
{
  if (secure_ == button)
    return;
  secure_ = button;
  if (!button)
    return;
  static_cast<QHBoxLayout*>(layout())->insertWidget(0, button);
  // Setting the same value again runs applyHidden(): the button has a parent now and can show if
  // it is secured.
  button->setIsSecured(button->isSecured());
}

QList<YSTabButton*> YSTabBar::tabButtons() const
{
  QList<YSTabButton*> buttons;
  // Only the leading area is read, so the new-tab button in the trailing area does not shift any
  // index.
  for (QWidget* view : tabStack_->viewsInGravity(YSStackView::Leading)) {
    if (auto* button = qobject_cast<YSTabButton*>(view))
      buttons.append(button);
  }
  return buttons;
}

void YSTabBar::insertTab(YSTabButton* button, qint64 index)
{
  if (!button)
    return;
  const qint64 count = tabStack_->viewsInGravity(YSStackView::Leading).size();
  // Clamped to the range 0 to count: with 3 tabs, -1 gives 0 and 7 gives 3.
  const int at = static_cast<int>(index < 0 ? 0 : (index < count ? index : count));
  tabStack_->insertView(button, at, YSStackView::Leading);
  // The tab finds its host and its own index through this pointer; without it doc() is null.
  button->setTabBar(this);
  updateNewButton();
  setNeedsLayout();
}

void YSTabBar::removeTab(qint64 index)
{
  const QList<YSTabButton*> buttons = tabButtons();
  if (index < 0 || index >= buttons.size())
    return;
  YSTabButton* button = buttons.at(static_cast<int>(index));
  tabStack_->removeView(button);
  button->setTabBar(nullptr);
  if (button->isSelected())
    button->setIsSelected(false);
  updateNewButton();
  setNeedsLayout();
}

void YSTabBar::selectTab(qint64 index)
{
  const QList<YSTabButton*> buttons = tabButtons();
  if (index < 0 || index >= buttons.size())
    return;
  // Unselect first, so that the window title ends with the new tab's.
  for (int i = 0; i < buttons.size(); ++i) {
    if (i != index)
      buttons.at(i)->setIsSelected(false);
  }
  buttons.at(static_cast<int>(index))->setIsSelected(true);
  setNeedsLayout();
}

void YSTabBar::updateNewButton()
{
  if (tabButtons().isEmpty()) {
    tabStack_->setViews({}, YSStackView::Trailing);
    return;
  }
  // A filled trailing area means that the button is already in place.
  if (!tabStack_->viewsInGravity(YSStackView::Trailing).isEmpty())
    return;
  // Made for the first tab, then kept and used again after the bar has been empty.
  if (!btnNew_) {
    btnNew_ = new YSNewButton(QSizeF(kNewSide, kNewSide));
    connect(btnNew_, &QAbstractButton::clicked, this, &YSTabBar::newBlankPDF);
  }
  tabStack_->addView(btnNew_, YSStackView::Trailing);
}

void YSTabBar::setNeedsLayout()
{
  // Several changes before the next turn of the event loop share one pass. layoutPass() clears the
  // flag at its start, so a change made during a pass can queue another.
  if (layoutPending_)
    return;
  layoutPending_ = true;
  QMetaObject::invokeMethod(this, &YSTabBar::layoutPass, Qt::QueuedConnection);
}

void YSTabBar::scrollClipTo(double origin)
{
  clipView()->scrollToOrigin(origin);
}

void YSTabBar::layoutPass()
{
  layoutPending_ = false;
  YSScrollBarClipView* clip = clipView();
  // The row is laid out and the stack placed before measuring, as both lengths below are read from
  // the widgets' present sizes.
  if (layout())
    layout()->activate();
  clip->tile();
  const bool overflow = clip->documentLength() > clip->boundsLength();
  // Equal values mean that the arrows are in the wrong state: hidden with an overflow, or shown
  // without one. Switching them changes the strip's width, so the row is laid out again before
  // that width is used below.
  if (overflow == navLeft_->isHidden()) {
    navLeft_->setVisible(overflow);
    navRight_->setVisible(overflow);
    if (layout())
      layout()->activate();
  }
  navMenu_->show();
  if (!overflow) {
    scrollClipTo(0);
    return;
  }
  // Never show blank strip past the last tab.
  const double widest = std::max(0.0, clip->documentLength() - clip->boundsLength());
  // With tabs 500 long and 300 visible, the origin is held to 200 at most.
  double origin = std::min(clip->boundsOrigin(), widest);
  for (YSTabButton* button : tabButtons()) {
    if (!button->isSelected())
      continue;
    const double left = button->x();
    const double right = left + button->width();
    // With 300 visible and the origin at 0, a selected tab from 280 to 400 moves the origin to
    // 100. The left edge is checked last and so wins: a tab wider than the strip shows its
    // beginning.
    if (right > origin + clip->boundsLength())
      origin = right - clip->boundsLength();
    if (left < origin)
      origin = left;
    break;
  }
  scrollClipTo(origin);
  // An unchanged origin does not call onScroll(), yet the lengths may have changed, so the arrows
  // are refreshed here as well.
  updateNavigate();
}

void YSTabBar::updateNavigate()
{
  YSScrollBarClipView* clip = clipView();
  navLeft_->setEnabled(clip->boundsOrigin() > 0);
  navRight_->setEnabled(clip->boundsOrigin() + clip->boundsLength() < clip->documentLength());
}

void YSTabBar::onScroll()
{
  updateNavigate();
}

QMenu* YSTabBar::makeTabListMenu()
{
  const QList<YSTabButton*> buttons = tabButtons();
  if (buttons.isEmpty())
    return nullptr;
  auto* menu = new QMenu(this);
  for (YSTabButton* button : buttons) {
    QAction* item = menu->addAction(button->label() ? button->label()->text() : QString());
    item->setCheckable(true);
    item->setChecked(button->isSelected());
    // Goes null when the tab is deleted, and a removed tab no longer names this bar, so a stale
    // entry does nothing.
    QPointer<YSTabButton> target = button;
    connect(item, &QAction::triggered, this, [this, target] {
      // The menu may outlive a tab; the index is read when chosen.
      if (target && target->tabBar() == this && target->tabDelegate())
        target->tabDelegate()->tabSelect(target);
    });
  }
  return menu;
}

void YSTabBar::naviAction(YSNavigateButton* sender)
{
  YSScrollBarClipView* clip = clipView();
  switch (sender->kind()) {
  case YSNavigateButton::Menu:
    if (QMenu* menu = makeTabListMenu()) {
      // popup() returns at once, so the menu has to delete itself when it closes.
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(sender->mapToGlobal(QPoint(0, sender->height())));
    }
    break;
  case YSNavigateButton::Right:
  case YSNavigateButton::Left:
    clip->scrollStep(sender->kind() == YSNavigateButton::Right, naviStep_);
    break;
  default:
    break;
  }
  updateNavigate();
}

void YSTabBar::newBlankPDF()
{
  if (host_)
    host_->newBlankDocument();
}

void YSTabBar::popUpTabBarMenu(const QPoint& at)
{
  if (auto* menu = static_cast<QMenu*>(GetTabBarMenu()))
    menu->popup(mapToGlobal(at));
}

void YSTabBar::mouseReleaseEvent(QMouseEvent* event)
{
  const bool control = event->modifiers() & Qt::MetaModifier;
  // Tab buttons ignore their release event after reporting the selection, so a right click on a
  // tab can arrive here too.
  if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && control)) {
    popUpTabBarMenu(mapFromGlobal(event->globalPosition().toPoint()));
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

int YSTabBar::findDraggedTab(const QString& path, const QString& title) const
{
  // The title tells apart tabs that show the same file; without one the path alone decides and the
  // host supplies the index. Tabs with no document are passed over. host_ must be set, which
  // draggingUpdated() checks first.
  const QList<YSTabButton*> buttons = tabButtons();
  for (int i = 0; i < buttons.size(); ++i) {
    if (!title.isEmpty() && buttons.at(i)->title() != title)
      continue;
    YSFrameDocument* doc = host_->documentAt(i);
    if (doc && doc->filePath() == path)
      return title.isEmpty() ? host_->indexOfDoc(doc) : i;
  }
  return -1;
}

int YSTabBar::draggingUpdated(const QMimeData* data, const QPointF& pos)
{
  if (!data || !strip_->geometry().contains(pos.toPoint()))
    return kDragNone;
  const QString path = mimeString(data, kTabFileType);
  const QString title = mimeString(data, kTabTitleType);
  if (path.isEmpty())
    return kDragNone;

  YSScrollBarClipView* clip = clipView();
  // Measured from the strip's left edge, which is not the bar's while the lock stands before it.
  const double px = pos.x() - strip_->x();
  // The closer to the edge, the larger the step: px = 5 moves the origin back by 15 - 5 = 10, held
  // at 0.
  if (px < kAutoScrollZone) {
    scrollClipTo(std::max(0.0, clip->boundsOrigin() - (kAutoScrollZone - px)));
    updateNavigate();
  } else if (px > clip->boundsLength() - kAutoScrollZone) {
    // With 300 visible the zone starts at 285, so px = 290 scrolls by 5. The inner max below keeps
    // an origin already past widest where it is instead of pulling it back.
    const double by = px - (clip->boundsLength() - kAutoScrollZone);
    const double widest = std::max(0.0, clip->documentLength() - clip->boundsLength());
    scrollClipTo(std::min(clip->boundsOrigin() + by, std::max(widest, clip->boundsOrigin())));
    updateNavigate();
  }

  // With no host, or a tab that is not found here, the answer is still kDragMove although nothing
  // moves.
  if (!host_)
    return kDragMove;
  const int from = findDraggedTab(path, title);
  if (from < 0)
    return kDragMove;

  // Taken after the scrolling above, so that x fits the buttons' geometry under the new origin.
  const double x = px + clip->boundsOrigin();
  const QList<YSTabButton*> buttons = tabButtons();
  // A gap number, where gap i lies before tab i and the count means after the last. With tabs at 0
  // to 100 and 101 to 201, x = 40 gives gap 0, x = 70 gives 1 and x = 190 gives 2.
  int to = static_cast<int>(buttons.size());
  for (int i = 0; i < buttons.size(); ++i) {
    const QRect frame = buttons.at(i)->geometry();
    const double middle = frame.x() + frame.width() / 2.0;
    if (middle >= x) {
      to = i;
      break;
    }
    if (x < frame.x() + frame.width()) {
      to = i + 1;
      break;
    }
  }
  // Nothing goes before the start tab.
  if (to == 0 && !host_->documentAt(0))
    to = 1;
  // Both gaps border the dragged tab itself, so a move there would change nothing: for tab 2 they
  // are gaps 2 and 3.
  if (to == from || to == from + 1)
    return kDragNone;
  host_->tabMoveFrom(from, to);
  return kDragMove;
}

void YSTabBar::dragEnterEvent(QDragEnterEvent* event)
{
  // Qt sends moves only after the enter event was accepted, so entering is handled as the first
  // move.
  dragMoveEvent(event);
}

void YSTabBar::dragMoveEvent(QDragMoveEvent* event)
{
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kTabFileType))) {
    event->ignore();
    return;
  }
  // Accepted whatever the answer, so that the drag keeps reporting moves.
  const int answer = draggingUpdated(event->mimeData(), event->position());
  event->setDropAction(answer == kDragMove ? Qt::MoveAction : Qt::IgnoreAction);
  event->accept();
}

void YSTabBar::dropEvent(QDropEvent* event)
{
  // The tab moved while it was dragged.
  event->acceptProposedAction();
}

void YSTabBar::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  // A direct pass, not a queued one, so the strip and arrows fit the new width within this event.
  layoutPass();
}

bool YSTabBar::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == tabStack_ && event->type() == QEvent::LayoutRequest)
    setNeedsLayout();
  return QWidget::eventFilter(watched, event);
}
