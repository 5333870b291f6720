/*
 * Replaces placeholders from left to right; surplus values are dropped and surplus placeholders
 * stay in the text.
 */
#include "Common/YSLocalizedFormat.h"

#include "Common/LocalizedString.h"

QString YSLocalizedFormat(const char* key, std::initializer_list<QString> values)
{
  QString text = LocalizedString::Lookup(QLatin1String(key));
  qsizetype from = 0;
  for (const QString& value : values) {
    const qsizetype at = text.indexOf(QStringLiteral("%@"), from);
    if (at < 0)
      break;
    text.replace(at, 2, value);
    // Resuming after the inserted value keeps a "%@" inside it from being filled.
    from = at + value.size();
  }
  return text;
}
