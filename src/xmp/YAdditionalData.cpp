/*
 * Turns an XMP packet into notes that can be shown, merged and deleted, and writes the notes back
 * into the packet. A build runs through generateData: getNoteData makes a note of an attribute or
 * element, and addDataItem decides where it goes, guided by the append and replace flags that a
 * merge sets around the build. Deleting changes only the notes in datas_. The parsed tree in doc_
 * keeps its old content until saveDatasToXmlTree empties the description and fills it from the
 * notes, so a save has to come before the packet is serialised.
 */
#include "xmp/YAdditionalData.h"

#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YAdditionalUtil.h"
#include "xmp/YXmpDocument.h"
#include "xmp/YXmpSchemas.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

const QString kRdfRdf = QStringLiteral("rdf:RDF");
const QString kRdfDescription = QStringLiteral("rdf:Description");
const QString kRdf = QStringLiteral("rdf");
const QString kLi = QStringLiteral("rdf:li");

// The rdf:Description must be present although it is empty: saveDatasToXmlTree writes into the
// first one it finds and does nothing when there is none.
const char16_t* const kEmptyPacket =
    u"<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    u"<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    u"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    u"<rdf:Description rdf:about=\"\"/>"
    u"</rdf:RDF></x:xmpmeta>\n"
    u"<?xpacket end=\"w\"?>";

