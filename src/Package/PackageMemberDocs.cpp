#include "Package/PackageMemberDocs.h"

#include "Document/YSDoc.h"

#include <folvane/dab.h>

#include <unordered_map>

namespace {

std::unordered_map<const YSDoc*, DabObj>& memberDocs()
{
  static std::unordered_map<const YSDoc*, DabObj> docs;
  return docs;
}

} // namespace

void YuSetDocFSObj(YSDoc* doc, DabObj fileSpec)
{
  if (!doc)
    return;
  const bool known = memberDocs().count(doc) != 0;
  memberDocs()[doc] = fileSpec;
  if (!known)
    QObject::connect(doc, &QObject::destroyed, [doc] { memberDocs().erase(doc); });
}

DabObj YuGetDocFSObj(const YSDoc* doc)
{
  const auto it = memberDocs().find(doc);
  return it == memberDocs().end() ? DabNewNull() : it->second;
}
