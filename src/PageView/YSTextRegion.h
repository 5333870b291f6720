// The one cached text region of the process: the view path of all text on
// one page of one page view, used to test whether a point lies over text.
#pragma once

#include <folvane/notify.h>

#include <QPainterPath>

#include <cstdint>

class YSPageText;

class YSTextRegion {
public:
  // Created on first use, never destroyed; installs its clear procedures
  // for the notification handlers.
  static YSTextRegion& shared();

  DVPageView pageView = nullptr;
  int32_t pageNum = -1;
  // Empty for no text.
  QPainterPath rgn;

  void clear();
  // Refills the cache for the text model's logical page unless it holds it.
  const QPainterPath& regionFor(YSPageText& text);
};
