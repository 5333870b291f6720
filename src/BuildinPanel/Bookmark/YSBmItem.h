// One node of a bookmark panel's tree, mirroring one engine bookmark. The
// children are loaded on first demand, one level at a time; the title, style
// and colour too, so that only the rows drawn read them.
#pragma once

#include <folvane/types.h>

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class YSBmItem {
public:
  // The node of doc's bookmark root; null when it is not valid.
  static std::unique_ptr<YSBmItem> rootItem(DDDoc doc);
  // Title, style, colour and children are read on first use.
  explicit YSBmItem(DDBookmark bookmark);
  YSBmItem();
  YSBmItem(const YSBmItem&) = delete;
  YSBmItem& operator=(const YSBmItem&) = delete;

  // Loads the children unless they are loaded already; an engine error
  // keeps what was loaded so far.
  void prepareChildren();
  bool isLoaded() const { return children_.has_value(); }
  int numberOfChildren();
  YSBmItem* childAtIndex(int index);
  YSBmItem* lastChild();
  // Does not load; -1 when absent.
  int indexOfChild(const YSBmItem* node) const;
  // Pre-order over the loaded nodes, this one first.
  YSBmItem* find(DDBookmark bookmark);
  // The node leaves the tree with its subtree; null when it is not a child.
  std::unique_ptr<YSBmItem> removeChild(YSBmItem* node);
  // See the model's add: the existing node when one holds the bookmark.
  YSBmItem* insertChild(DDBookmark bookmark, YSBmItem* after);
  bool isAncestorOf(const YSBmItem* node) const;
  // Rebinds the loaded children's handles by position.
  void refreshChildren();
  // Title, style and colour from the engine again.
  void reread();

  DDBookmark pdBookmark() const { return pdBookmark_; }
  void setPDBookmark(DDBookmark b) { pdBookmark_ = b; }
  const QString& title();
  void setTitle(const QString& title) { title_ = title; }
  YSBmItem* parent() const { return parent_; }
  bool isCut() const { return cut_; }
  void setCut(bool cut) { cut_ = cut; }
  bool isBold();
  bool isItalic();
  const QColor& color();

private:
  void readAppearance();

  bool cut_ = false;
  bool appearanceRead_ = false;
  bool bold_ = false;
  bool italic_ = false;
  DDBookmark pdBookmark_;
  std::optional<QString> title_;
  YSBmItem* parent_ = nullptr;
  QColor color_;
  std::optional<std::vector<std::unique_ptr<YSBmItem>>> children_;
};
