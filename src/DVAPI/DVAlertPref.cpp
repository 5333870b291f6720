/*
 * Remembers an answer for each alert name in a list held by the shared global data, with the name
 * kept as an atom. Setting and getting search that list in order. Loading appends the contents of
 * the alert store to it, and saving replaces the store's contents with the list.
 */
#include "DVAPI/DVAlertPref.h"

#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSPrefStore.h"
#include "PDF/NoThrow.h"

#include <QString>

#include <cstdlib>

namespace {

YSPtrArray& entries()
{
  return *YSGlobalData::shared().alertPrefs();
}

YSAlertPrefEntry* findEntry(DUAtom name)
{
  YSPtrArray& list = entries();
  for (std::size_t i = 0; i < list.count(); ++i) {
    auto* entry = static_cast<YSAlertPrefEntry*>(list.pointerAtIndex(i));
    if (entry && entry->name == name)
      return entry;
  }
  return nullptr;
}

void appendEntry(DUAtom name, int32_t answer)
{
  // Allocated with malloc because DVAlertResetPrefs releases entries with free; the two must
  // change together. When memory runs out the answer is simply not remembered.
  auto* entry = static_cast<YSAlertPrefEntry*>(std::malloc(sizeof(YSAlertPrefEntry)));
  if (!entry)
    return;
  entry->name = name;
  entry->answer = answer;
  entries().addPointer(entry);
}

// A name the engine cannot make an atom of shares the null atom's entry.
DUAtom atomOf(const char* name)
{
  return name ? nASAtomFromString(name) : DU_ATOM_NULL;
}

} // namespace

void DVAlertSetPref(const char* name, int32_t answer)
{
  const DUAtom atom = atomOf(name);
  if (YSAlertPrefEntry* entry = findEntry(atom))
    entry->answer = answer;
  else
    appendEntry(atom, answer);
}

int32_t DVAlertGetPref(const char* name)
{
  const YSAlertPrefEntry* entry = findEntry(atomOf(name));
  return entry ? entry->answer : 0;
}

void DVAlertResetPrefs()
{
  YSPtrArray& list = entries();
  while (list.count() > 0) {
    // Taken from the end, and each pointer is freed before its slot is removed, as the slot is the
    // only way to reach it.
    const std::size_t last = list.count() - 1;
    std::free(list.pointerAtIndex(last));
    list.removePointerAtIndex(last);
  }
}

void DVLoadAlertPref()
{
  YSPrefStore& store = YSPrefStore::alertDomain();
  store.reload();
  for (const QString& key : store.keys()) {
    const auto answer = store.getInt(key);
    if (!answer)
      continue;
    // Appended without a search: a name already in the list keeps its earlier entry as the one
    // found.
    appendEntry(nASAtomFromString(key.toUtf8().constData()), *answer);
  }
}

void DVSaveAlertPref()
{
  YSPrefStore& store = YSPrefStore::alertDomain();
  // Old keys go first, or answers reset during the session would come back at the next load.
  for (const QString& key : store.keys())
    store.remove(key);
  YSPtrArray& list = entries();
  for (std::size_t i = 0; i < list.count(); ++i) {
    const auto* entry = static_cast<const YSAlertPrefEntry*>(list.pointerAtIndex(i));
    if (!entry)
      continue;
    const char* name = nASAtomGetString(entry->name);
    if (name)
      store.setInt(QString::fromUtf8(name), entry->answer);
  }
  store.synchronize();
}
