#include "xmp/YXmpDocument.h"

#include "xmp/YXmpXml.h"

#include <QSaveFile>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstring>
#include <vector>

using namespace xercesc;

namespace {

// Packets come from any opened PDF: a handful of internal entities is
// plenty, anything beyond is an expansion attack.
constexpr XMLSize_t kEntityExpansionLimit = 100;

const char16_t* u16(const XMLCh* text)
{
  return reinterpret_cast<const char16_t*>(text);
}

// Fatal errors end the parse (HandlerBase); errors and warnings are ignored.
// Every external DTD or entity is answered with nothing and remembered, so
// the parser never touches the file system or the network for it and the
// parse counts as failed.
class SafeHandler : public HandlerBase {
public:
  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
  {
    askedForExternal = true;
    static const XMLByte kNothing[] = {0};
    return new MemBufInputSource(kNothing, 0, "xmp_external", false);
  }
  bool askedForExternal = false;
};

void initAttributes(YXmpNode& node, const DOMNode& dom);
void initChildren(YXmpNode& node, const DOMNode& dom);

void copyNode(YXmpNode& node, const DOMNode& dom)
{
  initAttributes(node, dom);
  initChildren(node, dom);
}

void initAttributes(YXmpNode& node, const DOMNode& dom)
{
  node.setType(dom.getNodeType());
  if (dom.getNodeType() == DOMNode::TEXT_NODE)
    node.setName(YXmpXml::stringWithCharacters(u16(dom.getNodeValue())).trimmed());
  else
    node.setName(YXmpXml::stringWithCharacters(u16(dom.getNodeName())));
  if (const XMLCh* uri = dom.getNamespaceURI())
    node.setNamespaceURI(YXmpXml::stringWithCharacters(u16(uri)));
  const DOMNamedNodeMap* map = dom.getAttributes();
  if (!map)
    return;
  for (XMLSize_t i = 0; i < map->getLength(); ++i) {
    const DOMNode* attribute = map->item(i);
    const XMLCh* name = attribute ? attribute->getNodeName() : nullptr;
    const XMLCh* value = attribute ? attribute->getNodeValue() : nullptr;
    if (name && value)
      node.createAttributeWithName(YXmpXml::stringWithCharacters(u16(name)),
                                   YXmpXml::stringWithCharacters(u16(value)));
  }
}

void initChildren(YXmpNode& node, const DOMNode& dom)
{
  const DOMNodeList* list = dom.getChildNodes();
  if (!list)
    return;
  const XMLSize_t count = list->getLength();
  for (XMLSize_t i = 0; i < count; ++i) {
    const DOMNode* child = list->item(i);
    if (!child || child->getNodeType() == DOMNode::COMMENT_NODE)
      continue;
    // Text survives only as the single child of an element.
    if (child->getNodeType() == DOMNode::TEXT_NODE && count >= 2)
      continue;
    YXmpNodePtr copy = YXmpNode::initWithDocument(node.document(), node.weak_from_this());
    node.children().push_back(copy);
    copyNode(*copy, *child);
  }
}

// Parses the source and answers the new root, or none on any failure.
YXmpNodePtr parse(const std::weak_ptr<YXmpDocument>& owner, const InputSource& source)
{
  YXmpNodePtr root;
  SecurityManager security;
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  SafeHandler handler;
  auto* parser = new XercesDOMParser(nullptr, XMLPlatformUtils::fgMemoryManager);
  parser->setValidationScheme(XercesDOMParser::Val_Always);
  parser->setDoNamespaces(true);
  parser->setErrorHandler(&handler);
  parser->setEntityResolver(&handler);
  parser->setLoadExternalDTD(false);
  parser->setDisableDefaultEntityResolution(true);
  parser->setLoadSchema(false);
  parser->setSecurityManager(&security);
  parser->setCreateEntityReferenceNodes(false);
  try {
    parser->parse(source);
    const DOMDocument* dom = parser->getDocument();
    const DOMElement* element = dom ? dom->getDocumentElement() : nullptr;
    if (element && !handler.askedForExternal) {
      root = YXmpNode::initWithDocument(owner, std::weak_ptr<YXmpNode>());
      copyNode(*root, *element);
    }
  } catch (const XMLException&) {
    root.reset();
  } catch (const SAXParseException&) {
    root.reset();
  } catch (const DOMException&) {
    root.reset();
  } catch (const OutOfMemoryException&) {
    root.reset();
  }
  delete parser;
  return root;
}

} // namespace

bool YXmpDocument::createFromFile(const QString& path)
{
  if (path.size() < 3 || path.size() >= 1024)
    return false;
  close();
  XMLPlatformUtils::Initialize("en_US");
  std::vector<char16_t> buffer(1024, 0);
  std::memcpy(buffer.data(), path.utf16(), sizeof(char16_t) * path.size());
  try {
    // A local file only: a path never turns into a network fetch.
    const LocalFileInputSource source(reinterpret_cast<const XMLCh*>(buffer.data()));
    root_ = parse(weak_from_this(), source);
  } catch (const XMLException&) {
    root_.reset();
  }
  XMLPlatformUtils::Terminate();
  return root_ != nullptr;
}

bool YXmpDocument::createFromScript(const QString& script)
{
  close();
  XMLPlatformUtils::Initialize("en_US");
  const QByteArray bytes = script.toUtf8();
  const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                                 static_cast<XMLSize_t>(bytes.size()), "xmp_script", false);
  root_ = parse(weak_from_this(), source);
  return root_ != nullptr;
}

bool YXmpDocument::createWithRootName(const QString& name)
{
  close();
  root_ = YXmpNode::initWithDocument(weak_from_this(), std::weak_ptr<YXmpNode>());
  root_->setName(name);
  return true;
}

bool YXmpDocument::saveToFile(const QString& path) const
{
  if (!root_)
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (!stm_writeStringUTF8(file,
                           QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n")) ||
      !root_->fastSaveToFile(file)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void YXmpDocument::close()
{
  root_.reset();
}
