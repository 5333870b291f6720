// An engine document handle as a key of hashed containers: equal and
// hashed by the handle's address; the document is not kept open by it.
#pragma once

#include <folvane/types.h>

#include <QHashFunctions>

#include <cstddef>
#include <functional>

class YNSPDDoc {
public:
  explicit YNSPDDoc(DDDoc doc = nullptr) : doc_(doc) {}
  static YNSPDDoc docWithPDDoc(DDDoc doc) { return YNSPDDoc(doc); }

  DDDoc doc() const { return doc_; }
  void setDoc(DDDoc doc) { doc_ = doc; }
  std::size_t hash() const { return std::hash<DDDoc>{}(doc_); }
  bool operator==(const YNSPDDoc& other) const = default;

private:
  DDDoc doc_;
};

inline size_t qHash(const YNSPDDoc& key, size_t seed = 0) noexcept
{
  return qHash(key.doc(), seed);
}

template <> struct std::hash<YNSPDDoc> {
  std::size_t operator()(const YNSPDDoc& key) const noexcept { return key.hash(); }
};
