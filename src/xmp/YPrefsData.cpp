/*
 * Loads remembered description values from an XML file into one string list per field, and merges
 * the values of a confirmed document back into that file. createXmlDoc finds the list for each
 * stored element through listByName and fills it from the element's entries. saveDoc then either
 * extends the loaded tree, where appendToNode puts the old list entries behind the new ones, or
 * builds a fresh tree from kFields. Loading has to come first: on an object that never loaded,
 * saveDoc finds no root and writes a new file over the existing one. Saving does not update the
 * lists.
 */
#include "xmp/YPrefsData.h"

#include "DVAPI/DVSpecialFolder.h"
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YXmpDocument.h"
#include "xmp/YXmpNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// These strings are both the element names in the file and the keys that listByName and
// appendToPrefsDoc match on, so changing one cuts off the entries in files already saved. The part
// before the colon has to stay the prefix that PREFS_DESC_NAME declares.
const char* const PREFS_DC_FORMAT = "FileInfoLibPrefs:http___purl_org_dc_elements_____format";
const char* const PREFS_DC_TITLE = "FileInfoLibPrefs:http___purl_org_dc_elements_____title";
const char* const PREFS_DC_CREATOR = "FileInfoLibPrefs:http___purl_org_dc_elements_____creator";
const char* const PREFS_DC_DESC = "FileInfoLibPrefs:http___purl_org_dc_elements_____description";
const char* const PREFS_DC_SUBJECT = "FileInfoLibPrefs:http___purl_org_dc_elements_____subject";
const char* const PREFS_DC_RIGHTS = "FileInfoLibPrefs:http___purl_org_dc_elements_____rights";
const char* const PREFS_XAP_TOOL = "FileInfoLibPrefs:http___ns_adobe_com_xap_____CreatorTool";
const char* const PREFS_XAP_MODIFYDATE = "FileInfoLibPrefs:http___ns_adobe_com_xap_____ModifyDate";
const char* const PREFS_XAP_METADATADATE =
    "FileInfoLibPrefs:http___ns_adobe_com_xap_____MetadataDate";
const char* const PREFS_XAP_MM_DOCUMENTID =
    "FileInfoLibPrefs:http___ns_adobe_com_xap_____mm_DocumentID";
const char* const PREFS_XAP_MM_INSTANCEID =
    "FileInfoLibPrefs:http___ns_adobe_com_xap_____mm_InstanceID";
const char* const PREFS_XAP_RIGHTS_MARKED =
    "FileInfoLibPrefs:http___ns_adobe_com_xap_____rights_Marked";
const char* const PREFS_XAP_RIGHTS_WEB =
    "FileInfoLibPrefs:http___ns_adobe_com_xap_____rights_WebStatement";
const char* const PREFS_PDF_PRODUCER = "FileInfoLibPrefs:http___ns_adobe_com_pdf_____Producer";
const char* const PREFS_PDF_COPYRIGHT = "FileInfoLibPrefs:http___ns_adobe_com_pdf_____Copyright";
const char* const PREFS_PDFX_COPYRIGHT = "FileInfoLibPrefs:http___ns_adobe_com_pdfx_____Copyright";
const char* const PREFS_PHOTOSHOT_AUTHORPOS =
    "FileInfoLibPrefs:http___ns_adobe_com_photoshop_____AuthorsPosition";
const char* const PREFS_PHOTOSHOT_CAPTIONWRITER =
    "FileInfoLibPrefs:http___ns_adobe_com_photoshop_____CaptionWriter";

