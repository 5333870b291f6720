// The XML parser library: Xerces-C behind one entry point.
#include "xmp/YXmlTree.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <mutex>

using namespace xercesc;

namespace {

// Packets come from any opened PDF: a handful of internal entities is
// plenty, anything beyond is an expansion attack.
constexpr XMLSize_t kEntityExpansionLimit = 100;

QString text(const XMLCh* characters)
{
  return characters ? QString::fromUtf16(reinterpret_cast<const char16_t*>(characters))
                    : QString(QLatin1String(""));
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

void copyNode(YXmlTreeNode& node, const DOMNode& dom)
{
  node.type = dom.getNodeType();
  node.name = dom.getNodeType() == DOMNode::TEXT_NODE ? text(dom.getNodeValue()).trimmed()
                                                      : text(dom.getNodeName());
  if (const XMLCh* uri = dom.getNamespaceURI())
    node.namespaceURI = text(uri);
  if (const DOMNamedNodeMap* map = dom.getAttributes()) {
    for (XMLSize_t i = 0; i < map->getLength(); ++i) {
      const DOMNode* attribute = map->item(i);
      const XMLCh* name = attribute ? attribute->getNodeName() : nullptr;
      const XMLCh* value = attribute ? attribute->getNodeValue() : nullptr;
      if (name && value)
        node.attributes.emplace_back(text(name), text(value));
    }
  }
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
    copyNode(node.children.emplace_back(), *child);
  }
}

bool parse(const InputSource& source, YXmlTreeNode& root)
{
  SecurityManager security;
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  SafeHandler handler;
  XercesDOMParser parser(nullptr, XMLPlatformUtils::fgMemoryManager);
  parser.setValidationScheme(XercesDOMParser::Val_Always);
  parser.setDoNamespaces(true);
  parser.setErrorHandler(&handler);
  parser.setEntityResolver(&handler);
  parser.setLoadExternalDTD(false);
  parser.setDisableDefaultEntityResolution(true);
  parser.setLoadSchema(false);
  parser.setSecurityManager(&security);
  parser.setCreateEntityReferenceNodes(false);
  try {
    parser.parse(source);
    const DOMDocument* dom = parser.getDocument();
    const DOMElement* element = dom ? dom->getDocumentElement() : nullptr;
    if (!element || handler.askedForExternal)
      return false;
    copyNode(root, *element);
    return true;
  } catch (const XMLException&) {
  } catch (const SAXParseException&) {
  } catch (const DOMException&) {
  } catch (const OutOfMemoryException&) {
  }
  return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool
YXmlParseTree(const char16_t* path, const char* bytes, size_t size, YXmlTreeNode* root)
{
  static std::once_flag once;
  *root = YXmlTreeNode();
  bool parsed = false;
  try {
    // Set up once and kept: the parser's tables outlive every parse.
    std::call_once(once, [] { XMLPlatformUtils::Initialize("en_US"); });
    if (path) {
      // A local file only: a path never turns into a network fetch.
      const LocalFileInputSource source(reinterpret_cast<const XMLCh*>(path));
      parsed = parse(source, *root);
    } else {
      const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes),
                                     static_cast<XMLSize_t>(size), "xmp_script", false);
      parsed = parse(source, *root);
    }
  } catch (const XMLException&) {
    parsed = false;
  }
  if (!parsed)
    *root = YXmlTreeNode();
  return parsed;
}
