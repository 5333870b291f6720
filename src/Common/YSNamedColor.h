// A theme colour with a light and a dark variant, resolved when drawn so
// that it follows the appearance of the window it is drawn in.
#pragma once

#include <QColor>

class QWidget;

class YSNamedColor {
public:
  YSNamedColor() = default;
  // The same colour in both appearances.
  YSNamedColor(const QColor& color) : light_(color), dark_(color) {}
  YSNamedColor(const QColor& light, const QColor& dark) : light_(light), dark_(dark) {}

  const QColor& light() const { return light_; }
  const QColor& dark() const { return dark_; }
  // The variant for context's appearance; null context: the application's.
  QColor resolve(const QWidget* context) const;

  // A window's appearance sets its palette ("appdarkmode"), so the
  // palette's lightness tells dark from light, following the system at 0.
  static bool isDark(const QWidget* context);

  bool operator==(const YSNamedColor& other) const = default;

private:
  QColor light_;
  QColor dark_;
};
