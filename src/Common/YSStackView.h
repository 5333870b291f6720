// A stack of views in three gravity areas (top or leading, centre, bottom
// or trailing) that fills the gaps between its views with its background
// colour, so that its spacing shows as separator lines.
#pragma once

#include "Common/YSNamedColor.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;

class YSStackView : public QWidget {
  Q_OBJECT

public:
  enum Gravity { Top = 1, Leading = 1, Center = 2, Bottom = 3, Trailing = 3 };

  explicit YSStackView(QWidget* parent = nullptr);
  explicit YSStackView(const YSNamedColor& backgroundColor, QWidget* parent = nullptr);
  ~YSStackView() override;

  const std::optional<YSNamedColor>& backgroundColor() const { return backgroundColor_; }
  // Does not repaint by itself.
  void setBackgroundColor(const std::optional<YSNamedColor>& color) { backgroundColor_ = color; }

  Qt::Orientation orientation() const { return orientation_; }
  void setOrientation(Qt::Orientation orientation);
  double spacing() const { return spacing_; }
  void setSpacing(double spacing);
  void setEdgeInsets(const QMargins& insets);

  // The views of one area in order; views deleted elsewhere drop out.
  QList<QWidget*> viewsInGravity(Gravity gravity) const;
  // Every view, top or leading area first.
  QList<QWidget*> views() const;
  void addView(QWidget* view, Gravity gravity);
  // An index past the end appends.
  void insertView(QWidget* view, int index, Gravity gravity);
  // The view stays alive, without a parent.
  void removeView(QWidget* view);
  // Replaces an area's views; the views taken out stay alive, without a parent.
  void setViews(const QList<QWidget*>& views, Gravity gravity);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QList<QPointer<QWidget>>& area(Gravity gravity);
  const QList<QPointer<QWidget>>& area(Gravity gravity) const;
  void relayout();

  std::optional<YSNamedColor> backgroundColor_;
  Qt::Orientation orientation_ = Qt::Horizontal;
  double spacing_ = 8.0;
  QBoxLayout* layout_ = nullptr;
  QList<QPointer<QWidget>> areas_[3];
};
