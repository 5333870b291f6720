// Where the tile grid puts its tiles. The grid asks a layout object rather
// than computing frames itself, so that the host chooses the arrangement.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class AttachCollectionLayout {
public:
  virtual ~AttachCollectionLayout() = default;
  // Recomputes for a grid that wide holding count tiles.
  virtual void prepare(int width, int count) = 0;
  virtual QRect frameOf(int item) const = 0;
  virtual QSize contentSize() const = 0;
  // The items whose frames meet rect, in item order.
  virtual std::vector<int> itemsIn(const QRect& rect) const = 0;
};
