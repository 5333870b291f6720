// A thin separator line stretched along the view and centred across it.
#pragma once

#include <QWidget>

class YSSeparator : public QWidget {
  Q_OBJECT

public:
  // Vertical, as views made without saying are.
  explicit YSSeparator(QWidget* parent = nullptr);
  YSSeparator(bool vertical, QWidget* parent = nullptr);

  bool isVertical() const { return isVertical_; }
  // The line itself.
  QWidget* line() const { return line_; }

private:
  bool isVertical_ = true;
  QWidget* line_ = nullptr;
};
