/*
 * Tests, splits and formats strings, with nothing remembered from one call to the next. The
 * tokenizer leaves its position with the caller, in the cursor, and the two-decimal formatter is
 * the general one with 2 passed in.
 */
#include "Common/NSStringUtil.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <charconv>
#include <string>

int32_t NSStringIsEmpty(const QString& string)
{
  return string.isEmpty() ? 1 : 0;
}

int32_t IsPDFFile(const QString& path)
{
  if (path.isEmpty())
    return 0;
  // Only the part after the last dot counts: "a.PDF" passes, "a.pdf.bak" does not.
  return QFileInfo(path).suffix().toLower() == QStringLiteral("pdf") ? 1 : 0;
}

// With separator "," the text "a,,b" first gives "a" and cursor 2; the next call skips the empty
// token there and gives "b" with cursor 4, the end.
QString NSStringTokenize(const QString& text, const QString& separator, uint64_t* cursor)
{
  if (text.isEmpty() || separator.isEmpty() || !cursor || *cursor >= uint64_t(text.size()))
    return QString();
  const qsizetype length = text.size();
  qsizetype start = qsizetype(*cursor);
  for (;;) {
    const qsizetype found = text.indexOf(separator, start);
    if (found < 0) {
      *cursor = uint64_t(length);
      return text.mid(start);
    }
    if (found > start) {
      *cursor = uint64_t(found + separator.size());
      return text.mid(start, found - start);
    }
    // A separator right at the start: an empty token, skipped.
    start += separator.size();
    if (start >= length) {
      *cursor = uint64_t(length);
      return QString();
    }
  }
}

QString NSStringFormatFloat(double value)
{
  return NSStringFormatFloatEx(2, value);
}

QString NSStringFormatFloatEx(int32_t decimals, double value)
{
  if (decimals <= 0)
    return QString::number(static_cast<long>(value));
  // Digits past about 1100 are zeros for any double; they would be dropped.
  const int digits = std::min(decimals, 1100);
  // Has room for the largest double in fixed form, 309 digits before the point, plus sign, point
  // and decimals.
  std::string text(400 + digits, '\0');
  const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, digits);
  if (ec != std::errc())
    return QString::number(value, 'f', digits);
  text.resize(end - text.data());
  // Removes no more zeros than there are decimals, so those before the point stay: with 2 decimals
  // 10.00 ends as 10 and 1.50 as 1.5.
  for (int removed = 0; removed < digits && !text.empty() && text.back() == '0';) {
    text.pop_back();
    if (++removed == digits && !text.empty() && text.back() == '.')
      text.pop_back();
  }
  return QString::fromStdString(text);
}

DUBool NSStringIsEmailFormat(const QString& text)
{
  if (text.isEmpty())
    return 0;
  static const QString allowed =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-@.");
  // Only the first character outside the set is judged.
  for (const QChar c : text) {
    if (allowed.contains(c))
      continue;
    if (c != QChar(0x2019) && c != QChar(0x037E))
      return 0;
    break;
  }
  const qsizetype at = text.indexOf(QLatin1Char('@'));
  const qsizetype last = text.size() - 1;
  // Leaves exactly one "@" with a character on each side, which keeps the reads at at - 1 and at +
  // 1 below in range.
  if (at <= 0 || at == last || text.indexOf(QLatin1Char('@'), at + 1) >= 0)
    return 0;
  const QChar dot = QLatin1Char('.');
  if (text.front() == dot || text.back() == dot || text[at - 1] == dot || text[at + 1] == dot)
    return 0;
  return text.indexOf(dot, at + 1) >= 0 ? 1 : 0;
}
