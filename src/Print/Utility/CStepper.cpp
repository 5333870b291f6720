/*
 * Two stacked arrow buttons move a double by 1 within its limits. The setters clamp the value
 * silently; only a click that really changes it emits stepped.
 */
#include "Print/Utility/CStepper.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

CStepper::CStepper(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setObjectName(QStringLiteral("stepUp"));
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName(QStringLiteral("stepDown"));
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFixedSize(16, 11);
    // Holding a button down repeats clicked, and with it the step.
    b->setAutoRepeat(true);
    layout->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void CStepper::setValue(double value)
{
  value_ = std::min(std::max(value, min_), max_);
}

void CStepper::setMinimum(double min)
{
  min_ = min;
  // Clamps the held value again: a minimum of 5 lifts 2 to 5.
  setValue(value_);
}

void CStepper::setMaximum(double max)
{
  max_ = max;
  setValue(value_);
}

void CStepper::step(double by)
{
  const double before = value_;
  setValue(value_ + by);
  // At a limit the clamp undoes the step: with the maximum at 59, 59 + 1 stays 59 and nothing is
  // sent.
  if (value_ != before)
    emit stepped();
}
