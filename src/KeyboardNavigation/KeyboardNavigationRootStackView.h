// A main-window area that is a stack view; its loop comes from its arranged
// subviews. The document notice bar derives from it.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootArea.h"

class QBoxLayout;

class KeyboardNavigationRootStackView : public KeyboardNavigationRootArea {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootStackView(Qt::Orientation orientation = Qt::Horizontal,
                                           QWidget* parent = nullptr);
  ~KeyboardNavigationRootStackView() override;

  void addArrangedSubview(QWidget* view);
  QList<QWidget*> arrangedSubviews() const;
  QBoxLayout* stackLayout() const { return mLayout; }

  int getOrder() const override { return 4; }

private:
  QBoxLayout* mLayout = nullptr;
};
