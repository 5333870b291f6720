/*
 * Reads a small XML document into a tree of nodes and answers look-ups by name. Parse walks the
 * stream once with a stack of the elements still open: start tags push, end tags pop, and text
 * goes to the innermost. The caller's root is assigned after the whole input has passed, so a
 * failure leaves it as it was.
 */
#include "Update/UpdateUtil/YXmlNode.h"

#include <QFile>
#include <QXmlStreamReader>

#include <vector>

bool YXmlNode::ParseFile(const QString& path, YXmlNode& root)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
    return false;
  // One byte above the cap is asked for, so a file that grew since the size check is refused by
  // Parse.
  return Parse(file.read(kMaxFileSize + 1), root);
}

bool YXmlNode::Parse(const QByteArray& data, YXmlNode& root)
{
  if (data.size() > kMaxFileSize)
    return false;
  QXmlStreamReader reader(data);
  reader.setEntityExpansionLimit(1024);
  YXmlNode document;
  // These pointers stay valid because a list grows only while its owner is on top, when none of
  // its elements is on the stack.
  std::vector<YXmlNode*> open{&document};
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
      return false;
    case QXmlStreamReader::StartElement: {
      if (static_cast<int>(open.size()) > kMaxDepth)
        return false;
      YXmlNode& parent = *open.back();
      parent.children.append(YXmlNode());
      ++parent.contentCount;
      YXmlNode& node = parent.children.back();
      node.name = reader.name().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
        node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
      open.push_back(&node);
      break;
    }
    case QXmlStreamReader::EndElement: {
      // A parent takes a child's text when the child closes, which keeps document order: x, then a
      // child holding y, then z gives xyz.
      const QString text = open.back()->text;
      open.pop_back();
      if (open.size() > 1)
        open.back()->text += text;
      break;
    }
    case QXmlStreamReader::Characters:
      if (open.size() > 1) {
        open.back()->text += reader.text();
        if (!reader.isWhitespace())
          ++open.back()->contentCount;
      }
      break;
    default:
      break;
    }
  }
  if (reader.hasError() || document.children.size() != 1)
    return false;
  root = document.children.front();
  return true;
}

const YXmlNode* YXmlNode::FirstChild(const QString& childName) const
{
  for (const YXmlNode& child : children) {
    if (child.name == childName)
      return &child;
  }
  return nullptr;
}

bool YXmlNode::HasAttribute(const QString& attributeName) const
{
  for (const auto& a : attributes) {
    if (a.first == attributeName)
      return true;
  }
  return false;
}

QString YXmlNode::Attribute(const QString& attributeName) const
{
  for (const auto& a : attributes) {
    if (a.first == attributeName)
      return a.second;
  }
  return {};
}
