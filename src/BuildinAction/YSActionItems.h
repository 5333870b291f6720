// The items of the outlines that list actions: one row per action with its
// type's name, under it one row per detail line of the type's handler, and
// a row saying that the selected objects carry different actions. Items own
// their children; they never own a document or an action.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class YSActionBaseItem {
public:
  YSActionBaseItem();
  virtual ~YSActionBaseItem();
  YSActionBaseItem(const YSActionBaseItem&) = delete;
  YSActionBaseItem& operator=(const YSActionBaseItem&) = delete;

  // Asks numberOfChildren, so an item that loads its children lazily
  // loads them here.
  bool isExpandable();
  virtual int64_t numberOfChildren();
  // Null without children or out of range.
  virtual YSActionBaseItem* childAtIndex(int64_t index);
  // -1 when the item is not a child.
  int64_t indexOfChild(const YSActionBaseItem* child) const;
  void removeAll();
  // Takes the item; null is ignored.
  void addChild(std::unique_ptr<YSActionBaseItem> child);
  // Dropping the children makes a loading item load them again.
  void resetChildren();
  bool hasChildArray() const { return children_ != nullptr; }

  YSActionBaseItem* parentItem() const { return parent_; }
  // The text of the row; the base item has none.
  virtual QString rowText() const { return QString(); }

protected:
  // An empty child array: the children are known, also when there are none.
  void makeChildArray();

private:
  std::unique_ptr<std::vector<std::unique_ptr<YSActionBaseItem>>> children_;
  YSActionBaseItem* parent_ = nullptr;
};

class YSActionDescItem : public YSActionBaseItem {
public:
  explicit YSActionDescItem(const QString& text = QString());
  const QString& desc() const { return desc_; }
  void setDesc(const QString& text) { desc_ = text; }
  QString rowText() const override { return desc_; }

private:
  QString desc_;
};

class YSActionItem : public YSActionDescItem {
public:
  YSActionItem();
  // desc becomes the name of the action's type; empty without a handler.
  YSActionItem(DDAction action, DVDoc doc);

  int64_t numberOfChildren() override;
  YSActionBaseItem* childAtIndex(int64_t index) override;
  // One row per non-empty detail line, read once; nothing without a
  // document or for an invalid action.
  void loadDetails();

  DVDoc doc() const { return doc_; }
  void setDoc(DVDoc doc) { doc_ = doc; }
  DDAction action() const { return action_; }
  void setAction(DDAction action) { action_ = action; }

private:
  DVDoc doc_ = nullptr;
  DDAction action_{};
};

// Has no document, so it never has children.
class YSActionVariesItem : public YSActionItem {
public:
  YSActionVariesItem();
};
