// A combo box that moves along its root item's loop on Tab.
#pragma once

#include <QComboBox>

class KeyboardNavigationComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit KeyboardNavigationComboBox(QWidget* parent = nullptr);

  QWidget* nextValidKeyView();
  QWidget* previousValidKeyView();

protected:
  bool event(QEvent* event) override;
};