namespace {

constexpr const char* PREFS_ROOT_NAME = "x:xmpmeta";
// Declares the prefix used by the root's own name and by the x:xmptk attribute; a namespace-aware
// parser would reject the root without it.
constexpr const char* PREFS_XMLNS_NAME = "xmlns:x";
constexpr const char* PREFS_XMLNS_VALUE = "adobe:ns:meta/";
constexpr const char* PREFS_XMPTK_NAME = "x:xmptk";
constexpr const char* PREFS_XMPTK_VALUE =
    "Adobe XMP Core 5.4-c005 78.147326, 2012/08/23-13:03:03        ";
constexpr const char* PREFS_RDF = "rdf:RDF";
constexpr const char* PREFS_RDF_NAME = "xmlns:rdf";
constexpr const char* PREFS_RDF_VALUE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* PREFS_DESC = "rdf:Description";
constexpr const char* PREFS_DESC_NAME = "xmlns:FileInfoLibPrefs";
constexpr const char* PREFS_DESC_VALUE = "http://ns.adobe.com/fileinfolibpreferences/1.0/";
constexpr const char* PREFS_RDF_SEQ = "rdf:Seq";
constexpr const char* PREFS_RDF_LI = "rdf:li";

// Bounds a single split value as well as a list merged with older entries. The type matches
// QStringList::size(), which keeps the comparisons signed on both sides.
constexpr qsizetype kMaxValues = 16;

// Status 1 gives "True" and 2 or more gives "FALSE". Zero or a negative status gives a null
// string, which splits into no pieces, so createPrefsDoc leaves the element out.
QString markedText(int64_t status)
{
  if (status == 1)
    return QStringLiteral("True");
  if (status >= 2)
    return QStringLiteral("FALSE");
  return QString();
}

struct Field {
  const char* const* name;
  QString (*value)(const YDocInfoXMP&);
  // A remembered field is merged when an existing file is extended; the others are written by
  // createPrefsDoc alone and otherwise stay as stored. A field set to true also needs a branch in
  // listByName, or appendToNode finds no old entries and the new values replace the stored ones.
  bool remembered;
};

// The stored fields in the order a new file lists them.
const Field kFields[] = {
    {&PREFS_DC_FORMAT, [](const YDocInfoXMP& i) { return i.format; }, false},
    {&PREFS_DC_TITLE, [](const YDocInfoXMP& i) { return i.title; }, true},
    {&PREFS_DC_CREATOR, [](const YDocInfoXMP& i) { return i.author; }, true},
    {&PREFS_DC_DESC, [](const YDocInfoXMP& i) { return i.desc; }, true},
    {&PREFS_DC_SUBJECT, [](const YDocInfoXMP& i) { return i.subject; }, true},
    {&PREFS_DC_RIGHTS, [](const YDocInfoXMP& i) { return i.copyrightNotice; }, true},
    {&PREFS_XAP_TOOL, [](const YDocInfoXMP& i) { return i.creator; }, false},
    {&PREFS_XAP_MODIFYDATE, [](const YDocInfoXMP& i) { return i.modifyData; }, false},
    {&PREFS_XAP_METADATADATE, [](const YDocInfoXMP& i) { return i.metaDataDate; }, false},
    {&PREFS_XAP_MM_DOCUMENTID, [](const YDocInfoXMP& i) { return i.documentID; }, false},
    {&PREFS_XAP_MM_INSTANCEID, [](const YDocInfoXMP& i) { return i.instanceID; }, false},
    {&PREFS_XAP_RIGHTS_MARKED, [](const YDocInfoXMP& i) { return markedText(i.copyrightStatus); },
     false},
    {&PREFS_XAP_RIGHTS_WEB, [](const YDocInfoXMP& i) { return i.copyrightURL; }, true},
    {&PREFS_PDF_PRODUCER, [](const YDocInfoXMP& i) { return i.producer; }, false},
    {&PREFS_PDF_COPYRIGHT, [](const YDocInfoXMP& i) { return i.pdfCopyRight; }, false},
    {&PREFS_PDFX_COPYRIGHT, [](const YDocInfoXMP& i) { return i.pdfXCopyRight; }, false},
    {&PREFS_PHOTOSHOT_AUTHORPOS, [](const YDocInfoXMP& i) { return i.authorTitle; }, true},
    {&PREFS_PHOTOSHOT_CAPTIONWRITER, [](const YDocInfoXMP& i) { return i.descWriter; }, true},
};

bool sameName(const QString& a, const char* b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Goes by position, not by name: the first child of the root's first child, which is where
// createPrefsDoc puts the description. A missing document, root or level gives null, which loading
// takes as nothing stored and saving as a reason to rebuild.
YXmpNodePtr descriptionNode(const std::shared_ptr<YXmpDocument>& doc)
{
  if (!doc || !doc->root() || doc->root()->children().empty())
    return nullptr;
  const YXmpNodePtr rdf = doc->root()->children().front();
  if (rdf->children().empty())
    return nullptr;
  return rdf->children().front();
}

// Replaces the whole content of the list element, so callers must pass every value that is to
// survive.
void fillSeq(const YXmpNodePtr& seq, const QStringList& values)
{
  seq->deleteChildren();
  for (const QString& value : values) {
    const YXmpNodePtr li = seq->createChildWithName(QLatin1String(PREFS_RDF_LI));
    // Pieces keep their spaces: the text node is made here, not trimmed.
    const YXmpNodePtr text = li->createChildWithName(value);
    // createChildWithName makes an element; the change of type makes the writer treat the name as
    // text content instead of a tag.
    text->setType(YXmpNode::kText);
  }
}

} // namespace

// Starts with a document that has no root, which is how saveDoc can tell that nothing was loaded.
YPrefsData::YPrefsData() : prefsDoc_(std::make_shared<YXmpDocument>()) {}

QString YPrefsData::prefsFilePath()
{
  const QString folder = DVSpecialFolderPathString(kDVUserCategory, 0);
  // Without a support folder nothing is read or written anywhere else.
  if (folder.isEmpty())
    return QString();
  const QString xmp = QDir(folder).filePath(QStringLiteral("XMP"));
  // mkpath also makes missing parent folders. If the folder cannot be made, the path is empty,
  // which createXmlDoc and saveDoc take as having no file.
  if (!QFileInfo(xmp).isDir() && !QDir().mkpath(xmp))
    return QString();
  return QDir(xmp).filePath(QStringLiteral("FileInfoLibPrefs.txt"));
}

// For example, "a,,b; c" gives "a", "b" and " c": the second comma meets an empty piece and adds
// nothing, and the space after the semicolon stays.
QStringList YPrefsData::splitValue(const QString& value)
{
  QStringList pieces;
  QString piece;
  for (const QChar c : value) {
    if (c == u',' || c == u';') {
      if (!piece.isEmpty())
        pieces.append(piece);
      piece.clear();
      // Reached at the separator that ends the sixteenth piece; the rest of the text is dropped.
      if (pieces.size() == kMaxValues)
        return pieces;
    } else {
      piece.append(c);
    }
  }
  if (!piece.isEmpty() && pieces.size() < kMaxValues)
    pieces.append(piece);
  return pieces;
}

// The result points at a member, so it is valid only while this object lives. Names without a
// list, such as the format or the producer, give null and are skipped when loading.
QStringList* YPrefsData::listByName(const QString& name)
{
  if (sameName(name, PREFS_DC_TITLE))
    return &tilteItems_;
  if (sameName(name, PREFS_DC_CREATOR))
    return &authorItems_;
  if (sameName(name, PREFS_PHOTOSHOT_AUTHORPOS))
    return &authorTitleItems_;
  if (sameName(name, PREFS_DC_DESC))
    return &descItems_;
  if (sameName(name, PREFS_PHOTOSHOT_CAPTIONWRITER))
    return &descWriterItems_;
  if (sameName(name, PREFS_DC_SUBJECT))
    return &keywordsItems_;
  if (sameName(name, PREFS_DC_RIGHTS))
    return &noticeItems_;
  if (sameName(name, PREFS_XAP_RIGHTS_WEB))
    return &urlItems_;
  return nullptr;
}

const QStringList* YPrefsData::getArrayByName(const QString& name) const
{
  // The cast only lets both look-ups share one chain of names: listByName changes nothing, and the
  // result is const again.
  return const_cast<YPrefsData*>(this)->listByName(name);
}

bool YPrefsData::createXmlDoc()
{
  const QString path = prefsFilePath();
  if (path.isEmpty())
    return true;
  // A first run leaves an empty file here. Empty text is no XML document, so the parse below
  // fails, the document stays without a root and saveDoc builds a new tree.
  if (!QFileInfo::exists(path)) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
  }
  prefsDoc_ = std::make_shared<YXmpDocument>();
  if (!prefsDoc_->createFromFile(path))
    return true;
  const YXmpNodePtr description = descriptionNode(prefsDoc_);
  if (!description)
    return true;
  // One pass in document order: two elements of one name share a list.
  for (const YXmpNodePtr& element : description->children()) {
    if (element->type() != YXmpNode::kElement || element->children().empty())
      continue;
    QStringList* list = listByName(element->name());
    if (!list)
      continue;
    // The element's first child is taken as its list, and each element inside that as one entry
    // whose first child holds the text.
    for (const YXmpNodePtr& li : element->children().front()->children())
      if (li->type() == YXmpNode::kElement)
        list->append(li->getChildNodeText());
  }
  return true;
}

