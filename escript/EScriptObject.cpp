#include "EScriptObject.h"

#include "EScriptRuntime.h"

#include <algorithm>
#include <cstring>

EScriptObject::EScriptObject(const EScriptClass* c, const void* initial) : cls(c)
{
  if (cls->finalize) {
    external = const_cast<void*>(initial);
    return;
  }
  bytes.assign(size_t(std::max(cls->privateSize, 0)), 0);
  if (initial && !bytes.empty())
    std::memcpy(bytes.data(), initial, bytes.size());
}

EScriptObject::~EScriptObject()
{
  if (!cls->finalize)
    return;
  // The object is gone from the scripts: the procedure sees it through a
  // handle of its own that reads only the private data.
  EScriptValues& values = EScriptRuntime::shared().values();
  const size_t mark = values.openFrame();
  const ESObject self = values.pushFinalizing(this);
  try {
    cls->finalize(nullptr, self);
  } catch (...) {
    // Nothing may unwind out of the collector.
  }
  values.closeFrame(mark);
}

EScriptAnchor::EScriptAnchor(std::shared_ptr<EScriptObject> o) : object(std::move(o))
{
  EScriptRuntime::shared().addAnchor(this);
}

EScriptAnchor::~EScriptAnchor()
{
  EScriptRuntime::shared().removeAnchor(this);
}

void* EScriptObject::privateData()
{
  if (cls->finalize)
    return external;
  return bytes.empty() ? nullptr : bytes.data();
}
