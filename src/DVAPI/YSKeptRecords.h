// The registries that keep copies of handler records and find them by the
// type their GetType procedure answers: a second registration of a type
// overwrites the kept copy in place, so existing handles run the new
// procedures.
#pragma once

#include "DVAPI/YSPtrArray.h"

#include <folvane/types.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

// The first kept record of that type, or null.
template <class Record> Record* YSKeptRecordOfType(YSPtrArray* list, DUAtom type)
{
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    auto* kept = static_cast<Record*>(list->pointerAtIndex(i));
    if (kept && kept->GetType && kept->GetType(kept) == type)
      return kept;
  }
  return nullptr;
}

// Copies the first `readable` bytes of the record, zeroes the rest, and
// keeps the copy; a record without a type (no GetType, or -1) is ignored.
template <class Record>
void YSKeepRecord(YSPtrArray* list, const Record* record, std::size_t readable)
{
  if (!list || !record)
    return;
  Record copy{};
  std::memcpy(&copy, record, readable < sizeof copy ? readable : sizeof copy);
  if (!copy.GetType)
    return;
  const DUAtom type = copy.GetType(const_cast<Record*>(record));
  if (type == DU_ATOM_NULL)
    return;
  if (Record* kept = YSKeptRecordOfType<Record>(list, type)) {
    std::memcpy(kept, &copy, sizeof copy);
    return;
  }
  auto* kept = static_cast<Record*>(std::calloc(1, sizeof(Record)));
  if (!kept)
    return;
  std::memcpy(kept, &copy, sizeof copy);
  list->addPointer(kept);
}

// Calls proc (record, clientData) for each kept record in registration
// order until it answers false; the count is read again each step, as a
// procedure may register more.
template <class Record, class Proc>
void YSEnumKeptRecords(YSPtrArray* list, Proc proc, void* clientData)
{
  if (!proc)
    return;
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    auto* kept = static_cast<Record*>(list->pointerAtIndex(i));
    if (kept && !proc(kept, clientData))
      return;
  }
}
