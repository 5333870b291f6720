/*
 * Converts between engine objects and Qt or fixed-point values through gAnn. The readers check the
 * object's type first and answer zero or an empty value on a mismatch, so callers need not test a
 * looked-up entry themselves. AnnotsText builds on AnnotsBytes and picks the decoding from the
 * leading bytes; AnnotsTextBytes goes the other way.
 */
#include "AnnotsValues.h"

#include "AnnotsImports.h"

DUAtom AnnotsAtom(const char* name)
{
  return gAnn.DUAtomFromString(name);
}

DUFixed AnnotsFixed(DabObj obj)
{
  switch (gAnn.DabObjGetType(obj)) {
  case DAB_T_INTEGER:
    // The whole part sits in the upper 16 bits: 3 becomes 196608.
    return static_cast<DUFixed>(gAnn.DabIntegerValue(obj) * 65536);
  case DAB_T_FIXED:
    return gAnn.DabFixedValue(obj);
  default:
    return 0;
  }
}

QByteArray AnnotsBytes(DabObj obj)
{
  if (gAnn.DabObjGetType(obj) != DAB_T_STRING)
    return {};
  int32_t length = 0;
  const char* bytes = gAnn.DabStringValue(obj, &length);
  return bytes && length > 0 ? QByteArray(bytes, length) : QByteArray();
}

QString AnnotsText(DabObj obj)
{
  const QByteArray bytes = AnnotsBytes(obj);
  if (bytes.startsWith("\xFE\xFF")) {
    QString text;
    // Each pair is one UTF-16 unit, high byte first: 0x20 0xAC gives 0x20AC. An odd last byte is
    // dropped, because i + 1 must stay inside the array.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
      text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
  }
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  return QString::fromLatin1(bytes);
}

QByteArray AnnotsTextBytes(const QString& text)
{
  bool ascii = true;
  for (QChar c : text)
    ascii = ascii && c.unicode() < 0x80;
  if (ascii)
    return text.toLatin1();
  QByteArray bytes("\xFE\xFF");
  for (QChar c : text) {
    bytes.append(char(c.unicode() >> 8));
    bytes.append(char(c.unicode() & 0xFF));
  }
  return bytes;
}

QString AnnotsName(DabObj obj)
{
  if (gAnn.DabObjGetType(obj) != DAB_T_NAME)
    return {};
  const char* name = gAnn.DUAtomGetString(gAnn.DabNameValue(obj));
  return name ? QString::fromUtf8(name) : QString();
}
