// The transient note under the start-up page's default-handler button that
// explains why Tessarin could not become the default PDF application.
#pragma once

#include <QWidget>

class QLabel;

class YSSetDefaultViewController : public QWidget {
  Q_OBJECT

public:
  YSSetDefaultViewController();

  // Shows the note under the anchor; any click elsewhere closes it. The
  // detail (what the desktop tool said) follows the explanation.
  void showBelow(QWidget* anchor, const QString& detail);
  QString text() const;

private:
  QLabel* label_ = nullptr;
};
