// A document's page labels (i, ii, 1, A-1 ...): one range entry per page,
// read from the catalog's "PageLabels" number tree, turned into label
// texts and back, and written back as new numbering ranges.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class YSPageLabelInfo {
public:
  YSPageLabelInfo();
  std::shared_ptr<YSPageLabelInfo> clone() const;

  int32_t from = -1;
  int32_t to = -1;
  int32_t start = 1;
  // "D", "r", "R", "a", "A", or the empty name for no number.
  DUAtom style;
  QString prefix;
};

using YSPageLabelInfoPtr = std::shared_ptr<YSPageLabelInfo>;

// The text of number n in style.
QString GetLabelText(int32_t n, DUAtom style);
bool IsEqualLabel(const YSPageLabelInfo* a, const YSPageLabelInfo* b);
// Standard upper-case roman numerals, at most 99 thousands; empty for 0 or
// less.
QString DeciToRome(int32_t n);
// A, ..., Z, AA, ..., ZZ, AAA ...; at most 99 letters; empty below 1.
QString DeciToCharacter(int32_t n);
// The value of a roman numeral in either case, also in irregular forms
// such as IL; 0 when the text is no numeral.
int32_t RomeToDeci(const QString& text);

class YSPageLabels {
public:
  // Whether labels are shown in place of page numbers; replaced at
  // start-up by the viewer preference. Null restores the default (on).
  using LogicalPageNumbersProc = bool (*)();
  static void setLogicalPageNumbersProc(LogicalPageNumbersProc proc);

  YSPageLabels() = default;
  explicit YSPageLabels(DDDoc doc);

  DDDoc pdDoc() const { return pdDoc_; }
  // Rebuilds the entries when doc differs from the current document or its
  // page count from the one they were read for.
  void setPdDoc(DDDoc doc);
  void update();
  const std::vector<YSPageLabelInfoPtr>& array() const { return array_; }

  // Null outside the pages read.
  YSPageLabelInfo* getPageLabelInfo(int32_t page) const;
  QString getLabelText(int32_t page) const;
  // The label with the page number in brackets when they differ.
  QString getLastPageLabelText(int32_t page) const;
  // The 1-based page a label or page number names.
  bool getPageNum(const QString& text, int32_t* pageNo) const;
  // As getPageNum, telling the user when the text names no page.
  bool checkPageNoWithTips(const QString& text, int32_t* pageNo) const;
  bool isExistPageLabel() const;

  // Merges range into the entries and writes all ranges into the
  // document; callers follow with update().
  void updatePageLabels(const YSPageLabelInfo& range);
  // Runs the numbering of the range before first over first to last.
  void extendNumbering(int32_t first, int32_t last);
  // One entry per range after merging range in.
  std::vector<YSPageLabelInfoPtr> combinePageLabelToArray(const YSPageLabelInfo& range);
  // A new direct label dictionary of the document.
  DabObj createPageInfoDict(const YSPageLabelInfo& range) const;

private:
  void createPageLabels();
  int32_t documentPageCount() const;

  DDDoc pdDoc_ = nullptr;
  std::vector<YSPageLabelInfoPtr> array_;
  int32_t pageCount_ = -1; // when the entries were read
};
