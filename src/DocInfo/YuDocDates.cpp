/*
 * Turns date-times into XMP date text and stamps a change time into the Info dictionary and an
 * existing XMP packet.
 */
#include "DocInfo/YuDocDates.h"

#include "Common/TimeConv.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YXmpSchemas.h"

#include <QDateTime>
#include <QString>

QString YuXmpDateFromDateTime(const QDateTime& when)
{
  if (!when.isValid())
    return QStringLiteral("");
  QDateTime seconds = when;
  // Drops the milliseconds: 10:20:30.750 becomes 10:20:30.
  seconds.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
  return seconds.toString(Qt::ISODate);
}

QString YuXmpDateFromPDFDate(const QString& pdfDate)
{
  return YuXmpDateFromDateTime(PDFDateTimeFromString(pdfDate));
}

void YuSetModificationDate(DDDoc doc, const QDateTime& when)
{
  if (!doc || !when.isValid())
    return;
  // Both stores are written from this one UTC value, so the XMP dates end in "Z".
  const QDateTime utc = when.toUTC();
  // Comes before the packet test, so ModDate is set even without XMP.
  YuSetDocInfoByKey(doc, "ModDate", PDFTimeFromNSDate(utc));
  YAdditionalDataMgr& manager = YAdditionalDataMgr::sharedInstance();
  const std::shared_ptr<YAdditionalData> model = manager.getXmpData(doc);
  // A document without a packet does not get one for a date.
  if (!model || !model->isDocReady())
    return;
  const QString date = YuXmpDateFromDateTime(utc);
  model->setPropertyValue(YXmpSchemas::kXmpBasic, QStringLiteral("xmp:ModifyDate"), date);
  model->setPropertyValue(YXmpSchemas::kXmpBasic, QStringLiteral("xmp:MetadataDate"), date);
  // One save covers both properties.
  manager.saveXmpData(doc, 0, 0);
}
