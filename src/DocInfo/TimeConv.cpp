/*
 * Reads date texts by fixed character positions into Fields, then turns these into the engine's
 * time record or straight into a QDateTime. xmpFields and pdfFields read and range-check; the
 * public functions pair one of them with fill or instant. The record path cuts a zone down to half
 * hours, while the instant path uses its exact seconds.
 */
#include "DocInfo/TimeConv.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace {

const QString kDisplayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The decimal number at [from, from + count), or -1 when it is not one.
int number(const QString& text, qsizetype from, qsizetype count)
{
  // Too short a text gives -1, just as a non-digit does. The range checks reject it for date and
  // time fields, and the zone code turns it into 0.
  if (from + count > text.size())
    return -1;
  int value = 0;
  for (qsizetype i = from; i < from + count; ++i) {
    const QChar c = text.at(i);
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

bool inRange(int value, int low, int high)
{
  return value >= low && value <= high;
}

// The date and time members have no initial value, so they may be read only after a parser has
// returned true.
struct Fields {
  int year, month, day, hour, minute, second;
  bool hasZone = false;
  int zoneSeconds = 0;   // exact
  int zoneHalfHours = 0; // as the time record keeps it
};

bool xmpFields(const QString& text, Fields& f)
{
  if (text.size() < 19)
    return false;
  // The separators between the fields are skipped unchecked.
  f.year = number(text, 0, 4);
  f.month = number(text, 5, 2);
  f.day = number(text, 8, 2);
  f.hour = number(text, 11, 2);
  f.minute = number(text, 14, 2);
  f.second = number(text, 17, 2);
  // Day 31 passes for every month; 31 February is noticed only when a QDate made from it turns out
  // invalid.
  if (!inRange(f.year, 1970, 3000) || !inRange(f.month, 1, 12) || !inRange(f.day, 1, 31) ||
      !inRange(f.hour, 0, 23) || !inRange(f.minute, 0, 59) || !inRange(f.second, 0, 59))
    return false;
  // For "2024-03-05T14:30:00+05:45" the sign is at 19, the hours at 20 and the minutes at 23. That
  // gives 5 * 2 + 45 / 30 = 11 half hours, but 20700 exact seconds. A lone "Z" has no digits to
  // read and gives offset 0.
  if (text.size() > 19) {
    f.hasZone = true;
    const int sign = text.at(19) == u'-' ? -1 : 1;
    const int hours = std::max(0, number(text, 20, 2));
    const int minutes = std::max(0, number(text, 23, 2));
    f.zoneHalfHours = sign * (hours * 2 + minutes / 30);
    f.zoneSeconds = sign * (hours * 3600 + minutes * 60);
  }
  return true;
}

bool pdfFields(const QString& text, Fields& f)
{
  if (text.size() < 16 || !text.startsWith(QLatin1String("D:")))
    return false;
  f.year = number(text, 2, 4);
  f.month = number(text, 6, 2);
  f.day = number(text, 8, 2);
  f.hour = number(text, 10, 2);
  f.minute = number(text, 12, 2);
  f.second = number(text, 14, 2);
  if (!inRange(f.year, 1971, 2999) || !inRange(f.month, 1, 12) || !inRange(f.day, 1, 31) ||
      !inRange(f.hour, 0, 24) || !inRange(f.minute, 0, 60) || !inRange(f.second, 0, 60))
    return false;
  // "D:20240305143000+05'45'" has exactly 23 characters, closing apostrophe included. A shorter
  // tail such as "Z" counts as no zone.
  if (text.size() >= 23) {
    f.hasZone = true;
    const int sign = text.at(16) == u'-' ? -1 : 1;
    const int hours = std::max(0, number(text, 17, 2));
    const int minutes = std::max(0, number(text, 20, 2));
    f.zoneHalfHours = sign * (hours * 2 + minutes / 30);
    f.zoneSeconds = sign * (hours * 3600 + minutes * 60);
  }
  return true;
}

// Clears the whole record first, so members without a parsed value are zero. The range checks keep
// the values well within 16 bits.
void fill(const Fields& f, _t_DUTimeRec* record)
{
  *record = _t_DUTimeRec{};
  record->year = static_cast<int16_t>(f.year);
  record->month = static_cast<int16_t>(f.month);
  record->date = static_cast<int16_t>(f.day);
  record->hour = static_cast<int16_t>(f.hour);
  record->minute = static_cast<int16_t>(f.minute);
  record->second = static_cast<int16_t>(f.second);
  record->gmtOffset = static_cast<int16_t>(f.zoneHalfHours);
}

// The zoneless argument decides how a text without a zone part is read; it is ignored when there
// is one.
QDateTime instant(const Fields& f, Qt::TimeSpec zoneless)
{
  const QDate date(f.year, f.month, f.day);
  const QTime time(f.hour, f.minute, f.second);
  if (f.hasZone)
    return QDateTime(date, time, Qt::OffsetFromUTC, f.zoneSeconds);
  return QDateTime(date, time, zoneless);
}

} // namespace

bool ASTimeFromString(const QString& text, _t_DUTimeRec* record)
{
  Fields f;
  // The record is filled only after the whole text has been accepted, which is why a failure
  // leaves it untouched.
  if (!record || !xmpFields(text, f))
    return false;
  fill(f, record);
  return true;
}

QDateTime TransASTimeToNSDate(const _t_DUTimeRec* record)
{
  if (!record)
    return {};
  // The record counts half hours and Qt wants seconds: 11 becomes 19800, which is +05:30.
  return QDateTime(QDate(record->year, record->month, record->date),
                   QTime(record->hour, record->minute, record->second), Qt::OffsetFromUTC,
                   record->gmtOffset * 1800);
}

QString DateTimeString(const _t_DUTimeRec* record)
{
  const QDateTime date = TransASTimeToNSDate(record);
  return date.isValid() ? date.toLocalTime().toString(kDisplayFormat) : QString();
}

bool IsTimeStringLater(const QString& a, const QString& b)
{
  // Tested before a, so two empty texts give false.
  if (b.isEmpty())
    return false;
  if (a.isEmpty())
    return true;
  _t_DUTimeRec ra{};
  _t_DUTimeRec rb{};
  if (!ASTimeFromString(a, &ra))
    return true;
  // A text b that can't be parsed counts as older, too.
  if (!ASTimeFromString(b, &rb))
    return true;
  // Compares instants, not wall-clock fields: 12:00 at +01:00 equals 11:00 without a zone, since a
  // missing zone is offset 0 here, and equal instants give true.
  return TransASTimeToNSDate(&ra) >= TransASTimeToNSDate(&rb);
}

int32_t ASTimeFromPDFTime(const QString& text, _t_DUTimeRec* record)
{
  Fields f;
  if (!record || !pdfFields(text, f))
    return 0;
  fill(f, record);
  return 1;
}

QDateTime XmpDateTimeFromString(const QString& text)
{
  Fields f;
  // Bypasses the time record, so +05:45 stays 20700 seconds.
  return xmpFields(text, f) ? instant(f, Qt::LocalTime) : QDateTime();
}

QDateTime PDFDateTimeFromString(const QString& text)
{
  Fields f;
  return pdfFields(text, f) ? instant(f, Qt::UTC) : QDateTime();
}
