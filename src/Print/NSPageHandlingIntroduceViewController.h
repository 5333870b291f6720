// The tips on the four page-handling modes, shown in a transient popup.
#pragma once

#include <QWidget>

class QLabel;

class NSPageHandlingIntroduceViewController : public QWidget {
  Q_OBJECT

public:
  static NSPageHandlingIntroduceViewController* Create(QWidget* parent = nullptr);

  QLabel* labelIntroduce = nullptr;

private:
  explicit NSPageHandlingIntroduceViewController(QWidget* parent);
};
