/*
 * Turns free text into a name that XML accepts, and back again. Encoding rewrites its argument,
 * while decoding returns a new string. Both go by UTF-16 unit, so a character outside the basic
 * plane becomes two marked groups that decoding joins again.
 */
#include "xmp/YAdditionalUtil.h"

namespace {

constexpr char16_t kMark = 0x2182;

bool isAsciiLetter(char16_t c)
{
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c)
{
  if (isAsciiDigit(c))
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

} // namespace

namespace YAdditionalUtil {

void encodeXmlString(QString& text)
{
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    // The first place is stricter, since an XML name cannot begin with a digit or hyphen: in 1-a
    // only the 1 is replaced, by the mark and 0031. The mark is not kept either, so a literal one
    // survives the round trip.
    const bool keep = i == 0 ? (isAsciiLetter(c) || c == u'_')
                             : (isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'_');
    if (keep)
      out += QChar(c);
    else
      out += QChar(kMark) + QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'));
  }
  text = out;
}

QString decodeXmlString(const QString& text)
{
  if (text.isEmpty())
    return text;
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    // A mark with fewer than four hexadecimal digits after it stays as it is.
    if (text.at(i).unicode() == kMark && i + 4 < text.size()) {
      uint unit = 0;
      bool hex = true;
      for (qsizetype k = i + 1; k <= i + 4 && hex; ++k) {
        const int digit = hexValue(text.at(k).unicode());
        hex = digit >= 0;
        // The digits 0020 build up 0, 0, 2, 32, a space. A bad digit spoils the unit, but hex is
        // then false and it goes unused.
        unit = unit * 16 + static_cast<uint>(digit);
      }
      if (hex) {
        out += QChar(static_cast<char16_t>(unit));
        i += 5;
        continue;
      }
    }
    out += text.at(i);
    ++i;
  }
  return out;
}

} // namespace YAdditionalUtil
