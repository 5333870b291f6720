// Large blocks stay mapped on their own, so freeing one gives its memory back
// at once, and threads share a bounded number of heap arenas. The heap's
// settings are process-wide and cannot be read back, and what earlier tests
// freed may serve a block: each check runs in a fresh process of its own.
#include "PageView/YSMemoryGiveBack.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Keeps the compiler from dropping an allocation that is freed unused.
void* volatile gBlock = nullptr;

// Whether a block of `bytes`, asked for after a larger one was freed, is
// mapped on its own rather than taken from the heap.
bool mappedAfterALargerOneWasFreed(size_t bytes)
{
  gBlock = std::malloc(4 * bytes);
  std::memset(gBlock, 1, 4 * bytes);
  std::free(gBlock);
  const size_t before = mallinfo2().hblkhd;
  gBlock = std::malloc(bytes);
  const bool mapped = mallinfo2().hblkhd >= before + bytes;
  std::free(gBlock);
  return mapped;
}

// The heap's arenas after eight threads have each allocated at the same time.
int arenasAfterEightThreadsAllocate()
{
  std::vector<std::thread> threads;
  std::vector<void*> blocks(8);
  // All alive at once: a thread that ended hands its arena to the next.
  std::latch allocated(std::ptrdiff_t(blocks.size()));
  for (size_t i = 0; i < blocks.size(); ++i)
    threads.emplace_back([&blocks, &allocated, i] {
      blocks[i] = std::malloc(1000);
      allocated.arrive_and_wait();
    });
  for (std::thread& t : threads)
    t.join();
  for (void* block : blocks)
    std::free(block);
  char* text = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&text, &length);
  malloc_info(0, out);
  std::fclose(out);
  int arenas = 0;
  for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
    ++arenas;
  std::free(text);
  return arenas;
}

} // namespace

TEST(MemoryGiveBack, ThreadsShareTheBoundedArenas)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
#endif
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        YSBoundHeapArenas();
        ::_exit(arenasAfterEightThreadsAllocate() <= kHeapArenas ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // The heap's own behaviour, which the setting mends: an arena a thread.
  EXPECT_EXIT(::_exit(arenasAfterEightThreadsAllocate() > kHeapArenas ? 0 : 1),
              testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(MemoryGiveBack, BlocksOfAPageImagesSizeStayMappedAfterALargerOneIsFreed)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's heap";
#endif
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (size_t bytes : {size_t(1) << 20, size_t(4) << 20}) {
    SCOPED_TRACE(bytes);
    EXPECT_EXIT(
        {
          YSKeepLargeBlocksMapped();
          ::_exit(mappedAfterALargerOneWasFreed(bytes) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The heap's own behaviour, which the setting mends.
    EXPECT_EXIT(::_exit(mappedAfterALargerOneWasFreed(bytes) ? 0 : 1), testing::ExitedWithCode(1),
                "");
  }
  GTEST_FLAG_SET(death_test_style, style);
}
