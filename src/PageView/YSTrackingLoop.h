// The one tracking loop of the modal drags: a nested event loop that takes
// the mouse moves, the release of the left button and key presses of the
// whole application until the button is released, and ticks meanwhile so
// that a drag outside the view keeps scrolling. Timers fire inside it.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QTimer>

#include <functional>

class QWidget;

class YSTrackingLoop : public QObject {
  Q_OBJECT

public:
  enum Kind { kDragged, kKeyDown, kButtonUp, kTick };
  // Points are in the widget's coordinates.
  using Handler = std::function<void(Kind kind, QPointF point)>;
  static constexpr int kTickMs = 50;

  YSTrackingLoop(QWidget* widget, Handler handler);
  ~YSTrackingLoop() override;
  // Returns once the button is up (or found up at a tick).
  void exec();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void tick();

  QWidget* widget_;
  Handler handler_;
  QEventLoop loop_;
  QTimer timer_;
  QPointF last_;
  bool done_ = false;
};
