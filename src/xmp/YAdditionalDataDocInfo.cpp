// The document-information side of YAdditionalData: the description record
// read from and written into the note tree, custom properties, the PDF/A
// identification and the creator tool.
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YDocInfoMapping.h"
#include "xmp/YXmpDocument.h"
#include "xmp/YXmpSchemas.h"

#include <QHash>

#include <functional>
#include <unordered_set>

namespace {

using Visit = std::function<void(const YXmpNoteDataPtr&)>;

// Every note below the root notes, depth first, parents before children.
void visitBelow(const YXmpNoteDataPtr& note, const Visit& visit)
{
  // The index and the size are read afresh each turn, so the walk stays valid if a visitor changes
  // this list.
  for (size_t i = 0; i < note->subItems().size(); ++i) {
    // A copy of the pointer, not a reference into the list, keeps the note alive through its visit
    // and the walk below it.
    const YXmpNoteDataPtr child = note->subItems()[i];
    visit(child);
    // Goes down only after the visit, so it meets the children as the visitor left them:
    // genearteDocInfo restructures dc:title and dc:creator from inside its callback.
    visitBelow(child, visit);
  }
}

void visitTree(const std::vector<YXmpNoteDataPtr>& roots, const Visit& visit)
{
  // The roots themselves are not passed to the visitor, so a callback sees properties and values
  // but not the namespace groups.
  for (const YXmpNoteDataPtr& root : roots)
    visitBelow(root, visit);
}

bool is(const YXmpNoteDataPtr& note, const char* key)
{
  // Compares the whole prefixed key without regard to case: XMP:createdate matches xmp:CreateDate,
  // but the same property under another prefix does not.
  return note->key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

YXmpNoteDataPtr firstValueChild(const YXmpNoteDataPtr& note)
{
  // Attribute nodes such as xml:lang may stand before the value in the list, so the first child is
  // not necessarily the value. The answer is null when there are only attributes or no children.
  for (const YXmpNoteDataPtr& child : note->subItems())
    if (!child->isAttributeNode())
      return child;
  return nullptr;
}

// s_UpdateDocInfoByValue
void readValue(const YXmpNoteDataPtr& note, QString& field)
{
  // An empty note sets the field to an empty string. A note that is not empty but has no value
  // child leaves the field as it was, so the caller's earlier content survives.
  if (note->isValueEmpty()) {
    field = QStringLiteral("");
    return;
  }
  if (const YXmpNoteDataPtr child = firstValueChild(note))
    field = child->value();
}

// s_UpdateDocInfoByChild
void readItems(const YXmpNoteDataPtr& note, QString& field)
{
  if (note->isValueEmpty()) {
    field = QStringLiteral("");
    return;
  }
  QStringList texts;
  std::vector<YXmpNoteDataPtr> items;
  // The texts of all items end up in one string: items a and b give a;b. When no item is found the
  // field keeps its content.
  note->getLiItems(texts, items);
  if (!texts.isEmpty())
    field = texts.join(u';');
}

QString valueOf(const YXmpNoteDataPtr& note)
{
  // Starts null, so a note without a value child gives a null string, which xmpDisplayDate treats
  // like an empty one.
  QString value;
  readValue(note, value);
  return value;
}

// s_UpdateValueFromDocInfo
void writeValue(const YXmpNoteDataPtr& note, const QString& text)
{
  // Only the text of an existing value node is replaced. Without one nothing is written, which is
  // why setPropertyValue checks first and adds a text node itself.
  const YXmpNoteDataPtr child = firstValueChild(note);
  if (!child)
    return;
  child->setValue(text);
  // The title is the line shown in the outline, so it must follow the value. Both texts go through
  // one arg call, so a %2 inside the key is not taken for a placeholder.
  note->setTitle(QStringLiteral("%1 : %2").arg(note->key(), text));
}

bool isGroup(const YXmpNoteDataPtr& note, const char* key, const char* uri)
{
  // Key and URI must both match: a pdfx prefix bound to another namespace is not this group, and
  // neither is the right URI under another prefix.
  return note->type() == 0 && is(note, key) &&
         note->value().compare(QLatin1String(uri), Qt::CaseInsensitive) == 0;
}

} // namespace

std::shared_ptr<YDocInfoXMP> YAdditionalData::genearteDocInfo()
{
  // Taken before xmpInfo_ is replaced: the base URL is not among the keys read below, so it has to
  // be carried over from the former record.
  const QString baseUrl = xmpInfo_ ? xmpInfo_->baseUrl : QStringLiteral("");
  auto info = std::make_shared<YDocInfoXMP>();
  // The model and the caller share this one record, so later changes made through the returned
  // pointer show in xmpInfo_ as well.
  xmpInfo_ = info;
  YDocInfoXMP& r = *info;
  // A key that occurs more than once is read each time, so the last one in tree order that yields
  // a value wins. Fields without a matching note keep the defaults of a new record.
  visitTree(datas_, [&](const YXmpNoteDataPtr& n) {
    if (is(n, "pdf:Producer")) {
      readValue(n, r.producer);
    } else if (is(n, "xmp:CreateDate")) {
      // The record holds the display form in local time, without an offset; setDocInfoToXML
      // converts the creation date back when it writes.
      r.createData = xmpDisplayDate(valueOf(n));
    } else if (is(n, "xmp:ModifyDate")) {
      r.modifyData = xmpDisplayDate(valueOf(n));
    } else if (is(n, "dc:title")) {
      // The argument is evaluated before the call, so the text is taken from the note in its old
      // shape and handed over for the array. Reading the items comes after, when the note has its
      // new shape.
      n->standardizeToArrayWithValue(valueOf(n), QStringLiteral("rdf:Alt"));
      readItems(n, r.title);
    } else if (is(n, "dc:creator")) {
      n->standardizeToArrayWithValue(valueOf(n), QStringLiteral("rdf:Seq"));
      readItems(n, r.author);
    } else if (is(n, "dc:description")) {
      readItems(n, r.desc);
    } else if (is(n, "photoshop:CaptionWriter")) {
      readValue(n, r.descWriter);
    } else if (is(n, "dc:subject")) {
      readItems(n, r.subject);
    } else if (is(n, "dc:rights")) {
      readItems(n, r.copyrightNotice);
    } else if (is(n, "xmpRights:WebStatement")) {
      readValue(n, r.copyrightURL);
    } else if (is(n, "photoshop:AuthorsPosition")) {
      readValue(n, r.authorTitle);
    } else if (is(n, "dc:format")) {
      readValue(n, r.format);
    } else if (is(n, "xmp:CreatorTool")) {
      readValue(n, r.creator);
    } else if (is(n, "xmpRights:Marked")) {
      const QString marked = valueOf(n);
      // Only the exact spellings True and False count, giving 1 and 2; other text, or none, gives
      // 0. setDocInfoToXML maps the numbers back the same way and writes empty text for 0.
      r.copyrightStatus = marked == QLatin1String("True")    ? 1
                          : marked == QLatin1String("False") ? 2
                                                             : 0;
    } else if (is(n, "xmp:MetadataDate")) {
      readValue(n, r.metaDataDate);
    } else if (is(n, "pdf:Copyright")) {
      readValue(n, r.pdfCopyRight);
    } else if (is(n, "pdfx:Copyright")) {
      readValue(n, r.pdfXCopyRight);
    } else if (is(n, "xmpMM:DocumentID")) {
      readValue(n, r.documentID);
    } else if (is(n, "xmpMM:InstanceID")) {
      readValue(n, r.instanceID);
    }
  });
  r.baseUrl = baseUrl;
  return info;
}

bool YAdditionalData::setDocInfoToXML(const std::shared_ptr<YDocInfoXMP>& info)
{
  // The pointer is stored even when it is null: that drops the former record and leaves the notes
  // untouched, and still counts as success.
  xmpInfo_ = info;
  if (!info)
    return true;
  const YDocInfoXMP& r = *info;
  // Works on notes that are already in the tree and adds no property, so a field whose property
  // the packet lacks stays in the record only.
  visitTree(datas_, [&](const YXmpNoteDataPtr& n) {
    if (is(n, "pdf:Keywords")) {
      writeValue(n, r.keyword);
    } else if (is(n, "dc:title")) {
      n->setLiItems(r.title);
    } else if (is(n, "dc:creator")) {
      n->setLiItems(r.author);
    } else if (is(n, "dc:description")) {
      n->setLiItems(r.desc);
    } else if (is(n, "photoshop:CaptionWriter")) {
      writeValue(n, r.descWriter);
    } else if (is(n, "dc:subject")) {
      n->setLiItems(r.subject);
    } else if (is(n, "dc:rights")) {
      n->setLiItems(r.copyrightNotice);
    } else if (is(n, "xmpRights:WebStatement")) {
      writeValue(n, r.copyrightURL);
    } else if (is(n, "photoshop:AuthorsPosition")) {
      writeValue(n, r.authorTitle);
    } else if (is(n, "xmpRights:Marked")) {
      if (!n->subItems().empty())
        n->subItems().front()->setValue(r.copyrightStatus == 1   ? QStringLiteral("True")
                                        : r.copyrightStatus == 2 ? QStringLiteral("False")
                                                                 : QStringLiteral(""));
    } else if (is(n, "xmp:CreateDate")) {
      // The display form lacks an offset, so the conversion puts in the one in force at that time.
      // A date that cannot be read is written as empty text.
      writeValue(n, convertLocalTimeToXmpTime(r.createData));
    }
  });
  return true;
}

bool YAdditionalData::hasCustomGroup() const
{
  // The declaration alone decides, so a group without any properties also answers true.
  return std::any_of(datas_.begin(), datas_.end(), [](const YXmpNoteDataPtr& group) {
    return isGroup(group, "xmlns:pdfx", YXmpSchemas::kPdfx);
  });
}

std::vector<YDocInfoCustomKeyPtr> YAdditionalData::getCustomArray() const
{
  std::vector<YDocInfoCustomKeyPtr> custom;
  for (const YXmpNoteDataPtr& group : datas_) {
    // Several groups may match; the entries of all of them are collected in tree order, repeated
    // keys included.
    if (!isGroup(group, "xmlns:pdfx", YXmpSchemas::kPdfx))
      continue;
    for (const YXmpNoteDataPtr& property : group->subItems()) {
      // The key is what follows the first colon: in pdfx:Size the colon is at 4, so mid(5) gives
      // Size. A name without a colon is taken whole.
      const qsizetype colon = property->key().indexOf(u':');
      auto entry = std::make_shared<YDocInfoCustomKey>();
      entry->key = colon >= 0 ? property->key().mid(colon + 1) : property->key();
      if (!property->subItems().empty())
        entry->value = property->subItems().front()->value();
      custom.push_back(entry);
    }
  }
  return custom;
}

YXmpNoteDataPtr YAdditionalData::findGroup(const char* prefix, const char* uri, bool last) const
{
  const QString key = QStringLiteral("xmlns:") + QLatin1String(prefix);
  YXmpNoteDataPtr found;
  // The temporary Latin-1 buffer lives until the condition is evaluated, which is enough because
  // isGroup keeps no pointer to it. With last set the search runs on to the final match; otherwise
  // it ends at the first.
  for (const YXmpNoteDataPtr& group : datas_)
    if (isGroup(group, key.toLatin1().constData(), uri)) {
      found = group;
      if (!last)
        break;
    }
  return found;
}

void YAdditionalData::setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  // Every matching group is emptied, not just the one filled below, or getCustomArray would still
  // list old entries from the others.
  for (const YXmpNoteDataPtr& group : datas_)
    if (isGroup(group, "xmlns:pdfx", YXmpSchemas::kPdfx))
      group->subItems().clear();
  YXmpNoteDataPtr group = findGroup("pdfx", YXmpSchemas::kPdfx, true);
  if (!group) {
    group = YXmpNoteData::make(0, QStringLiteral("xmlns:pdfx"), QLatin1String(YXmpSchemas::kPdfx),
                               QString());
    datas_.push_back(group);
  }
  // The group starts empty, so every child is one made here: an index of
  // the first child of each name finds a repeated key without a scan of
  // the children, which made many keys quadratic.
  QHash<QString, YXmpNoteData*> byName;
  byName.reserve(static_cast<qsizetype>(custom.size()));
  for (const YDocInfoCustomKeyPtr& entry : custom) {
    if (!entry)
      continue;
    const QString name = QStringLiteral("pdfx:") + entry->key;
    // An unknown name gets a null slot, and the reference lets the new note be stored in it. The
    // reference is not used past this turn, since the next insertion may move the slots. The raw
    // pointers stay valid because the group owns the notes, and growth of its list moves only the
    // shared pointers.
    YXmpNoteData*& property = byName[name];
    if (property) {
      // A repeated key keeps its first place and takes the last value: A=1, B=2, A=3 gives A=3,
      // B=2.
      property->subItems().clear();
    } else {
      YXmpNoteDataPtr made = YXmpNoteData::make(1, name, QString(), QStringLiteral("pdfx"));
      property = made.get();
      group->subItems().push_back(std::move(made));
    }
    property->subItems().push_back(YXmpNoteData::makeTextNode(entry->value));
  }
}

