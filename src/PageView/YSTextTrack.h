// The state of one text drag of a page's text model.
#pragma once

#include "PageView/YSPageText.h"

#include <QPointF>

#include <cstdint>

class YSTextTrack {
public:
  YSPageText::Drag kind = YSPageText::Drag::Text;
  // The logical page at the press.
  int32_t page = -1;
  int32_t anchorPage = -1;
  int32_t anchorWord = 0;
  int32_t anchorChar = 0;
  // The last hit: its page (cross-page drags), word and character.
  int32_t lastPage = -1;
  int32_t lastWord = 0;
  int32_t lastChar = 0;
  // View point of the press (rectangle drags), page point (cross-page).
  QPointF startView;
  _t_DUFixedPoint startPoint{0, 0};
};
