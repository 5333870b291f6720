// Layout modes, zoom types and change flags of a page view.
#pragma once

#include <cstdint>

enum YSLayoutMode : int16_t {
  kYSLayoutSinglePage = 1,
  kYSLayoutOneColumn = 2,
  kYSLayoutTwoColumn = 3,
  kYSLayoutTwoColumnCover = 4,
  kYSLayoutFacing = 5,
  kYSLayoutFacingCover = 6,
  kYSLayoutOrganizer = 7
};

enum YSZoomType : int32_t {
  kYSZoomFixed = 0,
  kYSZoomFitPage = 1,
  kYSZoomFitWidth = 2,
  kYSZoomFitHeight = 3,
  kYSZoomFitVisibleWidth = 4
};

enum YSPageViewChangeFlag : int16_t {
  kYSPageViewScrolled = 1,
  kYSPageViewPageChanged = 2,
  kYSPageViewResized = 4,
  kYSPageViewZoomChanged = 8
};
