/*
 * Reads a document's properties into models that the dialog can edit, and writes the description
 * and the custom entries back. initDocInfo() sets the document and runs the readers; the setters
 * replace a model when it differs, and the update methods then write from the models. What was
 * read is remembered, namely the producer and the custom keys shown, so that a later write touches
 * just what the user could have changed. Saves of the XMP packet report into one running result,
 * which takeXmpLeftOut() hands over.
 */
#include "DocInfo/YDocInfo.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "DocInfo/YDocAccess.h"
#include "DocInfo/YuDocInfo.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDateTime>
#include <QSet>

#include <cstring>
#include <utility>

namespace {

// Info keys that never count as custom: infoEnumProc() skips them when reading and
// collectRemovable() when removing.
const char* const kStandardKeys[] = {"Author",   "Title",   "Creator", "Producer",    "Subject",
                                     "Keywords", "ModDate", "Trapped", "CreationDate"};

bool isStandardKey(const char* name)
{
  for (const char* standard : kStandardKeys)
    if (std::strcmp(name, standard) == 0)
      return true;
  return false;
}

constexpr int32_t kDictionary = 6;
constexpr int32_t kString = 5;

// The digital-signature table, looked up once for the rest of the run.
HFT digSigTable()
{
  // A failed lookup is kept as well: null then stays the answer for the rest of the run.
  static const HFT table = [] {
    HFT found = nullptr;
    CallInEngineFrame([&] { found = DUGetHFTByNameAndVersion(DUAtomFromString("DigSigHFT"), 1); });
    return found;
  }();
  return table;
}

// The restriction mask from the document's modification level.
uint32_t modificationMask(DDDoc doc)
{
  const HFT table = digSigTable();
  if (!table || !table[51])
    return 0xFFFFFFFFu;
  using GetLevel = int32_t (*)(DDDoc);
  // Levels 1 to 3 all clear 0x8 and 0x400 (changing, assembly). Level 2 leaves 0x100, so signing
  // remains, and level 3 leaves 0x20 too, so commenting does. Other levels, like a missing table,
  // restrict nothing.
  switch (reinterpret_cast<GetLevel>(table[51])(doc)) {
  case 1:
    return ~(0x8u | 0x20u | 0x100u | 0x400u);
  case 2:
    return ~(0x8u | 0x20u | 0x400u);
  case 3:
    return ~(0x8u | 0x400u);
  default:
    return 0xFFFFFFFFu;
  }
}

// Passed through DabObjEnum(): the keys last shown, and the atoms to remove once the enumeration
// is over, so that the dictionary does not change while it is walked.
struct RemovableKeys {
  const QStringList* shown;
  std::vector<DUAtom> atoms;
};

// Only the custom strings the page listed are removed before the list is
// written back: entries the user never saw (other value types, keys read
// while the packet's list was shown) would otherwise be lost unasked.
DUBool collectRemovable(DabObj key, DabObj value, void* clientData)
{
  auto* keys = static_cast<RemovableKeys*>(clientData);
  const DUAtom atom = DabNameValue(key);
  const char* name = DUAtomGetString(atom);
  if (name && !isStandardKey(name) && DabObjGetType(value) == kString &&
      keys->shown->contains(QString::fromUtf8(name)))
    keys->atoms.push_back(atom);
  return 1;
}

} // namespace

YDocInfo::YDocInfo()
    : desc_(std::make_shared<YDocInfoDesc>()), security_(std::make_shared<YDocInfoSecurity>()),
      initialView_(std::make_shared<YDocInfoInitialView>()),
      readOption_(std::make_shared<YDocInfoReadOption>())
{}

// The document is set first because the readers take it from pdDoc_.
void YDocInfo::initDocInfo(DDDoc doc)
{
  pdDoc_ = doc;
  getDescriptionFromDoc();
  getSecurityFromDoc();
  getInitialViewFromDoc();
  getCustomFromDoc();
  getReadOptionFromDoc();
}

// Returns 1 when the model was replaced, 0 for null or an equal one. The caller's object itself is
// kept, so its later edits show here too.
int32_t YDocInfo::setDescription_(const std::shared_ptr<YDocInfoDesc>& desc)
{
  if (!desc || desc->equal(*desc_))
    return 0;
  desc_ = desc;
  return 1;
}

int32_t YDocInfo::setCustom_(const std::vector<YDocInfoCustomKeyPtr>& custom)
{
  // Order does not count: the same pairs in another order are no change. A null entry makes the
  // lists differ.
  if (custom.size() == custom_.size()) {
    // The same test as findCustomFromArray for each entry, through a set:
    // a scan of the list for each entry made many keys quadratic.
    QSet<std::pair<QString, QString>> current;
    current.reserve(static_cast<qsizetype>(custom_.size()));
    for (const YDocInfoCustomKeyPtr& entry : custom_)
      current.insert({entry->key, entry->value});
    bool same = true;
    for (const YDocInfoCustomKeyPtr& entry : custom)
      if (!entry || !current.contains({entry->key, entry->value})) {
        same = false;
        break;
      }
    if (same)
      return 0;
  }
  custom_.clear();
  for (const YDocInfoCustomKeyPtr& entry : custom)
    if (entry)
      custom_.push_back(entry->clone());
  return 1;
}

