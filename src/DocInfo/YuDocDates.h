// The dates a document carries twice, in the Info dictionary ("D:" dates)
// and in its XMP packet (ISO dates), kept to the same instant.
#pragma once

#include <folvane/types.h>

class QDateTime;
class QString;

// "yyyy-MM-ddThh:mm:ss" and the instant's zone ("Z" or "+hh:mm"); "" for an
// invalid instant.
QString YuXmpDateFromDateTime(const QDateTime& when);
// A "D:" date as an XMP date of the same instant; "" when it does not parse.
QString YuXmpDateFromPDFDate(const QString& pdfDate);
// The document was changed at when (to the second): Info ModDate and, when
// the document has an XMP packet, xmp:ModifyDate and xmp:MetadataDate.
void YuSetModificationDate(DDDoc doc, const QDateTime& when);
