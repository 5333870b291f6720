// One node of a bookmark panel's tree, mirroring one engine bookmark. The
// children are loaded on first demand, one level at a time; the title, style
// and colour too, so that only the rows drawn read them. A level is read in
// one engine call that also tells whether each child has children and is
// open: the view asks both of every row it lays out.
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
  // Frees the loaded subtree from a list: a file's outline may nest deeper
  // than the stack reaches.
  ~YSBmItem();

  // Loads the children unless they are loaded already; an engine error
  // keeps what was loaded so far.
  void prepareChildren();
  bool isLoaded() const { return children_.has_value(); }
  // The loaded children, else what was read with the node's siblings while
  // the outline has not changed since, else the engine.
  bool hasChildren();
  // The engine's open state, read likewise.
  bool isOpen();
  // The panel set the open state itself, with its notifications locked.
  void forgetOpenState() { openReadAt_ = 0; }
  // Any change to any outline: what was read along with the siblings is
  // read again from the engine.
  static void outlineChanged();
  int numberOfChildren();
  YSBmItem* childAtIndex(int index);
  YSBmItem* lastChild();
  // Does not load; -1 when absent.
  int indexOfChild(const YSBmItem* node) const;
  // Pre-order over the loaded nodes, this one first.
  YSBmItem* find(DDBookmark bookmark);
  // The loaded child holding the bookmark; does not load.
  YSBmItem* childFor(DDBookmark bookmark) const;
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
  // The walk by single calls, for an outline that the one-call listing
  // cannot read: the nodes made before an error stay.
  void walkChildren();

  bool cut_ = false;
  bool appearanceRead_ = false;
  bool bold_ = false;
  bool italic_ = false;
  bool hasChildren_ = false;
  bool open_ = false;
  // The outline change count when hasChildren_ and open_ were read; 0: never.
  uint64_t childrenReadAt_ = 0;
  uint64_t openReadAt_ = 0;
  DDBookmark pdBookmark_;
  std::optional<QString> title_;
  YSBmItem* parent_ = nullptr;
  QColor color_;
  std::optional<std::vector<std::unique_ptr<YSBmItem>>> children_;
};