bool YDocInfo::findCustomFromArray(const YDocInfoCustomKey& entry) const
{
  for (const YDocInfoCustomKeyPtr& current : custom_)
    if (current->equal(entry))
      return true;
  return false;
}

void YDocInfo::getDescriptionFromDoc()
{
  YDocInfoDesc& d = *desc_;
  d.title = YuGetDocInfoByKey(pdDoc_, s_szTitle);
  d.author = YuGetDocInfoByKey(pdDoc_, s_szAuthor);
  d.subject = YuGetDocInfoByKey(pdDoc_, s_szSubject);
  d.keyword = YuGetDocInfoByKey(pdDoc_, s_szKeywords);
  d.creator = YuGetDocInfoByKey(pdDoc_, s_szCreator);
  d.producer = YuGetDocInfoByKey(pdDoc_, s_szProducer);
  // Kept for updateDescriptionToDoc(), which writes the producer only when it differs from this.
  producerAsRead_ = d.producer;
  d.createData = getDocDataString(pdDoc_, 'C', false);
  d.modifyData = getDocDataString(pdDoc_, 'M', false);
  QString path;
  if (YDocAccess::shared().viewerDocument(pdDoc_, &path, nullptr))
    d.pathName = path;
  // File size and base URL have a frame each, so an engine error in one leaves that field as it
  // was and the reading goes on.
  CallInEngineFrame([&] {
    if (DUFile file = DDDocGetFile(pdDoc_))
      d.fileSize = static_cast<uint64_t>(DUFileGetEOF(file));
  });
  CallInEngineFrame([&] {
    const DabObj root = DabDocGetRoot(DDDocGetDabDoc(pdDoc_));
    const DabObj uri = DabDictGet(root, DUAtomFromString("URI"));
    const DabObj base = DabDictGet(uri, DUAtomFromString("Base"));
    int32_t length = 0;
    const char* bytes = DabStringValue(base, &length);
    d.baseUrl = getStringValue(bytes, length);
  });
  // No frame of their own: an engine error here reaches the caller.
  int16_t major = 0;
  int16_t minor = 0;
  DDDocGetVersion(pdDoc_, &major, &minor);
  d.version = QStringLiteral("%1.%2").arg(major).arg(minor);
  d.numofPages = static_cast<uint64_t>(DDDocGetNumPages(pdDoc_));
}

// Mode 'C' reads the creation date, any other the modification date. The answer is empty when the
// entry is missing, its date does not parse or the engine fails.
QString YDocInfo::getDocDataString(DDDoc doc, char mode, bool errorUseDefault)
{
  QString result;
  const bool ok = CallInEngineFrame([&] {
    const QString raw = YuPDDocGetInfo(doc, mode == 'C' ? "CreationDate" : "ModDate");
    if (raw.isEmpty())
      return;
    if (!raw.startsWith(QLatin1String("D:"))) {
      result = raw;
    } else {
      // "D:" and fourteen digits make 16 characters, so such a date goes through toUTC(); with
      // +02'00' appended it has 23 and is shown in local time.
      const QDateTime date = PDFDateTimeFromString(raw);
      if (!date.isValid())
        return;
      // A date without any zone part is shown as written.
      const QDateTime shown = raw.size() == 16 ? date.toUTC() : date.toLocalTime();
      result = shown.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Matters for text without the "D:" prefix, which is otherwise shown unchanged; the format
    // above has no slashes.
    result.replace(u'/', u'-');
  });
  if (!ok)
    result.clear();
  // The default for an empty answer is itself empty.
  (void)errorUseDefault;
  return result;
}

void YDocInfo::setBaseURL(DDDoc doc, const QString& url)
{
  // Declared outside the frame so that both are released below even when an engine error ends the
  // frame early.
  DUText text = nullptr;
  char* bytes = nullptr;
  CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj root = DabDocGetRoot(dabDoc);
    const DUAtom uriKey = DUAtomFromString("URI");
    // An empty URL removes the whole "URI" entry, not just its "Base".
    if (url.isEmpty()) {
      DabDictRemove(root, uriKey);
      return;
    }
    DabObj uri = DabDictGet(root, uriKey);
    // Type 0 means there is no entry yet; an existing dictionary keeps its other keys.
    if (DabObjGetType(uri) == 0) {
      uri = DabNewDict(dabDoc, 0, 1);
      DabDictPut(root, uriKey, uri);
    }
    text = ASTextFromString(url);
    if (!text)
      DURaise(DU_ERR_NO_MEMORY);
    int32_t length = 0;
    bytes = DUTextGetDDTextCopy(text, &length);
    DabDictPut(uri, DUAtomFromString("Base"), DabNewString(dabDoc, 0, bytes, length));
  });
  DUfree(bytes);
  DUTextDestroy(text);
}