bool IsUrl(const QString& text)
{
  if (text.isEmpty() || QFileInfo::exists(text))
    return false;
  const QUrl url(text, QUrl::StrictMode);
  return url.isValid() &&
         (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")));
}

bool equalNoCase(const QString& a, const QString& b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString containerTitle(int32_t arrayKind)
{
  switch (arrayKind) {
  case 0:
    return QStringLiteral("alt container");
  case 1:
    return QStringLiteral("seq container");
  default:
    return QStringLiteral("bag container");
  }
}

// Where the root element's start tag begins in the packet text, or -1.
qsizetype rootStart(const QString& packet, const QString& rootName)
{
  const QString open = u'<' + rootName;
  for (qsizetype at = packet.indexOf(open); at >= 0; at = packet.indexOf(open, at + 1)) {
    const qsizetype after = at + open.size();
    // The name must end here, or a longer one would match: for a root named x:xmp, the tag of
    // x:xmpmeta is passed over.
    if (after < packet.size() &&
        (packet[after].isSpace() || packet[after] == u'>' || packet[after] == u'/'))
      return at;
  }
  return -1;
}

// Just after the root element's end tag, or -1.
qsizetype rootEnd(const QString& packet, const QString& rootName)
{
  // Searched from the back, so that a nested element of the same name does not end the root early.
  const qsizetype close = packet.lastIndexOf(QStringLiteral("</") + rootName);
  const qsizetype end = close < 0 ? -1 : packet.indexOf(u'>', close);
  return end < 0 ? -1 : end + 1;
}

} // namespace

YAdditionalData::YAdditionalData() = default;

bool YAdditionalData::setXmpString(const QString& packet)
{
  doc_ = std::make_shared<YXmpDocument>();
  isDocReady_ = doc_->createFromScript(packet);
  // The packet wrapper (xpacket instructions, padding) lies outside the
  // tree; it is written back around it as it was.
  packetHead_.clear();
  packetTail_.clear();
  if (isDocReady_) {
    const QString& rootName = doc_->root()->name();
    const qsizetype start = rootStart(packet, rootName);
    const qsizetype end = rootEnd(packet, rootName);
    // For kEmptyPacket the head is the first xpacket instruction with its line break, and the tail
    // is the line break and the closing instruction. If either tag is not found, as with a root
    // closed in its own start tag, both stay empty and getXmlScript returns the root alone.
    if (start >= 0 && end > start) {
      packetHead_ = packet.left(start);
      packetTail_ = packet.mid(end);
    }
  }
  generateData(doc_, datas_);
  return isDocReady_;
}

bool YAdditionalData::isCut() const
{
  return doc_ && doc_->isCut();
}

bool YAdditionalData::startEmptyPacket()
{
  if (isDocReady_ || isCut())
    return false;
  // The empty packet brings no notes of its own, as generateDataByAttribute skips both xmlns:rdf
  // and the empty rdf:about. Only necessary items that are missing join the notes already there.
  return setXmpString(QString::fromUtf16(kEmptyPacket));
}

void YAdditionalData::dropPacket()
{
  doc_.reset();
  isDocReady_ = false;
  packetHead_.clear();
  packetTail_.clear();
}

bool YAdditionalData::appendXmpFileName(const QString& path)
{
  auto merged = std::make_shared<YXmpDocument>();
  // A file that does not parse changes nothing, not even the modified mark:
  // a failed merge must not leave the document marked changed.
  if (!merged->createFromFile(path))
    return false;
  isAppendData_ = true;
  generateData(merged, datas_);
  // After the build an array property may hold two containers, the document's first and then the
  // file's. This step joins them, so it must follow the build.
  combineArrayItemSubItems(datas_);
  isModified_ = true;
  isAppendData_ = false;
  return true;
}

bool YAdditionalData::replaceXmpFileName(const QString& path)
{
  auto merged = std::make_shared<YXmpDocument>();
  // As in an append: a failed merge leaves the modified mark alone.
  if (!merged->createFromFile(path))
    return false;
  // addDataItem reads this flag for each note, so it is set for this build alone; left on, the
  // next plain load would overwrite properties instead of keeping the first.
  isReplaceData_ = true;
  generateData(merged, datas_);
  isReplaceData_ = false;
  isModified_ = true;
  return true;
}

bool YAdditionalData::generateData(const std::shared_ptr<YXmpDocument>& document,
                                   std::vector<YXmpNoteDataPtr>& rootDatas)
{
  const YXmpNodePtr root = document ? document->root() : nullptr;
  if (!root)
    return false;
  const YXmpNodePtr rdf = root->getChildByName(kRdfRdf);
  if (!rdf)
    return false;
  buildRoot_ = &rootDatas;
  // The index is keyed by the address of a note. Entries kept from an earlier build could be taken
  // for those of a new note at a reused address, so it is cleared before and after.
  childIndex_.clear();
  generateDataByAttribute(rdf, rootDatas, true);
  // Over a copy: the build never edits the parsed tree, but stay safe.
  const std::vector<YXmpNodePtr> descriptions = rdf->children();
  for (const YXmpNodePtr& description : descriptions) {
    if (!equalNoCase(description->name(), kRdfDescription))
      continue;
    generateDataByAttribute(description, rootDatas, true);
    for (const YXmpNodePtr& property : description->children())
      generateDataByNode(property, rootDatas, true);
  }
  buildRoot_ = nullptr;
  childIndex_.clear();
  addNecessaryItems();
  return true;
}

void YAdditionalData::generateDataByAttribute(const YXmpNodePtr& node,
                                              std::vector<YXmpNoteDataPtr>& list, bool isMain)
{
  const std::vector<YXmpAttributePtr> attributes = node->attributes();
  // Declarations go first, whatever their order in the tag: addDataItem can file a property only
  // under a group that is already there.
  if (isMain)
    for (const YXmpAttributePtr& attribute : attributes) {
      if (attribute->name() == QLatin1String("xmlns:rdf") || !IsUrl(attribute->value()))
        continue;
      addDataItem(buildRoot_ ? *buildRoot_ : list,
                  getNoteData(0, attribute->name(), attribute->value(), node));
    }
  for (const YXmpAttributePtr& attribute : attributes) {
    if (attribute->name() == QLatin1String("xmlns:rdf") || IsUrl(attribute->value()))
      continue;
    if (isMain && attribute->value().isEmpty())
      continue;
    addDataItem(list, getNoteData(2, attribute->name(), attribute->value(), node));
  }
}

void YAdditionalData::generateDataByNode(const YXmpNodePtr& node,
                                         std::vector<YXmpNoteDataPtr>& list, bool isMain)
{
  const bool isText = node->type() == YXmpNode::kText;
  YXmpNoteDataPtr note = getNoteData(1, node->name(), isText ? node->name() : QString(), node);
  // The note is placed before it has children. The list holds it by shared pointer, so what is
  // filled in below still reaches the tree. A refused note takes its whole subtree with it.
  if (!addDataItem(list, note))
    return;
  note->setTextNode(isText);
  generateDataByAttribute(node, note->subItems(), isMain);
  for (const YXmpNodePtr& child : node->children())
    generateDataByNode(child, note->subItems(), false);
}

YXmpNoteDataPtr YAdditionalData::getNoteData(int64_t type, const QString& name,
                                             const QString& value, const YXmpNodePtr& node)
{
  QString key = name;
  // The key is held decoded; createXmlNodeByData encodes it again when saving.
  if (equalNoCase(node->namespaceURI(), QLatin1String(YXmpSchemas::kPdfx)))
    key = YAdditionalUtil::decodeXmlString(key);

  // Name correction: properties and declarations of the seven table
  // namespaces take their standard prefix whatever the packet called it.
  QString kind;
  QString local;
  bool hasLocal = false;
  const qsizetype colon = key.indexOf(u':');
  if (colon >= 0) {
    const QString before = key.left(colon);
    if (equalNoCase(before, QStringLiteral("xmlns"))) {
      kind = key.mid(colon + 1);
    } else {
      kind = before;
      local = key.mid(colon + 1);
      hasLocal = true;
    }
  }
  QString standard;
  for (int i = 0; i < YXmpSchemas::kNamespaceCount; ++i) {
    const YXmpNamespaceRow& row = YXmpSchemas::namespaceRow(i);
    if (equalNoCase(node->namespaceURI(), QLatin1String(row.uri))) {
      standard = QLatin1String(row.prefix);
      break;
    }
    if (!hasLocal && equalNoCase(value, QLatin1String(row.uri)))
      standard = QLatin1String(row.prefix);
  }
  // If the table gives dc and the packet wrote x:title, the key becomes dc:title and the kind dc;
  // a declaration xmlns:x becomes xmlns:dc. A prefix that differs only in case stays as written.
  if (!standard.isEmpty() && !equalNoCase(standard, kind)) {
    key = hasLocal ? standard + u':' + local : QStringLiteral("xmlns:") + standard;
    kind = standard;
  }

  YXmpNoteDataPtr note = YXmpNoteData::make(type, key, value, kind);
  note->setXmpNode(node);
  if (YXmpSchemas::isForbiddenDelete(key))
    note->setDeleteEnabled(false);
  if (type == 0) {
    const int row = YXmpSchemas::namespaceIndexForUri(value);
    if (row >= 0) {
      note->setDefalutURIIndex(row);
      note->setDeleteEnabled(YXmpSchemas::namespaceRow(row).deletable);
    }
  }
  return note;
}

bool YAdditionalData::addDataItem(std::vector<YXmpNoteDataPtr>& list, const YXmpNoteDataPtr& note)
{
  // Below the top level the first note is a property, an attribute or text, not a group, so
  // everything is appended, repeated rdf:li items included. Only the top list goes on to the
  // sorting below.
  if (list.empty() || list.front()->type() != 0) {
    list.push_back(note);
    return true;
  }
  bool dropped = false;
  for (const YXmpNoteDataPtr& holder : list) {
    // A group and its properties share a kind but not a key: xmlns:dc and dc:title both have the
    // kind dc. The first such group takes the note.
    if (holder->kind() == note->kind() && holder->key() != note->key()) {
      std::vector<YXmpNoteDataPtr>& children = holder->subItems();
      // A namespace may hold tens of thousands of properties: the first
      // child of each key comes from an index kept for the build, not a
      // scan of the children for every property read.
      ChildIndex& index = childIndex_[holder.get()];
      // A list shorter than the count has lost children, so the recorded positions no longer hold
      // and the index starts again. Otherwise the loop below reads only what was added since the
      // last call, and of equal keys the first position is kept.
      if (index.seen > children.size())
        index = {};
      for (; index.seen < children.size(); ++index.seen)
        if (!index.first.contains(children[index.seen]->key()))
          index.first.insert(children[index.seen]->key(), index.seen);
      const auto at = index.first.constFind(note->key());
      if (at == index.first.cend()) {
        children.push_back(note);
        return true;
      }
      const auto found = children.begin() + static_cast<std::ptrdiff_t>(*at);
      if (isReplaceData_) {
        *found = note;
        return true;
      }
      if (isAppendData_) {
        // The new note has no children yet, so the old containers come first and
        // generateDataByNode adds the file's container behind them afterwards.
        const int64_t arrayType = (*found)->arrayType();
        if (arrayType == 1 || arrayType == 2) {
          for (const YXmpNoteDataPtr& container : (*found)->subItems())
            if (!container->isValueEmpty())
              note->subItems().push_back(container);
          *found = note;
          return true;
        }
        // In an append, a property that already has a value wins over the file's; one left empty,
        // such as an unfilled necessary item, gives way to it.
        if ((*found)->isValueEmpty()) {
          *found = note;
          return true;
        }
      }
      return false;
    }
    // The same declaration met again, as when several descriptions repeat it. In a replace, a
    // group whose value is empty takes the URI of the new declaration.
    if (holder != note && holder->kind() == note->kind() && holder->key() == note->key()) {
      dropped = true;
      if (isReplaceData_ && holder->type() == 0 && holder->value().isEmpty())
        holder->setValue(note->value());
    }
  }
  if (dropped)
    return false;
  list.push_back(note);
  return true;
}

// Adds the properties the table lists to the notes when the packet lacks them, so they can be
// shown and filled in. It runs after each build and looks for the key first, so a second run does
// not add a property again.
void YAdditionalData::addNecessaryItems()
{
  for (int i = 0; i < YXmpSchemas::kNecessaryItemCount; ++i) {
    const YXmpNecessaryItem& row = YXmpSchemas::necessaryItem(i);
    const QString key = QLatin1String(row.key);
    const QString prefix = key.left(key.indexOf(u':'));
    const bool known = std::any_of(datas_.begin(), datas_.end(),
                                   [&](const auto& n) { return n->kind() == prefix; });
    if (!known) {
      const QString uri = QLatin1String(row.uri);
      YXmpNoteDataPtr group = YXmpNoteData::make(0, QStringLiteral("xmlns:") + prefix, uri, prefix);
      const int tableRow = YXmpSchemas::namespaceIndexForUri(uri);
      if (tableRow >= 0) {
        const YXmpNamespaceRow& ns = YXmpSchemas::namespaceRow(tableRow);
        group->setDefalutURIIndex(tableRow);
        group->setDeleteEnabled(ns.deletable);
        group->setTitle(QStringLiteral("%1 (%2, %3)").arg(QLatin1String(ns.title), prefix, uri));
      } else {
        group->setTitle(uri);
      }
      datas_.push_back(group);
    }
    const auto holder = std::find_if(datas_.begin(), datas_.end(),
                                     [&](const auto& n) { return equalNoCase(n->kind(), prefix); });
    if (holder == datas_.end())
      continue;
    std::vector<YXmpNoteDataPtr>& children = (*holder)->subItems();
    if (std::any_of(children.begin(), children.end(),
                    [&](const auto& c) { return equalNoCase(c->key(), key); }))
      continue;
    YXmpNoteDataPtr property = YXmpNoteData::make(1, key, QString(), prefix);
    // Kind 3 is a simple property with one text note. The other kinds index kContainers, so the
    // table may hold only 0 to 2 besides it.
    if (row.arrayKind == 3) {
      property->setTitle(QStringLiteral("%1:").arg(key));
      property->subItems().push_back(YXmpNoteData::makeTextNode(QString()));
    } else {
      static const char* const kContainers[] = {"rdf:Alt", "rdf:Seq", "rdf:Bag"};
      property->setTitle(QStringLiteral("%1 (%2)").arg(key, containerTitle(row.arrayKind)));
      YXmpNoteDataPtr container =
          YXmpNoteData::make(1, QLatin1String(kContainers[row.arrayKind]), QString(), kRdf);
      if (row.arrayKind == 0) {
        YXmpNoteDataPtr item = YXmpNoteData::make(1, kLi, QString(), kRdf);
        item->subItems().push_back(
            YXmpNoteData::make(2, QStringLiteral("xml:lang"), QStringLiteral("x-default"), kRdf));
        container->subItems().push_back(item);
      }
      property->subItems().push_back(container);
    }
    children.push_back(property);
  }
}

// Joins the containers that an append left side by side in a Seq or Bag. Old items a and b with
// new items b and c give a;b;c: attributes, empty values and repeats are passed over. A property
// with a single container is left untouched.
void YAdditionalData::combineArrayItemSubItems(std::vector<YXmpNoteDataPtr>& rootList)
{
  for (const YXmpNoteDataPtr& root : rootList)
    for (const YXmpNoteDataPtr& property : root->subItems()) {
      const int64_t arrayType = property->arrayType();
      if ((arrayType != 1 && arrayType != 2) || property->subItems().size() <= 1)
        continue;
      QStringList values;
      for (const YXmpNoteDataPtr& container : property->subItems())
        for (const YXmpNoteDataPtr& item : container->subItems())
          for (const YXmpNoteDataPtr& child : item->subItems())
            if (!child->isAttributeNode() && !child->value().isEmpty() &&
                !values.contains(child->value()))
              values.append(child->value());
      property->subItems().resize(1);
      property->setLiItems(values.join(u';'));
    }
}

QString YAdditionalData::getXmlScript() const
{
  if (!doc_ || !doc_->root())
    return QString();
  return packetHead_ + doc_->root()->script() + packetTail_;
}

void YAdditionalData::reset()
{
  datas_.clear();
}

void YAdditionalData::saveData()
{
  saveDatasToXmlTree();
}

bool YAdditionalData::saveDataToFile(const QString& path)
{
  saveData();
  return doc_ && doc_->saveToFile(path);
}

void YAdditionalData::saveDatasToXmlTree()
{
  const YXmpNodePtr root = doc_ ? doc_->root() : nullptr;
  const YXmpNodePtr rdf = root ? root->getChildByName(kRdfRdf) : nullptr;
  if (!rdf)
    return;
  YXmpNodePtr kept;
  // A copy, because deleteChild changes the list while the loop walks it.
  const std::vector<YXmpNodePtr> snapshot = rdf->children();
  for (const YXmpNodePtr& child : snapshot) {
    if (!equalNoCase(child->name(), kRdfDescription))
      continue;
    // The first description is emptied and reused, and the others are removed. Properties that
    // were spread over several are already in the notes and come back together in this one.
    if (!kept) {
      kept = child;
      // rdf:about stays: XMP readers and PDF/A checks require it on every
      // description, and an empty one names this document.
      const QString about = kept->getAttributeValueWithName(QLatin1String(YXmpNode::kRdfAbout));
      kept->deleteAttributes();
      kept->deleteChildren();
      kept->createAttributeWithName(QLatin1String(YXmpNode::kRdfAbout), about);
    } else {
      rdf->deleteChild(child.get());
    }
  }
  if (!kept)
    return;
  // The declarations are put on the description before the first property is created below it.
  // Top-level notes that are not groups are not written.
  for (const YXmpNoteDataPtr& group : datas_)
    if (group->type() == 0)
      kept->setAttributeWithName(group->key(), group->value());
  for (const YXmpNoteDataPtr& group : datas_)
    if (group->type() == 0)
      createXmlNodeByData(group, kept, equalNoCase(group->key(), QStringLiteral("xmlns:pdfx")));
}

void YAdditionalData::createXmlNodeByData(const YXmpNoteDataPtr& note, const YXmpNodePtr& element,
                                          bool encodeChildNames)
{
  if (note->subItems().empty()) {
    if (note->textNode()) {
      element->createChildWithNodeText(note->value());
      note->setXmpNode(element);
    }
    return;
  }
  // Empty children are passed over one by one, so an attribute-form
  // property is written even when its group holds nothing else.
  for (const YXmpNoteDataPtr& child : note->subItems()) {
    // Tested before the check for empty values, so an attribute is written even when its value is
    // empty.
    if (child->isAttributeNode()) {
      element->createAttributeWithName(child->key(), child->value());
      child->setXmpNode(element);
      continue;
    }
    if (child->isValueEmpty())
      continue;
    if (child->textNode() && child->subItems().empty()) {
      createXmlNodeByData(child, element, false);
      continue;
    }
    QString name = child->key();
    // Only names directly below the pdfx group are encoded, as the calls further down pass false.
    // The prefix is kept aside: of pdfx:My Key only My Key is encoded.
    if (encodeChildNames) {
      const QString prefix = QStringLiteral("pdfx:");
      if (name.startsWith(prefix, Qt::CaseInsensitive)) {
        QString rest = name.mid(prefix.size());
        YAdditionalUtil::encodeXmlString(rest);
        name = name.left(prefix.size()) + rest;
      } else {
        YAdditionalUtil::encodeXmlString(name);
      }
    }
    const YXmpNodePtr childElement = element->createChildWithName(name);
    // saveDatasToXmlTree has deleted the old elements, so the note is tied to the one that now
    // stands for it.
    child->setXmpNode(childElement);
    createXmlNodeByData(child, childElement, false);
  }
}

// A deletion marks the model modified like any other edit: otherwise the
// dialog's OK would store nothing and the deletion would be lost with the
// cache while the user was told it was done.
bool YAdditionalData::deleteItem(const YXmpTreeItemPtr& item, const YXmpNoteDataPtr& data)
{
  if (!data)
    return false;
  if (data->type() == 0) {
    if (std::find(datas_.begin(), datas_.end(), data) == datas_.end())
      return false;
    if (data->deleteEnabled()) {
      data->setValueEmpty();
    } else {
      for (const YXmpNoteDataPtr& child : data->subItems())
        if (child->deleteEnabled())
          child->setValueEmpty();
    }
    isModified_ = true;
    return true;
  }
  // A protected note answers true although nothing changed, and the modified mark is left alone.
  if (!data->deleteEnabled())
    return true;
  const YXmpTreeItemPtr parentItem = item ? item->parent.lock() : nullptr;
  const YXmpNoteDataPtr property = parentItem ? parentItem->data : nullptr;
  if (property && !property->subItems().empty()) {
    std::vector<YXmpNoteDataPtr>& items = property->subItems().front()->subItems();
    // An array item is removed from the property's first container, not just emptied. This needs
    // the parent line to carry the property; without an item or a living parent the deletion falls
    // through to the emptying at the end.
    const auto it = std::find(items.begin(), items.end(), data);
    if (it != items.end() && data->key() == kLi) {
      items.erase(it);
      isModified_ = true;
      return true;
    }
    // Every line of an Alt carries the container: the line's place among
    // them names the one alternative to delete, so deleting one language
    // does not wipe the others the user did not select.
    if (property->arrayType() == 0 && property->subItems().front() == data) {
      // With lines for en, de and fr that all carry the container, choosing de counts one line
      // before it, so position is 1 and the second item goes. This relies on the lines standing in
      // the same order as the items.
      size_t position = 0;
      bool seen = false;
      for (const YXmpTreeItemPtr& line : parentItem->children) {
        if (line == item) {
          seen = true;
          break;
        }
        if (line->data == data)
          ++position;
      }
      if (seen && position < items.size()) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
        isModified_ = true;
        return true;
      }
    }
  }
  // An emptied element stays among the notes, and createXmlNodeByData leaves it out at the next
  // save.
  data->setValueEmpty();
  isModified_ = true;
  return true;
}
