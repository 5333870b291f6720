// One node of the application's own XML tree: an element (kind 1) or a text
// (kind 3, whose name holds its text). Children and attributes are owned;
// the document and parent references are weak.
#pragma once

#include "xmp/YXmpAttribute.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class YXmpDocument;
class YXmpNode;

using YXmpNodePtr = std::shared_ptr<YXmpNode>;

class YXmpNode : public std::enable_shared_from_this<YXmpNode> {
public:
  static constexpr int64_t kElement = 1;
  static constexpr int64_t kText = 3;
  // The one attribute written even when empty.
  static constexpr const char* kRdfAbout = "rdf:about";

  // A node of that document and parent with empty attribute and child lists.
  static YXmpNodePtr initWithDocument(const std::weak_ptr<YXmpDocument>& document,
                                      const std::weak_ptr<YXmpNode>& parent);

  // The live lists.
  std::vector<YXmpAttributePtr>& attributes() { return attributes_; }
  const std::vector<YXmpAttributePtr>& attributes() const { return attributes_; }
  std::vector<YXmpNodePtr>& children() { return children_; }
  const std::vector<YXmpNodePtr>& children() const { return children_; }

  std::shared_ptr<YXmpDocument> document() const { return document_.lock(); }
  YXmpNodePtr parent() const { return parent_.lock(); }
  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  int64_t type() const { return type_; }
  void setType(int64_t type) { type_ = type; }
  // Null for nodes made by the application.
  const QString& namespaceURI() const { return namespaceURI_; }
  void setNamespaceURI(const QString& uri) { namespaceURI_ = uri; }
  uint64_t childCount() const { return children_.size(); }

  // Look-ups ignore letter case.
  YXmpNodePtr getChildByName(const QString& name) const;
  YXmpAttributePtr getAttributeByName(const QString& name) const;
  QString getAttributeValueWithName(const QString& name) const;
  // The first child's name (a text child's text), or "".
  QString getChildNodeText() const;

  YXmpNodePtr createChildWithName(const QString& name);
  // None for an empty text; the text is trimmed.
  YXmpNodePtr createChildWithNodeText(const QString& text);
  YXmpNodePtr createSimpleNodeTextWithName(const QString& name, const QString& text);
  // An empty name sets the node's own name (trimmed); otherwise replaces the
  // first matching attribute's value or appends one.
  void setAttributeWithName(const QString& name, const QString& value);
  void createAttributeWithName(const QString& name, const QString& value);
  void deleteChildren();
  void deleteChild(const YXmpNode* child);
  void deleteAttributes();

  // The node and its subtree as XML text (line feeds, no indentation).
  QString script() const;
  // The same onto a stream, with this level's line ends as CR LF; false when
  // a write failed.
  bool fastSaveToFile(QIODevice& stream) const;

private:
  YXmpNode() = default;
  QString startTag() const;

  std::vector<YXmpAttributePtr> attributes_;
  std::vector<YXmpNodePtr> children_;
  std::weak_ptr<YXmpDocument> document_;
  std::weak_ptr<YXmpNode> parent_;
  QString name_;
  int64_t type_ = kElement;
  QString namespaceURI_;
};
