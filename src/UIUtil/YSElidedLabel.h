// A one-line label that shortens its text with an ellipsis, where the
// owner chooses, when the text does not fit its width.
#pragma once

#include <QLabel>

class YSElidedLabel final : public QLabel {
  Q_OBJECT

public:
  explicit YSElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);

  // The text as painted at the label's current width.
  QString shownText() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Qt::TextElideMode mode_;
};
