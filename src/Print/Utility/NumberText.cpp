/*
 * Reads and writes numbers for input fields independently of the locale. Both readers walk the
 * text from its start, stop at the first character that cannot continue the number and return that
 * position through consumed, so a caller can tell "12" from "12abc". Without a digit there is no
 * value and consumed is left untouched.
 */
#include "Print/Utility/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace NumberText {

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let through digits of other scripts, which
// the conversions below cannot take.
bool isDigit(QChar c)
{
  return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(const QString& text)
{
  qsizetype i = 0;
  while (i < text.size() && text.at(i).isSpace())
    ++i;
  return i;
}

} // namespace

std::optional<int32_t> ReadInteger(const QString& text, qsizetype* consumed)
{
  qsizetype i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
    negative = text.at(i++) == u'-';
  const qsizetype digits = i;
  int64_t value = 0;
  // One above the 32-bit maximum, so that -2147483648 survives the negation; without the sign the
  // final clamp makes it 2147483647.
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  // Capping after each digit keeps the 64-bit value from overflowing, however long the text is.
  for (; i < text.size() && isDigit(text.at(i)); ++i)
    value = std::min<int64_t>(value * 10 + (text.at(i).unicode() - u'0'), kLimit);
  if (i == digits)
    return std::nullopt;
  if (consumed)
    *consumed = i;
  if (negative)
    value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

std::optional<double> ReadDouble(const QString& text, qsizetype* consumed)
{
  qsizetype i = skipSpace(text);
  std::string number;
  // A plus sign is skipped without being copied, because std::from_chars does not accept a leading
  // one.
  if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
    if (text.at(i) == u'-')
      number += '-';
    ++i;
  }
  int digits = 0;
  for (; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
    number += char(text.at(i).unicode());
  if (i < text.size() && text.at(i) == u'.') {
    number += '.';
    for (++i; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
      number += char(text.at(i).unicode());
  }
  if (digits == 0)
    return std::nullopt;
  // An exponent counts only with at least one digit.
  if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
    // Collected apart from the number, so "12e+" reads as 12 with consumed at 2.
    qsizetype j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text.at(j) == u'-' || text.at(j) == u'+'))
      exponent += char(text.at(j++).unicode());
    const qsizetype first = j;
    for (; j < text.size() && isDigit(text.at(j)); ++j)
      exponent += char(text.at(j).unicode());
    if (j > first) {
      number += exponent;
      i = j;
    }
  }
  double value = 0;
  const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
  // from_chars leaves value unchanged here, so the exponent's sign picks the result: 1e-999 gives
  // 0, -1e999 the lowest double.
  if (error == std::errc::result_out_of_range) {
    // Too small reads 0, too large the largest double.
    const double big =
        number.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::max();
    value = number.front() == '-' ? -big : big;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  if (consumed)
    *consumed = i;
  return value;
}

QString FormatInteger(const QString& format, int32_t value)
{
  // The format must hold a single int conversion; anything else is undefined behaviour in
  // asprintf.
  return QString::asprintf(format.toUtf8().constData(), value);
}

QString FormatFixed(double value, int decimals)
{
  // Rounds to the given decimals: 12.6999998 with two gives 12.70.
  return QString::number(value, 'f', decimals);
}

} // namespace NumberText
