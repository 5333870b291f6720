// A dialog label whose whole text takes the label colour when enabled and
// the disabled-control colour when disabled.
#pragma once

#include <QLabel>

class YSDisabledTextField : public QLabel {
  Q_OBJECT

public:
  explicit YSDisabledTextField(const QString& text = QString(), QWidget* parent = nullptr);

  // Recolours first, then passes the state on.
  void setEnabled(bool enabled);
};
