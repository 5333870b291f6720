// The split view of the page area's panes: thick dividers in the theme's
// divider colour.
#pragma once

#include <QColor>
#include <QSplitter>

class YSContentSplitView : public QSplitter {
  Q_OBJECT

public:
  // vertical: the panes side by side (a vertical divider).
  explicit YSContentSplitView(bool vertical, QWidget* parent = nullptr);

  bool isVertical() const { return orientation() == Qt::Horizontal; }
  QColor dividerColor() const { return dividerColor_; }
  void setDividerColor(const QColor& color) { dividerColor_ = color; }
  int dividerThickness() const { return handleWidth(); }
  // Places divider 0 at pos points from the leading edge.
  void setDividerPosition(double pos);

protected:
  QSplitterHandle* createHandle() override;

private:
  QColor dividerColor_;
};

// Takes every pane out of the split view (they are hidden, not deleted).
void ClearSplitViewController(YSContentSplitView* split);
