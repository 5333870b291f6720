// A container that is itself a stop of the loop (the views inside it are
// stops too); its ring is drawn 4 px inside its bounds.
#pragma once

#include <QWidget>

class ViewWithFocusRing : public QWidget {
  Q_OBJECT

public:
  explicit ViewWithFocusRing(QWidget* parent = nullptr);

  // Adds the view filling the container edge to edge.
  void addOnlySubView(QWidget* view);

  QRectF focusRingMaskBounds() const;
  void drawFocusRingMask();

protected:
  bool event(QEvent* event) override;
};
