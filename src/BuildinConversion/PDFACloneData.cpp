#include "BuildinConversion/PDFACloneData.h"

#include "BuildinConversion/PDFALinks.h"
#include "BuildinConversion/PDFAToUnicode.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/TString.h"
#include "Common/TimeConv.h"
#include "DocInfo/YuDocDates.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YXmpSchemas.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QString>

#include <array>

namespace {

constexpr std::array<const char*, 7> kInfoKeys = {"Title",   "Author",   "Subject",     "Keywords",
                                                  "Creator", "Producer", "CreationDate"};
constexpr size_t kCreationDate = 6;
constexpr size_t kCreator = 4;
constexpr size_t kProducer = 5;
using InfoValues = std::array<QString, kInfoKeys.size()>;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

QString baseURI(DDDoc doc)
{
  QString text;
  CallInEngineFrame([&] {
    const DabObj uri = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), atom("URI"));
    if (DabObjGetType(uri) == DAB_T_DICT)
      text = NSStringFromCosString(DabDictGet(uri, atom("Base")));
  });
  return text;
}

void copyXmp(DDDoc destination, DDDoc source, const InfoValues& values)
{
  const QString& creator = values[kCreator];
  YAdditionalDataMgr& manager = YAdditionalDataMgr::sharedInstance();
  const std::shared_ptr<YAdditionalData> sourceModel = manager.getXmpData(source);
  if (!sourceModel)
    return;
  CallInEngineFrame([&] {
    const std::shared_ptr<YAdditionalData> model = manager.getXmpData(destination);
    int32_t part = 0;
    QString conformance;
    // Without the runtime's PDF/A identification its packet stays.
    if (!model || !model->getPDFAID(&part, conformance))
      return;
    // A source without a packet leaves the result's own, which is still
    // brought in line with the Info entries just written: PDF/A asks both
    // to agree.
    if (sourceModel->isDocReady()) {
      model->reset();
      model->setXmpString(sourceModel->getXmlScript());
      model->setPDFA(part, conformance.toUtf8().constData());
    }
    if (!creator.isEmpty())
      model->setCreatorTool(creator);
    // PDF/A readers reject a packet that says otherwise than the Info
    // entries; the description mapping leaves these two alone.
    model->setPropertyValue(YXmpSchemas::kAdobePdf, QStringLiteral("pdf:Producer"),
                            values[kProducer]);
    model->setPropertyValue(YXmpSchemas::kXmpBasic, QStringLiteral("xmp:CreateDate"),
                            YuXmpDateFromPDFDate(values[kCreationDate]));
    manager.saveXmpData(destination, 1, 0);
  });
}

void writeBaseURI(DDDoc doc, const QString& text)
{
  CallInEngineFrame([&] {
    const DabDoc cos = DDDocGetDabDoc(doc);
    const DabObj root = DabDocGetRoot(cos);
    if (text.isEmpty()) {
      DabDictRemove(root, atom("URI"));
      return;
    }
    DabObj uri = DabDictGet(root, atom("URI"));
    if (DabObjGetType(uri) == DAB_T_NULL) {
      uri = DabNewDict(cos, 0, 1);
      DabDictPut(root, atom("URI"), uri);
    }
    DabDictPut(uri, atom("Base"), CosStringFromTString(cos, text.toUtf8().constData()));
  });
}

} // namespace

QString PDFACreationDate(const QString& date)
{
  if (date.size() == 16)
    return date + QStringLiteral("Z");
  _t_DUTimeRec time{};
  if (date.size() >= 18 && ASTimeFromPDFTime(date, &time))
    return PDFTimeFromASTime(&time);
  return date;
}

void CloneNecessaryData(const QString& destination, DDDoc source)
{
  if (!source)
    return;
  DDDoc result = nullptr;
  const DUPathName path = ASPathNameFromString(destination);
  if (!path)
    return;
  if (!CallInEngineFrame(
          [&] { result = DDDocOpenEx(path, DUGetDefaultFileSys(), nullptr, nullptr, 1); }) ||
      !result) {
    DUFileSysReleasePath(nullptr, path);
    return;
  }
  // A handle just opened has no metadata model yet: an entry under the same
  // handle is left from a document closed before.
  YAdditionalDataMgr::sharedInstance().resetXmpData(result);

  InfoValues values;
  for (size_t i = 0; i < kInfoKeys.size(); ++i)
    values[i] = YuGetDocInfoByKeyWithoutCheckingAVDoc(source, kInfoKeys[i]);
  values[kCreationDate] = PDFACreationDate(values[kCreationDate]);
  const QString base = baseURI(source);

  for (size_t i = 0; i < kInfoKeys.size(); ++i)
    YuSetDocInfoByKey(result, kInfoKeys[i], values[i]);
  copyXmp(result, source, values);
  writeBaseURI(result, base);
  PDFACopyLinksAndOutline(result, source);
  PDFACopyToUnicode(result, source);
  // The runtime dated its own file: the result is dated once, in Info and
  // XMP alike.
  YuSetModificationDate(result, QDateTime::currentDateTimeUtc());

  CallInEngineFrame(
      [&] { DDDocSave(result, DD_SAVE_FULL, path, DUGetDefaultFileSys(), nullptr, nullptr); });
  // The handle ends here; its cached metadata model with it.
  YAdditionalDataMgr::sharedInstance().resetXmpData(result);
  CallInEngineFrame([&] { DDDocClose(result); });
  DUFileSysReleasePath(nullptr, path);
}
