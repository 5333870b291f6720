/*
 * Reads service dates in two stages: quick picks fixed positions out of the plain UTC form, and
 * fromRfc3339 gives whatever it declines to Qt's slower ISO parser.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveDates.h"

namespace CloudDriveDates {

namespace {

// The number of count digits at from; -1 when one is not a digit.
int digits(const QString& text, int from, int count)
{
  // The caller must have checked the length, as the positions are not tested here.
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9')
      return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

QDateTime quick(const QString& text)
{
  const int n = int(text.size());
  if (n < 20 || text.at(n - 1) != QLatin1Char('Z') || text.at(4) != QLatin1Char('-') ||
      text.at(7) != QLatin1Char('-') || text.at(10) != QLatin1Char('T') ||
      text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
    return {};
  int ms = 0;
  if (n > 20) {
    // ".f" to ".fffffffff": milliseconds from the first three digits.
    if (text.at(19) != QLatin1Char('.') || n - 21 < 1 || n - 21 > 9 || digits(text, 20, n - 21) < 0)
      return {};
    // Padding then cutting gives three digits: "5" becomes "500", "1234567" becomes "123".
    const QString fraction = (text.mid(20, n - 21) + QStringLiteral("00")).left(3);
    ms = fraction.toInt();
  }
  const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
  const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), ms);
  if (!date.isValid() || !time.isValid())
    return {};
  return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime fromRfc3339(const QString& text)
{
  QDateTime value = quick(text);
  if (value.isValid())
    return value;
  value = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!value.isValid())
    return {};
  // A text without a zone is relabelled, not shifted: 10:00 stays 10:00 UTC. One with an offset is
  // converted below: 03:04+02:00 becomes 01:04 UTC.
  if (value.timeSpec() == Qt::LocalTime)
    value.setTimeSpec(Qt::UTC);
  return value.toUTC();
}

} // namespace CloudDriveDates
