/*
 * Reads and writes the "Dests" name tree of a document for the panel and its commands. Names are
 * turned to key bytes by YuDestNameBytes on each access, so lookups, writes and removals agree on
 * the key. No state is kept between calls: each one fetches the tree again. Nothing here tells the
 * panels, so a caller that changes the tree has to broadcast it afterwards.
 */
#include "BuildinPanel/Destination/YSDestStore.h"

#include "BuildinAction/YuDestination.h"
#include "Common/StringConv.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

DDNameTree destsTree(DDDoc doc)
{
  return DDDocGetNameTree(doc, atom("Dests"));
}

// The destination a value holds: "D" of a dictionary, or the value itself.
DDViewDest valueDest(DabObj value)
{
  // The value is tried as an action first, and taken as a destination itself when that yields no
  // valid one.
  DDViewDest dest = DDActionGetDest(DDActionFromDabObj(value));
  if (!DDViewDestIsValid(dest))
    dest = DDViewDestFromDabObj(value);
  return dest;
}

DabObj keyString(DDDoc doc, const QByteArray& bytes)
{
  return DabNewString(DDDocGetDabDoc(doc), 0, bytes.constData(),
                      static_cast<int32_t>(bytes.size()));
}

// The "Dests" tree, made as direct dictionaries in the catalog when missing.
DDNameTree createTree(DDDoc doc)
{
  DDNameTree tree = destsTree(doc);
  if (DDNameTreeIsValid(tree))
    return tree;
  const DabDoc dab = DDDocGetDabDoc(doc);
  const DabObj root = DabDocGetRoot(dab);
  // Each level is made only when it is null, so a "Names" dictionary that already holds other
  // trees is kept and just gains "Dests".
  DabObj names = DabDictGet(root, atom("Names"));
  if (DabObjEqual(names, DabNewNull())) {
    names = DabNewDict(dab, 0, 0);
    DabDictPut(root, atom("Names"), names);
  }
  DabObj dests = DabDictGet(names, atom("Dests"));
  if (DabObjEqual(dests, DabNewNull())) {
    dests = DabNewDict(dab, 0, 0);
    DabDictPut(names, atom("Dests"), dests);
  }
  return DDNameTreeFromDabObj(dests);
}

// What the enumeration passes to loadEntry; items belongs to load and outlives the walk.
struct LoadContext {
  DDDoc doc;
  std::vector<YSDestItem>* items;
};

// The frame sits around one entry, so an error in its key or value drops that entry and the walk
// goes on with 1. A destination whose page cannot be found is still listed, with page -1, because
// pageOf catches its own errors.
DUBool loadEntry(DabObj key, DabObj value, void* clientData)
{
  auto* context = static_cast<LoadContext*>(clientData);
  DURING
  const int32_t page = YSDestStore::pageOf(context->doc, valueDest(value));
  context->items->push_back({NSStringFromCosString(key), page});
  HANDLER
  END_HANDLER
  return 1;
}

} // namespace

namespace YSDestStore {

std::vector<YSDestItem> load(DDDoc doc)
{
  std::vector<YSDestItem> items;
  if (!doc)
    return items;
  DURING
  DDNameTree tree = destsTree(doc);
  if (DDNameTreeIsValid(tree)) {
    LoadContext context{doc, &items};
    DDNameTreeEnum(tree, &loadEntry, &context);
  }
  HANDLER
  END_HANDLER
  return items;
}

// The handler sets -1 again, in case the page was written before the error came.
int32_t pageOf(DDDoc doc, DDViewDest dest)
{
  int32_t page = -1;
  DURING
  DDViewDestGetAttr(DDViewDestResolve(dest, doc), &page, nullptr, nullptr, nullptr);
  HANDLER
  page = -1;
  END_HANDLER
  return page;
}

DDViewDest resolve(DDDoc doc, const QString& name)
{
  if (!doc)
    return DDViewDestFromDabObj(DabNewNull());
  const QByteArray bytes = YuDestNameBytes(name);
  return YuGetResolvePDViewDest(doc, bytes.constData(), static_cast<int32_t>(bytes.size()));
}

bool contains(DDDoc doc, const QString& name)
{
  bool found = false;
  DURING
  DDNameTree tree = destsTree(doc);
  const QByteArray bytes = YuDestNameBytes(name);
  // A key counts as present when its value is anything but null, whether or not it is a usable
  // destination.
  found = DDNameTreeIsValid(tree) &&
          DabObjGetType(DDNameTreeGet(tree, bytes.constData(),
                                      static_cast<int32_t>(bytes.size()))) != DAB_T_NULL;
  HANDLER
  found = false;
  END_HANDLER
  return found;
}

bool put(DDDoc doc, const QString& name, DDViewDest dest, bool create)
{
  // The check comes before the tree is made, so a view that gave no valid destination leaves no
  // empty dictionaries behind.
  if (!doc || !DDViewDestIsValid(dest))
    return false;
  bool done = false;
  DURING
  DDNameTree tree = create ? createTree(doc) : destsTree(doc);
  if (DDNameTreeIsValid(tree)) {
    DDNameTreePut(tree, keyString(doc, YuDestNameBytes(name)), DDViewDestGetDabObj(dest));
    done = true;
  }
  HANDLER
  done = false;
  END_HANDLER
  return done;
}

bool remove(DDDoc doc, const QString& name)
{
  bool done = false;
  DURING
  DDNameTree tree = destsTree(doc);
  if (DDNameTreeIsValid(tree)) {
    const QByteArray bytes = YuDestNameBytes(name);
    DDNameTreeRemove(tree, bytes.constData(), static_cast<int32_t>(bytes.size()));
    done = true;
  }
  HANDLER
  done = false;
  END_HANDLER
  return done;
}

bool rename(DDDoc doc, const QString& oldName, const QString& newName)
{
  if (!doc || oldName.isEmpty() || newName.isEmpty())
    return false;
  bool done = false;
  DURING
  DDNameTree tree = destsTree(doc);
  const QByteArray oldBytes = YuDestNameBytes(oldName);
  const QByteArray newBytes = YuDestNameBytes(newName);
  // Both names are looked up before anything changes. Renaming to the same name finds its own key
  // taken and answers false.
  const DabObj taken =
      DDNameTreeIsValid(tree)
          ? DDNameTreeGet(tree, newBytes.constData(), static_cast<int32_t>(newBytes.size()))
          : DabNewNull();
  DabObj value = DDNameTreeIsValid(tree) ? DDNameTreeGet(tree, oldBytes.constData(),
                                                         static_cast<int32_t>(oldBytes.size()))
                                         : DabNewNull();
  // An existing key, even one no row shows, is never overwritten.
  if (DabObjGetType(value) != DAB_T_NULL && DabObjGetType(taken) == DAB_T_NULL) {
    // The key and the copy of a direct value are made before the old entry goes, so an error in
    // either leaves the tree as it was. The new entry is put after the removal, so the value is
    // not held under both names.
    const DabObj key = keyString(doc, newBytes);
    if (!DabObjIsIndirect(value))
      value = DabObjCopy(value, DDDocGetDabDoc(doc), 0);
    DDNameTreeRemove(tree, oldBytes.constData(), static_cast<int32_t>(oldBytes.size()));
    DDNameTreePut(tree, key, value);
    done = true;
  }
  HANDLER
  done = false;
  END_HANDLER
  return done;
}

} // namespace YSDestStore
