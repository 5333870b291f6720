// The thumbnail panel's view: a scroll area over the document's thumbnail
// grid, made by the panel host for each document.
#pragma once

#include "BuildinPanel/Thumbnail/YSThumbnailPanelView.h"

#include <folvane/notify.h>

#include <QScrollArea>

class YSThumbnailView;

class YSThumbnailPanel : public QScrollArea, public YSThumbnailPanelView {
  Q_OBJECT
public:
  explicit YSThumbnailPanel(DVDoc doc, QWidget* parent = nullptr);

  YSThumbnailView* thumbnailView() const { return view_; }

  void gettingSelection();
  void losingSelection();
  void selectAll();
  // YSThumbnailPanelView.
  void updatePanel() override;
  void updatePanelWithPageNumber() override;
  void updateTrackRect() override;

protected:
  // The grid lays itself out again whenever the visible area changes size,
  // scroll bars coming and going included.
  bool viewportEvent(QEvent* event) override;

private:
  YSThumbnailView* view_;
};
