// The formatters of the frame tool bar's fields and of numeric page fields:
// only their characters may be typed.
#pragma once

#include "Common/YSFormatter.h"

// Zoom percentages: digits, "." and "%".
class YSZoomFormatter : public YSFormatter {
public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override { return onlyAllowed(text); }

protected:
  QString allowedCharacters() const override { return QStringLiteral("1234567890.%"); }
};

// Page numbers and page/count: digits and "/".
class YSPageNumberFormatter : public YSFormatter {
public:
  using YSFormatter::YSFormatter;
  bool isPartialStringValid(const QString& text) const override { return onlyAllowed(text); }

protected:
  QString allowedCharacters() const override { return QStringLiteral("1234567890/"); }
};
