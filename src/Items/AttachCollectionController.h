// What the tile grid asks of the view that hosts it.
#pragma once

#include "Package/PackageNode.h"

class QDropEvent;

class AttachCollectionController {
public:
  virtual ~AttachCollectionController() = default;
  // Null when the click was beside every tile; that opens nothing.
  virtual void OnNavDoubleClick(const PackageNode::Ptr& node) = 0;
  // Tiles dragged onto target (null past the last tile).
  virtual bool validateTileDrop(const PackageNode::Ptr& target, const QDropEvent* event) = 0;
  virtual bool acceptTileDrop(const PackageNode::Ptr& target, const QDropEvent* event) = 0;
};
