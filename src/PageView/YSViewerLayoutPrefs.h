// The layout preferences of the viewer settings.
#pragma once

#include "PageView/YSLayoutPrefs.h"

class YSViewerLayoutPrefs : public YSLayoutPrefs {
public:
  // One instance for every page view.
  static YSViewerLayoutPrefs& shared();

  double dpi() const override;
  bool showCoverPage() const override;
  void setShowCoverPage(bool on) override;
  bool showGapsBetweenPages() const override;
  int32_t preference(int32_t number) const override;
};
