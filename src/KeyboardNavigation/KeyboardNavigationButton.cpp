/*
 * Implements a button that lets the style draw its body and adds its own focus ring on top. Key
 * presses go to the root item of the keyboard loop first, and only what it declines reaches the
 * button's own rules for space, arrows and Tab. The button type decides the checkable state, the
 * style option, the size and the control element, so these places must agree on it.
 */
#include "KeyboardNavigation/KeyboardNavigationButton.h"

#include "KeyboardNavigation/KeyboardNavigationFocusRing.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

using namespace KeyboardNavigationKeys;

KeyboardNavigationButton::KeyboardNavigationButton(QWidget* parent)
    : KeyboardNavigationButton(QString(), PushButton, parent)
{}

KeyboardNavigationButton::KeyboardNavigationButton(const QString& text, ButtonType type,
                                                   QWidget* parent)
    : QAbstractButton(parent)
{
  setText(text);
  setFocusPolicy(Qt::StrongFocus);
  setButtonType(type);
}

// Switches and radios are checkable, and only radios are auto-exclusive, so checking one unchecks
// its siblings. The size hint depends on the type too, hence the geometry update besides the
// repaint.
void KeyboardNavigationButton::setButtonType(ButtonType type)
{
  mType = type;
  setCheckable(type != PushButton);
  setAutoExclusive(type == RadioButton);
  updateGeometry();
  update();
}

// Fills the option for both sizeHint and paintEvent, so measuring and drawing work from the same
// state. A push button is raised or sunken and gets State_On only when checked; the other types
// always carry either State_On or State_Off.
void KeyboardNavigationButton::initOption(QStyleOptionButton& option) const
{
  option.initFrom(this);
  option.text = text();
  option.icon = icon();
  option.iconSize = iconSize();
  // The style's focus frame is replaced by our own ring.
  option.state &= ~QStyle::State_HasFocus;
  if (isDown())
    option.state |= QStyle::State_Sunken;
  if (mType == PushButton) {
    if (!isDown())
      option.state |= QStyle::State_Raised;
    if (isChecked())
      option.state |= QStyle::State_On;
  } else {
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
  }
}

QSize KeyboardNavigationButton::sizeHint() const
{
  // Polishing first makes sure that a font set by the style is in place before the text is
  // measured.
  ensurePolished();
  QStyleOptionButton option;
  initOption(option);
  const QFontMetrics metrics = fontMetrics();
  QSize size = metrics.size(Qt::TextShowMnemonic, text());
  // The icon stands beside the text with a 4 px gap: a 60x14 text with a 16x16 icon gives 60 + 16
  // + 4 = 80 by max(14, 16) = 16, to which the style then adds its margins.
  if (!icon().isNull())
    size = QSize(size.width() + iconSize().width() + 4, qMax(size.height(), iconSize().height()));
  const QStyle::ContentsType type = mType == PushButton    ? QStyle::CT_PushButton
                                    : mType == RadioButton ? QStyle::CT_RadioButton
                                                           : QStyle::CT_CheckBox;
  return style()->sizeFromContents(type, &option, size, this);
}

// The 4 px inset leaves room for the 3 px ring that is drawn outside this shape.
QRectF KeyboardNavigationButton::focusRingMaskBounds() const
{
  return QRectF(rect()).adjusted(4, 4, -4, -4);
}

void KeyboardNavigationButton::drawFocusRingMask()
{
  if (NSViewClassCheckExt::isNavigationEnabled(this))
    KeyboardNavigationFocusRing::paint(this, focusRingMaskBounds(), 0);
}

bool KeyboardNavigationButton::event(QEvent* event)
{
  // Qt takes Tab before keyPressEvent; the root item must see it first.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (isTabOrBackTab(key) && NSViewClassCheckExt::getKeyboardNavigationRootItem(this)) {
      keyPressEvent(key);
      // Returning here keeps QAbstractButton::event from moving the focus as well. If
      // keyPressEvent ignored the key, its cleared accept flag still lets Qt offer it to the
      // parents.
      return true;
    }
  }
  const bool result = QAbstractButton::event(event);
  // The ring comes after the base call, when paintEvent has drawn the button and closed its
  // painter; an earlier ring would be painted over.
  if (event->type() == QEvent::Paint && KeyboardNavigationFocusRing::isShown(this))
    drawFocusRingMask();
  return result;
}

// The root item decides first, and a key it handles goes no further. A button without a root item
// drops space just like one whose root item has navigation switched off.
void KeyboardNavigationButton::keyPressEvent(QKeyEvent* event)
{
  KeyboardNavigationRootItem* root = NSViewClassCheckExt::getKeyboardNavigationRootItem(this);
  if (root && root->handleKeyDownEvent(event)) {
    event->accept();
    return;
  }
  if (keyCharacter(event) == kSpace) {
    if (!root || !root->isNavigationEnabled()) {
      event->accept(); // dropped: space presses only a button the user tabbed to
      return;
    }
    QAbstractButton::keyPressEvent(event);
    return;
  }
  if (isArrow(event) || isTabOrBackTab(event)) {
    event->ignore(); // passed on to the parents, as a button without a group does nothing with them
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void KeyboardNavigationButton::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  QStyleOptionButton option;
  initOption(option);
  const QStyle::ControlElement element = mType == PushButton    ? QStyle::CE_PushButton
                                         : mType == RadioButton ? QStyle::CE_RadioButton
                                                                : QStyle::CE_CheckBox;
  painter.drawControl(element, option);
}

void KeyboardNavigationButton::focusInEvent(QFocusEvent* event)
{
  // Qt would take Tab focus from the unchecked radios of the group; the loop
  // decides which members Tab stops at.
  QWidget::focusInEvent(event);
}
