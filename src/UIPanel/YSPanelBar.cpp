/*
 * Stacks buttons in a column that scrolls inside a clip view, with a pair of arrow buttons under
 * it when the column is too long. Buttons go into an inner stack, which is the clip view's
 * document, and callers address them by their order there. layoutPass compares the two lengths and
 * adds or takes away the arrows; a resize runs it, and code that adds or hides buttons must call
 * it too. An arrow click or a scroll leads to updateArrows, which greys the arrow that has nowhere
 * left to go.
 */
#include "UIPanel/YSPanelBar.h"

#include "Common/LifetimeLog.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "UIPanel/YSPanelButton.h"
#include "UITabbar/YSNavigateButton.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <algorithm>
namespace {

// Stops at the nearest root view above; a bar that is not yet inside one is left alone.
void rebuildEnclosingKeyLoop(QWidget* view)
{
  for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
    if (auto* root = qobject_cast<KeyboardNavigationRootView*>(w)) {
      root->buildKeyViewLoop();
      return;
    }
}

} // namespace

YSPanelBar::YSPanelBar(double width, QWidget* parent)
    : YSStackView(YSColor::separatorColor(), parent)
{
  setOrientation(Qt::Vertical);
  setSpacing(1);
  setFixedWidth(qRound(width));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

  btnStack_ = new YSStackView;
  btnStack_->setOrientation(Qt::Vertical);
  btnStack_->setSpacing(YSLayout::panelBarSpacing());
  strip_ = new YSScrollBarView(Qt::Vertical);
  strip_->setBackgroundColor(YSColor::panelBarBackgroundColor());
  strip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  strip_->setScrollDelegate(this);
  clip_ = strip_->clipView();
  clip_->setDocumentView(btnStack_);
  addView(strip_, Top);
}

YSPanelBar::~YSPanelBar()
{
  qCDebug(lcLifetime, "YSPanelBar is being deallocated");
}

int YSPanelBar::numberOfButtons() const
{
  return static_cast<int>(buttons().size());
}

QList<YSPanelButton*> YSPanelBar::buttons() const
{
  QList<YSPanelButton*> result;
  for (QWidget* view : btnStack_->views())
    if (auto* button = qobject_cast<YSPanelButton*>(view))
      result << button;
  return result;
}

YSPanelButton* YSPanelBar::buttonAt(int index) const
{
  const QList<YSPanelButton*> all = buttons();
  return index >= 0 && index < all.size() ? all[index] : nullptr;
}

// Tiles the clip view but does not decide on the arrows, so a caller can add a batch and then run
// layoutPass once.
void YSPanelBar::addButton(YSPanelButton* button)
{
  btnStack_->addView(button, Top);
  clip_->tile();
}

void YSPanelBar::selectButtonAt(int index)
{
  const QList<YSPanelButton*> all = buttons();
  if (index < 0 || index >= all.size())
    return;
  // setChecked does not emit clicked, so selecting from code does not run the click handlers.
  for (int i = 0; i < all.size(); ++i)
    all[i]->setChecked(i == index);
}

int YSPanelBar::selectButton(YSPanelButton* button)
{
  const QList<YSPanelButton*> all = buttons();
  for (YSPanelButton* each : all)
    each->setChecked(each == button);
  return static_cast<int>(all.indexOf(button));
}

YSPanelButton* YSPanelBar::selectedButton() const
{
  for (YSPanelButton* button : buttons())
    if (button->isChecked())
      return button;
  return nullptr;
}

// The arrows are what this class puts in the Bottom gravity, so once this is true both arrow
// pointers are set.
bool YSPanelBar::arrowsShown() const
{
  return !viewsInGravity(Bottom).isEmpty();
}

void YSPanelBar::layoutPass()
{
  // Tiled first, so that the lengths compared next are current.
  clip_->tile();
  // A 300 high clip over a 340 long column overflows; at 300 over 300 the column fits and no
  // arrows show.
  const bool overflow = clip_->boundsLength() < clip_->documentLength();
  if (overflow) {
    // The arrows are made at the first overflow and kept, so each is connected once.
    if (!navUp_) {
      const QSizeF size(width(), 15);
      navUp_ = new YSNavigateButton(YSNavigateButton::Up, size);
      navDown_ = new YSNavigateButton(YSNavigateButton::Down, size);
      for (YSNavigateButton* arrow : {navUp_, navDown_}) {
        arrow->setColors(YSColor::panelBtnColor(), YSColor::panelBtnSelectedColor(),
                         YSColor::panelBtnHighlightColor());
        connect(arrow, &QAbstractButton::clicked, this, [this, arrow] { naviAction(arrow); });
      }
    }
    if (!arrowsShown()) {
      addView(navUp_, Bottom);
      addView(navDown_, Bottom);
      rebuildEnclosingKeyLoop(this);
    }
    updateArrows();
  } else if (arrowsShown()) {
    removeView(navUp_);
    removeView(navDown_);
    // Back under the bar as plain children, the arrows stay owned by it and ready for the next
    // overflow.
    navUp_->setParent(this);
    navDown_->setParent(this);
    navUp_->hide();
    navDown_->hide();
    rebuildEnclosingKeyLoop(this);
  }
}

void YSPanelBar::updateArrows()
{
  if (!arrowsShown())
    return;
  const double y = clip_->boundsOrigin();
  // With a clip of 300 over 340, origin 0 enables just Down and origin 40 just Up, as 40 + 300
  // reaches the end.
  navUp_->setEnabled(y > 0);
  navDown_->setEnabled(y + clip_->boundsLength() < clip_->documentLength());
}

void YSPanelBar::naviAction(YSNavigateButton* arrow)
{
  clip_->scrollStep(arrow->kind() == YSNavigateButton::Down, naviStep_);
  updateArrows();
}

void YSPanelBar::onScroll()
{
  updateArrows();
}

void YSPanelBar::resizeEvent(QResizeEvent* event)
{
  YSStackView::resizeEvent(event);
  layoutPass();
}

void YSPanelBar::contextMenuEvent(QContextMenuEvent* event)
{
  emit contextMenuRequested(event->globalPos());
}

void YSPanelBar::mousePressEvent(QMouseEvent* event)
{
  // Qt reports the Control key as Meta on macOS, so this is Control+click there.
  if (event->button() == Qt::LeftButton && event->modifiers() & Qt::MetaModifier) {
    emit contextMenuRequested(event->globalPosition().toPoint());
    return;
  }
  YSStackView::mousePressEvent(event);
}
