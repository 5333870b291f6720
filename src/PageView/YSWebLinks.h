// Links found in the page text of one page view: web and mail addresses
// on the pages that were visible when the list was last brought up to
// date, kept as the items the cursor and clicks find again.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct YSWebLinkItem {
  int32_t pageNum = -1;
  // Page space.
  _t_DUFixedRect rect{0, 0, 0, 0};
  QString strWebLink;
};

// One word of page text as the scan reads it.
struct YSLinkWord {
  QString text;
  uint16_t attr = 0;
  // The bounds of the word's quads; hasRect is false for a word without one.
  _t_DUFixedRect rect{0, 0, 0, 0};
  bool hasRect = false;
};

// The page contents and forms a freshly entered range may hold before it
// is left unscanned.
inline constexpr int64_t kWebLinkScanLimit = 307200;

// The text equals a link prefix; loose also takes texts holding "@" or
// starting with "www.".
bool IsWebType(const QString& text, bool loose);
// The links of one page's words, in word order.
std::vector<YSWebLinkItem> YSScanWebLinks(int32_t pageNum, const std::vector<YSLinkWord>& words);
// The visible words of a page through the engine; an engine error keeps
// the words read before it.
std::vector<YSLinkWord> YSReadLinkWords(DDWordFinder finder, int32_t page);
// False when the contents and forms of pages first..last exceed the limit,
// or on an engine error.
bool IsContinueWebLinkUpdate(DDDoc doc, int32_t first, int32_t last);

class YSWebLinks {
public:
  // Finds the links of one page.
  using Parser = std::function<std::vector<YSWebLinkItem>(int32_t page)>;
  // Whether a range entered afresh may be scanned.
  using Guard = std::function<bool(int32_t first, int32_t last)>;

  // Brings the list to the pages first..last of doc: pages that entered an
  // overlapping range are scanned, those that left it dropped; a new range
  // is scanned whole when the guard lets it.
  void update(DDDoc doc, int32_t first, int32_t last, const Parser& parser, const Guard& guard);
  // Scans a page of the range again after its contents changed.
  void updatePage(DDDoc doc, int32_t page, const Parser& parser);
  void deletePage(int32_t page);
  // Empties the list when it belongs to doc; null empties it whatever its
  // document.
  void clear(DDDoc doc);
  void parse(int32_t page, const Parser& parser);

  DDDoc pdDoc() const { return pdDoc_; }
  int32_t firstPage() const { return firstPage_; }
  int32_t lastPage() const { return lastPage_; }
  // Shared so that the cursor can tell one item from the next.
  const std::vector<std::shared_ptr<YSWebLinkItem>>& items() const { return items_; }

private:
  DDDoc pdDoc_ = nullptr;
  int32_t firstPage_ = -1;
  int32_t lastPage_ = -1;
  std::vector<std::shared_ptr<YSWebLinkItem>> items_;
};
