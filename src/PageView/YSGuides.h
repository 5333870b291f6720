// The ruler guides of a page view: one record per page, each with its
// horizontal and vertical guides as ascending 16.16 page coordinates, kept
// in step when pages are deleted, inserted or moved.
#pragma once

#include <cstdint>
#include <vector>

struct YSPageGuides {
  int32_t pageNum = -1;
  std::vector<int32_t> horzGuides;
  std::vector<int32_t> vertGuides;
  std::vector<int32_t>& list(bool horz) { return horz ? horzGuides : vertGuides; }
  const std::vector<int32_t>& list(bool horz) const { return horz ? horzGuides : vertGuides; }
};

class YSGuides {
public:
  // The page's record; with create, made and added when missing.
  YSPageGuides* getPageGuides(int32_t page, bool create);
  const YSPageGuides* find(int32_t page) const;
  // Inserts before the first greater value (equal values stay side by
  // side); answers the index.
  int32_t insert(int32_t page, bool horz, int32_t value);
  bool remove(int32_t page, bool horz, int32_t index);
  void clearPage(int32_t page);
  void clear() { records_.clear(); }
  const std::vector<YSPageGuides>& records() const { return records_; }

  // Page changes, in the engine's terms.
  void pagesDeleted(int32_t fromPage, int32_t toPage);
  void pagesInserted(int32_t insertAfter, int32_t count);
  // moveAfter counts the pages without the moved ones (-1: the front).
  void pagesMoved(int32_t moveAfter, int32_t fromPage, int32_t toPage);
  // pagesMoved's moveAfter for the engine's move of first..last to follow
  // the page that was at `after` before the move.
  static int32_t moveAfterWithoutMoved(int32_t after, int32_t first, int32_t last);

private:
  std::vector<YSPageGuides> records_;
};
