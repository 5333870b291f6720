// A stepper: two small buttons that raise or lower a value by one within
// its limits and report each step.
#pragma once

#include <QWidget>

class QToolButton;

class CStepper : public QWidget {
  Q_OBJECT

public:
  explicit CStepper(QWidget* parent = nullptr);

  double value() const { return value_; }
  int intValue() const { return static_cast<int>(value_); }
  void setValue(double value);
  double minimum() const { return min_; }
  double maximum() const { return max_; }
  void setMinimum(double min);
  void setMaximum(double max);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

signals:
  // Sent after a click changed the value.
  void stepped();

private:
  void step(double by);

  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  double value_ = 0;
  double min_ = 0;
  double max_ = 59;
};
