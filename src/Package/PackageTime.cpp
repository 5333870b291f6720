/*
 * Converts portfolio dates between "D:" texts, seconds, display text and the navigator's wording.
 * readFields cuts a text into six range-checked numbers, dateOf makes a point in time of them, and
 * pdfTimeToLocalTime joins the two for both YuGetLocalFormatTime and YuGetTime. FlashTimeToPDFTime
 * goes the other way and writes its result only once the calendar accepts the date.
 */
#include "Package/PackageTime.h"

#include "Common/TString.h"
#include "Common/TimeConv.h"
#include "Package/PackageKeys.h"

#include <folvane/dab.h>

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Leading digits of text[from, from + count) as a number; 0 without digits.
int fieldAt(const std::string& text, size_t from, size_t count)
{
  int value = 0;
  // Both the count and the end of the text bound the loop, so a short text is never read past its
  // end. "05" gives 5, "5x" also 5, and "x5" gives 0.
  for (size_t i = from; i < from + count && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      break;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool readFields(const std::string& text, int maxYear, SPackageTimeFields& f)
{
  // Two characters of prefix and fourteen of digits make 16, so the fixed positions below all
  // exist.
  if (text.size() < 16 || text.compare(0, 2, "D:") != 0)
    return false;
  f = {fieldAt(text, 2, 4),  fieldAt(text, 6, 2),  fieldAt(text, 8, 2),
       fieldAt(text, 10, 2), fieldAt(text, 12, 2), fieldAt(text, 14, 2)};
  return f.year >= 1971 && f.year <= maxYear && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
         f.day <= 31 && f.hour <= 24 && f.minute <= 60 && f.second <= 60;
}

// Hour 24, minute 60 and day 31 of a short month roll over.
QDateTime dateOf(const SPackageTimeFields& f, const QTimeZone* zone)
{
  // Counting from the first of the month keeps the start date valid: 31 February 2022 becomes 1
  // February plus 30 days, which is 3 March.
  const QDate first(f.year, f.month, 1);
  QDateTime date = zone ? QDateTime(first, QTime(0, 0), *zone) : QDateTime(first, QTime(0, 0));
  return date.addDays(f.day - 1).addSecs(f.hour * 3600 + f.minute * 60 + f.second);
}

std::string stringText(DabObj string)
{
  if (DabObjGetType(string) != DAB_T_STRING)
    return {};
  return GetCosStringValue(string);
}

std::string format(const char* pattern, const SPackageTimeFields& f)
{
  // The pattern must take six ints in this order. A longer result is cut to the buffer and stays
  // terminated.
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, f.year, f.month, f.day, f.hour, f.minute,
                f.second);
  return buffer.data();
}

} // namespace

bool pdfTimeToLocalTime(const std::string& text, SPackageTimeFields* fields, double* seconds)
{
  SPackageTimeFields f;
  if (!readFields(text, 2999, f))
    return false;
  if (text.size() == 16) {
    if (fields)
      *fields = f;
    if (seconds)
      *seconds = double(dateOf(f, nullptr).toSecsSinceEpoch());
    return true;
  }
  int offset = 0;
  if (text.size() >= 23 && (text[16] == '-' || text[16] == '+')) {
    // In "D:20220131090507+05'30'" the hours stand at 17 and the minutes at 20, past the
    // apostrophe. That makes 330 minutes, so the instant is 03:35:07 universal time.
    const int minutes = fieldAt(text, 17, 2) * 60 + fieldAt(text, 20, 2);
    offset = text[16] == '-' ? -minutes : minutes;
  }
  const QTimeZone zone(offset * 60);
  const QDateTime instant = dateOf(f, &zone);
  if (seconds)
    *seconds = double(instant.toSecsSinceEpoch());
  if (fields) {
    const QDateTime local = instant.toLocalTime();
    *fields = {local.date().year(), local.date().month(),  local.date().day(),
               local.time().hour(), local.time().minute(), local.time().second()};
  }
  return true;
}

std::string YuGetLocalFormatTime(DabObj string)
{
  // A value that is no string gives an empty text, which the next test returns as it is.
  const std::string text = stringText(string);
  if (text.compare(0, 2, "D:") != 0)
    return text;
  SPackageTimeFields f;
  if (pdfTimeToLocalTime(text, &f, nullptr))
    return format(package::kDisplayFormat, f);
  // This reading lets years above 2999 through; they are shown as written, with no shift to local
  // time.
  if (readFields(text, 999999, f))
    return format(package::kLooseDisplayFormat, f);
  const QDateTime now = QDateTime::currentDateTime();
  return format(package::kDisplayFormat,
                {now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                 now.time().minute(), now.time().second()});
}

bool YuGetTime(DabObj string, double* seconds)
{
  const std::string text = stringText(string);
  return text.compare(0, 2, "D:") == 0 && pdfTimeToLocalTime(text, nullptr, seconds);
}

bool FlashTimeToPDFTime(const std::string& text, std::string& pdfTime)
{
  static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; std::getline(in, word, ' ');)
    words.push_back(word);
  // Weekday, month, day, time, [zone,] year.
  if (words.size() < 5)
    return false;
  // Stays 0 for an unknown name, which the date check below refuses.
  int month = 0;
  for (size_t i = 0; i < months.size(); ++i)
    if (words[1] == months[i])
      month = int(i) + 1;
  const int day = fieldAt(words[2], 0, words[2].size());
  std::string time;
  // Dropping the colons turns "09:05:07" into "090507". "9:05:07" leaves five digits and fails the
  // length test.
  for (char c : words[3])
    if (c != ':')
      time += c;
  // Taken from the end, because a zone may stand between the time and the year.
  const std::string& year = words.back();
  const bool digits = time.size() == 6 && year.size() == 4 &&
                      time.find_first_not_of("0123456789") == std::string::npos &&
                      year.find_first_not_of("0123456789") == std::string::npos;
  // Only a real date is written: 30 February or month 13 would store a date
  // that no reader of the file can take.
  if (!digits || !QDate::isValid(std::atoi(year.c_str()), month, day) ||
      !QTime::isValid(fieldAt(time, 0, 2), fieldAt(time, 2, 2), fieldAt(time, 4, 2)))
    return false;
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "D:%s%02d%02d%s", year.c_str(), month, day,
                time.c_str());
  pdfTime = buffer.data();
  return true;
}

DabObj GetCurrentTimeObj(DabDoc doc)
{
  return CosStringFromTString(doc, PDFTimeFromNSDate(QDateTime::currentDateTimeUtc()).toUtf8());
}
