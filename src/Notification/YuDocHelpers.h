// Functions over one open document that several features share: the
// viewer-side permission check, the initial view mode, the document-level
// scripts and the text of selections.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>

// The viewer-side part of a permission request: the document's state
// (dead, read-only, shown from outside, certified, signed append-only)
// against the bits the object and operation need.
int16_t YuAVDocCheckPerm(DVDoc doc, int32_t object, int32_t operation);

// The view mode a document opens with: a full-screen document's
// NonFullScreenPageMode, then the page mode when panels follow the
// document. The open action is the document's own step.
void YuInitSetViewMode(DVDoc doc);
// When a document's last view is restored: the page mode's panel.
void YuReShowInitPanel(DVDoc doc);
// The panel the file asks for (outline, thumbnails, attachments), whatever
// the restore preference: for a file without a last view to restore.
// Nothing for other page modes or while preference 157 is off.
void YuShowPageModePanel(DVDoc doc);

// Decoded script streams larger than this are skipped.
inline constexpr int64_t kYuMaxDocumentScriptBytes = 8 * 1024 * 1024;
// Runs the "JavaScript" name tree's scripts through the outside script
// engine as the document's Open event, in the tree's order.
void YuRunDocumentJavaScript(DDDoc doc);

// The text of a text selection: whole words without soft hyphens, parts
// of words by their character offsets (255: the word's end, others held
// to the word), separated as the words are on the page.
QString YuGetPDTextSelectString(DVDoc doc, DDTextSelect selection);
// The same over a finder whose word list of the selection's page is
// current and holds n words, so the page is not read a second time.
QString YuGetPDTextSelectString(DDWordFinder finder, int32_t n, DDTextSelect selection);

// Deletes the pages; an engine error is shown and answers false.
int16_t YuPDDocDeletePages(DDDoc doc, int32_t first, int32_t last);
