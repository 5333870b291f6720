// Documents with named destinations for the action and panel tests: the
// "Dests" name tree holds each name either as a bare destination array or
// as a dictionary with "D".
#pragma once

#include "BuildinAction/YuDestination.h"
#include "DocumentTestSupport.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <string>
#include <vector>

namespace action_test {

struct NamedDest {
  std::string name;
  int page;
  bool asDictionary = false;
};

inline DabObj pageDest(DDDoc pd, int page, const char* fit = "XYZ", DUFixed zoom = 0)
{
  _t_DVDestInfo info = YuNewDestInfo();
  info.pageNum = page;
  info.fitType = DUAtomFromString(fit);
  info.zoom = zoom;
  return YuCreateDestination(pd, &info, 0);
}

// Writes pages and the named destinations; catalogOnly goes into the older
// catalog "Dests" dictionary instead of the name tree.
inline std::string writeDestsFile(const std::string& path, int pages,
                                  const std::vector<NamedDest>& dests,
                                  const std::vector<NamedDest>& catalogOnly = {})
{
  tessarin::test::makePdf(path, pages);
  document_test::editFile(path, [&](DDDoc pd, DabDoc dab, DabObj root) {
    if (!dests.empty()) {
      DDNameTree tree = DDDocCreateNameTree(pd, DUAtomFromString("Dests"));
      for (const NamedDest& d : dests) {
        DabObj value = pageDest(pd, d.page);
        if (d.asDictionary) {
          DabObj dict = DabNewDict(dab, 1, 1);
          DabDictPut(dict, DUAtomFromString("D"), value);
          value = dict;
        }
        DDNameTreePut(
            tree, DabNewString(dab, 0, d.name.data(), static_cast<int32_t>(d.name.size())), value);
      }
    }
    if (!catalogOnly.empty()) {
      DabObj old = DabNewDict(dab, 1, 1);
      for (const NamedDest& d : catalogOnly)
        DabDictPut(old, DUAtomFromString(d.name.c_str()), pageDest(pd, d.page));
      DabDictPut(root, DUAtomFromString("Dests"), old);
    }
  });
  return path;
}

} // namespace action_test
