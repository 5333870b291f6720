// PostScript written from a printed PDF by poppler's converter, or where it
// fails by Ghostscript's ps2write device: text stays text and vectors stay
// vectors, each page carries its own size (setpagedevice) and the file its
// structuring comments. Ghostscript is loaded the first time it is needed.
#pragma once

#include <QString>

namespace PostScriptConverter {

// Writes the PostScript of every page of the PDF at pdfPath into psPath
// (made or truncated), for an interpreter of the language level given (2
// or 3). False, with the interpreter's words in failure when it said any,
// when neither converter is there or both failed; psPath may then
// hold part of the output.
bool Convert(const QString& pdfPath, const QString& psPath, int languageLevel,
             QString* failure = nullptr);

} // namespace PostScriptConverter
