// The tile grid's arrangement: 180 x 220 tiles, rows 230 apart; full rows
// spread their tiles evenly, a short row packs them from the left, a
// single column centres them.
#pragma once

#include "Items/AttachCollectionLayout.h"

#include <cstdint>

class YSPortofioHomeViewLayout : public AttachCollectionLayout {
public:
  static constexpr int kTileWidth = 180;
  static constexpr int kTileHeight = 220;
  static constexpr int kRowPitch = 230;
  static constexpr int kColumnPitch = 190;
  static constexpr int kMargin = 10;

  void prepare(int width, int count) override;
  QRect frameOf(int item) const override;
  QSize contentSize() const override { return contentSize_; }
  std::vector<int> itemsIn(const QRect& rect) const override;

  QRectF exactFrameOf(int item) const;
  int32_t itemInRow() const { return itemInRow_; }
  float itemGap() const { return itemGap_; }

private:
  float width_ = 0;
  int count_ = 0;
  int32_t itemInRow_ = 1;
  float itemGap_ = 0;
  QSize contentSize_;
};
