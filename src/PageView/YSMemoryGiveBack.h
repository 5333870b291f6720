// What a closed document held goes back to the system: once the close's
// observers have dropped its images (the event loop's next turn), the
// pooled page bitmaps are unmapped and the heap's free memory is returned.
#pragma once

// Asks for the give-back on the main thread's next turn; several closes in
// one turn give back once.
void YSGiveBackMemoryAfterClose();

// Called once at the start of the process, before the first page is drawn:
// blocks of kMappedBlockBytes and more (page images, previews, decoded
// pixels) are mapped each on their own and unmapped when freed. The heap
// otherwise raises that bound after the first such block is freed, and the
// blocks that follow fill its arenas, where a closed document's share of
// them stays behind between what lives on.
constexpr int kMappedBlockBytes = 128 * 1024;
void YSKeepLargeBlocksMapped();

// Called once at the start of the process, before other threads start: the
// heap keeps at most kHeapArenas arenas for all threads. By default each
// thread that allocates while others do gets an arena of its own (up to
// eight a core); the render workers and Qt's pool threads then scatter a
// document's small blocks over a dozen arenas, whose partly used pages stay
// resident after the document closes.
constexpr int kHeapArenas = 2;
void YSBoundHeapArenas();

// Both heap settings above, as the program's start makes them.
void YSSetUpHeapForGiveBack();
