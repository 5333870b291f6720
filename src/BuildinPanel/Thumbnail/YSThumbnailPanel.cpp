/*
 * Hosts the thumbnail grid in a scroll area and passes panel commands on to it. The grid chooses
 * its own size from the viewport, so this class tells it when the viewport is resized, and trims
 * its render queue when scrolling moves the visible part.
 */
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"

#include "BuildinPanel/Thumbnail/YSThumbnailView.h"

#include <QResizeEvent>
#include <QScrollBar>

YSThumbnailPanel::YSThumbnailPanel(DVDoc doc, QWidget* parent)
    : QScrollArea(parent), view_(new YSThumbnailView(doc))
{
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The view sizes itself to the grid.
  setWidgetResizable(false);
  // The scroll area takes ownership and makes its viewport the view's parent, which is how the
  // view finds its visible rectangle.
  setWidget(view_);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHorizontalStretch(0);
  setSizePolicy(policy);
  // Pages scrolled away leave the render queue before they are rendered.
  const auto followScroll = [this] { view_->cancelDrawThumbOutOfRect(view_->clientRect()); };
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, followScroll);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, followScroll);
  // Must follow setWidget: without a scroll area above it the view would lay out for an empty
  // client.
  view_->onSize();
}

bool YSThumbnailPanel::viewportEvent(QEvent* event)
{
  if (event->type() == QEvent::Resize) {
    auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->size() != resize->oldSize())
      view_->onSize();
  }
  return QScrollArea::viewportEvent(event);
}

void YSThumbnailPanel::gettingSelection()
{
  view_->gettingSelection();
}

void YSThumbnailPanel::losingSelection()
{
  view_->losingSelection();
}

void YSThumbnailPanel::selectAll()
{
  view_->selectAll();
}

void YSThumbnailPanel::updatePanel()
{
  view_->updatePanel();
}

void YSThumbnailPanel::updatePanelWithPageNumber()
{
  view_->updatePanelWithPageNumber();
}

void YSThumbnailPanel::updateTrackRect()
{
  view_->updateTrackRect();
}
