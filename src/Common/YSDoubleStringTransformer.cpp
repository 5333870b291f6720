/*
 * Uses QVariant's own conversion to double in both directions, once invalid and null values have
 * been answered with a fixed result.
 */
#include "Common/YSDoubleStringTransformer.h"

#include "Common/NSStringUtil.h"

#include <stdexcept>

namespace {

double doubleValueOf(const QVariant& value)
{
  // The test is on the type, not the content, so text passes as well as numbers: the string "2.5"
  // becomes 2.5.
  if (!value.canConvert<double>()) {
    const QString message = QStringLiteral("Value (%1) does not respond to -doubleValue.")
                                .arg(QString::fromLatin1(value.typeName()));
    throw std::logic_error(message.toStdString());
  }
  return value.toDouble();
}

} // namespace

QString YSDoubleStringTransformer::transformedValue(const QVariant& value) const
{
  if (!value.isValid() || value.isNull())
    return QString(QLatin1String(""));
  return NSStringFormatFloatEx(3, doubleValueOf(value));
}

QVariant YSDoubleStringTransformer::reverseTransformedValue(const QVariant& value) const
{
  if (!value.isValid() || value.isNull())
    return QVariant(0.0);
  return QVariant(doubleValueOf(value));
}
