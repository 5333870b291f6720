// What the refresh functions ask of a thumbnail panel. The panel view (a
// QObject) implements it; a navigation panel without it is skipped.
#pragma once

class YSThumbnailPanelView {
public:
  virtual ~YSThumbnailPanelView() = default;
  // Rebuilds the thumbnails after pages changed.
  virtual void updatePanel() = 0;
  // Refreshes page numbers and labels.
  virtual void updatePanelWithPageNumber() = 0;
  // Redraws the pan box after the setting changed.
  virtual void updateTrackRect() = 0;
};
