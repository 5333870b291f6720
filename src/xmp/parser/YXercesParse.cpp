// The XML parser library: Xerces-C behind one entry point.
#include "xmp/YXmlLimits.h"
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
#include <vector>

using namespace xercesc;

namespace {

// Packets come from any opened PDF: a handful of internal entities is
// plenty, anything beyond is an expansion attack.
constexpr XMLSize_t kEntityExpansionLimit = 100;
// Deeper elements are left out of the tree, so that what walks it
// recursively stays within the stack.
constexpr int kMaxDepth = 200;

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

void copyOne(YXmlTreeNode& node, const DOMNode& dom)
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
}

// The element's tree, without recursion and with children reached by their
// sibling links (a child list answers item(i) by walking from the first);
// false when elements deeper than the limit were left out.
bool copyTree(YXmlTreeNode& root, const DOMNode& element)
{
  struct Step {
    YXmlTreeNode* node;
    const DOMNode* dom;
    int depth;
  };
  bool whole = true;
  std::vector<Step> pending{{&root, &element, 0}};
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    copyOne(*step.node, *step.dom);
    size_t count = 0;
    for (const DOMNode* child = step.dom->getFirstChild(); child && count < 2;
         child = child->getNextSibling())
      ++count;
    std::vector<const DOMNode*> kept;
    for (const DOMNode* child = step.dom->getFirstChild(); child; child = child->getNextSibling()) {
      if (child->getNodeType() == DOMNode::COMMENT_NODE)
        continue;
      // Text survives only as the single child of an element.
      if (child->getNodeType() == DOMNode::TEXT_NODE && count >= 2)
        continue;
      kept.push_back(child);
    }
    if (kept.empty())
      continue;
    if (step.depth >= kMaxDepth) {
      whole = false;
      continue;
    }
    // Sized before any child is taken: the steps point into the vector.
    step.node->children.resize(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
      pending.push_back({&step.node->children[i], kept[i], step.depth + 1});
  }
  return whole;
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
    root.cut = !copyTree(root, *element);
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
    } else if (!YXmlWithinLimits(bytes, size)) {
      root->cut = true;
    } else {
      const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes),
                                     static_cast<XMLSize_t>(size), "xmp_script", false);
      parsed = parse(source, *root);
    }
  } catch (const XMLException&) {
    parsed = false;
  }
  if (!parsed) {
    const bool cut = root->cut;
    *root = YXmlTreeNode();
    root->cut = cut;
  }
  return parsed;
}