// The tree in memory is changed before the path is known, so false means that the file was not
// written, not that the document is unchanged.
bool YPrefsData::saveDoc(const YDocInfoXMP& info)
{
  if (prefsDoc_ && prefsDoc_->root())
    appendToPrefsDoc(info);
  else
    createPrefsDoc(info);
  const QString path = prefsFilePath();
  return !path.isEmpty() && prefsDoc_->saveToFile(path);
}

void YPrefsData::addElement(const YXmpNodePtr& description, const char* name, const QString& value)
{
  const YXmpNodePtr element = description->createChildWithName(QLatin1String(name));
  fillSeq(element->createChildWithName(QLatin1String(PREFS_RDF_SEQ)), splitValue(value));
}

void YPrefsData::createPrefsDoc(const YDocInfoXMP& info)
{
  prefsDoc_ = std::make_shared<YXmpDocument>();
  prefsDoc_->createWithRootName(QLatin1String(PREFS_ROOT_NAME));
  const YXmpNodePtr root = prefsDoc_->root();
  root->createAttributeWithName(QLatin1String(PREFS_XMLNS_NAME), QLatin1String(PREFS_XMLNS_VALUE));
  root->createAttributeWithName(QLatin1String(PREFS_XMPTK_NAME), QLatin1String(PREFS_XMPTK_VALUE));
  const YXmpNodePtr rdf = root->createChildWithName(QLatin1String(PREFS_RDF));
  rdf->createAttributeWithName(QLatin1String(PREFS_RDF_NAME), QLatin1String(PREFS_RDF_VALUE));
  const YXmpNodePtr description = rdf->createChildWithName(QLatin1String(PREFS_DESC));
  description->createAttributeWithName(QLatin1String(PREFS_DESC_NAME),
                                       QLatin1String(PREFS_DESC_VALUE));
  for (const Field& field : kFields) {
    const QString value = field.value(info);
    // A value without pieces, such as "" or ";", would give an element with an empty list, so the
    // field is left out.
    if (!splitValue(value).isEmpty())
      addElement(description, *field.name, value);
  }
}

