// How a viewer should first present the document (the catalog's page mode,
// layout, open action and window options).
#pragma once

#include <cstdint>
#include <memory>

class YDocInfoInitialView {
public:
  // All thirteen fields; the zoom as exact float equality.
  bool equal(const YDocInfoInitialView& other) const;
  std::shared_ptr<YDocInfoInitialView> clone() const
  {
    return std::make_shared<YDocInfoInitialView>(*this);
  }

  int32_t initView = 0;
  bool hideToolBar = false;
  bool hideMenuBar = false;
  bool hideUI = false;
  int32_t displayDocTitle = 0;
  bool fullScreen = false;
  bool fitWindow = false;
  bool centerWindow = false;
  int32_t layout = 0;
  int32_t pageNum = 0;
  int32_t numofPages = 0;
  int32_t zoomType = 0;
  float zoom = 0;
};
