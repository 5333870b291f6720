// An engine annotation handle as a key: equal when the engine says the two
// handles name the same annotation.
#pragma once

#include <folvane/dd.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class YNSPDAnnot {
public:
  YNSPDAnnot() = default;
  explicit YNSPDAnnot(DDAnnot annot) : annot_(annot) {}
  static YNSPDAnnot annotWithPDAnnot(DDAnnot annot) { return YNSPDAnnot(annot); }

  DDAnnot annot() const { return annot_; }
  void setAnnot(DDAnnot annot) { annot_ = annot; }

  // The two halves, each widened with its sign, added.
  size_t hash() const
  {
    return static_cast<size_t>(int64_t(int32_t(annot_.a)) + int64_t(int32_t(annot_.b)));
  }
  bool isEqual(const YNSPDAnnot& other) const { return DDAnnotEqual(annot_, other.annot_) != 0; }
  bool operator==(const YNSPDAnnot& other) const { return isEqual(other); }

private:
  DDAnnot annot_{};
};