void YPrefsData::appendToPrefsDoc(const YDocInfoXMP& info)
{
  const YXmpNodePtr description = descriptionNode(prefsDoc_);
  if (!description) {
    createPrefsDoc(info);
    return;
  }
  std::vector<bool> present(std::size(kFields), false);
  for (const YXmpNodePtr& element : description->children()) {
    if (element->type() != YXmpNode::kElement)
      continue;
    for (size_t i = 0; i < std::size(kFields); ++i) {
      if (!kFields[i].remembered || !sameName(element->name(), *kFields[i].name))
        continue;
      // Set even when the new value is empty: the stored element then keeps its old entries, and
      // the second loop does not add another one of the same name.
      present[i] = true;
      const QString value = kFields[i].value(info);
      if (!value.isEmpty())
        appendToNode(element, element->name(), value);
    }
  }
  // Missing elements are added only after the walk above, because appending to the description's
  // live child vector could invalidate that loop's iterators.
  for (size_t i = 0; i < std::size(kFields); ++i) {
    if (!kFields[i].remembered || present[i])
      continue;
    const QString value = kFields[i].value(info);
    if (!splitValue(value).isEmpty())
      addElement(description, *kFields[i].name, value);
  }
}

// With "a", "b" and "c" loaded and "c,d" confirmed, the list becomes "c", "d", "a", "b". Once 16
// entries are reached, the remaining old ones drop out.
void YPrefsData::appendToNode(const YXmpNodePtr& node, const QString& name, const QString& value)
{
  // An element without its list is left as it is.
  if (!node || node->children().empty())
    return;
  QStringList values = splitValue(value);
  if (const QStringList* old = getArrayByName(name)) {
    for (const QString& text : *old) {
      if (values.size() >= kMaxValues)
        break;
      // The comparison is case-sensitive, so "Draft" and "draft" are kept as two entries.
      if (!values.contains(text))
        values.append(text);
    }
  }
  fillSeq(node->children().front(), values);
}
