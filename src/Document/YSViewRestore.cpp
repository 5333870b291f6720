/*
 * Saves a document's place, rotation, layout mode and panel as JSON in the preference store and
 * applies them later. save builds the key, reads the view and archives it; restore finds the same
 * key, unarchives the record and hands it to restoreView. The key comes from the document's ID and
 * not its path, so a moved or renamed file still finds its record, and documents with the same ID
 * share one.
 */
#include "Document/YSViewRestore.h"

#include "Common/EngineFrame.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YSPrefStore.h"
#include "Document/YSDoc.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QJsonDocument>

#include <vector>

namespace {

const QString kRoot = QStringLiteral("ViewRestoreData");

int32_t readInt(const QJsonObject& fields, const char* key)
{
  // A missing field or one that is not a number reads as 0, so an incomplete record still loads.
  return fields.value(QLatin1String(key)).toInt(0);
}

// Atom numbers are handed out per run, so an atom is stored as its name;
// a number (no name known) is kept as it is.
QJsonValue atomValue(uint32_t atom)
{
  const char* name = DUAtomGetString(DUAtom(atom));
  // The number is stored signed because readAtom reads it with toInt: 0xFFFFFFFF is stored as -1
  // and comes back whole, whereas 4294967295 would not fit an int and would read as 0.
  return name ? QJsonValue(QString::fromUtf8(name)) : QJsonValue(qint64(int32_t(atom)));
}

uint32_t readAtom(const QJsonObject& fields, const char* key)
{
  const QJsonValue value = fields.value(QLatin1String(key));
  // The name is looked up anew, and may give another number than in the run that stored it.
  if (value.isString())
    return uint32_t(DUAtomFromString(value.toString().toUtf8().constData()));
  return uint32_t(value.toInt(0));
}

} // namespace

QJsonObject YSViewRestoreData::archive() const
{
  QJsonObject fields;
  // The dots are part of the key: the fields lie flat in one object, and unarchive must use the
  // same strings.
  fields["destInfo.pageNum"] = destInfo.pageNum;
  fields["destInfo.fitType"] = atomValue(uint32_t(destInfo.fitType));
  fields["destInfo.destRect.left"] = destInfo.destRect.left;
  fields["destInfo.destRect.top"] = destInfo.destRect.top;
  fields["destInfo.destRect.right"] = destInfo.destRect.right;
  fields["destInfo.destRect.bottom"] = destInfo.destRect.bottom;
  fields["destInfo.zoom"] = destInfo.zoom;
  fields["destInfo.rotate"] = rotate;
  fields["destInfo.layoutMode"] = layoutMode;
  fields["destInfo.panelName"] = atomValue(panelName);
  fields["destInfo.panelWidth"] = panelWidth;
  QJsonObject root;
  root[kRoot] = fields;
  return root;
}

std::optional<YSViewRestoreData> YSViewRestoreData::unarchive(const QJsonObject& archive)
{
  // A record without the root object is refused as a whole, while single missing fields get
  // defaults.
  const QJsonValue value = archive.value(kRoot);
  if (!value.isObject())
    return std::nullopt;
  const QJsonObject fields = value.toObject();
  YSViewRestoreData data;
  data.destInfo = _t_DVDestInfo{};
  data.destInfo.pageNum = readInt(fields, "destInfo.pageNum");
  data.destInfo.fitType = DUAtom(readAtom(fields, "destInfo.fitType"));
  data.destInfo.destRect.left = readInt(fields, "destInfo.destRect.left");
  data.destInfo.destRect.top = readInt(fields, "destInfo.destRect.top");
  data.destInfo.destRect.right = readInt(fields, "destInfo.destRect.right");
  data.destInfo.destRect.bottom = readInt(fields, "destInfo.destRect.bottom");
  data.destInfo.zoom = readInt(fields, "destInfo.zoom");
  // Keeps the low 16 bits, so a negative value survives: -1 becomes 0xFFFF and then -1 again.
  data.rotate = int16_t(readInt(fields, "destInfo.rotate") & 0xFFFF);
  data.layoutMode = int16_t(readInt(fields, "destInfo.layoutMode") & 0xFFFF);
  data.panelName = readAtom(fields, "destInfo.panelName");
  data.panelWidth = fields.value(QLatin1String("destInfo.panelWidth")).toDouble(0);
  return data;
}

