// The document-information fields as the XMP packet holds them.
#pragma once

#include "DocInfo/YDocInfoDesc.h"

class YDocInfoXMP : public YDocInfoDesc {
public:
  // Copies the inherited fields, the twelve texts and the status.
  void copyFrom(const YDocInfoXMP& other);
  std::shared_ptr<YDocInfoXMP> clone() const;

  QString desc;
  QString descWriter;
  QString authorTitle;
  QString copyrightNotice;
  QString copyrightURL;
  QString creatorTool;
  QString format;
  // 0 unknown, 1 "True", 2 "False".
  int64_t copyrightStatus = 0;
  QString pdfCopyRight;
  QString pdfXCopyRight;
  QString metaDataDate;
  QString documentID;
  QString instanceID;
};
