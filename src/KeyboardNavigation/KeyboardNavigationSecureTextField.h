// A password field that moves along its root item's loop on Tab.
#pragma once

#include <QLineEdit>

class KeyboardNavigationSecureTextField : public QLineEdit {
  Q_OBJECT

public:
  explicit KeyboardNavigationSecureTextField(QWidget* parent = nullptr);

  QWidget* nextValidKeyView();
  QWidget* previousValidKeyView();

protected:
  bool event(QEvent* event) override;
};
