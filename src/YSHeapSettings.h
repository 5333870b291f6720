// The program's heap is jemalloc, set up so that what a closed document freed
// can go back to the system whole. The C library's heap keeps a closed
// document's small blocks in per-thread caches and its freed pages between
// what lives on, so opening and closing documents grew the program by tens
// of kilobytes a cycle; it can turn neither off while the program runs.
//
// The settings reach the allocator through its `malloc_conf` symbol, which
// the program itself must define: link the `tessarin_heap` object library
// into each program that runs as Tessarin (the program, its benchmarks).
#pragma once

// Each item, and why:
//   tcache:false  no per-thread cache of freed blocks: it would keep a
//                 closed document's blocks, and the pages they lie on.
//   narenas:2     the main thread and the render workers share two arenas,
//                 so a document's blocks do not spread over one arena a
//                 thread, whose partly used pages stay behind.
// Freed pages are kept a few seconds for reuse, as scrolling and start-up
// free and take them again and again; a close gives them all back at once
// (YSMemoryGiveBack.h).
constexpr const char* kYSHeapSettings = "tcache:false,narenas:2";
