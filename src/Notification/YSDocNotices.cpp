/*
 * Answers two questions about an opened document: whether its catalog carries reader-extended
 * rights, and which PDF/A level its XMP packet claims. The rights half reads and edits the
 * catalog's Perms dictionary inside an engine frame. The PDF/A half takes the packet through a
 * limits check, a small element tree, a search of its descriptions and a table of known levels. A
 * packet that fails one of these steps gives an empty string, the same as a packet with no claim.
 * The level is only what the packet says; the pages are not checked against it.
 */
#include "Notification/YSDocNotices.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "xmp/YXmlLimits.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The catalog's "Perms" dictionary, when there is one.
bool permsOf(DDDoc pdDoc, DabObj* root, DabObj* perms)
{
  if (!pdDoc)
    return false;
  DabDoc dabDoc = DDDocGetDabDoc(pdDoc);
  if (!dabDoc)
    return false;
  *root = DabDocGetRoot(dabDoc);
  // root is already filled when a missing Perms gives false, so a caller uses the two objects only
  // after true.
  if (DabObjGetType(*root) != DAB_T_DICT || !DabDictKnown(*root, DUAtomFromString("Perms")))
    return false;
  *perms = DabDictGet(*root, DUAtomFromString("Perms"));
  return true;
}

} // namespace

bool YSDocHasReaderRights(DDDoc pdDoc)
{
  // Stays false when the engine raises an error part-way: a catalog that cannot be read counts as
  // one without rights.
  bool rights = false;
  CallInEngineFrame([&] {
    DabObj root{};
    DabObj perms{};
    rights = permsOf(pdDoc, &root, &perms) && DabObjGetType(perms) == DAB_T_DICT &&
             (DabDictKnown(perms, DUAtomFromString("UR")) ||
              DabDictKnown(perms, DUAtomFromString("UR3")));
  });
  return rights;
}

void YSDocRemoveReaderRights(DDDoc pdDoc)
{
  CallInEngineFrame([&] {
    DabObj root{};
    DabObj perms{};
    if (!permsOf(pdDoc, &root, &perms))
      return;
    if (DabObjGetType(perms) == DAB_T_DICT) {
      for (const char* key : {"UR", "UR3"}) {
        if (DabDictKnown(perms, DUAtomFromString(key)))
          DabDictRemove(perms, DUAtomFromString(key));
      }
    }
    // Perms may hold other entries, such as a DocMDP certification. With UR3 alone the length is
    // now 0 and the key goes; with UR3 and DocMDP it is 1 and Perms stays.
    if (DabDictLength(perms) == 0)
      DabDictRemove(root, DUAtomFromString("Perms"));
  });
}

namespace {

// A small element tree of the XMP packet.
struct XmlNode {
  XmlNode() = default;
  // Not copyable: children point back at their parent by address, so a node has to stay where it
  // was allocated.
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;
  // A packet may nest elements far deeper than the stack reaches: the
  // subtree is freed from a list, not by recursion.
  ~XmlNode()
  {
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    while (!pending.empty()) {
      std::unique_ptr<XmlNode> node = std::move(pending.back());
      pending.pop_back();
      if (!node)
        continue;
      // The children move to the list before node is freed at the end of this pass, so its own
      // destructor finds none and the call depth does not grow with the packet's.
      for (std::unique_ptr<XmlNode>& child : node->children)
        pending.push_back(std::move(child));
      node->children.clear();
    }
  }

  QString name;
  QXmlStreamAttributes attributes;
  // The characters directly inside this element, joined over all runs; a child's text is not part
  // of it.
  QString text;
  std::vector<std::unique_ptr<XmlNode>> children;
  // Borrowed, since the parent owns this node. Null for the unnamed holder that parseXml puts on
  // top.
  XmlNode* parent = nullptr;
};

std::unique_ptr<XmlNode> parseXml(const QString& packet)
{
  QXmlStreamReader reader(packet);
  auto document = std::make_unique<XmlNode>();
  XmlNode* current = document.get();
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      auto node = std::make_unique<XmlNode>();
      // The prefix is kept as written: later matching is by rdf: and pdfaid:, not by namespace.
      node->name = reader.qualifiedName().toString();
      node->attributes = reader.attributes();
      node->parent = current;
      current->children.push_back(std::move(node));
      // Stays valid when children grows, because the vector moves the owning pointers and not the
      // nodes.
      current = current->children.back().get();
    } else if (reader.isCharacters()) {
      current->text += reader.text();
    } else if (reader.isEndElement() && current->parent) {
      current = current->parent;
    }
  }
  // A packet that breaks off is refused whole, even though its first part was read.
  if (reader.hasError() || document->children.empty())
    return nullptr;
  return document;
}