size_t YAdditionalData::leaveOutCustomFromPacket()
{
  const YXmpNodePtr root = doc_ ? doc_->root() : nullptr;
  if (!root)
    return 0;
  // Nodes are recognised by address rather than by name, so exactly those tied to the custom notes
  // are taken out.
  std::unordered_set<const YXmpNode*> written;
  size_t count = 0;
  for (const YXmpNoteDataPtr& group : datas_) {
    if (!isGroup(group, "xmlns:pdfx", YXmpSchemas::kPdfx))
      continue;
    for (const YXmpNoteDataPtr& property : group->subItems()) {
      // Properties without a value neither count as left out nor have their nodes collected.
      if (property->isValueEmpty())
        continue;
      ++count;
      if (property->xmpNode())
        written.insert(property->xmpNode().get());
    }
  }
  if (written.empty())
    return 0;
  // One pass over the description: tens of thousands of properties go, and
  // with them the declaration, so that the packet read back has no custom
  // group at all rather than an empty one.
  if (const YXmpNodePtr rdf = root->getChildByName(QStringLiteral("rdf:RDF")))
    for (const YXmpNodePtr& description : rdf->children()) {
      // Only the packet's node tree changes. The notes in datas_ stay, so the cached model still
      // lists the custom properties after this.
      std::erase_if(description->children(),
                    [&](const YXmpNodePtr& child) { return written.contains(child.get()); });
      // Declarations are matched by URI, so one goes whichever prefix it binds.
      std::erase_if(description->attributes(), [](const YXmpAttributePtr& attribute) {
        return attribute->name().startsWith(QLatin1String("xmlns:")) &&
               attribute->value().compare(QLatin1String(YXmpSchemas::kPdfx), Qt::CaseInsensitive) ==
                   0;
      });
    }
  return count;
}

