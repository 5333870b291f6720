/*
 * Lays widgets out in one row or column through a box layout created with the view, and reads that
 * layout back to list them.
 */
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"

#include <QBoxLayout>

KeyboardNavigationRootStackView::KeyboardNavigationRootStackView(Qt::Orientation orientation,
                                                                 QWidget* parent)
    : KeyboardNavigationRootArea(parent)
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
    // Spacers and nested layouts are items without a widget, so they are left out and the list can
    // be shorter than count().
    if (QWidget* view = mLayout->itemAt(i)->widget())
      views.append(view);
  }
  return views;
}