const QString kDescription = QStringLiteral("rdf:Description");

// The first description in document order, found without recursion.
const XmlNode* findDescription(const XmlNode* root)
{
  std::vector<const XmlNode*> pending{root};
  while (!pending.empty()) {
    const XmlNode* node = pending.back();
    pending.pop_back();
    if (node->name == kDescription)
      return node;
    // Pushed in reverse so that the first child is popped next: children A, B, C are stacked C, B,
    // A, and A's whole subtree is visited before B.
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
      pending.push_back(child->get());
  }
  return nullptr;
}

struct PdfaId {
  QString part;
  QString conformance;
  QString revision;
};

// The identification of one description: its attributes, else its child
// elements; false when it holds none.
bool readPdfaId(const XmlNode* node, PdfaId* id)
{
  const QString partKey = QStringLiteral("pdfaid:part");
  const QString conformanceKey = QStringLiteral("pdfaid:conformance");
  const QString revisionKey = QStringLiteral("pdfaid:rev");
  // The attribute form needs both keys; with only one the child elements decide.
  if (node->attributes.hasAttribute(partKey) && node->attributes.hasAttribute(conformanceKey)) {
    id->part = node->attributes.value(partKey).toString();
    id->conformance = node->attributes.value(conformanceKey).toString();
    return true;
  }
  PdfaId seen;
  bool part = false;
  bool conformance = false;
  bool revision = false;
  for (size_t i = 0; i < node->children.size(); ++i) {
    const XmlNode* child = node->children[i].get();
    if (child->name == partKey) {
      seen.part = child->text.trimmed();
      part = true;
    } else if (child->name == conformanceKey) {
      seen.conformance = child->text.trimmed();
      conformance = true;
    } else if (child->name == revisionKey) {
      seen.revision = child->text.trimmed();
      revision = true;
    }
    const bool last = i + 1 == node->children.size();
    // Part and conformance settle it at once. Part and revision wait for the last child, as a
    // conformance may still follow: part, rev, conformance gives all three, while part, rev gives
    // an empty conformance.
    if ((part && conformance) || (part && revision && last)) {
      *id = seen;
      if (!conformance)
        id->conformance.clear();
      return true;
    }
  }
  return false;
}

bool validLevel(int part, const QString& conformance)
{
  struct Level {
    int part;
    const char* conformance;
  };
  static const Level kLevels[] = {{1, "a"}, {1, "b"}, {2, "a"}, {2, "b"}, {2, "u"}, {3, "a"},
                                  {3, "b"}, {3, "u"}, {4, ""},  {4, "E"}, {4, "F"}};
  // Case does not count: 2 with "B" matches {2, "b"}, 1 with "u" matches nothing, and 4 is
  // accepted with an empty conformance.
  for (const Level& level : kLevels) {
    if (level.part == part &&
        conformance.compare(QLatin1String(level.conformance), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

} // namespace

QString PDFANoticeOfPacket(const QString& packet)
{
  // The limits are tested on the UTF-8 bytes before parseXml builds a node for each element.
  const QByteArray bytes = packet.toUtf8();
  if (!YXmlWithinLimits(bytes.constData(), size_t(bytes.size())))
    return QString();
  const std::unique_ptr<XmlNode> document = parseXml(packet);
  if (!document)
    return QString();
  const XmlNode* first = findDescription(document.get());
  PdfaId id;
  bool found = false;
  if (first && first->parent) {
    // The first description, then the descriptions after it among its
    // siblings, in one pass: a packet may hold very many of them.
    const auto& siblings = first->parent->children;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [first](const auto& sibling) { return sibling.get() == first; });
    // Starts at first itself and stops at the first description that identifies a level; id is
    // written only then.
    for (; at != siblings.end() && !found; ++at)
      if ((*at)->name == kDescription)
        found = readPdfaId(at->get(), &id);
  } else if (first) {
    found = readPdfaId(first, &id);
  }
  if (!found)
    return QString();
  bool number = false;
  const int part = id.part.toInt(&number);
  if (!number || !validLevel(part, id.conformance))
    return QString();
  return YSLocalizedFormat("IDS_PDFA_NOTIFICATION", {id.part, id.conformance.toLower()});
}

QString PDFACheck(DDDoc doc)
{
  QString packet;
  // The engine's text is converted and destroyed within one frame. An engine error gives an empty
  // string, as a document without a claim does.
  if (!doc || !CallInEngineFrame([&] {
        DUText text = DDDocGetXAPMetadata(doc);
        packet = NSStringFromASText(text);
        DUTextDestroy(text);
      }))
    return QString();
  return PDFANoticeOfPacket(packet);
}
