// A text field that moves along its root item's loop on Tab.
#pragma once

#include <QLineEdit>

class KeyboardNavigationTextField : public QLineEdit {
  Q_OBJECT

public:
  explicit KeyboardNavigationTextField(QWidget* parent = nullptr);

  QWidget* nextValidKeyView();
  QWidget* previousValidKeyView();

protected:
  bool event(QEvent* event) override;
};
