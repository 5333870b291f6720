// A three-part version "major.minor.third", compared by its numbers.
#pragma once

#include <QString>
#include <QtGlobal>

class YVersion {
public:
  // Keeps the text; "9.0.1.123" gives 9, 0, 1 and a text without separator
  // ("10") gives 0, 0, 0.
  void SetFromString(const QString& text, char separator = '.');
  // -1 when this version is lower, 1 when higher, 0 when the numbers agree.
  int Compare(const YVersion& other) const;
  // All three numbers 0 or less.
  bool IsUnset() const { return m_major <= 0 && m_minor <= 0 && m_third <= 0; }

  QString m_version = QStringLiteral("0.0");
  qint32 m_major = 0;
  qint32 m_minor = 0;
  qint32 m_third = 0;
};

// A decimal integer from the start of the text: leading blanks and a sign
// allowed, reading stops at the first other character, no digits give 0.
qint64 YDecimalPrefix(const QString& text);
