/*
 * Keeps one process-wide map from action type to handler, filled by DDRegisterActionHandler and
 * read by handlerFor, both under gMutex. The map stores the caller's pointer, so a handler must
 * stay alive while it is registered.
 */
#include "action/ActionHandlers.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <mutex>
#include <new>
#include <unordered_map>

namespace folvane::action {
namespace {

std::mutex gMutex;
std::unordered_map<DUAtom, const _t_DDActionHandler*>& handlers()
{
  static std::unordered_map<DUAtom, const _t_DDActionHandler*> map;
  return map;
}

} // namespace

const _t_DDActionHandler* handlerFor(DUAtom type)
{
  std::lock_guard lock(gMutex);
  const auto it = handlers().find(type);
  return it == handlers().end() ? nullptr : it->second;
}

} // namespace folvane::action

extern "C" {

// Engine's choice: a second handler for the same type replaces the first.
void DDRegisterActionHandler(const _t_DDActionHandler* h)
{
  if (!h || !h->GetType)
    DURaise(DU_ERR_BAD_PARAMETER);
  // GetType runs before the lock is taken: gMutex is not recursive, so a callback that itself
  // looked up a handler would deadlock under it.
  const DUAtom type = h->GetType(h);
  if (type == DU_ATOM_NULL)
    DURaise(DU_ERR_BAD_PARAMETER);
  std::lock_guard lock(folvane::action::gMutex);
  try {
    folvane::action::handlers()[type] = h;
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
}

} // extern "C"
