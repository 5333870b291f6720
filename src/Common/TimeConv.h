// Date texts of the Info dictionary ("D:" dates) and of XMP packets, the
// engine's time record, platform dates and display texts. Only days the
// calendar has parse: 30 February does not.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class QDateTime;
class QLocale;
class QString;

// "YYYY-MM-DD?hh:mm:ss", then optional fractions of a second and a zone
// ("Z", "+hh:mm", "-hh:mm"); years 1970 to 3000. The record's zone is in
// half hours; none gives 0. False, record untouched, on anything else.
bool ASTimeFromString(const QString& text, _t_DUTimeRec* record);
// "D:YYYY", optionally followed by MM, DD, HH, mm, SS (each part needs the
// ones before it) and a zone ("Z", "+HH", "+HH'mm", "+HH'mm'", "-..."); years
// 1971 to 2999; the clock runs to 24:00 and second 60; missing parts are the
// earliest. 1 on success, 0 otherwise (record untouched).
int32_t ASTimeFromPDFTime(const QString& text, _t_DUTimeRec* record);
// "D:YYYYMMDDHHmmSS+HH'mm'"; null for a record that is no real date.
QString PDFTimeFromASTime(const _t_DUTimeRec* record);
// "D:YYYYMMDDHHmmSSZ" in universal time; null for an invalid date.
QString PDFTimeFromNSDate(const QDateTime& date);
// The fields in the zone of the record's offset; invalid for null or a
// record that is no real date.
QDateTime TransASTimeToNSDate(const _t_DUTimeRec* record);
// An XMP date as an instant, the zone's minutes kept exactly (the record only
// holds half hours); one without a zone stands for universal time. Invalid
// when the text does not parse.
QDateTime NSDateFromPDFTime(const QString& text);
// "yyyy-MM-dd HH:mm:ss" in the local time zone; "" when no date can be formed.
QString DateTimeString(const _t_DUTimeRec* record);
// False when b is empty; true when a is empty or does not parse; otherwise
// whether a is the same instant as or later than b.
bool IsTimeStringLater(const QString& a, const QString& b);

// The instants the display texts are made from, zone minutes kept exactly.
// An XMP date; one without a zone part stands for local wall-clock time.
QDateTime XmpDateTimeFromString(const QString& text);
// A "D:" date; one without a zone part stands for UTC.
QDateTime PDFDateTimeFromString(const QString& text);

// The medium styles of date and time in the locale (Qt has only short and
// long ones): the long date without its weekday and with the month's short
// name ("Dec 19, 2026"), the long time without its zone ("3:30:32 PM").
QString MediumDateFormat(const QLocale& locale);
QString MediumTimeFormat(const QLocale& locale);
// The medium date, a space and the medium time.
QString MediumDateTimeString(const QDateTime& when, const QLocale& locale);
