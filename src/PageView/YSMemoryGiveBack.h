// What a closed document held goes back to the system: once the close's
// observers have dropped its images (the event loop's next turn), the
// pooled page bitmaps are unmapped, the style's pixmaps cached for its
// widgets are dropped, and the heap's free memory is returned.
#pragma once

// Asks for the give-back on the main thread's next turn; several closes in
// one turn give back once.
void YSGiveBackMemoryAfterClose();

// The heap's free pages go back to the system now.
void YSGiveBackFreePages();
