/*
 * Reads and writes Info entries as text on top of YDocAccess, and catches engine errors so that
 * callers get an empty text, a zero or a note. Look-ups by key try the XMP model first, whereas
 * YuSetDocInfoByKey writes the Info dictionary only; a caller that wants both alike updates the
 * XMP itself, as YuSetModificationDate does. Engine texts and byte copies are released after the
 * engine frame, so a raise does not skip the release.
 */
#include "DocInfo/YuDocInfo.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"
#include "DocInfo/YDocAccess.h"
#include "DocInfo/YDocInfoXMP.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QLocale>

#include <cstring>

QString getStringValue(const char* bytes, int32_t length)
{
  if (!bytes || length <= 0)
    return QStringLiteral("");
  QString text;
  DUText engineText = nullptr;
  const bool ok = CallInEngineFrame([&] {
    engineText = DUTextFromSizedDDText(bytes, length);
    text = NSStringFromASText(engineText);
  });
  DUTextDestroy(engineText);
  return ok ? text : QStringLiteral("");
}

QString YuPDDocGetInfo(DDDoc doc, const char* key)
{
  std::string bytes;
  if (!CallInEngineFrame([&] { bytes = YDocAccess::shared().infoBytes(doc, key); }))
    return QStringLiteral("");
  return getStringValue(bytes.data(), static_cast<int32_t>(bytes.size()));
}

QString YuGetDocInfoByKey(DDDoc doc, const char* key)
{
  if (!doc || !key || !YDocAccess::shared().viewerDocument(doc, nullptr, nullptr))
    return QStringLiteral("");
  return YuGetDocInfoByKeyWithoutCheckingAVDoc(doc, key);
}

QString YuGetDocInfoByKeyWithoutCheckingAVDoc(DDDoc doc, const char* key)
{
  if (!doc || !key)
    return QStringLiteral("");
  const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(doc);
  if (!model)
    return QStringLiteral("");
  QString value;
  // Two names cross over: Info Subject is the model's desc, and Info Keywords is the model's
  // subject.
  if (const std::shared_ptr<YDocInfoXMP> xmp = model->xmpInfo()) {
    if (std::strcmp(key, "Title") == 0)
      value = xmp->title;
    else if (std::strcmp(key, "Author") == 0)
      value = xmp->author;
    else if (std::strcmp(key, "Subject") == 0)
      value = xmp->desc;
    else if (std::strcmp(key, "Keywords") == 0)
      value = xmp->subject;
    else if (std::strcmp(key, "Creator") == 0)
      value = xmp->creator;
    else if (std::strcmp(key, "Producer") == 0)
      value = xmp->producer;
  }
  // An empty XMP value counts as absent, so an empty title falls back to the Info Title.
  return value.isEmpty() ? YuPDDocGetInfo(doc, key) : value;
}

void YuSetDocInfoByKey(DDDoc doc, const char* key, const QString& text)
{
  DUText engineText = nullptr;
  char* bytes = nullptr;
  const bool ok = CallInEngineFrame([&] {
    int32_t length = 0;
    if (!text.isEmpty()) {
      engineText = ASTextFromString(text);
      if (!engineText)
        DURaise(DU_ERR_NO_MEMORY);
      bytes = DUTextGetDDTextCopy(engineText, &length);
    }
    // The length is still 0 for an empty text, and a conversion that yields no bytes removes the
    // key too.
    if (length < 1)
      YDocAccess::shared().removeInfo(doc, key);
    else
      YDocAccess::shared().setInfoBytes(doc, key, std::string(bytes, static_cast<size_t>(length)));
  });
  // Read before the releases below, which call the engine again.
  const DUErrorCode code = ok ? 0 : DCGetExceptionErrorCode();
  DUfree(bytes);
  DUTextDestroy(engineText);
  if (!ok) {
    char message[512] = {};
    if (!DUGetErrorString(code, message, sizeof(message)))
      std::strcpy(message, "Unknown error");
    DVAlertNote(message);
  }
}

void YuNoteXmpLeftOut(DDDoc doc, int64_t leftOut)
{
  // One confirmation writes the packet more than once (the additional
  // metadata, then the properties): the same news is told once.
  static DDDoc toldDoc = nullptr;
  static int64_t told = 0;
  if (doc == toldDoc && leftOut == told)
    return;
  // Stored before the test for 0, so a clean write resets the memory: 3, 3 is told once, but 3, 0,
  // 3 twice. Only the last document is remembered.
  toldDoc = doc;
  told = leftOut;
  if (leftOut == 0)
    return;
  // A negative value means the packet was not stored; a positive one is the count shown in the
  // message.
  const QString message =
      leftOut < 0 ? LocalizedString::Lookup(QStringLiteral("IDS_XMP_NOT_STORED"))
                  : YSLocalizedFormat("IDS_XMP_CUSTOM_LEFT_OUT", {QLocale().toString(leftOut)});
  DVAlertNoteWithUnicode(reinterpret_cast<const char16_t*>(message.utf16()));
}

int32_t YuSignatureInDoc(DDDoc doc, int32_t flag)
{
  int32_t answer = 0;
  CallInEngineFrame([&] {
    const DabObj form =
        DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("AcroForm"));
    if (DabObjGetType(form) != 6)
      return;
    const DabObj flags = DabDictGet(form, DUAtomFromString("SigFlags"));
    if (DabObjGetType(flags) != 1)
      return;
    const int32_t bits = DabIntegerValue(flags);
    // SigFlags 1 answers 1 without flag and 0 with it; SigFlags 3 answers 1 both ways.
    answer = flag ? ((bits & 3) == 3) : ((bits & 1) != 0);
  });
  return answer;
}

int32_t YuIsDRPEncrypted(DDDoc doc)
{
  int32_t answer = 0;
  // Tests the handler in effect now, not the one set for the next save.
  CallInEngineFrame(
      [&] { answer = DDDocGetCryptHandler(doc) == DUAtomFromString("Ynok:DRPSecurity"); });
  return answer;
}
