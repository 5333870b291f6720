/*
 * Keeps one list of registrations per notification index, in a single process-wide registry behind
 * one mutex. A post copies the list with snapshot() and asks isRegistered() before each call, so
 * the lock is free while procedures run and they may register or unregister.
 */
#include "notify/Registry.h"

#include <folvane/notify.h>

#include <array>
#include <cstdio>
#include <mutex>

namespace folvane::notify {
namespace {

struct Entry {
  uint64_t id;
  DUExtension ext;
  void* proc;
  void* clientData;
};

struct Registry {
  std::mutex mutex;
  std::array<std::vector<Entry>, NTF_Count> lists;
  uint64_t nextId = 1;
};

Registry& registry()
{
  // Never deleted, so it stays usable while static objects are destroyed at exit.
  static Registry* r = new Registry;
  return *r;
}

} // namespace

void clearRegistry()
{
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto& list : r.lists)
    list.clear();
}

namespace {
bool validIndex(int32_t index)
{
  return index >= 0 && index < NTF_Count;
}
} // namespace

std::vector<Registration> snapshot(int32_t index)
{
  std::vector<Registration> out;
  if (!validIndex(index))
    return out;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  out.reserve(r.lists[index].size());
  for (const Entry& e : r.lists[index])
    out.push_back({e.id, e.proc, e.clientData});
  return out;
}

bool isRegistered(int32_t index, uint64_t id)
{
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The index is not checked here; post() passes only ids from a snapshot, which is empty for a
  // bad index.
  for (const Entry& e : r.lists[index])
    if (e.id == id)
      return true;
  return false;
}

void reportFailure(int32_t index, DUErrorCode code)
{
  std::fprintf(stderr, "folvane: notification %d procedure raised 0x%x\n", index,
               static_cast<unsigned>(code));
}

} // namespace folvane::notify

using namespace folvane::notify;

void __DVAppRegisterNotification(int32_t index, DUExtension ext, void* proc, void* clientData)
{
  if (!validIndex(index) || !proc)
    DURaise(DU_ERR_BAD_PARAMETER);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Ids are not reused, even after clearRegistry(): a procedure removed as 3 and added again as 7
  // during a post waits for the next one.
  r.lists[index].push_back({r.nextId++, ext, proc, clientData});
}

void __DVAppUnregisterNotification(int32_t index, DUExtension /*ext*/, void* proc, void* clientData)
{
  if (!validIndex(index))
    return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto& list = r.lists[index];
  for (auto it = list.begin(); it != list.end(); ++it) {
    // The oldest match goes, and only that one: a pair registered twice needs two calls.
    if (it->proc == proc && it->clientData == clientData) {
      list.erase(it);
      return;
    }
  }
}
