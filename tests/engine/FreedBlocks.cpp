/*
 * Replaces the global operator new and delete so that each block is searched for a byte string
 * just before it goes back to malloc's heap. A FreedBlockWatch publishes its needle through an
 * atomic pointer, scan() counts the blocks that contain it, and hits() reads the total. There is
 * one needle and one counter for the process, so watches must not overlap.
 */
#include "FreedBlocks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

std::atomic<const std::string*> gNeedle{nullptr};
std::atomic<int> gHits{0};

void scan(void* block)
{
  const std::string* needle = gNeedle.load(std::memory_order_acquire);
  if (!block || !needle)
    return;
  // The whole usable block is searched, which may be a little more than was asked for.
  const size_t size = ::malloc_usable_size(block);
  if (::memmem(block, size, needle->data(), needle->size()))
    gHits.fetch_add(1);
}

void* allocate(std::size_t size)
{
  // Zero bytes become one, because operator new must not answer null.
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

void release(void* block) noexcept
{
  scan(block);
  std::free(block);
}

} // namespace

// Every form that can pair with the replaced delete, so that blocks are
// always freed by the allocator that made them.
void* operator new(std::size_t size)
{
  return allocate(size);
}
void* operator new[](std::size_t size)
{
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept
{
  release(block);
}
void operator delete[](void* block) noexcept
{
  release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
  release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
  release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
  release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
  release(block);
}

namespace tessarin::test {

FreedBlockWatch::FreedBlockWatch(std::string needle) : needle_(std::move(needle))
{
  // The count is cleared before the needle is published, so no early hit is lost.
  gHits.store(0);
  gNeedle.store(&needle_, std::memory_order_release);
}

FreedBlockWatch::~FreedBlockWatch()
{
  // Withdrawn before needle_ is destroyed, so the needle's own buffer is not counted.
  gNeedle.store(nullptr, std::memory_order_release);
}

int FreedBlockWatch::hits() const
{
  return gHits.load();
}

} // namespace tessarin::test
