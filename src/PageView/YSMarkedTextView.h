// The floating strip that shows text under input-method composition for
// the page view that composes; one for the process, moved between windows.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <limits>

class YSPageView;

// A text range; the location is kNotFound when there is none.
struct YSMarkedRange {
  static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();
  int64_t location = kNotFound;
  int64_t length = 0;
};

class YSMarkedTextView : public QWidget {
public:
  using Range = YSMarkedRange;
  static constexpr int64_t kNotFound = YSMarkedRange::kNotFound;
  static constexpr double kWidth = 160;
  static constexpr double kHeight = 20;

  static YSMarkedTextView* shared();

  void setMarkedText(const QString& text, Range selected);
  // Clears the text and hides the view.
  void unmarkText();
  bool hasMarkedText() const { return markedRange_.location != kNotFound; }
  void show(YSPageView* view);
  void hide();
  // Null: the default position.
  void setPosition(YSPageView* view, const QPointF* point);
  // Page-view coordinates; zero without a page view.
  QPointF getInsertionPoint(YSPageView* view) const;

  QString text() const { return text_; }
  Range markedRange() const { return markedRange_; }
  Range selectedRange() const { return selectedRange_; }
  bool useDefaultPosition() const { return useDefaultPosition_; }
  QPointF position() const { return position_; }
  double xPrevPos() const { return xPrevPos_; }
  double lineHeight() const { return lineHeight_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  YSMarkedTextView();
  // Keeps the caret and the text end in view; returns the offset used.
  double updateDrawingOffset();
  void place(YSPageView* view);

  QString text_;
  QFont font_;
  bool useDefaultPosition_ = true;
  double lineHeight_ = 0;
  double xPrevPos_ = 0;
  Range markedRange_;
  Range selectedRange_;
  QPointF position_;
};
