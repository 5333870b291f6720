/*
 * Draws a push button as a line of link text and takes drops for the folder it stands for. Hover
 * events only flip one flag and ask for a repaint, which picks the underline from it. The drag
 * handlers share one check, so the node and the delegate have to be set before drops can be
 * judged.
 */
#include "UIPortfolio/LinkButton.h"

#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/PortfolioNavDrag.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

LinkButton::LinkButton(QWidget* parent) : QPushButton(parent) {}

void LinkButton::initialize()
{
  mouseIn_ = false;
  QFont font = this->font();
  font.setPointSizeF(14);
  setFont(font);
  orginalSize = QSizeF();
  minSize = QSizeF();
  setAcceptDrops(true);
  setAttribute(Qt::WA_Hover);
}

void LinkButton::enterEvent(QEnterEvent* event)
{
  QPushButton::enterEvent(event);
  if (isEnabled()) {
    mouseIn_ = true;
    update();
  }
}

void LinkButton::leaveEvent(QEvent* event)
{
  QPushButton::leaveEvent(event);
  mouseIn_ = false;
  update();
}

void LinkButton::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QFont font = this->font();
  // Enabled is tested again here because the button can be disabled while the pointer is still
  // over it.
  font.setUnderline(mouseIn_ && isEnabled());
  painter.setFont(font);
  painter.setPen(NavPathTextColor());
  // Cut at the end when the button is narrower than its title.
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideNone, width()));
}

bool LinkButton::acceptsDrop(const QDropEvent* event) const
{
  // The node is held weakly, so this passes null once the folder is gone.
  return ValidateNavigatorDrag(mDelegate_, node(), event, this);
}

void LinkButton::dragEnterEvent(QDragEnterEvent* event)
{
  dragMoveEvent(event);
}

void LinkButton::dragMoveEvent(QDragMoveEvent* event)
{
  if (acceptsDrop(event)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void LinkButton::dropEvent(QDropEvent* event)
{
  // The check runs again at the drop, and the event counts as a move only after the delegate has
  // reported success.
  if (acceptsDrop(event) && mDelegate_->DoDragingDrop(node(), event->mimeData())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}
