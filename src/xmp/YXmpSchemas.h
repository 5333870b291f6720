// The namespaces, undeletable keys and necessary items of the XMP metadata
// model.
#pragma once

#include <QString>

#include <cstdint>

struct YXmpNamespaceRow {
  const char* prefix;
  const char* uri;
  const char* title;
  bool deletable;
};

struct YXmpNecessaryItem {
  const char* key;
  int32_t arrayKind; // 0 Alt, 1 Seq, 2 Bag, 3 simple value
  const char* uri;
};

namespace YXmpSchemas {
inline constexpr const char* kDublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr const char* kXmpBasic = "http://ns.adobe.com/xap/1.0/";
inline constexpr const char* kXmpRights = "http://ns.adobe.com/xap/1.0/rights/";
inline constexpr const char* kXmpIdQualifier = "http://ns.adobe.com/xmp/Identifier/qual/1.0/";
inline constexpr const char* kAdobePdf = "http://ns.adobe.com/pdf/1.3/";
inline constexpr const char* kXmpMediaManagement = "http://ns.adobe.com/xap/1.0/mm/";
inline constexpr const char* kPhotoshop = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr const char* kPdfx = "http://ns.adobe.com/pdfx/1.3/";
inline constexpr const char* kPdfaId = "http://www.aiim.org/pdfa/ns/id/";

// s_DefalutDatas: seven rows in table order.
inline constexpr int kNamespaceCount = 7;
const YXmpNamespaceRow& namespaceRow(int index);
// The first row whose URI equals uri without regard to case, or -1.
int namespaceIndexForUri(const QString& uri);
// s_ForbiddenDelete, compared without regard to case.
bool isForbiddenDelete(const QString& key);
// s_szItemes: eleven rows.
inline constexpr int kNecessaryItemCount = 11;
const YXmpNecessaryItem& necessaryItem(int index);
} // namespace YXmpSchemas
