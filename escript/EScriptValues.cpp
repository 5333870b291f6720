/*
 * Keeps script values in a vector used as a stack: push appends and answers a handle, find checks
 * one, and closeFrame cuts back to a mark from openFrame.
 */
#include "EScriptValues.h"

#include "EScriptObject.h"

namespace {
constexpr uint32_t kGenerationMask = 0x7FFFFFFF;
}

int64_t EScriptValues::push(QJSValue value, const void* owner,
                            std::shared_ptr<EScriptObject> native)
{
  // Wraps within 31 bits, so handles stay positive, and skips 0.
  generation_ = (generation_ + 1) & kGenerationMask;
  if (generation_ == 0)
    generation_ = 1;
  const void* objectOwner = value.isObject() ? owner : nullptr;
  slots_.push_back({std::move(value), objectOwner, std::move(native), nullptr, {}, generation_});
  // The low half is the index plus one: the very first push gives 0x100000001.
  return int64_t(uint64_t(generation_) << 32 | uint64_t(slots_.size()));
}

int64_t EScriptValues::pushFinalizing(EScriptObject* object)
{
  const int64_t handle = push(QJSValue());
  slots_.back().finalizing = object;
  return handle;
}

const EScriptValues::Slot* EScriptValues::find(int64_t handle) const
{
  if (handle <= 0)
    return nullptr;
  const uint64_t index = uint64_t(handle) & 0xFFFFFFFFu;
  const uint32_t generation = uint32_t(uint64_t(handle) >> 32);
  if (index == 0 || index > slots_.size() || slots_[index - 1].generation != generation)
    return nullptr;
  return &slots_[index - 1];
}

EScriptValues::Slot* EScriptValues::find(int64_t handle)
{
  return const_cast<Slot*>(std::as_const(*this).find(handle));
}

bool EScriptValues::pushedSince(int64_t handle, size_t mark) const
{
  return find(handle) && (uint64_t(handle) & 0xFFFFFFFFu) > mark;
}

void EScriptValues::closeFrame(size_t mark)
{
  if (mark < slots_.size())
    slots_.resize(mark);
}

void EScriptValues::forget(const void* owner)
{
  // Slots are blanked, not erased, so later handles keep their places.
  for (Slot& slot : slots_) {
    if (slot.owner == owner) {
      slot = Slot{};
    }
  }
}
