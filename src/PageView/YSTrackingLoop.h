// The one tracking loop of the modal drags: a nested event loop that takes
// the mouse moves, the release of the left button and key presses of the
// whole application until the button is released, and ticks meanwhile so
// that a drag outside the view keeps scrolling. Each is announced by
// tracked(). Timers fire inside it.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QTimer>

class QWidget;

class YSTrackingLoop : public QObject {
  Q_OBJECT

public:
  enum Kind { kDragged, kKeyDown, kButtonUp, kTick };
  static constexpr int kTickMs = 50;

  explicit YSTrackingLoop(QWidget* widget);
  ~YSTrackingLoop() override;
  // Returns once the button is up (or found up at a tick).
  void exec();

signals:
  // Points are in the widget's coordinates.
  void tracked(YSTrackingLoop::Kind kind, QPointF point);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void tick();

  QWidget* widget_;
  QEventLoop loop_;
  QTimer timer_;
  QPointF last_;
  bool done_ = false;
};
