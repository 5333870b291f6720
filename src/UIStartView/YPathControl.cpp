/*
 * Shows a folder path as a row of buttons and reports which item was clicked. views_ and the
 * layout hold the buttons in the same order, so a button's position gives both its layout slot and
 * its tag. Buttons are removed only from the end, which keeps the remaining tags right.
 * setPathItems reuses the buttons it has and lets pushPathItem add the rest.
 */
#include "UIStartView/YPathControl.h"

#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YSColors.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int kFontSize = 14;
constexpr char kTag[] = "tag";

int tagOf(const QAbstractButton* button)
{
  return button->property(kTag).toInt();
}

} // namespace

YPathControl::YPathControl(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this))
{
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(4);
  layout_->addStretch(1);
}

YPathControl::YPathControl(YPathControlDelegate* delegate, QWidget* parent) : YPathControl(parent)
{
  delegate_ = delegate;
}

void YPathControl::makeCurrent(QAbstractButton* button, bool current)
{
  QFont font = button->font();
  font.setPointSize(kFontSize);
  font.setBold(current);
  button->setFont(font);
  button->setEnabled(!current);
}

void YPathControl::pushPathItem(const QString& name)
{
  // views_ is either empty or ends with an item, so last() is the item that was current until now.
  if (!views_.isEmpty()) {
    makeCurrent(views_.last(), false);
    auto* arrow = new QPushButton(QStringLiteral(">"), this);
    arrow->setFlat(true);
    arrow->setFixedSize(arrow->sizeHint());
    arrow->setProperty(kTag, views_.size());
    connect(arrow, &QPushButton::clicked, this, [this, arrow] { pathItemClicked(arrow); });
    // The stretch stays last in the layout: with n buttons, inserting at n lands just before it.
    layout_->insertWidget(views_.size(), arrow);
    views_.append(arrow);
  }
  auto* item = new YCustomButtonCell(this);
  item->setFlat(true);
  item->setText(name);
  item->setTitleColor(YSColors::normalSecondFontColor());
  item->setDisabledTitleColor(YSColors::normalFontColor());
  item->setProperty(kTag, views_.size());
  connect(item, &QPushButton::clicked, this, [this, item] { pathItemClicked(item); });
  makeCurrent(item, true);
  layout_->insertWidget(views_.size(), item);
  views_.append(item);
}

void YPathControl::popToPathItemWithIndex(int index)
{
  // Index 2 keeps 5 buttons, three items and the two arrows between them. A negative index removes
  // nothing.
  const int keep = 2 * index + 1;
  if (views_.size() <= keep || keep < 1)
    return;
  while (views_.size() > keep)
    delete views_.takeLast();
  makeCurrent(views_.last(), true);
}

void YPathControl::setPathItems(const QStringList& names)
{
  const int n = static_cast<int>(names.size());
  popToPathItemWithIndex(n - 1);
  for (int i = 0; i < n; ++i) {
    if (2 * i < views_.size()) {
      QAbstractButton* item = views_[2 * i];
      if (item->text() != names[i])
        item->setText(names[i]);
      makeCurrent(item, i == n - 1);
    } else {
      pushPathItem(names[i]);
    }
  }
  updateGeometry();
}

void YPathControl::pathItemClicked(QAbstractButton* button)
{
  // Positions 2 and 3 both give 1, so an arrow counts as the item to its left.
  const int index = tagOf(button) / 2;
  if (autoPopItems_)
    popToPathItemWithIndex(index);
  if (delegate_)
    delegate_->onNavigateToPathItem(index);
}

QStringList YPathControl::itemTitles() const
{
  QStringList titles;
  for (int i = 0; i < views_.size(); i += 2)
    titles << views_[i]->text();
  return titles;
}