void YDocInfo::updateDescriptionToDoc()
{
  const YDocInfoDesc& d = *desc_;
  YuSetDocInfoByKey(pdDoc_, s_szTitle, d.title);
  YuSetDocInfoByKey(pdDoc_, s_szAuthor, d.author);
  YuSetDocInfoByKey(pdDoc_, s_szSubject, d.subject);
  YuSetDocInfoByKey(pdDoc_, s_szKeywords, d.keyword);
  YuSetDocInfoByKey(pdDoc_, s_szCreator, d.creator);
  // The producer names the program that made the file: a value read from
  // the packet does not replace the Info entry, and nothing empties it.
  if (!d.producer.isEmpty() && d.producer != producerAsRead_)
    YuSetDocInfoByKey(pdDoc_, s_szProducer, d.producer);
  setBaseURL(pdDoc_, d.baseUrl);
  // Saved last, after the Info entries and the base URL are in place.
  noteXmpSave(YuSaveAdditionalDataToPDDoc(pdDoc_, 1, 1));
}

// Keeps the worst result since the last take: 3 then 2 stays 3, and a negative result replaces any
// count and stays, whatever follows.
void YDocInfo::noteXmpSave(int64_t leftOut)
{
  if (xmpLeftOut_ >= 0 && (leftOut < 0 || leftOut > xmpLeftOut_))
    xmpLeftOut_ = leftOut;
}

int64_t YDocInfo::takeXmpLeftOut()
{
  return std::exchange(xmpLeftOut_, 0);
}

void YDocInfo::getCustomFromDoc()
{
  custom_.clear();
  if (const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(pdDoc_))
    custom_ = model->getCustomArray();
  // The Info dictionary is read only when the packet gave no custom entries; the two lists are
  // never merged.
  if (custom_.empty())
    CallInEngineFrame(
        [&] { DabObjEnum(DabDocGetInfoDict(DDDocGetDabDoc(pdDoc_)), InfoEnum, this); });
  shownCustomKeys_.clear();
  for (const YDocInfoCustomKeyPtr& entry : custom_)
    shownCustomKeys_.append(entry->key);
}

// The frame is per entry: an engine error drops that one entry, and the enumeration still gets its
// 1.
DUBool YDocInfo::infoEnumProc(DabObj key, DabObj value)
{
  CallInEngineFrame([&] {
    const char* name = DUAtomGetString(DabNameValue(key));
    if (!name || isStandardKey(name) || DabObjGetType(value) != kString)
      return;
    custom_.push_back(std::make_shared<YDocInfoCustomKey>(QString::fromUtf8(name),
                                                          YuGetDocInfoByKey(pdDoc_, name)));
  });
  return 1;
}

// Plain function for DabObjEnum(); clientData is the YDocInfo that getCustomFromDoc() passed.
DUBool InfoEnum(DabObj key, DabObj value, void* clientData)
{
  return static_cast<YDocInfo*>(clientData)->infoEnumProc(key, value);
}

void YDocInfo::deleteAllCustomFromPDDoc()
{
  RemovableKeys keys{&shownCustomKeys_, {}};
  const bool ok = CallInEngineFrame([&] {
    const DabObj info = DabDocGetInfoDict(DDDocGetDabDoc(pdDoc_));
    if (DabObjGetType(info) != kDictionary || DabDictLength(info) < 1)
      return;
    DabObjEnum(info, collectRemovable, &keys);
    for (const DUAtom atom : keys.atoms)
      DabDictRemove(info, atom);
  });
  // Raised again for the frame in updateCustomToDoc(), so that nothing is written after a failed
  // removal.
  if (!ok)
    if (const DUErrorCode code = DCGetExceptionErrorCode())
      DURaise(code);
}

void YDocInfo::updateCustomToDoc()
{
  if (!pdDoc_)
    return;
  CallInEngineFrame([&] {
    // Removal comes first, so keys the user renamed or deleted do not survive beside the new ones.
    deleteAllCustomFromPDDoc();
    for (const YDocInfoCustomKeyPtr& entry : custom_)
      YuSetDocInfoByKey(pdDoc_, entry->key.toUtf8().constData(), entry->value);
    // The keys just written are the removable ones from now on; without this a later update could
    // not delete an entry added in this one.
    shownCustomKeys_.clear();
    for (const YDocInfoCustomKeyPtr& entry : custom_)
      shownCustomKeys_.append(entry->key);
    if (const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(pdDoc_))
      model->setCustomArray(custom_);
    noteXmpSave(YuSaveAdditionalDataToPDDoc(pdDoc_, 0, 1));
  });
}

