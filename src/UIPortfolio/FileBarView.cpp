/*
 * Lays out three child widgets by hand on each resize, changing only their x positions and the
 * name's width; y and height stay as their owner set them. A layout with a button still missing
 * searches the children first, and parts not found are skipped.
 */
#include "UIPortfolio/FileBarView.h"

#include "UIToolbar/YSToolButtonView.h"

#include <QLabel>
#include <QLineEdit>

FileBarView::FileBarView(QWidget* parent) : QWidget(parent) {}

void FileBarView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  layoutParts();
}

// The first tool button view is the left one.
void FileBarView::findParts()
{
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget)
      continue;
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget))
      curFile_ = widget;
    else if (qobject_cast<YSToolButtonView*>(widget)) {
      if (btnPrev_)
        btnNext_ = widget;
      else
        btnPrev_ = widget;
    }
  }
}

void FileBarView::layoutParts()
{
  if (width() == 0 || height() == 0)
    return;
  if (!btnPrev_ || !btnNext_)
    findParts();
  const float w = float(width());
  const float p = btnPrev_ ? float(btnPrev_->width()) : 0.f;
  const float n = btnNext_ ? float(btnNext_->width()) : 0.f;
  if (p + n >= w) {
    // Too narrow: the buttons side by side at the left, no name.
    if (btnPrev_)
      btnPrev_->move(0, btnPrev_->y());
    if (btnNext_)
      btnNext_->move(int(p), btnNext_->y());
    if (curFile_)
      curFile_->setGeometry(int(p), curFile_->y(), 0, curFile_->height());
    return;
  }
  float nameWidth = float(kNameWidth);
  float x = float(width()) * 0.5f - float(kNameWidth) / 2;
  // The name gives way first. With 30-wide buttons, a bar of 400 keeps the name at 218, from x 91
  // to 309, with the buttons at 61 and 309. A bar of 200 cuts it to 140, with the buttons at 0 and
  // 170.
  if (p + float(kNameWidth) + n > w) {
    nameWidth = w - p - n;
    x = float(width()) * 0.5f - nameWidth / 2;
  }
  if (curFile_)
    curFile_->setGeometry(int(x), curFile_->y(), int(nameWidth), curFile_->height());
  if (btnPrev_)
    btnPrev_->move(int(x - p), btnPrev_->y());
  if (btnNext_)
    btnNext_->move(int(x + nameWidth), btnNext_->y());
}
