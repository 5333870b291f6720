// An XML document (an XMP packet or the remembered-values file) parsed with
// Xerces-C (in the parser library, loaded at the first parse) and copied at
// once into a tree of YXmpNode. Writing is our own.
// Make documents with std::make_shared so nodes can refer back to them.
#pragma once

#include "xmp/YXmpNode.h"

#include <QString>

#include <memory>

class YXmpDocument : public std::enable_shared_from_this<YXmpDocument> {
public:
  YXmpDocument() = default;
  YXmpDocument(const YXmpDocument&) = delete;
  YXmpDocument& operator=(const YXmpDocument&) = delete;

  // None until a create succeeds.
  const YXmpNodePtr& root() const { return root_; }
  // The last parse met a packet too large or deep to read whole: the tree
  // holds part of it, or nothing.
  bool isCut() const { return cut_; }

  // A path outside 3 to 1023 UTF-16 units answers false and keeps the tree.
  bool createFromFile(const QString& path);
  bool createFromScript(const QString& script);
  bool createWithRootName(const QString& name);
  // An XML declaration and the tree; false without a root or when the file
  // could not be written completely (the old file then stays as it was).
  bool saveToFile(const QString& path) const;
  void close();

private:
  YXmpNodePtr root_;
  bool cut_ = false;
};
