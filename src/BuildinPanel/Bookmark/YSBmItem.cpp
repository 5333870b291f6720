/*
 * Keeps an in-memory tree of bookmark nodes, in which a parent owns its children and each child
 * points back to its parent. Levels, titles and appearance are fetched from the engine when first
 * asked for; an unset children_ means not loaded, an empty one means loaded without children.
 * Child and open flags read with a level hold only while the shared counter gOutlineChanges stands
 * still, so outlineChanged must be called after outline edits. insertChild and removeChild alter
 * only this tree, not the engine's outline.
 */
#include "BuildinPanel/Bookmark/YSBmItem.h"

#include "DocCore/BookmarkAccess.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <unordered_set>

namespace {

// Starts at 1 so that a read time of 0 is never current. Main thread only.
uint64_t gOutlineChanges = 1;

} // namespace

// Raising the counter makes the read times in all nodes stale at once, without visiting them. A
// flag read at count 7 is asked for again at 8.
void YSBmItem::outlineChanged()
{
  ++gOutlineChanges;
}

std::unique_ptr<YSBmItem> YSBmItem::rootItem(DDDoc doc)
{
  if (!doc)
    return nullptr;
  DURING
  const DDBookmark root = DDDocGetBookmarkRoot(doc);
  if (DDBookmarkIsValid(root))
    return std::make_unique<YSBmItem>(root);
  HANDLER
  END_HANDLER
  return nullptr;
}

YSBmItem::YSBmItem(DDBookmark bookmark) : pdBookmark_(bookmark) {}

YSBmItem::YSBmItem() : YSBmItem(NullBookmark()) {}

YSBmItem::~YSBmItem()
{
  if (!children_)
    return;
  // Each node's children move to the list before the node dies, so its own destructor finds none
  // and returns at once. The call depth stays the same however deep the tree is.
  std::vector<std::unique_ptr<YSBmItem>> pending = std::move(*children_);
  while (!pending.empty()) {
    std::unique_ptr<YSBmItem> node = std::move(pending.back());
    pending.pop_back();
    if (!node || !node->children_)
      continue;
    for (std::unique_ptr<YSBmItem>& child : *node->children_)
      pending.push_back(std::move(child));
    node->children_.reset();
  }
}

void YSBmItem::readAppearance()
{
  appearanceRead_ = true;
  GetBookmarkTextStyle(pdBookmark_, &bold_, &italic_);
  color_ = GetBookmarkTextColor(pdBookmark_);
}

// Reads at once, unlike title() and color(), and replaces a title given by setTitle.
void YSBmItem::reread()
{
  title_ = GetBookmarkTitle(pdBookmark_);
  readAppearance();
}

void YSBmItem::prepareChildren()
{
  if (children_)
    return;
  // Marks the level as loaded before the engine is asked. After an error it stays loaded with what
  // was read, and is not tried again.
  children_.emplace();
  _t_DDBookmarkChild* listed = nullptr;
  int32_t count = 0;
  DURING
  listed = DDBookmarkGetChildren(pdBookmark_, &count);
  HANDLER
  walkChildren();
  return;
  END_HANDLER
  children_->reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto node = std::make_unique<YSBmItem>(listed[i].bookmark);
    node->parent_ = this;
    node->hasChildren_ = listed[i].hasChildren != 0;
    node->open_ = listed[i].isOpen != 0;
    // Both flags came with the listing and are valid as of now. Nodes made by walkChildren or
    // insertChild keep 0 and ask the engine on first use.
    node->childrenReadAt_ = node->openReadAt_ = gOutlineChanges;
    children_->push_back(std::move(node));
  }
  // The nodes have copied what they need from the listing, which is freed here.
  DUfree(listed);
}

void YSBmItem::walkChildren()
{
  DURING
  if (!DDBookmarkHasChildren(pdBookmark_))
    return;
  // A crafted outline may lead back to a sibling: the walk ends there.
  std::unordered_set<uint64_t> seen;
  for (DDBookmark b = DDBookmarkGetFirstChild(pdBookmark_);
       DDBookmarkIsValid(b) && seen.insert(BookmarkKey(b)).second; b = DDBookmarkGetNext(b)) {
    auto node = std::make_unique<YSBmItem>(b);
    node->parent_ = this;
    children_->push_back(std::move(node));
  }
  HANDLER
  END_HANDLER
}

bool YSBmItem::hasChildren()
{
  if (children_)
    return !children_->empty();
  // An engine error counts as no children, and that answer too is kept until the next outline
  // change.
  if (childrenReadAt_ != gOutlineChanges) {
    bool has = false;
    DURING
    has = DDBookmarkHasChildren(pdBookmark_) != 0;
    HANDLER
    END_HANDLER
    hasChildren_ = has;
    childrenReadAt_ = gOutlineChanges;
  }
  return hasChildren_;
}