void YAdditionalData::setPDFA(int32_t part, const char* conformance)
{
  // All matching groups are emptied before the last one is filled, so a second call replaces the
  // identification instead of adding another pair.
  for (const YXmpNoteDataPtr& group : datas_)
    if (isGroup(group, "xmlns:pdfaid", YXmpSchemas::kPdfaId))
      group->subItems().clear();
  YXmpNoteDataPtr group = findGroup("pdfaid", YXmpSchemas::kPdfaId, true);
  if (!group) {
    group = YXmpNoteData::make(0, QStringLiteral("xmlns:pdfaid"),
                               QLatin1String(YXmpSchemas::kPdfaId), QString());
    datas_.push_back(group);
  }
  const QString kind = QStringLiteral("pdfaid");
  YXmpNoteDataPtr partNote = YXmpNoteData::make(1, QStringLiteral("pdfaid:part"), QString(), kind);
  partNote->subItems().push_back(YXmpNoteData::makeTextNode(QString::number(part)));
  group->subItems().push_back(partNote);
  YXmpNoteDataPtr conformanceNote =
      YXmpNoteData::make(1, QStringLiteral("pdfaid:conformance"), QString(), kind);
  conformanceNote->subItems().push_back(
      YXmpNoteData::makeTextNode(QString::fromUtf8(conformance ? conformance : "")));
  group->subItems().push_back(conformanceNote);
}

