// Script values as the table hands them out: handles above zero into one
// table of slots, cut back when the native call or script run that made
// them ends. A handle carries its slot's generation, so a handle kept past
// its call reads as no value instead of another call's value.
#pragma once

#include <folvane/types.h>

#include <QJSValue>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct EScriptObject;

class EScriptValues {
public:
  struct Slot {
    QJSValue value;
    // The engine an object value belongs to; null for plain values.
    const void* owner = nullptr;
    // The native side of a class object, kept alive while the slot is.
    std::shared_ptr<EScriptObject> native;
    // An object being finalized: no script value any more.
    EScriptObject* finalizing = nullptr;
    // The value's text once asked for as UTF-16, kept as long as the slot.
    QString text;
    uint32_t generation = 0;
  };

  int64_t push(QJSValue value, const void* owner = nullptr,
               std::shared_ptr<EScriptObject> native = {});
  int64_t pushFinalizing(EScriptObject* object);
  // Null for 0, negative, stale or unknown handles.
  const Slot* find(int64_t handle) const;
  Slot* find(int64_t handle);

  // Whether a live handle was pushed after mark, an answer of openFrame.
  bool pushedSince(int64_t handle, size_t mark) const;
  // A call's frame: values pushed after it are dropped when it ends.
  size_t openFrame() const { return slots_.size(); }
  void closeFrame(size_t mark);
  size_t size() const { return slots_.size(); }
  // Before an engine goes: its objects read as no value.
  void forget(const void* owner);

private:
  std::vector<Slot> slots_;
  uint32_t generation_ = 0;
};
