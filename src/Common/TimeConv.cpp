#include "Common/TimeConv.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

const QString kDisplayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The decimal number at [from, from + count), or -1 when it is not one.
int number(const QString& text, qsizetype from, qsizetype count)
{
  if (from < 0 || from + count > text.size())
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

bool isDigit(const QString& text, qsizetype at)
{
  return at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9';
}

struct Fields {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool hasZone = false;
  int zoneMinutes = 0; // exact, signed

  int zoneHalfHours() const { return zoneMinutes / 30; }
  // False for hours or minutes out of range (or not read).
  bool setZone(QChar sign, int hours, int minutes)
  {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
      return false;
    hasZone = true;
    zoneMinutes = (sign == u'-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
  }
  // A day the calendar has (never 30 February, which would show as another
  // day); the clock within the given limits.
  bool real(int lastHour, int lastMinute, int lastSecond) const
  {
    return QDate::isValid(year, month, day) && hour >= 0 && hour <= lastHour && minute >= 0 &&
           minute <= lastMinute && second >= 0 && second <= lastSecond;
  }
};

// The "D:" form allows 24:00 and a leap second; XMP stops at 23:59:59.
constexpr int kPdfLastHour = 24, kPdfLastMinute = 60, kPdfLastSecond = 60;
constexpr int kXmpLastHour = 23, kXmpLastMinute = 59, kXmpLastSecond = 59;

// The moment of a wall-clock reading; hour 24, minute 60 and second 60 run
// on into the next unit, as a calendar counts them.
QDateTime wallClock(const Fields& f, Qt::TimeSpec spec, int offsetSeconds = 0)
{
  const QTime base(std::min(f.hour, 23), std::min(f.minute, 59), std::min(f.second, 59));
  const int beyond =
      (f.hour - base.hour()) * 3600 + (f.minute - base.minute()) * 60 + (f.second - base.second());
  return QDateTime(QDate(f.year, f.month, f.day), base, spec, offsetSeconds).addSecs(beyond);
}

// Beyond the fixed positions: fractions of a second are skipped, so that the
// zone after them is read where it is, and nothing may follow the zone.
bool xmpFields(const QString& text, Fields& f)
{
  if (text.size() < 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(13) != u':' ||
      text.at(16) != u':')
    return false;
  f.year = number(text, 0, 4);
  f.month = number(text, 5, 2);
  f.day = number(text, 8, 2);
  f.hour = number(text, 11, 2);
  f.minute = number(text, 14, 2);
  f.second = number(text, 17, 2);
  if (f.year < 1970 || f.year > 3000 || !f.real(kXmpLastHour, kXmpLastMinute, kXmpLastSecond))
    return false;
  qsizetype at = 19;
  if (at < text.size() && (text.at(at) == u'.' || text.at(at) == u',')) {
    ++at;
    if (!isDigit(text, at))
      return false;
    while (isDigit(text, at))
      ++at;
  }
  if (at == text.size())
    return true;
  const QChar sign = text.at(at);
  if (sign == u'Z') {
    f.hasZone = true;
    return at + 1 == text.size();
  }
  if (sign != u'+' && sign != u'-')
    return false;
  const int hours = number(text, at + 1, 2);
  if (at + 3 > text.size() || (at + 3 < text.size() && text.at(at + 3) != u':'))
    return false;
  const int minutes = at + 3 == text.size() ? 0 : number(text, at + 4, 2);
  if (at + 3 < text.size() && at + 6 != text.size())
    return false;
  return f.setZone(sign, hours, minutes);
}

// Beyond the fixed positions: the shortened dates and zones that the "D:"
// form allows are read wherever the date ends, and nothing else may follow.
bool pdfFields(const QString& text, Fields& f)
{
  if (!text.startsWith(QLatin1String("D:")))
    return false;
  f.year = number(text, 2, 4);
  if (f.year < 1971 || f.year > 2999)
    return false;
  // Each later part is optional but needs the ones before it.
  int* const parts[] = {&f.month, &f.day, &f.hour, &f.minute, &f.second};
  qsizetype at = 6;
  for (int* part : parts) {
    if (!isDigit(text, at))
      break;
    *part = number(text, at, 2);
    if (*part < 0)
      return false;
    at += 2;
  }
  if (!f.real(kPdfLastHour, kPdfLastMinute, kPdfLastSecond))
    return false;
  if (at == text.size())
    return true;
  const QChar sign = text.at(at);
  if (sign == u'Z') {
    // Some writers follow Z with 00'00'.
    f.hasZone = true;
    const QString rest = text.mid(at + 1);
    return rest.isEmpty() || rest == QLatin1String("00'00'") || rest == QLatin1String("00'00");
  }
  if (sign != u'+' && sign != u'-')
    return false;
  const int hours = number(text, at + 1, 2);
  at += 3;
  int minutes = 0;
  if (at < text.size()) {
    if (text.at(at) != u'\'')
      return false;
    ++at;
    if (at < text.size()) {
      minutes = number(text, at, 2);
      at += 2;
      if (at < text.size() && text.at(at) == u'\'')
        ++at;
      if (at != text.size())
        return false;
    }
  }
  return f.setZone(sign, hours, minutes);
}

// Year to second and the zone; the day of week stays as it was.
void fill(const Fields& f, _t_DUTimeRec* record)
{
  record->year = static_cast<int16_t>(f.year);
  record->month = static_cast<int16_t>(f.month);
  record->date = static_cast<int16_t>(f.day);
  record->hour = static_cast<int16_t>(f.hour);
  record->minute = static_cast<int16_t>(f.minute);
  record->second = static_cast<int16_t>(f.second);
  record->millisecond = 0;
  record->gmtOffset = static_cast<int16_t>(f.zoneHalfHours());
}

QDateTime instant(const Fields& f, Qt::TimeSpec zoneless)
{
  return f.hasZone ? wallClock(f, Qt::OffsetFromUTC, f.zoneMinutes * 60) : wallClock(f, zoneless);
}

} // namespace

bool ASTimeFromString(const QString& text, _t_DUTimeRec* record)
{
  Fields f;
  if (!record || !xmpFields(text, f))
    return false;
  fill(f, record);
  return true;
}

int32_t ASTimeFromPDFTime(const QString& text, _t_DUTimeRec* record)
{
  Fields f;
  if (!record || !pdfFields(text, f))
    return 0;
  fill(f, record);
  return 1;
}

QString PDFTimeFromASTime(const _t_DUTimeRec* record)
{
  // A record that is no date would be written into the file as one.
  if (!TransASTimeToNSDate(record).isValid())
    return QString();
  const int offset = record->gmtOffset;
  const int halfHours = std::abs(offset);
  return QString::asprintf("D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", record->year, record->month,
                           record->date, record->hour, record->minute, record->second,
                           offset < 0 ? '-' : '+', halfHours / 2, halfHours % 2 ? 30 : 0);
}

QString PDFTimeFromNSDate(const QDateTime& date)
{
  if (!date.isValid())
    return QString();
  const QDateTime utc = date.toUTC();
  const QDate d = utc.date();
  const QTime t = utc.time();
  return QString::asprintf("D:%04d%02d%02d%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(),
                           t.minute(), t.second());
}

QDateTime TransASTimeToNSDate(const _t_DUTimeRec* record)
{
  if (!record)
    return {};
  const Fields f{.year = record->year,
                 .month = record->month,
                 .day = record->date,
                 .hour = record->hour,
                 .minute = record->minute,
                 .second = record->second};
  // Offsets beyond a day are no zone.
  if (!f.real(kPdfLastHour, kPdfLastMinute, kPdfLastSecond) || std::abs(record->gmtOffset) > 48)
    return {};
  return wallClock(f, Qt::OffsetFromUTC, record->gmtOffset * 1800);
}

QDateTime NSDateFromPDFTime(const QString& text)
{
  Fields f;
  return xmpFields(text, f) ? instant(f, Qt::UTC) : QDateTime();
}

QString DateTimeString(const _t_DUTimeRec* record)
{
  const QDateTime date = TransASTimeToNSDate(record);
  return date.isValid() ? date.toLocalTime().toString(kDisplayFormat) : QString();
}

bool IsTimeStringLater(const QString& a, const QString& b)
{
  if (b.isEmpty())
    return false;
  if (a.isEmpty())
    return true;
  const QDateTime da = NSDateFromPDFTime(a);
  const QDateTime db = NSDateFromPDFTime(b);
  if (!da.isValid() || !db.isValid())
    return true;
  return da >= db;
}

QDateTime XmpDateTimeFromString(const QString& text)
{
  Fields f;
  return xmpFields(text, f) ? instant(f, Qt::LocalTime) : QDateTime();
}

QDateTime PDFDateTimeFromString(const QString& text)
{
  Fields f;
  return pdfFields(text, f) ? instant(f, Qt::UTC) : QDateTime();
}

QString MediumDateFormat(const QLocale& locale)
{
  QString format = locale.dateFormat(QLocale::LongFormat);
  // The weekday and what separates it from the rest go.
  format.remove(QRegularExpression(QStringLiteral("d{3,4}[,.\\s]*")));
  format.replace(QRegularExpression(QStringLiteral("^[,.\\s]+|[,.\\s]+$")), QString());
  format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return format;
}

QString MediumTimeFormat(const QLocale& locale)
{
  QString format = locale.timeFormat(QLocale::LongFormat);
  format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
  return format.trimmed();
}

QString MediumDateTimeString(const QDateTime& when, const QLocale& locale)
{
  return locale.toString(when,
                         MediumDateFormat(locale) + QLatin1Char(' ') + MediumTimeFormat(locale));
}
