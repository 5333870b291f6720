/*
 * Builds, searches and serializes a tree of XML nodes. A parent owns its children through shared
 * pointers while a child refers to its parent weakly, so there are no ownership cycles and
 * dropping the root frees each node that nobody else holds. An element keeps its tag in name_ and
 * a text node its plain text, which passes through stringByReplaceXml only on output. Both writers
 * share startTag(), and fastSaveToFile() relies on script() for everything below its own level.
 */
#include "xmp/YXmpNode.h"

#include "xmp/YXmpXml.h"

#include <QIODevice>

#include <algorithm>

YXmpNodePtr YXmpNode::initWithDocument(const std::weak_ptr<YXmpDocument>& document,
                                       const std::weak_ptr<YXmpNode>& parent)
{
  // The constructor is private and out of reach for std::make_shared, hence the plain new. The
  // shared_ptr is needed from the start because creating children relies on weak_from_this().
  YXmpNodePtr node(new YXmpNode());
  node->document_ = document;
  node->parent_ = parent;
  return node;
}

YXmpNodePtr YXmpNode::getChildByName(const QString& name) const
{
  for (const YXmpNodePtr& child : children_)
    if (child->name_.compare(name, Qt::CaseInsensitive) == 0)
      return child;
  return nullptr;
}

YXmpAttributePtr YXmpNode::getAttributeByName(const QString& name) const
{
  for (const YXmpAttributePtr& attribute : attributes_)
    if (attribute->name().compare(name, Qt::CaseInsensitive) == 0)
      return attribute;
  return nullptr;
}

QString YXmpNode::getAttributeValueWithName(const QString& name) const
{
  const YXmpAttributePtr attribute = getAttributeByName(name);
  return attribute ? attribute->value() : QStringLiteral("");
}

QString YXmpNode::getChildNodeText() const
{
  return children_.empty() ? QStringLiteral("") : children_.front()->name_;
}

YXmpNodePtr YXmpNode::createChildWithName(const QString& name)
{
  YXmpNodePtr child = initWithDocument(document_, weak_from_this());
  child->type_ = kElement;
  child->name_ = name;
  children_.push_back(child);
  return child;
}

YXmpNodePtr YXmpNode::createChildWithNodeText(const QString& text)
{
  if (text.isEmpty())
    return nullptr;
  YXmpNodePtr child = initWithDocument(document_, weak_from_this());
  child->type_ = kText;
  child->name_ = text.trimmed();
  children_.push_back(child);
  return child;
}

YXmpNodePtr YXmpNode::createSimpleNodeTextWithName(const QString& name, const QString& text)
{
  if (name.isEmpty() || text.isEmpty())
    return nullptr;
  YXmpNodePtr element = createChildWithName(name);
  element->createChildWithNodeText(text);
  return element;
}

void YXmpNode::setAttributeWithName(const QString& name, const QString& value)
{
  if (name.isEmpty()) {
    name_ = value.trimmed();
    return;
  }
  if (const YXmpAttributePtr attribute = getAttributeByName(name)) {
    attribute->setValue(value);
    return;
  }
  createAttributeWithName(name, value);
}

// Appends without looking for an attribute of the same name, and XML forbids two of one name on an
// element; setAttributeWithName is the call that replaces a value.
void YXmpNode::createAttributeWithName(const QString& name, const QString& value)
{
  attributes_.push_back(std::make_shared<YXmpAttribute>(name, value));
}

void YXmpNode::deleteChildren()
{
  children_.clear();
}

// Matches by address, so a sibling with the same name stays. A pointer that is not a direct child
// changes nothing.
void YXmpNode::deleteChild(const YXmpNode* child)
{
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [child](const YXmpNodePtr& c) { return c.get() == child; });
  if (it != children_.end())
    children_.erase(it);
}

void YXmpNode::deleteAttributes()
{
  attributes_.clear();
}

// Leaves the tag unclosed, so that the caller can end it as an empty element or go on with
// children.
QString YXmpNode::startTag() const
{
  QString tag = u'<' + name_;
  for (const YXmpAttributePtr& attribute : attributes_) {
    // An empty rdf:about is meaningful: the description is of this very
    // document, and readers of PDF/A files require the attribute.
    if (attribute->value().isEmpty() &&
        attribute->name().compare(QLatin1String(kRdfAbout), Qt::CaseInsensitive) != 0)
      continue;
    tag += u' ' + attribute->name() + QStringLiteral("=\"") +
           YXmpXml::stringByReplaceXml(attribute->value()) + u'"';
  }
  return tag;
}

QString YXmpNode::script() const
{
  if (type_ == kText)
    return YXmpXml::stringByReplaceXml(name_);
  QString out = startTag();
  if (children_.empty())
    return out + QStringLiteral("/>\n");
  out += u'>';
  // A lone text child is written directly between the tags, since a line feed there would become
  // part of its text.
  if (children_.size() == 1 && children_.front()->type_ == kText) {
    out += children_.front()->script();
  } else {
    out += u'\n';
    for (const YXmpNodePtr& child : children_)
      out += child->script();
  }
  return out + QStringLiteral("</") + name_ + QStringLiteral(">\n");
}

bool YXmpNode::fastSaveToFile(QIODevice& stream) const
{
  if (type_ == kText)
    return stm_writeStringUTF8(stream, YXmpXml::stringByReplaceXml(name_));
  if (!stm_writeStringUTF8(stream, startTag()))
    return false;
  if (children_.empty())
    return stm_writeStringUTF8(stream, QStringLiteral("/>\r\n"));
  if (!stm_writeStringUTF8(stream, QStringLiteral(">\r\n")))
    return false;
  // Each child is turned into a string and written before the next one, so only one child's text
  // is built at a time and a failed write stops the rest.
  for (const YXmpNodePtr& child : children_)
    if (!stm_writeStringUTF8(stream, child->script()))
      return false;
  return stm_writeStringUTF8(stream, QStringLiteral("</") + name_ + QStringLiteral(">\r\n"));
}
