// The annotation services table "RARA:Annot" version 1: deleting an
// annotation with undo data and restoring it, storing a note's text, and
// opening the PDF of a screen capture. Other entries say they are not
// implemented.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

inline constexpr uint32_t kAnnotTableVersion = 1;
inline constexpr uint32_t kAnnotTableEntries = 9;

// Entry 2: removes the annotation (and its pop-up) from the page; answers
// undo data that owns what a restore needs, or null when nothing was
// removed.
void* AnnotDeleteKeepingUndo(DVDoc doc, int32_t page, DDAnnot annot);
// Entry 1: restore non-zero puts the annotation back where it was, zero
// removes it again. False when the document is closed, its page is gone or
// the annotation is not in the state the step expects.
DUBool AnnotUndoDelete(DUBool restore, void* undoData);
// Entry 3.
void AnnotReleaseUndo(void* undoData);
// Entry 8: the text as the annotation's contents, dated, marking the
// document changed, with one undo step.
void AnnotStoreText(DDPage page, DDAnnot annot, const uint16_t* text);
// Entry 9: opens the file as a new document.
void AnnotOpenCapture(const char* path);

// Fills the table's entries.
void AnnotFillTable(HFT table);
