/*
 * Builds a row of tool buttons that acts as one segmented control, either with one segment
 * selected or with momentary buttons. Segments are addressed by index, their position in
 * segments_, while the tag and the image name are stored as properties on the button itself.
 * Clicks are reported by index through segmentClicked.
 */
#include "UIToolbar/YSSegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {
const char kTag[] = "ysTag";
const char kImageName[] = "ysImageName";
} // namespace

YSSegmentedControl::YSSegmentedControl(Tracking tracking, QWidget* parent)
    : QWidget(parent), tracking_(tracking)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
}

void YSSegmentedControl::addSegment(const QImage& image, const QString& label, int tag)
{
  auto* button = new QToolButton(this);
  if (!image.isNull())
    button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setText(label);
  button->setToolButtonStyle(image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  button->setCheckable(tracking_ == SelectOne);
  button->setAutoRaise(tracking_ == Momentary);
  button->setFocusPolicy(Qt::TabFocus);
  button->setProperty(kTag, tag);
  // Taken before the append, so it is the new button's own position. The click handler keeps this
  // number, so segments must not be reordered or removed from the middle.
  const int index = segmentCount();
  segments_.append(button);
  layout()->addWidget(button);
  // A click toggles a checkable button, so clicking the selected segment would clear it; the loop
  // checks it again and unchecks the others.
  connect(button, &QToolButton::clicked, this, [this, index] {
    if (tracking_ == SelectOne)
      for (int i = 0; i < segmentCount(); ++i)
        segments_[i]->setChecked(i == index);
    emit segmentClicked(index);
  });
}

int YSSegmentedControl::tagForSegment(int index) const
{
  QToolButton* button = segment(index);
  return button ? button->property(kTag).toInt() : -1;
}

int YSSegmentedControl::segmentForTag(int tag) const
{
  // With duplicate tags the lowest index wins.
  for (int i = 0; i < segmentCount(); ++i)
    if (tagForSegment(i) == tag)
      return i;
  return -1;
}

void YSSegmentedControl::setToolTip(int index, const QString& tip)
{
  if (QToolButton* button = segment(index))
    button->setToolTip(tip);
}

void YSSegmentedControl::setImage(int index, const QImage& image, const QString& name)
{
  QToolButton* button = segment(index);
  // The name decides whether the image is replaced: a different image under the name already
  // stored is ignored.
  if (!button || button->property(kImageName).toString() == name)
    return;
  button->setProperty(kImageName, name);
  button->setIcon(QIcon(QPixmap::fromImage(image)));
}

QString YSSegmentedControl::imageName(int index) const
{
  QToolButton* button = segment(index);
  return button ? button->property(kImageName).toString() : QString();
}

void YSSegmentedControl::setSegmentEnabled(int index, bool enabled)
{
  if (QToolButton* button = segment(index))
    button->setEnabled(enabled);
}

// Momentary segments are not checkable, so the result for them is -1.
int YSSegmentedControl::selectedSegment() const
{
  for (int i = 0; i < segmentCount(); ++i)
    if (segments_[i]->isChecked())
      return i;
  return -1;
}

void YSSegmentedControl::setSelected(int index, bool selected)
{
  // With SelectOne, selecting an index outside the row, such as -1, unchecks every segment.
  // setChecked does not emit clicked, so selecting from code sends no segmentClicked.
  if (selected && tracking_ == SelectOne)
    for (int i = 0; i < segmentCount(); ++i)
      segments_[i]->setChecked(i == index);
  else if (QToolButton* button = segment(index))
    button->setChecked(selected);
}