bool YAdditionalData::hasPDFA() const
{
  // Tells only that the group is declared; getPDFAID can still answer false when the part or the
  // conformance is not found.
  return findGroup("pdfaid", YXmpSchemas::kPdfaId, false) != nullptr;
}

bool YAdditionalData::getPDFAID(int32_t* part, QString& conformance) const
{
  const YXmpNoteDataPtr group = findGroup("pdfaid", YXmpSchemas::kPdfaId, false);
  if (!group)
    return false;
  // Both values must be found for a true answer, but each is handed out as soon as it is met.
  // After false, either output may already have changed, so callers should use them only after
  // true.
  bool havePart = false;
  bool haveConformance = false;
  for (const YXmpNoteDataPtr& child : group->subItems()) {
    if (havePart && haveConformance)
      break;
    if (child->kind() != QLatin1String("pdfaid"))
      continue;
    const bool isPart = child->key() == QLatin1String("pdfaid:part");
    const bool isConformance = child->key() == QLatin1String("pdfaid:conformance");
    if (!isPart && !isConformance)
      continue;
    // An element holds its value in a text node, an attribute in itself
    // (the short form PDF writers use).
    if (child->subItems().empty() && child->value().isEmpty())
      break;
    const QString value =
        child->subItems().empty() ? child->value() : child->subItems().front()->value();
    if (isPart) {
      // A null pointer is allowed when only the conformance is wanted; the part still has to be
      // present. Text that is not a number gives 0.
      if (part)
        *part = value.toInt();
      havePart = true;
    } else {
      conformance = value;
      haveConformance = true;
    }
  }
  return havePart && haveConformance;
}

