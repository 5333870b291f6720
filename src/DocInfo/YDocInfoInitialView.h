// How a viewer should first present the document (the catalog's page mode,
// layout, open action and window options).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

// The zoom steps an open action's fixed zoom is rounded up to.
inline constexpr std::array<float, 15> g_fZoom = {0.0833f, 0.125f, 0.25f, 0.5f,  0.75f,
                                                  1.0f,    1.25f,  1.5f,  2.0f,  3.0f,
                                                  4.0f,    8.0f,   16.0f, 32.0f, 64.0f};

class YDocInfoInitialView {
public:
  // All thirteen fields; the zoom as exact float equality.
  bool equal(const YDocInfoInitialView& other) const;
  std::shared_ptr<YDocInfoInitialView> clone() const
  {
    return std::make_shared<YDocInfoInitialView>(*this);
  }

  // 0 none, 1 bookmarks, 2 thumbnails, 3 attachments.
  int32_t initView = 0;
  bool hideToolBar = false;
  bool hideMenuBar = false;
  bool hideUI = false;
  // 1 shows the title; any other value does not.
  int32_t displayDocTitle = 0;
  bool fullScreen = false;
  bool fitWindow = false;
  bool centerWindow = false;
  // 0 not set, 1 to 6 the page layouts.
  int32_t layout = 0;
  int32_t pageNum = 0;
  int32_t numofPages = 0;
  // -1 default, 0 fixed zoom, 1 fit page, 2 fit width, 3 fit height, 4 fit
  // visible width.
  int32_t zoomType = 0;
  // With zoom type 0; 1.0 is 100 %.
  float zoom = 0;
};
