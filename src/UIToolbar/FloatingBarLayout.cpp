/*
 * Turns a bar's button choice into a small XML document and back. Records are matched by name, and
 * the order of the items in the document becomes the order on the bar. Reading is all or nothing:
 * a missing file, a wrong root or a parse error gives the full list, so a damaged layout cannot
 * leave a bar without its buttons. A valid document that marks no item visible does give an empty
 * bar.
 */
#include "UIToolbar/FloatingBarLayout.h"

#include "PDF/NoThrow.h"
#include "UIToolbar/COVFBButtonInfor.h"

#include <folvane/du.h>

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

QByteArray nameOf(const COVFBButtonInfor* record)
{
  const char* name = nASAtomGetString(record->name());
  return name ? QByteArray(name) : QByteArray();
}

// Like atoi: leading blanks, a sign, then digits; 0 without digits.
long leadingInteger(QStringView text)
{
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' ||
                             text[i] == u'\r' || text[i] == u'\f' || text[i] == u'\v'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
    negative = text[i++] == u'-';
  long value = 0;
  // Stops taking digits once the value reaches 1000000000. The caller just tests for nonzero, so
  // cutting a long number short does not change its answer.
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 1000000000L)
    value = value * 10 + (text[i++].unicode() - u'0');
  return negative ? -value : value;
}

} // namespace

QString FloatingBarFileName(const QString& barName)
{
  // A plug-in names the bar: the name must not lead out of the folder.
  QString name = barName;
  // Pairs of dots go first, then the separators: "a/../b" becomes "a/__/b" and then "a____b.xml".
  // A single dot stays.
  name.replace(QLatin1String(".."), QLatin1String("__"));
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.replace(QLatin1Char('\\'), QLatin1Char('_'));
  name.replace(QChar(0), QLatin1Char('_'));
  return name + QLatin1String(".xml");
}

// With A and B added and B shown, this writes B with visible="1" and then A without the attribute.
// The reader skips an item that lacks it, so A stays hidden.
QByteArray FloatingBarLayoutData(const std::vector<COVFBButtonInfor*>& shown,
                                 const std::vector<COVFBButtonInfor*>& all)
{
  QByteArray data;
  QXmlStreamWriter writer(&data);
  writer.setAutoFormatting(false);
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("FloatBar"));
  for (const COVFBButtonInfor* record : shown) {
    writer.writeEmptyElement(QStringLiteral("Item"));
    writer.writeAttribute(QStringLiteral("name"), QString::fromUtf8(nameOf(record)));
    writer.writeAttribute(QStringLiteral("visible"), QStringLiteral("1"));
  }
  for (const COVFBButtonInfor* record : all) {
    if (std::find(shown.begin(), shown.end(), record) != shown.end())
      continue;
    writer.writeEmptyElement(QStringLiteral("Item"));
    writer.writeAttribute(QStringLiteral("name"), QString::fromUtf8(nameOf(record)));
  }
  writer.writeEndElement();
  writer.writeEndDocument();
  return data;
}

bool WriteFloatingBarLayout(const QString& path, const std::vector<COVFBButtonInfor*>& shown,
                            const std::vector<COVFBButtonInfor*>& all)
{
  // An interrupted write leaves the old layout in place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray data = FloatingBarLayoutData(shown, all);
  if (file.write(data) != data.size())
    return false;
  return file.commit();
}

std::vector<COVFBButtonInfor*> FloatingBarLayoutOfData(const QByteArray& data,
                                                       const std::vector<COVFBButtonInfor*>& all)
{
  QXmlStreamReader reader(data);
  if (!reader.readNextStartElement() ||
      reader.name().compare(QLatin1String("FloatBar"), Qt::CaseInsensitive) != 0)
    return all;
  std::vector<COVFBButtonInfor*> shown;
  while (reader.readNextStartElement()) {
    const QXmlStreamAttributes attributes = reader.attributes();
    // The element's own tag is not checked; a child of the root counts when it has both attributes
    // and a nonzero visible value.
    if (attributes.hasAttribute(QLatin1String("name")) &&
        attributes.hasAttribute(QLatin1String("visible")) &&
        leadingInteger(attributes.value(QLatin1String("visible"))) != 0) {
      const QByteArray wanted = attributes.value(QLatin1String("name")).toUtf8();
      const auto found = std::find_if(all.begin(), all.end(), [&](const COVFBButtonInfor* r) {
        return nameOf(r).compare(wanted, Qt::CaseInsensitive) == 0;
      });
      // A name that matches no added record is passed over, so a layout may mention buttons that
      // are not there this time.
      if (found != all.end())
        shown.push_back(*found);
    }
    // Moves past the item's end tag. Without it the next readNextStartElement would meet that end
    // tag, return false and end the loop after one item.
    reader.skipCurrentElement();
  }
  // The rest of the document must parse too.
  while (!reader.atEnd())
    reader.readNext();
  // Checked after the whole document is read, so a file cut off halfway does not count as a
  // shorter layout.
  if (reader.hasError())
    return all;
  return shown;
}

std::vector<COVFBButtonInfor*> ReadFloatingBarLayout(const QString& path,
                                                     const std::vector<COVFBButtonInfor*>& all)
{
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    return all;
  return FloatingBarLayoutOfData(file.readAll(), all);
}
