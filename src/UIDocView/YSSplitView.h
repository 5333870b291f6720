// The document body's split: panes side by side or stacked, a divider
// drawn in an optional colour and thickness, and nothing else drawn.
#pragma once

#include <QColor>
#include <QSplitter>

#include <optional>

class YSSplitView : public QSplitter {
  Q_OBJECT

public:
  explicit YSSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Unset: the platform's.
  std::optional<QColor> dividerColor() const { return dividerColor_; }
  void setDividerColor(const std::optional<QColor>& color);
  std::optional<double> dividerThickness() const { return dividerThickness_; }
  void setDividerThickness(const std::optional<double>& thickness);

  // Where divider index lies from the leading edge: the panes before it
  // and the dividers between them. None for an index that has no divider.
  std::optional<double> getPositionOfDividerAt(int index) const;

protected:
  QSplitterHandle* createHandle() override;

private:
  std::optional<QColor> dividerColor_;
  std::optional<double> dividerThickness_;
  int platformThickness_ = 0;
};
