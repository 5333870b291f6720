/*
 * Holds the tree behind the action outlines, with parents owning children and children pointing
 * back. An action item fills itself from its type's handler the first time it is asked for its
 * children. Whether a child array exists, not whether it has entries, records that this has been
 * done.
 */
#include "BuildinAction/YSActionItems.h"

#include "Common/LocalizedString.h"
#include "DVAPI/YuPDActionUI.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/errors.h>

#include <QStringList>

YSActionBaseItem::YSActionBaseItem() = default;

YSActionBaseItem::~YSActionBaseItem() = default;

bool YSActionBaseItem::isExpandable()
{
  return numberOfChildren() > 0;
}

int64_t YSActionBaseItem::numberOfChildren()
{
  return children_ ? static_cast<int64_t>(children_->size()) : 0;
}

YSActionBaseItem* YSActionBaseItem::childAtIndex(int64_t index)
{
  if (!children_ || index < 0 || index >= static_cast<int64_t>(children_->size()))
    return nullptr;
  return (*children_)[static_cast<std::size_t>(index)].get();
}

int64_t YSActionBaseItem::indexOfChild(const YSActionBaseItem* child) const
{
  if (!children_)
    return -1;
  for (std::size_t i = 0; i < children_->size(); ++i) {
    if ((*children_)[i].get() == child)
      return static_cast<int64_t>(i);
  }
  return -1;
}

// Keeps an existing array, so an action item that was loaded stays empty instead of reading its
// details again; resetChildren is the way to force a reload.
void YSActionBaseItem::removeAll()
{
  if (children_)
    children_->clear();
}

void YSActionBaseItem::makeChildArray()
{
  if (!children_)
    children_ = std::make_unique<std::vector<std::unique_ptr<YSActionBaseItem>>>();
}

void YSActionBaseItem::addChild(std::unique_ptr<YSActionBaseItem> child)
{
  if (!child)
    return;
  makeChildArray();
  child->parent_ = this;
  children_->push_back(std::move(child));
}

void YSActionBaseItem::resetChildren()
{
  children_.reset();
}

YSActionDescItem::YSActionDescItem(const QString& text) : desc_(text) {}

YSActionItem::YSActionItem() : action_(DDActionFromDabObj(DabNewNull())) {}

// The base class is built before the members, so the name is taken from the parameter and not from
// action_, which has no value yet.
YSActionItem::YSActionItem(DDAction action, DVDoc doc)
    : YSActionDescItem(YuPDActionGetUIName(action)), doc_(doc), action_(action)
{}

int64_t YSActionItem::numberOfChildren()
{
  loadDetails();
  return YSActionDescItem::numberOfChildren();
}

YSActionBaseItem* YSActionItem::childAtIndex(int64_t index)
{
  loadDetails();
  return YSActionDescItem::childAtIndex(index);
}

// Both child accessors come through here, so the outline may ask in either order. A missing
// document or an invalid action leaves no array behind, and the next request tries again.
void YSActionItem::loadDetails()
{
  if (!doc_ || hasChildArray())
    return;
  bool valid = false;
  // An error raised by the check ends in the empty handler and the action counts as invalid.
  DURING
  valid = DDActionIsValid(action_) != 0;
  HANDLER
  END_HANDLER
  if (!valid)
    return;
  // Made before the details are read, so an action without any detail lines also counts as loaded
  // and is not asked again.
  makeChildArray();
  QStringList lines;
  YuPDActionGetDetails(doc_, action_, lines);
  for (const QString& line : lines) {
    if (!line.isEmpty())
      addChild(std::make_unique<YSActionDescItem>(line));
  }
}

// The default constructor leaves the document null, so loadDetails returns at once and only this
// text shows.
YSActionVariesItem::YSActionVariesItem()
{
  setDesc(LocalizedString::Lookup(QStringLiteral("action_varies")));
}
