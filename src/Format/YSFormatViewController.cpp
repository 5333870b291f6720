/*
 * Builds a scroll area on first use and swaps the panel stack shown in it. Everything reaches the
 * scroll area through view(), except formatView(), which answers null instead of building one.
 */
#include "Format/YSFormatViewController.h"

#include "Format/YSFormatClipView.h"
#include "UIUtil/YSLayout.h"

#include <QScrollArea>
#include <QScrollBar>

YSFormatViewController::YSFormatViewController(QObject* parent) : QObject(parent) {}

YSFormatViewController::~YSFormatViewController()
{
  // With a parent, Qt deletes the scroll view; if that has already happened, the QPointer reads
  // null here.
  if (scrollView_ && !scrollView_->parent())
    delete scrollView_.data();
}

QScrollArea* YSFormatViewController::view()
{
  if (!scrollView_)
    loadView();
  return scrollView_;
}

void YSFormatViewController::loadView()
{
  auto* scroll = new QScrollArea;
  clipView_ = new YSFormatClipView;
  // The scroll area takes ownership of the clip view, so clipView_ is only borrowed.
  scroll->setViewport(clipView_);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The panels take the column's width; only their height scrolls.
  scroll->setWidgetResizable(true);
  scroll->setFixedWidth(qRound(YSLayout::formatWidth()));
  scroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  scrollView_ = scroll;
}

void YSFormatViewController::setFormatView(QWidget* formatView)
{
  QScrollArea* scroll = view();
  if (scroll->widget() == formatView)
    return;
  // The stack belongs to the pane: QScrollArea would delete it.
  if (QWidget* previous = scroll->takeWidget())
    previous->hide();
  // Null leaves the column empty once the old stack is taken out.
  if (formatView)
    scroll->setWidget(formatView);
}

QWidget* YSFormatViewController::formatView() const
{
  return scrollView_ ? scrollView_->widget() : nullptr;
}