bool YSBmItem::isOpen()
{
  if (openReadAt_ != gOutlineChanges) {
    open_ = BookmarkIsOpen(pdBookmark_);
    openReadAt_ = gOutlineChanges;
  }
  return open_;
}

int YSBmItem::numberOfChildren()
{
  prepareChildren();
  return static_cast<int>(children_->size());
}

YSBmItem* YSBmItem::childAtIndex(int index)
{
  prepareChildren();
  if (index < 0 || index >= static_cast<int>(children_->size()))
    return nullptr;
  return (*children_)[static_cast<size_t>(index)].get();
}

YSBmItem* YSBmItem::lastChild()
{
  prepareChildren();
  return children_->empty() ? nullptr : children_->back().get();
}

int YSBmItem::indexOfChild(const YSBmItem* node) const
{
  if (!children_)
    return -1;
  for (size_t i = 0; i < children_->size(); ++i)
    if ((*children_)[i].get() == node)
      return static_cast<int>(i);
  return -1;
}

bool YSBmItem::isBold()
{
  if (!appearanceRead_)
    readAppearance();
  return bold_;
}

bool YSBmItem::isItalic()
{
  if (!appearanceRead_)
    readAppearance();
  return italic_;
}

const QColor& YSBmItem::color()
{
  if (!appearanceRead_)
    readAppearance();
  return color_;
}

const QString& YSBmItem::title()
{
  if (!title_)
    title_ = GetBookmarkTitle(pdBookmark_);
  return *title_;
}

// Searches depth first with a list of its own instead of recursion. Unloaded levels are not
// searched, so null does not prove that the bookmark is absent from the outline.
YSBmItem* YSBmItem::find(DDBookmark bookmark)
{
  std::vector<YSBmItem*> pending{this};
  while (!pending.empty()) {
    YSBmItem* node = pending.back();
    pending.pop_back();
    if (DDBookmarkEqual(node->pdBookmark_, bookmark))
      return node;
    // Pushed last to first, so that the first child is taken next and the order stays pre-order.
    if (node->children_)
      for (auto child = node->children_->rbegin(); child != node->children_->rend(); ++child)
        pending.push_back(child->get());
  }
  return nullptr;
}

YSBmItem* YSBmItem::childFor(DDBookmark bookmark) const
{
  if (children_)
    for (const auto& child : *children_)
      if (DDBookmarkEqual(child->pdBookmark_, bookmark))
        return child.get();
  return nullptr;
}

// Ownership of the node passes to the caller, and dropping the result frees the whole subtree. The
// other children keep their order.
std::unique_ptr<YSBmItem> YSBmItem::removeChild(YSBmItem* node)
{
  const int index = node && node->parent_ == this ? indexOfChild(node) : -1;
  if (index < 0)
    return nullptr;
  std::unique_ptr<YSBmItem> taken = std::move((*children_)[static_cast<size_t>(index)]);
  children_->erase(children_->begin() + index);
  taken->parent_ = nullptr;
  return taken;
}

// The engine must hold the new bookmark before this call, because an unloaded level is filled from
// there.
YSBmItem* YSBmItem::insertChild(DDBookmark bookmark, YSBmItem* after)
{
  if (!children_) {
    // The engine already holds the new bookmark: it loads with the others.
    prepareChildren();
    return find(bookmark);
  }
  if (YSBmItem* existing = find(bookmark))
    return existing;
  auto node = std::make_unique<YSBmItem>(bookmark);
  node->parent_ = this;
  const int afterIndex = after ? indexOfChild(after) : -1;
  // A null after, or one that is not a child here, puts the node first; after at index 2 puts it
  // at 3.
  const int index = afterIndex < 0 ? 0 : afterIndex + 1;
  YSBmItem* made = node.get();
  children_->insert(children_->begin() + index, std::move(node));
  return made;
}

// A node is not its own ancestor, since the walk starts at its parent.
bool YSBmItem::isAncestorOf(const YSBmItem* node) const
{
  for (const YSBmItem* p = node ? node->parent_ : nullptr; p; p = p->parent_)
    if (p == this)
      return true;
  return false;
}

// Relies on the loaded children standing in the engine's order. It neither adds nor removes nodes:
// the walk ends with the shorter of the two lists.
void YSBmItem::refreshChildren()
{
  if (!children_ || children_->empty())
    return;
  DURING
  if (!DDBookmarkHasChildren(pdBookmark_))
    return;
  DDBookmark b = DDBookmarkGetFirstChild(pdBookmark_);
  for (size_t i = 0; i < children_->size() && DDBookmarkIsValid(b); ++i) {
    YSBmItem& child = *(*children_)[i];
    // The handle is replaced before descending, as the child's own level is read through it. For
    // the same reason this node's handle must be current when the call begins.
    child.pdBookmark_ = b;
    child.refreshChildren();
    b = DDBookmarkGetNext(b);
  }
  HANDLER
  END_HANDLER
}
