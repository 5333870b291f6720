/*
 * Searches XMP metadata for keys in two ways. One counts matches in the whole packet text; the
 * other goes through the information fields and custom values line by line and also returns the
 * matching lines. Both take their model from searchedModel, which requires a metadata stream, and
 * their keys from keyList, which drops null and empty ones.
 */
#include "DocInfo/OVMetaData.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool hasMetadataStream(DDDoc doc)
{
  bool found = false;
  CallInEngineFrame([&] {
    DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
    found = DabObjGetType(DabDictGet(root, DUAtomFromString("Metadata"))) == DAB_T_STREAM;
  });
  return found;
}

// The document's XMP model when it has a metadata stream; else null.
std::shared_ptr<YAdditionalData> searchedModel(DDDoc doc)
{
  if (!doc || !hasMetadataStream(doc))
    return nullptr;
  return YuGetAdditionalDataFromPDDoc(doc);
}

QStringList keyList(const char** keys, int32_t keyCount)
{
  QStringList list;
  for (int32_t i = 0; keys && i < keyCount; ++i) {
    // An empty key must not get through: it matches at every position without advancing, so the
    // counting loops would not end.
    if (keys[i] && *keys[i])
      list << QString::fromUtf8(keys[i]);
  }
  return list;
}

// The first key, in the order given, found anywhere in text.
bool findFirstKey(const QString& text, const QStringList& keys, qsizetype* at, qsizetype* length)
{
  for (const QString& key : keys) {
    const qsizetype index = text.indexOf(key);
    if (index >= 0) {
      *at = index;
      *length = key.size();
      return true;
    }
  }
  return false;
}

// One searched value, with the string-table key of the label put before its lines.
struct LabelledField {
  const char* labelKey; // null: no label
  QString text;
};

} // namespace

int32_t OVAppFindNumKeysInMetaData(DDDoc doc, const char** keys, int32_t keyCount,
                                   int16_t upperCase)
{
  const std::shared_ptr<YAdditionalData> model = searchedModel(doc);
  if (!model)
    return 0;
  QString text = model->getXmlScript();
  if (upperCase)
    text = text.toUpper();
  int32_t total = 0;
  for (const QString& key : keyList(keys, keyCount)) {
    // The search resumes behind each match, so matches of one key don't overlap: "aa" is counted
    // twice in "aaaa". Each key scans the full text on its own.
    for (qsizetype from = text.indexOf(key); from >= 0; from = text.indexOf(key, from + key.size()))
      ++total;
  }
  return total;
}

int32_t OVAppFindExportKeysInMetaData(DDDoc doc, const char** keys, int32_t keyCount,
                                      int16_t upperCase, char** buffers, int32_t* lengths,
                                      int32_t* entryCount)
{
  // Cleared before the first return, so the caller reads 0 entries when there is no model.
  if (entryCount)
    *entryCount = 0;
  const std::shared_ptr<YAdditionalData> model = searchedModel(doc);
  if (!model)
    return 0;
  std::vector<LabelledField> fields;
  // Without an information block the custom values are still searched.
  if (const std::shared_ptr<YDocInfoXMP>& info = model->xmpInfo()) {
    fields = {
        {"IDS_XMP_EXPORT_TITLE", info->title},     {"IDS_XMP_EXPORT_AUTHOR", info->author},
        {"IDS_XMP_EXPORT_SUBJECT", info->desc},    {"IDS_XMP_EXPORT_KEYWORDS", info->subject},
        {"IDS_XMP_EXPORT_CREATOR", info->creator}, {"IDS_XMP_EXPORT_PRODUCER", info->producer}};
  }
  // Custom values have no label, so their entries begin with the colon text.
  for (const YDocInfoCustomKeyPtr& custom : model->getCustomArray())
    fields.push_back({nullptr, custom->value});

  const QStringList searched = keyList(keys, keyCount);
  const QString colon = LocalizedString::Lookup(QStringLiteral("IDS_XMP_EXPORT_COLON"));
  std::vector<QByteArray> entries;
  int32_t total = 0;
  for (const LabelledField& field : fields) {
    QString text = field.text;
    // Keeps a carriage return from staying at the end of each line after the split.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      // Matching works on this copy, which is upper-cased on request and shortened below; the
      // entry is built from the untouched line.
      QString rest = upperCase ? line.toUpper() : line;
      qsizetype at = 0;
      qsizetype length = 0;
      if (!findFirstKey(rest, searched, &at, &length))
        continue;
      const QString label =
          field.labelKey ? LocalizedString::Lookup(QString::fromLatin1(field.labelKey)) : QString();
      entries.push_back((label + colon + line).toUtf8());
      // Cuts the line behind the match just counted and searches the remainder. With the key "ab",
      // the line "ab x ab" adds 2 to the total but gives one entry.
      do {
        ++total;
        rest = rest.mid(at + length).trimmed();
      } while (findFirstKey(rest, searched, &at, &length));
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The caller's arrays need room for every entry. A first call with null buffers yields the
    // count and lengths needed to size them for a second.
    if (lengths)
      lengths[i] = static_cast<int32_t>(entries[i].size());
    // The extra byte is the terminating zero that QByteArray keeps behind its data.
    if (buffers && buffers[i])
      std::memcpy(buffers[i], entries[i].constData(), std::size_t(entries[i].size()) + 1);
  }
  if (entryCount)
    *entryCount = static_cast<int32_t>(entries.size());
  return total;
}
