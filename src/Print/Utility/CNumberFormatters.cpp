/*
 * Decides whether the text of a number field may stand while it is typed. Empty text passes;
 * otherwise the matching NumberText reader must use up every character.
 */
#include "Print/Utility/CNumberFormatters.h"

#include "Print/Utility/NumberText.h"

CIntegerNumberFormatter::CIntegerNumberFormatter(bool allowNegSign, QObject* parent)
    : YSFormatter(parent), mAllowNegSign(allowNegSign)
{}

bool CIntegerNumberFormatter::isPartialStringValid(const QString& text) const
{
  if (text.isEmpty())
    return true;
  const qsizetype minus = text.lastIndexOf(u'-');
  if (mAllowNegSign) {
    if (text == QLatin1String("-"))
      return true;
    // The last minus is the one looked at, so both "5-" and "--5" are refused.
    if (minus > 0)
      return false;
  } else if (minus >= 0) {
    return false;
  }
  // One whole number and nothing after it; spaces are refused too.
  qsizetype end = 0;
  return onlyAllowed(text) && NumberText::ReadInteger(text, &end) && end == text.size();
}

bool CFloatNumberFormatter::isPartialStringValid(const QString& text) const
{
  if (text.isEmpty())
    return true;
  qsizetype end = 0;
  // "5." and ".5" pass, as the reader needs a digit on only one side of the point.
  return onlyAllowed(text) && NumberText::ReadDouble(text, &end) && end == text.size();
}
