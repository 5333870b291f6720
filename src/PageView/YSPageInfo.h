// Geometry of one page of a layout: boxes read from the engine, the page's
// place in view space and its six conversion matrices.
#pragma once

#include <folvane/types.h>

#include <QRectF>

#include <cstdint>

struct YSPageInfo {
  // Cleared to have the boxes read again at the next layout.
  bool bValid = false;
  int16_t rotate = 0;
  // Crop size after the page's own rotation, 16.16.
  DUFixed wCrop = 0x10000;
  DUFixed hCrop = 0x10000;
  float userUnit = 1.0f;
  // View points per PDF unit before the user unit.
  double zoom = 1.0;
  _t_DUFixedRect cropBox{0, 0x10000, 0x10000, 0};
  _t_DURealMatrix mtxPageToInfo{1, 0, 0, 1, 0, 0};
  _t_DURealMatrix mtxInfoToPage{1, 0, 0, 1, 0, 0};
  _t_DURealMatrix mtxPageToDevice{1, 0, 0, 1, 0, 0};
  _t_DURealMatrix mtxDeviceToPage{1, 0, 0, 1, 0, 0};
  // Page-local: (0, 0) is the top-left corner of rcPage.
  _t_DURealMatrix mtxPageToView{1, 0, 0, 1, 0, 0};
  _t_DURealMatrix mtxViewToPage{1, 0, 0, 1, 0, 0};
  QRectF rcPage{0, 0, 1, 1};
  // The page with its share of the gaps: visibility and hit tests.
  QRectF rcGray{0, 0, 1, 1};
};