void YAdditionalData::setCreatorTool(const QString& tool)
{
  YXmpNoteDataPtr group = findGroup("xmp", YXmpSchemas::kXmpBasic, false);
  if (group) {
    std::vector<YXmpNoteDataPtr>& children = group->subItems();
    for (auto it = children.begin(); it != children.end(); ++it)
      if ((*it)->kind().compare(QLatin1String("xmp"), Qt::CaseInsensitive) == 0 &&
          is(*it, "xmp:CreatorTool")) {
        // Erasing invalidates the iterator, so the loop must end here; at most one entry is
        // removed.
        children.erase(it);
        break;
      }
  } else {
    group = YXmpNoteData::make(0, QStringLiteral("xmlns:xmp"),
                               QLatin1String(YXmpSchemas::kXmpBasic), QString());
    datas_.push_back(group);
  }
  YXmpNoteDataPtr property =
      YXmpNoteData::make(1, QStringLiteral("xmp:CreatorTool"), QString(), QStringLiteral("xmp"));
  property->subItems().push_back(YXmpNoteData::makeTextNode(tool));
  // The replacement goes to the end of the group, not to the place of the entry removed above.
  group->subItems().push_back(property);
}

void YAdditionalData::setPropertyValue(const char* uri, const QString& key, const QString& text)
{
  // The key must carry its prefix: pdf:Keywords has its colon at 3, so left(3) gives pdf. That
  // prefix then serves to find or declare the group and as the kind of a new property.
  const QString prefix = key.left(key.indexOf(u':'));
  YXmpNoteDataPtr group = findGroup(prefix.toLatin1().constData(), uri, false);
  if (!group) {
    // Empty text creates neither a group nor a property. A property that already exists is emptied
    // instead and stays in its group.
    if (text.isEmpty())
      return;
    group = YXmpNoteData::make(0, QStringLiteral("xmlns:") + prefix, QLatin1String(uri), QString());
    datas_.push_back(group);
  }
  for (const YXmpNoteDataPtr& child : group->subItems()) {
    if (child->key().compare(key, Qt::CaseInsensitive) != 0)
      continue;
    // Attribute form: the note holds the text itself.
    if (child->isAttributeNode()) {
      child->setValue(text);
      return;
    }
    // writeValue does nothing without a value child, so a property that holds none gets its text
    // node here.
    if (firstValueChild(child))
      writeValue(child, text);
    else
      child->subItems().push_back(YXmpNoteData::makeTextNode(text));
    return;
  }
  if (text.isEmpty())
    return;
  YXmpNoteDataPtr property = YXmpNoteData::make(1, key, QString(), prefix);
  property->subItems().push_back(YXmpNoteData::makeTextNode(text));
  group->subItems().push_back(property);
}
