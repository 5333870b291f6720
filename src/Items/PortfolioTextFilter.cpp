/*
 * Strips line breaks from text and can keep a line edit's content in that form.
 */
#include "Items/PortfolioTextFilter.h"

#include <QLineEdit>

QString PortfolioOneLine(const QString& text, int maxLength)
{
  QString out = text;
  // Breaks go before the cut, so they don't use up the limit: "ab\r\ncd" with a limit of 3 gives
  // "abc".
  out.remove(QLatin1Char('\r'));
  out.remove(QLatin1Char('\n'));
  if (maxLength >= 0 && out.size() > maxLength)
    out.truncate(maxLength);
  return out;
}

void PortfolioFilterLineEdit(QLineEdit* field, int maxLength)
{
  if (!field)
    return;
  QObject::connect(field, &QLineEdit::textChanged, field, [field, maxLength](const QString& text) {
    const QString kept = PortfolioOneLine(text, maxLength);
    if (kept.size() < text.size())
      field->setText(kept);
  });
}
