// A read-only text field that acts as a link: the pointing hand over its
// whole bounds, and a click sends its action instead of starting an edit.
#pragma once

#include <QLineEdit>

#include <functional>

class YSPathTextField : public QLineEdit {
public:
  explicit YSPathTextField(QWidget* parent = nullptr);
  void setAction(std::function<void()> action) { action_ = std::move(action); }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  std::function<void()> action_;
};
