/*
 * Builds a widget around one frame line, fixed to one pixel across and free to stretch along its
 * direction.
 */
#include "UIUtil/YSSeparator.h"

#include <QBoxLayout>
#include <QFrame>

YSSeparator::YSSeparator(QWidget* parent) : YSSeparator(true, parent) {}

YSSeparator::YSSeparator(bool vertical, QWidget* parent) : QWidget(parent), isVertical_(vertical)
{
  auto* box = new QFrame(this);
  box->setFrameShadow(QFrame::Plain);
  box->setLineWidth(1);
  QBoxLayout* layout = nullptr;
  if (vertical) {
    box->setFrameShape(QFrame::VLine);
    box->setFixedWidth(1);
    layout = new QHBoxLayout(this);
    // Only the cross axis is aligned: AlignHCenter centres the line while it still fills the full
    // height.
    layout->addWidget(box, 0, Qt::AlignHCenter);
  } else {
    box->setFrameShape(QFrame::HLine);
    box->setFixedHeight(1);
    layout = new QVBoxLayout(this);
    layout->addWidget(box, 0, Qt::AlignVCenter);
  }
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  line_ = box;
}
