// A markup annotation's pop-up note as the page shows it: a double click
// opens it, making the pop-up when the annotation has none, and closes an
// open one; the annotation's context menu and Escape close it too. Opening
// and closing it is reading, not editing: the document stays unchanged.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// The pop-up of a markup annotation or the annotation itself when it is
// one; the null annotation when it has none.
DDAnnot NotePopupOf(DDAnnot annot);
// The markup annotation a pop-up belongs to, or the annotation itself.
DDAnnot NoteOwnerOf(DDAnnot annot);
// The note at the top of the annotation's thread of replies: its window
// shows the replies.
DDAnnot NoteThreadTop(DDAnnot annot);
// Whether the pop-up shows a note window in the view, or is to.
bool NotePopupIsOpen(DDAnnot popup, DVPageView view);
void NoteOpenPopup(DDAnnot note, DVPageView view);
void NoteClosePopup(DDAnnot popup, DVPageView view);
// The note's context menu at the device point; false when the annotation
// takes none.
bool NoteShowMenu(DDAnnot annot, DVPageView view, int32_t x, int32_t y);
