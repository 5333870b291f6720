/*
 * Escapes and unescapes link addresses as UTF-8 bytes. The two directions are not exact inverses:
 * encoding leaves "%" and "+" alone, while decoding turns "+" into a space and keeps escapes of
 * letters and digits.
 */
#include "BuildinAction/YuUrlCoding.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

namespace {

bool isAsciiAlnum(unsigned char c)
{
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

int YuHexDigitValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

QString UrlEncode(const QString& text)
{
  static const char kHex[] = "0123456789ABCDEF";
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  // In the worst case each byte becomes three characters.
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // "é" is the bytes C3 A9 and becomes "%C3%A9"; an existing "%20" passes through unchanged.
    if (c >= 0x80 || c == ' ') {
      out.append('%');
      out.append(kHex[c >> 4]);
      out.append(kHex[c & 0x0F]);
    } else {
      out.append(ch);
    }
  }
  return QString::fromUtf8(out);
}

QString UrlDecode(const QString& text)
{
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  out.reserve(bytes.size() * 2);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '+') {
      out.append(' ');
      continue;
    }
    // Both digits must lie inside the text, so a trailing "%" or "%4" is copied literally.
    if (c == '%' && i + 2 < bytes.size() && YuHexDigitValue(bytes[i + 1]) >= 0 &&
        YuHexDigitValue(bytes[i + 2]) >= 0) {
      const auto value = static_cast<unsigned char>(YuHexDigitValue(bytes[i + 1]) * 16 +
                                                    YuHexDigitValue(bytes[i + 2]));
      // For "%41" just the "%" is written and the loop copies "41" next; "%2F" becomes "/" and its
      // digits are skipped.
      if (isAsciiAlnum(value)) {
        out.append(c);
      } else {
        out.append(static_cast<char>(value));
        i += 2;
      }
      continue;
    }
    out.append(c);
  }
  // A decoded zero byte ends the text; bytes that are not UTF-8 give none.
  const qsizetype zero = out.indexOf('\0');
  if (zero >= 0)
    out.truncate(zero);
  // Stateless decoding makes a sequence cut off at the end count as an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder.decode(out);
  return decoder.hasError() ? QString() : decoded;
}
