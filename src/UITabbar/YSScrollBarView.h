// A strip that scrolls one document view without showing a scroller: the
// clip view shows the part of the document view from its bounds origin
// on, and the strip's owner moves that origin with its arrow buttons.
#pragma once

#include "Common/YSNamedColor.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class YSScrollBarDelegate {
public:
  virtual ~YSScrollBarDelegate() = default;
  // The strip scrolled.
  virtual void onScroll() {}
};

class YSScrollBarClipView : public QWidget {
  Q_OBJECT

public:
  explicit YSScrollBarClipView(Qt::Orientation orientation, QWidget* parent = nullptr);

  QWidget* documentView() const { return documentView_; }
  // The view becomes a child, sized to its size hint along the strip.
  void setDocumentView(QWidget* view);
  // The scroll position along the strip, in points.
  double boundsOrigin() const { return origin_; }
  // The visible length along the strip.
  double boundsLength() const;
  // The document view's length along the strip.
  double documentLength() const;
  void scrollToOrigin(double origin);
  // One arrow click: forward shows up to step more of the document view,
  // held at its end; backward moves the origin back by step, held at 0.
  void scrollStep(bool forward, double step);
  void setScrollDelegate(YSScrollBarDelegate* delegate) { delegate_ = delegate; }
  // Places the document view again (its size hint changed).
  void tile();

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Qt::Orientation orientation_;
  QPointer<QWidget> documentView_;
  double origin_ = 0;
  YSScrollBarDelegate* delegate_ = nullptr;
};

class YSScrollBarView : public QWidget {
  Q_OBJECT

public:
  explicit YSScrollBarView(Qt::Orientation orientation, QWidget* parent = nullptr);

  YSScrollBarClipView* clipView() const { return clip_; }
  void setBackgroundColor(const YSNamedColor& color);
  // Not owned.
  void setScrollDelegate(YSScrollBarDelegate* delegate);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  YSScrollBarClipView* clip_ = nullptr;
  std::optional<YSNamedColor> background_;
};
