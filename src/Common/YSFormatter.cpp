/*
 * Checks text at two levels, both built on the character set that the subclass supplies. While the
 * user types, validate asks the subclass's partial rule and answers Acceptable or Invalid, never
 * Intermediate. The final getObjectValue looks at the characters alone and stores the text itself,
 * not a number.
 */
#include "Common/YSFormatter.h"

namespace {

// "-" at most once and only first.
bool minusRuleHolds(const QString& text)
{
  return text.count(u'-') == 0 || (text.count(u'-') == 1 && text.startsWith(u'-'));
}

} // namespace

QString YSFormatter::stringForObjectValue(const QVariant& value) const
{
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool YSFormatter::getObjectValue(QVariant* value, const QString& text) const
{
  if (!onlyAllowed(text))
    return false;
  // A null pointer turns the call into a check that stores nothing.
  if (value)
    *value = text;
  return true;
}

QValidator::State YSFormatter::validate(QString& input, int&) const
{
  return isPartialStringValid(input) ? Acceptable : Invalid;
}

bool YSFormatter::onlyAllowed(const QString& text) const
{
  const QString allowed = allowedCharacters();
  for (const QChar c : text) {
    if (!allowed.contains(c))
      return false;
  }
  return true;
}

bool YSFloatFormatter::isPartialStringValid(const QString& text) const
{
  if (!onlyAllowed(text) || !minusRuleHolds(text))
    return false;
  const qsizetype points = text.count(u'.');
  if (points == 0)
    return true;
  // A digit must come before the point: "1." and "-1.5" pass, ".5" and "-.5" do not.
  return points == 1 && !text.startsWith(u'.') && !text.startsWith(QLatin1String("-."));
}

bool YSIntegerFormatter::isPartialStringValid(const QString& text) const
{
  return onlyAllowed(text) && minusRuleHolds(text);
}

bool YSUIntegerFormatter::isPartialStringValid(const QString& text) const
{
  return onlyAllowed(text);
}
