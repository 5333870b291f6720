// The XML parser library: Xerces-C behind one entry point.
#include "xmp/YXmlLimits.h"
#include "xmp/YXmlTree.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <memory>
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

QString text(const XMLCh* characters, XMLSize_t length)
{
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(characters),
                            static_cast<qsizetype>(length));
}

// The node kinds the tree tells apart, numbered as the DOM numbers them.
constexpr int kElementNode = 1;
constexpr int kTextNode = 3;
constexpr int kCDataNode = 4;
constexpr int kInstructionNode = 7;

// Builds the tree straight from the parser's events. A DOM in between
// pools every distinct name in a table of fixed size, which made a packet
// of many distinct property names take time growing with their square.
// Fatal errors end the parse; errors and warnings are ignored. Every
// external DTD or entity is answered with nothing and remembered, so the
// parser never touches the file system or the network for it and the
// parse counts as failed.
class TreeHandler : public DefaultHandler {
public:
  explicit TreeHandler(YXmlTreeNode& root) : root_(root) {}

  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
  {
    askedForExternal = true;
    static const XMLByte kNothing[] = {0};
    return new MemBufInputSource(kNothing, 0, "xmp_external", false);
  }
  void fatalError(const SAXParseException& exception) override { throw exception; }
  void error(const SAXParseException&) override {}
  void warning(const SAXParseException&) override {}

  void startElement(const XMLCh* const uri, const XMLCh* const, const XMLCh* const qname,
                    const Attributes& attributes) override
  {
    YXmlTreeNode* node = nullptr;
    if (open_.empty()) {
      if (rootSeen_)
        return;
      rootSeen_ = true;
      node = &root_;
    } else {
      node = addChild(kElementNode);
    }
    open_.push_back({node});
    if (!node)
      return;
    node->type = kElementNode;
    node->name = text(qname);
    if (uri && *uri)
      node->namespaceURI = text(uri);
    node->attributes.reserve(attributes.getLength());
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
      node->attributes.emplace_back(text(attributes.getQName(i)), text(attributes.getValue(i)));
    // Attributes come in name order, as a DOM keeps them.
    std::sort(node->attributes.begin(), node->attributes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override
  {
    if (open_.empty())
      return;
    const Open done = open_.back();
    open_.pop_back();
    if (!done.node)
      return;
    std::vector<YXmlTreeNode>& children = done.node->children;
    // Text survives only as the single child of an element.
    if (done.count >= 2)
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [](const YXmlTreeNode& c) { return c.type == kTextNode; }),
                     children.end());
    for (YXmlTreeNode& child : children)
      if (child.type == kTextNode)
        child.name = child.name.trimmed();
    // Deeper elements are left out, so that what walks the tree
    // recursively stays within the stack.
    if ((done.count >= 2 ? done.lostNonText : done.lost) > 0)
      cut = true;
  }

  void characters(const XMLCh* const characters, const XMLSize_t length) override
  {
    if (open_.empty())
      return;
    Open& parent = open_.back();
    if (inCData_) {
      if (YXmlTreeNode* node = addChild(kCDataNode))
        node->name = QStringLiteral("#cdata-section");
      return;
    }
    // Character data next to character data is one text node.
    if (parent.lastWasText) {
      if (parent.node && !parent.node->children.empty())
        parent.node->children.back().name += text(characters, length);
      return;
    }
    if (YXmlTreeNode* node = addChild(kTextNode))
      node->name = text(characters, length);
    parent.lastWasText = true;
  }

  void ignorableWhitespace(const XMLCh* const characters, const XMLSize_t length) override
  {
    this->characters(characters, length);
  }

  void processingInstruction(const XMLCh* const target, const XMLCh* const) override
  {
    if (open_.empty())
      return;
    if (YXmlTreeNode* node = addChild(kInstructionNode))
      node->name = text(target);
  }

  void comment(const XMLCh* const, const XMLSize_t) override
  {
    // Counted among the children, never kept.
    if (!open_.empty())
      countChild();
  }

  void startCDATA() override { inCData_ = true; }
  void endCDATA() override { inCData_ = false; }

  bool rootSeen() const { return rootSeen_; }

  bool askedForExternal = false;
  bool cut = false;

private:
  struct Open {
    YXmlTreeNode* node = nullptr; // none past the depth limit
    int count = 0;                // children of every kind, counted up to two
    bool lastWasText = false;
    int lost = 0;        // children left out at the depth limit
    int lostNonText = 0; // of those, the ones that are not text
  };

  void countChild()
  {
    Open& parent = open_.back();
    parent.count = std::min(parent.count + 1, 2);
    parent.lastWasText = false;
  }

  // A new child of the innermost open element, or none when that lies at
  // the depth limit or past it.
  YXmlTreeNode* addChild(int type)
  {
    countChild();
    Open& parent = open_.back();
    if (!parent.node)
      return nullptr;
    if (open_.size() > kMaxDepth) {
      ++parent.lost;
      if (type != kTextNode)
        ++parent.lostNonText;
      return nullptr;
    }
    YXmlTreeNode& child = parent.node->children.emplace_back();
    child.type = type;
    return &child;
  }

  YXmlTreeNode& root_;
  std::vector<Open> open_;
  bool rootSeen_ = false;
  bool inCData_ = false;
};

bool parse(const InputSource& source, YXmlTreeNode& root)
{
  SecurityManager security;
  security.setEntityExpansionLimit(kEntityExpansionLimit);
  TreeHandler handler(root);
  const std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
  reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
  // The namespace declarations are attributes of the tree.
  reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
  reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
  reader->setFeature(XMLUni::fgXercesDynamic, false);
  reader->setFeature(XMLUni::fgXercesSchema, false);
  reader->setFeature(XMLUni::fgXercesLoadSchema, false);
  reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
  reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
  reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
  reader->setContentHandler(&handler);
  reader->setLexicalHandler(&handler);
  reader->setErrorHandler(&handler);
  reader->setEntityResolver(&handler);
  try {
    reader->parse(source);
    if (!handler.rootSeen() || handler.askedForExternal)
      return false;
    root.cut = handler.cut;
    return true;
  } catch (const XMLException&) {
  } catch (const SAXParseException&) {
  } catch (const SAXException&) {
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
