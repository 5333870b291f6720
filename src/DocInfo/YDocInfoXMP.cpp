/*
 * Copies the XMP fields through one hand-written list, which clone() also uses, so a member added
 * to the class must be added to copyFrom() too or copies leave it at its default.
 */
#include "DocInfo/YDocInfoXMP.h"

void YDocInfoXMP::copyFrom(const YDocInfoXMP& other)
{
  YDocInfoDesc::copyFrom(other);
  desc = other.desc;
  descWriter = other.descWriter;
  authorTitle = other.authorTitle;
  copyrightNotice = other.copyrightNotice;
  copyrightURL = other.copyrightURL;
  creatorTool = other.creatorTool;
  format = other.format;
  copyrightStatus = other.copyrightStatus;
  pdfCopyRight = other.pdfCopyRight;
  pdfXCopyRight = other.pdfXCopyRight;
  metaDataDate = other.metaDataDate;
  documentID = other.documentID;
  instanceID = other.instanceID;
}

std::shared_ptr<YDocInfoXMP> YDocInfoXMP::clone() const
{
  auto copy = std::make_shared<YDocInfoXMP>();
  copy->copyFrom(*this);
  return copy;
}
