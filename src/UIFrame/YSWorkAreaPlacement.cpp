#include "UIFrame/YSWorkAreaPlacement.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

// Watches the window until the window manager has framed it.
class WorkAreaFit final : public QObject {
public:
  WorkAreaFit(QWidget* window, const QRect& area) : QObject(window), window_(window), area_(area)
  {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      // Sized otherwise before it showed: the placement is someone else's.
      if (window_ && window_->size() != area_.size()) {
        drop();
        return false;
      }
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowActivate:
      fit();
      break;
    default:
      break;
    }
    return false;
  }

private:
  void fit()
  {
    if (!shown_ || !window_ || !window_->isVisible())
      return;
    const QRect inner = window_->geometry();
    const QRect outer = window_->frameGeometry();
    if (inner == outer)
      return; // not framed yet, or never: the window is the area already
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect wanted = area_.marginsRemoved(frame);
    drop();
    if (inner != wanted && !window_->isMaximized() && !window_->isFullScreen())
      window_->setGeometry(wanted);
  }

  void drop()
  {
    if (window_)
      window_->removeEventFilter(this);
    deleteLater();
  }

  QPointer<QWidget> window_;
  QRect area_;
  bool shown_ = false;
};

} // namespace

void YSFillWorkArea(QWidget* window, QScreen* screen)
{
  if (!window || !screen)
    return;
  // The screen's whole frame would put the title bar above the top edge;
  // the work area, frame included, is what fills the screen here.
  const QRect area = screen->availableGeometry();
  window->setGeometry(area);
  new WorkAreaFit(window, area);
}
