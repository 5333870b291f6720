// Engine objects by identity (as DabObjEqual compares them), for walks over
// document structure that must enter no object twice, in constant time per
// object however long the walk.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <unordered_set>

// The object's identity as one number: equal exactly when DabObjEqual is.
inline uint64_t DabObjIdentity(DabObj obj)
{
  return (uint64_t(obj.a) << 32) | obj.b;
}

class DabObjSet {
public:
  // True when obj was not in the set yet.
  bool insert(DabObj obj) { return keys_.insert(DabObjIdentity(obj)).second; }
  bool contains(DabObj obj) const { return keys_.count(DabObjIdentity(obj)) != 0; }

private:
  std::unordered_set<uint64_t> keys_;
};
