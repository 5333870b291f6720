// What the OCR runtime does not carry into a PDF/A result: the Info
// entries, the creation date, the base URI, the XMP packet (brought in line
// with the Info entries), the links, the outline and the fonts' maps to
// text.
#pragma once

#include <folvane/types.h>

class QString;

// Opens the file at destination, copies the source document's data into it
// and saves it over itself. Engine errors end the copy quietly.
void CloneNecessaryData(const QString& destination, DDDoc source);

// The creation date as the result keeps it: 16 characters (no zone) get
// "Z"; 18 or more that parse as a PDF date are written back in full form;
// anything else stays as it is.
QString PDFACreationDate(const QString& date);
