/*
 * Holds the fixed tables of the metadata model and looks rows up by index, by namespace URI or by
 * key. An index found by URI can be stored in a note, whose title is then formed from that row, so
 * the order of the namespace rows matters.
 */
#include "xmp/YXmpSchemas.h"

#include <QStringList>

namespace YXmpSchemas {

namespace {

const YXmpNamespaceRow s_DefalutDatas[kNamespaceCount] = {
    {"dc", kDublinCore, "Dublin Core Properties", false},
    {"xmp", kXmpBasic, "XMP Core Properties", false},
    {"xmpRights", kXmpRights, "XMP Right Management Properties", false},
    {"xmpidq", kXmpIdQualifier, "", false},
    {"pdf", kAdobePdf, "PDF Properties", false},
    {"xmpMM", kXmpMediaManagement, "XMP Media Management Properties", false},
    {"photoshop", kPhotoshop, "Adobe Photoshop Properties", false},
};

const char* const s_ForbiddenDelete[] = {
    "dc:format",
    "xmp:CreatorTool",
    "xmp:ModifyDate",
    "pdf:Producer",
    "xmpMM:DocumentID",
    "xmpMM:InstanceID",
    "xmpMM:DerivedFrom",
    "xmpMM:History",
    "stRef:instanceID",
    "stRef:documentID",
    "stRef:originalDocumentID",
    "stRef:renditionClass",
    "stEvt:action",
    "stEvt:instanceID",
    "stEvt:when",
    "stEvt:softwareAgent",
    "stEvt:changed",
};
// Adding or dropping a key fails the build until this count is changed too.
static_assert(sizeof(s_ForbiddenDelete) / sizeof(s_ForbiddenDelete[0]) == 17);

const YXmpNecessaryItem s_szItemes[kNecessaryItemCount] = {
    {"pdf:Keywords", 3, kAdobePdf},
    {"dc:title", 0, kDublinCore},
    {"dc:creator", 1, kDublinCore},
    {"dc:description", 0, kDublinCore},
    {"dc:subject", 2, kDublinCore},
    {"dc:rights", 0, kDublinCore},
    {"photoshop:AuthorsPosition", 3, kPhotoshop},
    {"photoshop:CaptionWriter", 3, kPhotoshop},
    {"xmpRights:WebStatement", 3, kXmpRights},
    {"xmpRights:Marked", 3, kXmpRights},
    {"xmp:CreateDate", 3, kXmpBasic},
};

} // namespace

const YXmpNamespaceRow& namespaceRow(int index)
{
  // The index is not checked here: it must lie in 0 to 6, which YXmpNoteData::title() tests before
  // it calls.
  return s_DefalutDatas[index];
}

int namespaceIndexForUri(const QString& uri)
{
  // The whole URI must match. The xmp URI is also the beginning of the xmpRights and xmpMM ones,
  // so comparing beginnings would stop at row 1 for them.
  for (int i = 0; i < kNamespaceCount; ++i)
    if (uri.compare(QLatin1String(s_DefalutDatas[i].uri), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

bool isForbiddenDelete(const QString& key)
{
  for (const char* forbidden : s_ForbiddenDelete)
    if (key.compare(QLatin1String(forbidden), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

const YXmpNecessaryItem& necessaryItem(int index)
{
  return s_szItemes[index];
}

} // namespace YXmpSchemas
