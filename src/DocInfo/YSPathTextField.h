// A read-only text field that acts as a link: the pointing hand over its
// whole bounds, and a click sends clicked() instead of starting an edit.
#pragma once

#include <QLineEdit>

class YSPathTextField : public QLineEdit {
  Q_OBJECT

public:
  explicit YSPathTextField(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
};
