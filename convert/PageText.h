// The text of a document's pages in the order the copy command gives it:
// words of a line apart by their spaces, lines apart by a line break, a
// word hyphenated at a line's end joined with the next.
#pragma once

#include <folvane/types.h>

#include <QString>

// Empty when the engine raised.
QString DocumentText(DDDoc doc);

// Writes the text as UTF-8 (unicode false) or as UTF-16 with its byte
// order mark (unicode true); false when the file cannot be written.
bool WriteDocumentText(DDDoc doc, const QString& target, bool unicode);
