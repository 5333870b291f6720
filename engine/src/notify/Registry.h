// The numbered notification registry, as the engine's own families post to it.
#pragma once

#include <folvane/errors.h>

#include <cstdint>
#include <exception>
#include <vector>

namespace folvane::notify {

struct Registration {
  uint64_t id;
  void* proc;
  void* clientData;
};

// The registrations of an index at the start of a post.
std::vector<Registration> snapshot(int32_t index);
// Whether a registration of the snapshot is still registered.
bool isRegistered(int32_t index, uint64_t id);
// Drops every registration (engine shut-down).
void clearRegistry();
// Prints a raise from a notification procedure once; the post goes on.
void reportFailure(int32_t index, DUErrorCode code);

// Calls every registration of index in order with args, then its client
// data. Registrations removed during the post are skipped, added ones wait
// for the next post. Never raises.
template <class Proc, class... Args> void post(int32_t index, Args... args)
{
  for (const Registration& reg : snapshot(index)) {
    if (!isRegistered(index, reg.id))
      continue;
    try {
      reinterpret_cast<Proc>(reg.proc)(args..., reg.clientData);
    } catch (const EngineError& e) {
      reportFailure(index, e.code());
    } catch (const std::exception&) {
      reportFailure(index, DU_ERR_BAD_PARAMETER);
    }
  }
}

} // namespace folvane::notify
