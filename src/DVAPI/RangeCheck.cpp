/*
 * Reads the number at the start of typed text and tests it against inclusive limits, alerting the
 * user on failure. The two scanners tell missing, too large and readable numbers apart, and the
 * checks accept only the last. A readable number outside the limits is still written to the
 * caller's value, so the caller must go by the returned bool.
 */
#include "DVAPI/RangeCheck.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/NSStringUtil.h"
#include "Common/YSLocalizedFormat.h"

#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace {

bool digitAt(const QString& text, qsizetype at)
{
  return at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9';
}

qsizetype skipSpaces(const QString& text)
{
  qsizetype at = 0;
  while (at < text.size() && text.at(at).isSpace())
    ++at;
  return at;
}

enum class Read { None, Overflow, Number };

// A leading decimal integer, as the platform's scanner reads one.
Read leadingInteger(const QString& text, int64_t& value)
{
  qsizetype at = skipSpaces(text);
  bool negative = false;
  if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+'))
    negative = text.at(at++) == u'-';
  // Spaces are skipped only before the sign, so "- 5" is None.
  if (!digitAt(text, at))
    return Read::None;
  // Gathered negative, which reaches one further than positive.
  int64_t gathered = 0;
  bool overflow = false;
  for (; digitAt(text, at); ++at) {
    const int digit = text.at(at).unicode() - u'0';
    // Tested before multiplying, so the arithmetic stays within 64 bits. With -922337203685477580
    // gathered, a digit 8 gives exactly the minimum, while a 9 sets overflow.
    if (gathered < (std::numeric_limits<int64_t>::min() + digit) / 10)
      overflow = true;
    else
      gathered = gathered * 10 - digit;
  }
  // The minimum has no positive counterpart, so 9223372036854775808 is read only with a minus
  // sign.
  if (overflow || (!negative && gathered == std::numeric_limits<int64_t>::min()))
    return Read::Overflow;
  value = negative ? gathered : -gathered;
  return Read::Number;
}

// A leading decimal number; its text is handed to the C locale's reader.
Read leadingDouble(const QString& text, double& value)
{
  const qsizetype begin = skipSpaces(text);
  qsizetype at = begin;
  if (at < text.size() && (text.at(at) == u'-' || text.at(at) == u'+'))
    ++at;
  const qsizetype digitsFrom = at;
  while (digitAt(text, at))
    ++at;
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  bool any = at > digitsFrom;
  if (at < text.size() && text.at(at) == u'.') {
    const qsizetype fraction = ++at;
    while (digitAt(text, at))
      ++at;
    any = any || at > fraction;
    if (at == fraction && !any)
      return Read::None;
  }
  if (!any)
    return Read::None;
  if (at < text.size() && (text.at(at) == u'e' || text.at(at) == u'E')) {
    qsizetype exponent = at + 1;
    if (exponent < text.size() && (text.at(exponent) == u'-' || text.at(exponent) == u'+'))
      ++exponent;
    // The exponent is taken only when a digit follows, so "2e+" reads as 2 with trailing text.
    if (digitAt(text, exponent)) {
      at = exponent;
      while (digitAt(text, at))
        ++at;
    }
  }
  bool ok = false;
  const double read = QStringView(text).mid(begin, at - begin).toDouble(&ok);
  // Must precede the ok test: Qt answers infinity with ok false for "1e999", which would otherwise
  // count as None.
  if (!std::isfinite(read))
    return Read::Overflow;
  if (!ok)
    return Read::None;
  value = read;
  return Read::Number;
}

} // namespace

bool CheckIntegerRange(const QString& text, int64_t minimum, int64_t maximum, int64_t* value)
{
  if (text.isEmpty()) {
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_integer_input")));
    return false;
  }
  int64_t read = 0;
  const Read result = leadingInteger(text, read);
  if (result == Read::Number && value)
    *value = read;
  if (result == Read::Number && read >= minimum && read <= maximum)
    return true;
  AVAlertNoteString(YSLocalizedFormat("error_integer_range",
                                      {QString::number(minimum), QString::number(maximum)}));
  return false;
}

bool CheckDoubleRange(const QString& text, int32_t decimals, double minimum, double maximum,
                      double* value)
{
  double read = 0;
  // Empty text gets the range message here, whereas CheckIntegerRange has a separate one for it.
  const Read result = text.isEmpty() ? Read::None : leadingDouble(text, read);
  if (result == Read::Number && value)
    *value = read;
  if (result == Read::Number && read >= minimum && read <= maximum)
    return true;
  AVAlertNoteString(
      YSLocalizedFormat("error_value_range", {NSStringFormatFloatEx(decimals, minimum),
                                              NSStringFormatFloatEx(decimals, maximum)}));
  return false;
}
