// Between a number and its text with at most three decimals.
#pragma once

#include <QString>
#include <QVariant>

class YSDoubleStringTransformer {
public:
  static bool allowsReverseTransformation() { return true; }
  // No value: the empty text. Throws std::logic_error for a value that is
  // not a number.
  QString transformedValue(const QVariant& value) const;
  // No value: 0. Throws std::logic_error for a value that is not a number.
  QVariant reverseTransformedValue(const QVariant& value) const;
};
