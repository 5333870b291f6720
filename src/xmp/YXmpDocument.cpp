/*
 * Turns a file or a string into a tree of YXmpNode and writes such a tree back. Parsing goes
 * through a function looked up in a separate library, whose plain result copyTree converts into
 * nodes that refer back to this document. The create methods drop the old tree before making a new
 * one, so a failed parse leaves no root.
 */
#include "xmp/YXmpDocument.h"

#include "Common/LazyLibrary.h"
#include "xmp/YXmlTree.h"
#include "xmp/YXmpXml.h"

#include <QSaveFile>

namespace {

// Each child is linked into its parent before its own subtree is copied. The node must already be
// owned by a shared_ptr, since weak_from_this() supplies the parent reference.
void copyTree(const YXmpNodePtr& node, const YXmlTreeNode& from)
{
  node->setType(from.type);
  node->setName(from.name);
  node->setNamespaceURI(from.namespaceURI);
  for (const auto& [name, value] : from.attributes)
    node->createAttributeWithName(name, value);
  for (const YXmlTreeNode& child : from.children) {
    YXmpNodePtr copy = YXmpNode::initWithDocument(node->document(), node->weak_from_this());
    node->children().push_back(copy);
    copyTree(copy, child);
  }
}

// The new root of what the parser library made of the source, or none on
// any failure (the library missing included).
YXmpNodePtr parse(const std::weak_ptr<YXmpDocument>& owner, const char16_t* path,
                  const QByteArray& bytes, bool* cut)
{
  *cut = false;
  YXmlParseTreeProc parseTree = nullptr;
  if (!LazyLibraryResolve(kYXmlParserLibrary, kYXmlParseTreeSymbol, parseTree))
    return nullptr;
  YXmlTreeNode tree;
  // The cut flag is taken over before the success test, so isCut() can be true although there is
  // no root.
  const bool parsed = parseTree(path, bytes.constData(), static_cast<size_t>(bytes.size()), &tree);
  *cut = tree.cut;
  if (!parsed)
    return nullptr;
  YXmpNodePtr root = YXmpNode::initWithDocument(owner, std::weak_ptr<YXmpNode>());
  copyTree(root, tree);
  return root;
}

} // namespace

bool YXmpDocument::createFromFile(const QString& path)
{
  if (path.size() < 3 || path.size() >= 1024)
    return false;
  close();
  root_ =
      parse(weak_from_this(), reinterpret_cast<const char16_t*>(path.utf16()), QByteArray(), &cut_);
  return root_ != nullptr;
}

bool YXmpDocument::createFromScript(const QString& script)
{
  close();
  // The null path tells the parser to read the bytes instead.
  root_ = parse(weak_from_this(), nullptr, script.toUtf8(), &cut_);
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
  // QSaveFile collects the output in a temporary file and puts it in place at commit().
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
  cut_ = false;
}
