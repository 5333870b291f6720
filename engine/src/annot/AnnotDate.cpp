/*
 * Converts between PDF date strings and time records. Parsing moves one position through the digit
 * fields from left to right, checks their ranges, then derives the weekday and the zone offset.
 * Formatting writes every field, and the current time is first put into a record so that it takes
 * the same path. Offsets count half hours, so +05'45' is kept as 11 and written back as +05'30'.
 */
#include "annot/AnnotDate.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace folvane::annot {
namespace {

// Reads `digits` decimal digits at pos; false when they are not there.
bool readNumber(std::string_view s, size_t& pos, int digits, int* out)
{
  if (pos + digits > s.size())
    return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    const char ch = s[pos + i];
    if (ch < '0' || ch > '9')
      return false;
    v = v * 10 + (ch - '0');
  }
  // Position and output change only on success, so a missing optional field keeps its default and
  // the zone sign is still found at pos.
  pos += digits;
  *out = v;
  return true;
}

// 0 = Sunday, for the proleptic Gregorian calendar.
int dayOfWeek(int y, int m, int d)
{
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day last. For 2024-02-29,
  // 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 = 4, a Thursday.
  if (m < 3)
    --y;
  return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

int daysInMonth(int y, int m)
{
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

} // namespace

bool parsePdfDate(std::string_view s, _t_DUTimeRec* out)
{
  size_t pos = 0;
  if (s.substr(0, 2) == "D:")
    pos = 2;
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (!readNumber(s, pos, 4, &year))
    return false;
  // Each later field is optional, but only while the previous one was there.
  if (readNumber(s, pos, 2, &month) && readNumber(s, pos, 2, &day) &&
      readNumber(s, pos, 2, &hour) && readNumber(s, pos, 2, &minute))
    readNumber(s, pos, 2, &second);
  // The month must be tested before the day, since daysInMonth indexes its table with it. Lower
  // bounds for the time fields are not needed, as readNumber accepts digits only.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59)
    return false;
  int offset = 0;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    const int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    int oh = 0, om = 0;
    if (!readNumber(s, pos, 2, &oh) || oh > 23)
      return false;
    if (pos < s.size() && s[pos] == '\'')
      ++pos;
    if (readNumber(s, pos, 2, &om) && om > 59)
      return false;
    // For -05'30' this is -(5 * 2 + 30 / 30) = -11.
    offset = sign * (oh * 2 + om / 30);
  }
  *out = _t_DUTimeRec{static_cast<int16_t>(year),
                      static_cast<int16_t>(month),
                      static_cast<int16_t>(day),
                      static_cast<int16_t>(hour),
                      static_cast<int16_t>(minute),
                      static_cast<int16_t>(second),
                      0,
                      static_cast<int16_t>(dayOfWeek(year, month, day)),
                      static_cast<int16_t>(offset)};
  return true;
}

std::string formatPdfDate(const _t_DUTimeRec& t)
{
  const int off = t.gmtOffset;
  // The sign is written separately, so the division works on a positive number: -11 gives 330
  // minutes, then 05 and 30.
  const int mins = std::abs(off) * 30;
  char buf[64];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", t.year, t.month, t.date,
                t.hour, t.minute, t.second, off < 0 ? '-' : '+', mins / 60, mins % 60);
  return buf;
}

std::string nowPdfDate()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0; tm_gmtoff is in seconds, so 3600 becomes 2 half
  // hours.
  _t_DUTimeRec t{static_cast<int16_t>(local.tm_year + 1900),
                 static_cast<int16_t>(local.tm_mon + 1),
                 static_cast<int16_t>(local.tm_mday),
                 static_cast<int16_t>(local.tm_hour),
                 static_cast<int16_t>(local.tm_min),
                 static_cast<int16_t>(local.tm_sec),
                 0,
                 static_cast<int16_t>(local.tm_wday),
                 static_cast<int16_t>(local.tm_gmtoff / 1800)};
  return formatPdfDate(t);
}

} // namespace folvane::annot
