// One line of the metadata outline, pointing back at the note it shows.
#pragma once

#include "xmp/YXmpNoteData.h"

#include <QString>

#include <memory>
#include <vector>

class YXmpTreeItem;
using YXmpTreeItemPtr = std::shared_ptr<YXmpTreeItem>;

class YXmpTreeItem : public std::enable_shared_from_this<YXmpTreeItem> {
public:
  // Made with the title and this item as parent, appended to the children.
  YXmpTreeItemPtr addChildWithTitle(const QString& title)
  {
    auto child = std::make_shared<YXmpTreeItem>();
    child->title = title;
    child->parent = weak_from_this();
    children.push_back(child);
    return child;
  }

  QString title;
  // None for the root and for value lines.
  YXmpNoteDataPtr data;
  std::vector<YXmpTreeItemPtr> children;
  std::weak_ptr<YXmpTreeItem> parent;
};
