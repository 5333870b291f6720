// A search field that moves along its root item's loop on Tab (Update plug-in).
#pragma once

#include <QLineEdit>

class KeyboardNavigationSearchField : public QLineEdit {
  Q_OBJECT

public:
  explicit KeyboardNavigationSearchField(QWidget* parent = nullptr);

  QWidget* nextValidKeyView();
  QWidget* previousValidKeyView();

protected:
  bool event(QEvent* event) override;
};
