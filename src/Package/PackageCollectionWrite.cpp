/*
 * Writes sort, view, initial document and schema into the collection dictionary of the document
 * catalog, and keeps the loaded SPackageInfo in step for the sort and the initial document. Engine
 * calls run inside CallInEngineFrame, whose answer tells whether the write succeeded. UpdateSchema
 * replaces the schema first and then goes through UpdateSort.
 */
#include "Package/PackageCollectionWrite.h"

#include "Common/EngineFrame.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

namespace {

DUAtom atom(const char* key)
{
  return DUAtomFromString(key);
}

// /Collection, created when missing.
DabObj collectionOf(DDDoc doc)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  const DabObj catalog = DabDocGetRoot(dab);
  DabObj collection = DabDictGet(catalog, atom(package::kCollection));
  // An entry of another type is replaced too, so callers can put keys without checking what they
  // got.
  if (!package::IsDict(collection)) {
    collection = DabNewDict(dab, false, 4);
    DabDictPut(catalog, atom(package::kCollection), collection);
  }
  return collection;
}

} // namespace

bool UpdateSort(DDDoc doc, SPackageInfo& info, const char* key, bool ascending)
{
  if (!key)
    return false;
  const bool written = CallInEngineFrame([&] {
    const DabDoc dab = DDDocGetDabDoc(doc);
    // Built anew each time, so an /A left by an earlier descending sort goes away with the old
    // dictionary.
    const DabObj sort = DabNewDict(dab, false, 2);
    DabDictPut(sort, atom(package::kSortFields), DabNewName(dab, false, atom(key)));
    if (!ascending)
      DabDictPut(sort, atom(package::kSortAscending), DabNewBoolean(dab, false, 0));
    DabDictPut(collectionOf(doc), atom(package::kSort), sort);
  });
  // The loaded sort follows only a successful write, and keeps its old value when no schema field
  // is found for key.
  if (written && !info.sortInfo.empty())
    if (const SCollectionField* field = info.GetFieldByIdentifier(key)) {
      info.sortInfo.front().asField = field->asKey;
      info.sortInfo.front().bAscending = ascending ? 1 : 0;
    }
  return written;
}

bool UpdateInitialView(DDDoc doc, int32_t viewType, bool changed)
{
  static const char* const kViews[] = {"D", "T", "H", "C"};
  // For example 2 gives H, while -1 and 4 both give D.
  const char* view = viewType >= 0 && viewType < 4 ? kViews[viewType] : "D";
  return CallInEngineFrame([&] {
    const DabObj collection = collectionOf(doc);
    DabDictPut(collection, atom(package::kView),
               DabNewName(DDDocGetDabDoc(doc), false, atom(view)));
    if (changed)
      DabDictRemove(collection, atom(package::kSplit));
  });
}

bool UpdateDefaultDoc(DDDoc doc, SPackageInfo& info, const char* key, int32_t length)
{
  const bool some = key && length >= 1;
  info.strKeyDefDoc = some ? std::string(key, size_t(length)) : std::string();
  return CallInEngineFrame([&] {
    const DabObj collection = collectionOf(doc);
    if (some)
      DabDictPut(collection, atom(package::kInitialDoc),
                 DabNewString(DDDocGetDabDoc(doc), false, key, length));
    else
      DabDictRemove(collection, atom(package::kInitialDoc));
  });
}

bool UpdateSchema(DDDoc doc, SPackageInfo& info, const std::vector<SCollectionField>& fields,
                  const char* sortKey, bool ascending)
{
  const bool written = YuWriteSchema(doc, fields);
  if (!written)
    return false;
  // A failed sort answers false although the new schema is already written.
  return sortKey ? UpdateSort(doc, info, sortKey, ascending) : true;
}
