// Reconciling the Info side (YDocInfoDesc) and the XMP side (YDocInfoXMP)
// of a document's description, and description dates as XMP dates.
#pragma once

#include <QString>

#include <cstdint>

class YDocInfoDesc;
class YDocInfoXMP;

// Non-zero when any field pair differed. With onlyWhenNewer off the Info
// side wins; with it on, only when the Info side is strictly newer, and
// then an empty Info text takes the XMP text instead.
int16_t assignDocInfoToXMP(YDocInfoXMP* xmp, YDocInfoDesc* info, int16_t onlyWhenNewer);
// Copies the XMP side into the Info side; whether any field changed.
bool assignXMPToDocInfo(YDocInfoDesc* info, const YDocInfoXMP* xmp);
// "yyyy-MM-ddTHH:mm:ss" in the local time zone followed by its offset from
// UTC; "" when the text is no date. A text without a zone part is local
// wall-clock time.
QString convertLocalTimeToXmpTime(const QString& text);
// The display form of an XMP date ("yyyy-MM-dd HH:mm:ss", local); "" when
// it does not parse.
QString xmpDisplayDate(const QString& text);
