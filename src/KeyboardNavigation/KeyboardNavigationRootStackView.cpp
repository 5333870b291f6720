#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QBoxLayout>
#include <QKeyEvent>

KeyboardNavigationRootStackView::KeyboardNavigationRootStackView(Qt::Orientation orientation,
                                                                 QWidget* parent)
    : QWidget(parent), mHandle(std::make_unique<KeyboardNavigationHandle>(this))
{
  mLayout = new QBoxLayout(
      orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
}

KeyboardNavigationRootStackView::~KeyboardNavigationRootStackView() = default;

void KeyboardNavigationRootStackView::addArrangedSubview(QWidget* view)
{
  mLayout->addWidget(view);
}

QList<QWidget*> KeyboardNavigationRootStackView::arrangedSubviews() const
{
  QList<QWidget*> views;
  for (int i = 0; i < mLayout->count(); ++i) {
    if (QWidget* view = mLayout->itemAt(i)->widget())
      views.append(view);
  }
  return views;
}

void KeyboardNavigationRootStackView::buildKeyViewLoop(const QList<QWidget*>& excludes)
{
  mHandle->buildKeyViewLoop(this, excludes);
}

void KeyboardNavigationRootStackView::makeRootViewFirstResponder()
{
  mHandle->makeRootViewFirstResponder(this);
}

bool KeyboardNavigationRootStackView::handleKeyDownEvent(QKeyEvent* event)
{
  return mHandle->handleKeyDownEvent(NSViewClassCheckExt::windowFirstResponderView(window()),
                                     event);
}

void KeyboardNavigationRootStackView::navigationNext(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationNext(view);
}

void KeyboardNavigationRootStackView::navigationPrev(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationPrev(view);
}

bool KeyboardNavigationRootStackView::isActive()
{
  if (NSViewClassCheckExt::isHiddenInWindow(this) ||
      !NSViewClassCheckExt::isInsideContentView(this) || !getInitKeyView())
    return false;
  return mHandle->prevHandle() == nullptr;
}

void KeyboardNavigationRootStackView::setNextItem(KeyboardNavigationRootItemView* item)
{
  mHandle->setNextHandle(item ? item->getHandle() : nullptr);
}

void KeyboardNavigationRootStackView::keyPressEvent(QKeyEvent* event)
{
  if (handleKeyDownEvent(event))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool KeyboardNavigationRootStackView::focusNextPrevChild(bool next)
{
  if (!KeyboardNavigationKeys::isFocusLossMove(window())) {
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                  next ? Qt::NoModifier : Qt::ShiftModifier);
    if (handleKeyDownEvent(&tab))
      return true;
  }
  return QWidget::focusNextPrevChild(next);
}
