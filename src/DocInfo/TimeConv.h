// Date texts of the Info dictionary ("D:" dates) and of XMP packets, the
// engine's time record, and display texts.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QDateTime;
class QString;

// Fields at fixed places of a text of at least 19 characters; a zone part
// after them in half hours (none gives 0). False, record untouched, when a
// part is out of range or the text is shorter.
bool ASTimeFromString(const QString& text, _t_DUTimeRec* record);
// The fields in the zone of the record's offset; invalid for null.
QDateTime TransASTimeToNSDate(const _t_DUTimeRec* record);
// "yyyy-MM-dd HH:mm:ss" in the local time zone; "" when no date can be formed.
QString DateTimeString(const _t_DUTimeRec* record);
// False when b is empty; true when a is empty or does not parse; otherwise
// whether a is later than or equal to b.
bool IsTimeStringLater(const QString& a, const QString& b);
// A "D:" date of at least 16 characters; 1 on success, 0 otherwise.
int32_t ASTimeFromPDFTime(const QString& text, _t_DUTimeRec* record);

// The instants the display texts are made from. They follow the field rules
// above but keep a zone's minutes exactly (the time record only holds half
// hours, which would move +05:45 dates by 15 minutes).
// An XMP date; one without a zone part stands for local wall-clock time.
QDateTime XmpDateTimeFromString(const QString& text);
// A "D:" date; one without a zone part stands for UTC.
QDateTime PDFDateTimeFromString(const QString& text);
