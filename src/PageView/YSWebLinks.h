// Links found in the page text of one page view: web and mail addresses
// on the pages that were visible when the list was last brought up to
// date, kept as the items the cursor and clicks find again.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <concepts>
#include <cstdint>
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
  // Brings the list to the pages first..last of doc: pages that entered an
  // overlapping range are scanned by parser (the links of one page), those
  // that left it dropped; a new range is scanned whole when guard (first,
  // last) lets it.
  template <std::invocable<int32_t> Parser, std::predicate<int32_t, int32_t> Guard>
  void update(DDDoc doc, int32_t first, int32_t last, Parser&& parser, Guard&& guard)
  {
    bool fresh = false;
    const std::vector<int32_t> entered = moveTo(doc, first, last, &fresh);
    if (fresh && !guard(first, last))
      return;
    for (int32_t page : entered)
      parse(page, parser);
  }
  // Scans a page of the range again after its contents changed.
  template <std::invocable<int32_t> Parser>
  void updatePage(DDDoc doc, int32_t page, Parser&& parser)
  {
    if (!doc || doc != pdDoc_ || page < firstPage_ || page > lastPage_)
      return;
    deletePage(page);
    parse(page, parser);
  }
  void deletePage(int32_t page);
  // Empties the list when it belongs to doc; null empties it whatever its
  // document.
  void clear(DDDoc doc);
  template <std::invocable<int32_t> Parser> void parse(int32_t page, Parser&& parser)
  {
    for (YSWebLinkItem& item : parser(page))
      items_.push_back(std::make_shared<YSWebLinkItem>(std::move(item)));
  }

  DDDoc pdDoc() const { return pdDoc_; }
  int32_t firstPage() const { return firstPage_; }
  int32_t lastPage() const { return lastPage_; }
  // Shared so that the cursor can tell one item from the next.
  const std::vector<std::shared_ptr<YSWebLinkItem>>& items() const { return items_; }

private:
  // Moves the range to first..last of doc, dropping the pages that left
  // it; answers the pages to scan. fresh: the range does not continue the
  // one before, and every page of it is answered.
  std::vector<int32_t> moveTo(DDDoc doc, int32_t first, int32_t last, bool* fresh);

  DDDoc pdDoc_ = nullptr;
  int32_t firstPage_ = -1;
  int32_t lastPage_ = -1;
  std::vector<std::shared_ptr<YSWebLinkItem>> items_;
};
