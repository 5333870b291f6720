// What may be typed into number and page-range fields: each formatter
// refuses a keystroke that breaks its rule and never rewrites the text.
#pragma once

#include "Common/YSFormatter.h"

class CIntegerNumberFormatter : public YSFormatter {
  Q_OBJECT

public:
  explicit CIntegerNumberFormatter(bool allowNegSign, QObject* parent = nullptr);
  bool isPartialStringValid(const QString& text) const override;

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789-+"); }

private:
  bool mAllowNegSign;
};

class CFloatNumberFormatter : public YSFormatter {
  Q_OBJECT

public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override;

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789-+.eE"); }
};

// For page-range fields: digits, commas and hyphens only.
class PageRangeFormatter : public YSFormatter {
  Q_OBJECT

public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override { return onlyAllowed(text); }

protected:
  QString allowedCharacters() const override { return QStringLiteral("0123456789,-"); }
};
