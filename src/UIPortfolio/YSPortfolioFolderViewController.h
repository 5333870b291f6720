// What the content pane shows while no member is shown there: the tab
// colour of the current appearance and nothing else.
#pragma once

#include <QWidget>

class YSPortfolioFolderViewController : public QWidget {
  Q_OBJECT

public:
  static YSPortfolioFolderViewController* create();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  YSPortfolioFolderViewController();
};
