// The clip view of the format column: opaque, filled with the window
// background behind the panels.
#pragma once

#include <QWidget>

class YSFormatClipView : public QWidget {
  Q_OBJECT

public:
  explicit YSFormatClipView(QWidget* parent = nullptr);

  bool isFlipped() const { return true; }

protected:
  void paintEvent(QPaintEvent* event) override;
};