void YDocInfo::updateSecurity()
{
  getSecurityFromDoc();
}

// Starts from the engine's permission bits, clears those the document's state rules out, spreads
// the rest over the fields by key length and finally applies the modification mask. Without a
// crypt handler the model stays as it was.
void YDocInfo::getSecurityFromDoc()
{
  DUAtom handler = DU_ATOM_NULL;
  if (!CallInEngineFrame([&] { handler = DDDocGetNewCryptHandler(pdDoc_); }) ||
      handler == DU_ATOM_NULL)
    return;

  YDocInfoSecurity& s = *security_;
  uint32_t p = 0;
  // 6 stands for any key not known to be shorter; just the "Standard" handler's data can change
  // it.
  int32_t keyLength = 6;
  uint32_t mask = 0xFFFFFFFFu;
  const bool ok = CallInEngineFrame([&] {
    if (DDDocGetPermissionsEx(pdDoc_) & 0x2u) {
      p = 0xFFFFFFFFu;
      keyLength = 6;
    } else {
      DDDocGetNewSecurityInfo(pdDoc_, &p);
      keyLength = 6;
      if (handler == DUAtomFromString("Standard"))
        if (const auto* data =
                static_cast<const _t_StdSecurityDataV7*>(DDDocGetSecurityData(pdDoc_)))
          keyLength = data->keyLength;
    }
    const int32_t index = DDCryptMgrGetIndexByPDFName(handler);
    // 0 is kept for an unknown handler, so index 0 becomes method 1.
    s.method = index < 0 ? 0 : index + 1;
    mask = modificationMask(pdDoc_);
  });
  // A zero mask denies changing, commenting, signing and assembly below, while printing and
  // copying still follow p.
  if (!ok) {
    mask = 0;
    keyLength = 6;
  }

  bool xfa = false;
  CallInEngineFrame([&] { xfa = DDDocIsXFA(pdDoc_) != 0; });
  // XFA forms and signed documents lose changing and assembly; the read-only and DRP cases below
  // lose commenting and signing as well.
  if (xfa)
    p &= ~(0x8u | 0x400u);
  if (YuSignatureInDoc(pdDoc_, 1))
    p &= ~(0x8u | 0x400u);
  bool readOnly = false;
  if (YDocAccess::shared().viewerDocument(pdDoc_, nullptr, &readOnly) && readOnly)
    p &= ~(0x8u | 0x20u | 0x100u | 0x400u);
  if (YuIsDRPEncrypted(pdDoc_))
    p &= ~(0x8u | 0x20u | 0x100u | 0x400u);

  // Short keys lack separate bits for the finer rights, so these borrow the basic ones: p = 0x20
  // allows signing with key length 5 (0x20 & 0x28) but not with 6 (0x20 & 0x100).
  const bool fortyBit = keyLength < 6;
  // These fields hold the bit itself, such as 0x800 for printHR, so test them for non-zero; the
  // four masked at the end become 0 or 1.
  s.printing = static_cast<uint16_t>(p & 0x4u);
  s.changedoc = static_cast<uint16_t>(p & 0x8u);
  s.enableCopying = static_cast<uint16_t>(p & 0x10u);
  s.commenting = static_cast<uint16_t>(p & 0x20u);
  s.signing = static_cast<uint16_t>(p & (fortyBit ? 0x28u : 0x100u));
  s.contentAccess = static_cast<uint16_t>(p & (fortyBit ? 0x10u : 0x200u));
  s.docAssembly = static_cast<uint16_t>(p & (fortyBit ? 0x8u : 0x400u));
  s.printHR = static_cast<uint16_t>(p & (fortyBit ? 0x4u : 0x800u));

  // Denied unless all three requests answer 0; an engine error leaves it denied.
  s.pageExtraction = 0;
  if (pdDoc_)
    CallInEngineFrame([&] {
      s.pageExtraction = DDDocPermRequest(pdDoc_, 1, 9, nullptr) == 0 &&
                         DDDocPermRequest(pdDoc_, 1, 5, nullptr) == 0 &&
                         DDDocPermRequest(pdDoc_, 2, 5, nullptr) == 0;
    });

  // The mask is tested with the long-key bits whatever the key length. At level 2 with a short key
  // and p = 0x20, signing passes through 0x100 while commenting is cut.
  s.changedoc = (s.changedoc && (mask & 0x8u)) ? 1 : 0;
  s.commenting = (s.commenting && (mask & 0x20u)) ? 1 : 0;
  s.signing = (s.signing && (mask & 0x100u)) ? 1 : 0;
  s.docAssembly = (s.docAssembly && (mask & 0x400u)) ? 1 : 0;
}
