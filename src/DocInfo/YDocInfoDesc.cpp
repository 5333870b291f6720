/*
 * Copies and compares description records; clone relies on copyFrom, so a new field must be added
 * there or clones lose it.
 */
#include "DocInfo/YDocInfoDesc.h"

void YDocInfoDesc::copyFrom(const YDocInfoDesc& other)
{
  pathName = other.pathName;
  title = other.title;
  author = other.author;
  subject = other.subject;
  keyword = other.keyword;
  createData = other.createData;
  modifyData = other.modifyData;
  creator = other.creator;
  baseUrl = other.baseUrl;
  producer = other.producer;
  version = other.version;
  fileSize = other.fileSize;
  numofPages = other.numofPages;
}

std::shared_ptr<YDocInfoDesc> YDocInfoDesc::clone() const
{
  auto copy = std::make_shared<YDocInfoDesc>();
  copy->copyFrom(*this);
  return copy;
}

bool YDocInfoDesc::equal(const YDocInfoDesc& other) const
{
  // Dates, creator, producer and file facts are ignored, so a record differing only there counts
  // as unchanged.
  return title == other.title && author == other.author && subject == other.subject &&
         keyword == other.keyword && baseUrl == other.baseUrl;
}
