/*
 * Turns UTF-16 text into strings, escapes it for XML and sends it to a device as UTF-8.
 */
#include "xmp/YXmpXml.h"

#include <QByteArray>
#include <QIODevice>

namespace YXmpXml {

QString stringWithCharacters(const char16_t* characters)
{
  if (!characters)
    return QStringLiteral("");
  return QString::fromUtf16(characters);
}

QString stringByReplaceXml(const QString& text)
{
  QString out = text;
  out.replace(u'&', QStringLiteral("&amp;"));
  out.replace(u'<', QStringLiteral("&lt;"));
  out.replace(u'>', QStringLiteral("&gt;"));
  out.replace(u'\'', QStringLiteral("&apos;"));
  out.replace(u'"', QStringLiteral("&quot;"));
  return out;
}

} // namespace YXmpXml

bool stm_writeStringUTF8(QIODevice& stream, const QString& text)
{
  const QByteArray bytes = text.toUtf8();
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 written = stream.write(bytes.constData() + done, bytes.size() - done);
    // Stopping at zero keeps a device that takes nothing from holding the loop forever. Bytes
    // accepted earlier stay written, and an empty text succeeds without a write.
    if (written <= 0)
      return false;
    done += written;
  }
  return true;
}
