// A stand-in viewer document as a page view sees it, for the benchmarks
// that show one.
#pragma once

#include "BenchViewerDoc.h"

#include "Document/YSPageViewDoc.h"

class BenchShownDoc final : public YSPageViewDoc {
public:
  explicit BenchShownDoc(BenchDoc& doc) : doc_(doc) {}
  DVDoc dvDoc() const override { return DVDocFromImpl(&doc_); }
  DDDoc pdDoc() const override { return doc_.pdDoc(); }

private:
  BenchDoc& doc_;
};
