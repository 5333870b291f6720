/*
 * Sizes the file bar against the tool bar on each resize, searching the children for either one
 * while it is not set, and does nothing until both are known.
 */
#include "UIPortfolio/FileBarViewContainer.h"

#include "UIPortfolio/FileBarView.h"

#include <QBoxLayout>

#include <algorithm>

FileBarViewContainer::FileBarViewContainer(QWidget* parent) : QWidget(parent) {}

void FileBarViewContainer::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  layoutParts();
}

void FileBarViewContainer::layoutParts()
{
  if (width() == 0 || height() == 0)
    return;
  if (!toolbar_ || !filebar_) {
    // The tool bar is the first child laid out as a row of buttons.
    for (QObject* child : children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget)
        continue;
      if (!filebar_)
        if (auto* bar = qobject_cast<FileBarView*>(widget)) {
          filebar_ = bar;
          // A file bar taken here must not be tested as the tool bar too.
          continue;
        }
      if (!toolbar_ && qobject_cast<QBoxLayout*>(widget->layout()))
        toolbar_ = widget;
    }
  }
  if (!toolbar_ || !filebar_)
    return;
  const float t = float(toolbar_->width());
  const float w = float(width());
  // In a row of 800 with a tool bar of 200 at x 0, the file bar gets 400 and runs from 200 to 600,
  // centred on 400. A tool bar wider than half the row leaves it 0.
  const float barWidth = std::max((w * 0.5f - t) * 2, 0.f);
  filebar_->setGeometry(toolbar_->x() + toolbar_->width(), filebar_->y(), int(barWidth),
                        filebar_->height());
}
