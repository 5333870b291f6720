/*
 * Splits a version text at its separators into three numbers and compares those; the original text
 * is kept beside them for display and saving.
 */
#include "Update/UpdateUtil/YVersion.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

qint64 YDecimalPrefix(const QString& text)
{
  const QByteArray bytes = text.toLatin1();
  return std::strtoll(bytes.constData(), nullptr, 10);
}

namespace {

qint32 part(const QString& text)
{
  // Clamped rather than cut to 32 bits: "5000000000" becomes 2147483647 instead of wrapping to an
  // unrelated number.
  const qint64 value = YDecimalPrefix(text);
  return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max()));
}

} // namespace

void YVersion::SetFromString(const QString& text, char separator)
{
  m_version = text;
  m_major = m_minor = m_third = 0;
  const qsizetype first = text.indexOf(QLatin1Char(separator));
  if (first < 0)
    return;
  m_major = part(text.left(first));
  const qsizetype second = text.indexOf(QLatin1Char(separator), first + 1);
  if (second < 0) {
    m_minor = part(text.mid(first + 1));
    return;
  }
  m_minor = part(text.mid(first + 1, second - first - 1));
  // Takes the whole rest, but parsing stops at the next separator: "1.123" gives 1.
  m_third = part(text.mid(second + 1));
}

int YVersion::Compare(const YVersion& other) const
{
  const qint32 mine[] = {m_major, m_minor, m_third};
  const qint32 theirs[] = {other.m_major, other.m_minor, other.m_third};
  // The first difference decides, by number: 9.10.0 is above 9.9.5 because 10 exceeds 9.
  for (int i = 0; i < 3; ++i) {
    if (mine[i] != theirs[i])
      return mine[i] < theirs[i] ? -1 : 1;
  }
  return 0;
}
