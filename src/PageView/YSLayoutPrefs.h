// The viewer preferences and screen resolution a layout reads. The viewer
// layer supplies them; tests inject their own.
#pragma once

#include <cstdint>

class YSLayoutPrefs {
public:
  virtual ~YSLayoutPrefs() = default;

  // Screen resolution; a zoom of dpi / 72 shows 100 %.
  virtual double dpi() const = 0;
  virtual bool showCoverPage() const = 0;
  virtual void setShowCoverPage(bool on) = 0;
  virtual bool showGapsBetweenPages() const = 0;
  // Numbered viewer preference (52 layout mode, 8 zoom type, 7 zoom scale
  // in 16.16); 0 when unset.
  virtual int32_t preference(int32_t number) const = 0;
};
