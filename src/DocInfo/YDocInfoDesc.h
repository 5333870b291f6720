// The description part of the document-information model: the Info
// dictionary's standard entries, dates as display text, base URL and file
// facts.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// Info key names shared with the look-ups and the did-save handler.
inline constexpr const char* s_szTitle = "Title";
inline constexpr const char* s_szAuthor = "Author";
inline constexpr const char* s_szSubject = "Subject";
inline constexpr const char* s_szKeywords = "Keywords";
inline constexpr const char* s_szCreator = "Creator";
inline constexpr const char* s_szProducer = "Producer";

class YDocInfoDesc {
public:
  virtual ~YDocInfoDesc() = default;

  // Copies all thirteen fields.
  void copyFrom(const YDocInfoDesc& other);
  std::shared_ptr<YDocInfoDesc> clone() const;
  // Title, author, subject, keyword and base URL, each case-sensitive.
  bool equal(const YDocInfoDesc& other) const;

  QString pathName;
  QString title;
  QString author;
  QString subject;
  QString keyword;
  QString createData;
  QString modifyData;
  QString creator;
  QString baseUrl;
  QString producer;
  QString version;
  uint64_t fileSize = 0;
  uint64_t numofPages = 0;
};
