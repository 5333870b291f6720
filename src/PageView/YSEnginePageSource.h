// Page boxes of an engine document, read through the no-throw wrappers.
#pragma once

#include "Document/YSPageSource.h"

class YSEnginePageSource : public YSPageSource {
public:
  // Borrows the document; it must outlive the source.
  explicit YSEnginePageSource(DDDoc doc) : doc_(doc) {}

  int64_t numPages() override;
  void readPageBox(int64_t page, _t_DUFixedRect* cropBox, int16_t* rotate,
                   float* userUnit) override;
  void readPageBoxes(int64_t first, int64_t count, PageBox* out) override;
  DDDoc document() override { return doc_; }
  int16_t layoutMode() override;
  bool isRightBinding() override;
  void pageVisibleSize(int64_t page, float* width, float* height) override;
  DDPage acquirePage(int64_t page) override;
  void releasePage(DDPage page) override;
  bool isAnnotValid(DDAnnot annot) override;
  int64_t annotPage(DDAnnot annot) override;

private:
  DDDoc doc_;
};
