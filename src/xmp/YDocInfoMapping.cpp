/*
 * Carries description fields between the XMP record and the Info record, and converts dates
 * between XMP and display form. assignDocInfoToXMP favours the Info side, though its newer mode
 * also fills empty Info fields; assignXMPToDocInfo copies the other way. In both, the Info subject
 * pairs with the XMP description.
 */
#include "xmp/YDocInfoMapping.h"

#include "Common/TimeConv.h"
#include "DocInfo/YDocInfoXMP.h"

#include <QDateTime>

#include <cstdlib>

namespace {

// s_AssignIfNotEmpty: answers whether the pair differed.
bool s_AssignIfNotEmpty(QString& xmp, QString& info, bool onlyWhenNewer)
{
  if ((xmp.isEmpty() && info.isEmpty()) || xmp == info)
    return false;
  // With A in XMP and an empty Info field, the newer mode copies A to Info, while the plain mode
  // empties the XMP field.
  if (onlyWhenNewer && info.isEmpty())
    info = xmp;
  else
    xmp = info;
  return true;
}

} // namespace

int16_t assignDocInfoToXMP(YDocInfoXMP* x, YDocInfoDesc* i, int16_t onlyWhenNewer)
{
  if (!x || !i)
    return 0;
  const bool newer = onlyWhenNewer != 0;
  // The newer mode copies nothing if the Info record has no modification time, or if
  // IsTimeStringLater answers true for the two.
  if (newer && (i->modifyData.isEmpty() || IsTimeStringLater(x->modifyData, i->modifyData)))
    return 0;
  bool differed = false;
  // Each pair works on copies that are stored back into both records.
  auto pair = [&](QString& xmpField, QString& infoField) {
    QString a = xmpField;
    QString b = infoField;
    differed |= s_AssignIfNotEmpty(a, b, newer);
    xmpField = a;
    infoField = b;
  };
  pair(x->pathName, i->pathName);
  pair(x->title, i->title);
  pair(x->author, i->author);
  pair(x->desc, i->subject);
  pair(x->keyword, i->keyword);
  pair(x->subject, i->keyword);
  // Only a missing creation date is filled in, and this does not count as a difference in the
  // answer.
  if (x->createData.isEmpty())
    x->createData = convertLocalTimeToXmpTime(i->createData);
  pair(x->creator, i->creator);
  pair(x->producer, i->producer);
  pair(x->version, i->version);
  pair(x->baseUrl, i->baseUrl);
  return differed ? 1 : 0;
}

bool assignXMPToDocInfo(YDocInfoDesc* i, const YDocInfoXMP* x)
{
  if (!i || !x)
    return false;
  bool changed = false;
  // An empty XMP field empties its Info counterpart too; nothing is merged here.
  auto take = [&](QString& infoField, const QString& xmpField) {
    if (infoField != xmpField) {
      infoField = xmpField;
      changed = true;
    }
  };
  take(i->pathName, x->pathName);
  take(i->title, x->title);
  take(i->author, x->author);
  take(i->subject, x->desc);
  take(i->keyword, x->subject);
  take(i->creator, x->creator);
  take(i->producer, x->producer);
  take(i->version, x->version);
  take(i->baseUrl, x->baseUrl);
  return changed;
}

QString convertLocalTimeToXmpTime(const QString& text)
{
  const QDateTime instant = XmpDateTimeFromString(text);
  if (!instant.isValid())
    return QStringLiteral("");
  const QDateTime local = instant.toLocalTime();
  QString out = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  out.replace(u' ', u'T');
  // The offset in force at that instant, to the minute: half hours would
  // move a +05:45 date by 15 minutes on every save.
  const int offset = local.offsetFromUtc();
  // An offset of 20700 seconds gives 345 minutes, split into 5 and 45 for +05:45. The sign is
  // written separately, so both parts must come from the absolute value.
  const int minutes = std::abs(offset) / 60;
  out += QChar(offset < 0 ? u'-' : u'+');
  out += QStringLiteral("%1:%2")
             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
  return out;
}

QString xmpDisplayDate(const QString& text)
{
  if (text.isEmpty())
    return QStringLiteral("");
  const QDateTime instant = XmpDateTimeFromString(text);
  if (!instant.isValid())
    return QStringLiteral("");
  // The offset is dropped, so the result is wall time in this machine's zone.
  return instant.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