QString YSViewRestore::documentKey(DDDoc doc)
{
  if (!doc)
    return QString();
  int32_t length = 0;
  std::vector<char> bytes;
  const bool read = CallInEngineFrame([&] {
    // The first call has no buffer and only asks for the length; the second fetches the bytes.
    length = DDDocGetID(doc, 1, nullptr, 0);
    if (length <= 0)
      return;
    bytes.assign(size_t(length) + 1, 0);
    DDDocGetID(doc, 1, bytes.data(), length + 1);
  });
  // An empty key makes save and restore stop before they touch the store.
  if (!read || length <= 0)
    return QString();
  QString key;
  key.reserve(length * 2);
  // Each byte gives two digits, so 0x0A 0xFF becomes 0AFF. The cast to uint8_t matters where char
  // is signed: 0xE9 would otherwise widen to FFFFFFE9.
  for (int32_t i = 0; i < length; ++i)
    key += QStringLiteral("%1").arg(uint(uint8_t(bytes[size_t(i)])), 2, 16, QLatin1Char('0'));
  return key.toUpper();
}

std::optional<YSViewRestoreData> YSViewRestore::getViewRestoreData(YSDoc* doc)
{
  DVPageView view = doc ? DVDocGetPageView(doc->dvDoc()) : nullptr;
  if (!view)
    return std::nullopt;
  YSViewRestoreData data;
  if (_t_DVDestInfo* dest =
          DVPageViewToDestInfo(view, YuZoomTypeToFitType(DVPageViewGetZoomType(view)))) {
    // The struct is copied member by member, so namedDest would still point at data belonging to
    // dest, which is released below.
    data.destInfo = *dest;
    // Only the place is kept: a named destination is not.
    data.destInfo.namedDest = nullptr;
    data.destInfo.nameLength = 0;
    DVDestInfoDestroy(dest);
    DUfree(dest);
  }
  data.rotate = DVPageViewGetRotate(view);
  data.layoutMode = DVPageViewGetLayoutMode(view);
  const QString panel = YSViewRestoreHooks::currentPanel(doc);
  if (!panel.isEmpty()) {
    data.panelName = uint32_t(DUAtomFromString(panel.toUtf8().constData()));
    // The hook may be unset; the panel is then recorded without a measured width.
    if (YSViewRestoreHooks::panelWidth)
      data.panelWidth = YSViewRestoreHooks::panelWidth(doc);
  }
  return data;
}

void YSViewRestore::restoreView(YSDoc* doc, const YSViewRestoreData& data)
{
  DVPageView view = doc ? DVDocGetPageView(doc->dvDoc()) : nullptr;
  if (!view)
    return;
  // Mode 0, which a missing field also gives, leaves the view's present mode alone.
  if (data.layoutMode != 0)
    DVPageViewSetLayoutMode(view, data.layoutMode);
  DVPageViewBeginOperation(view);
  if (data.panelName != YSViewRestoreData::kNoPanel) {
    // The atom may have no name in this run; no panel is shown then, but the place is still
    // restored.
    const char* name = DUAtomGetString(DUAtom(data.panelName));
    if (name && *name)
      YSViewRestoreHooks::showPanel(doc, QString::fromUtf8(name), data.panelWidth);
  }
  if (data.rotate != 0)
    DVPageViewRotateTo(view, data.rotate);
  // The destination follows the panel and the rotation, since both can change the area it has to
  // fit.
  DVPageViewDelayUseDestInfo(view, &data.destInfo);
  DVPageViewEndOperation(view);
}

void YSViewRestore::save(YSDoc* doc)
{
  const QString key = doc ? documentKey(doc->getPDDoc()) : QString();
  if (key.isEmpty())
    return;
  const std::optional<YSViewRestoreData> data = getViewRestoreData(doc);
  // With no page view nothing is written, so an earlier record for this key stays.
  if (!data)
    return;
  YSPrefStore& store = YSPrefStore::application();
  store.setString(key,
                  QString::fromUtf8(QJsonDocument(data->archive()).toJson(QJsonDocument::Compact)));
  store.synchronize();
}

bool YSViewRestore::restore(YSDoc* doc)
{
  const QString key = doc ? documentKey(doc->getPDDoc()) : QString();
  if (key.isEmpty())
    return false;
  const std::optional<QString> stored = YSPrefStore::application().getString(key);
  if (!stored)
    return false;
  // An entry that holds no record restores nothing, so the opening may
  // still enter the page mode's full screen.
  const QJsonDocument archive = QJsonDocument::fromJson(stored->toUtf8());
  // Text that is not valid JSON gives a null document, so isObject turns away both broken text and
  // arrays.
  const std::optional<YSViewRestoreData> data =
      archive.isObject() ? YSViewRestoreData::unarchive(archive.object()) : std::nullopt;
  if (!data)
    return false;
  restoreView(doc, *data);
  // True says that a record was found and handed on; restoreView itself does nothing when the
  // document has no page view.
  return true;
}
