/*
 * Reads and writes one portfolio member through its file specification, whichever way the member
 * is stored. The constructors put the engine's null object where a kind has no dictionary, and
 * IsAnnot tells annotations from the rest by annot_ alone. The getters of file data cache nothing:
 * each walks the dictionaries again inside CallInEngineFrame and fills a local that already holds
 * the empty or zero answer. A change inside the dictionaries thus shows at the next call, but an
 * annotation given another file specification needs UpdateData first.
 */
#include "Package/CAttachItem.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageTime.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

#include <QString>

using package::Lookup;
using package::TextOf;

CAttachItem::CAttachItem(DabObj annot, int32_t pageNum, int32_t index)
    : fileSpec_(DabNewNull()), annot_(annot), pageNum_(pageNum), index_(index)
{
  // Runs in the body because the lookup needs annot_ set and an engine frame around it.
  UpdateData();
}

CAttachItem::CAttachItem(DabObj fileSpec, const char* key, int32_t length)
    : fileSpec_(fileSpec), annot_(DabNewNull())
{
  // Copied by length, so zero bytes inside the key survive. A null key or a length of 0 or less
  // leaves key_ empty.
  if (key && length > 0)
    key_.assign(key, size_t(length));
}

CAttachItem::CAttachItem(void* outsideData)
    : fileSpec_(DabNewNull()), annot_(DabNewNull()), outsideData_(outsideData)
{}

bool CAttachItem::IsAnnot() const
{
  return DabObjGetType(annot_) != DAB_T_NULL;
}

void CAttachItem::UpdateData()
{
  // The other kinds keep the file specification they were built with.
  if (IsAnnot())
    CallInEngineFrame([&] { fileSpec_ = Lookup(annot_, {"FS"}); });
}

std::string CAttachItem::GetFilename() const
{
  std::string name;
  CallInEngineFrame([&] { name = package::FileNameOf(fileSpec_); });
  return name;
}

std::string CAttachItem::GetDescription() const
{
  std::string text;
  CallInEngineFrame([&] {
    // Name-tree members have their description in the file specification, annotations in
    // /Contents.
    if (!IsAnnot()) {
      text = TextOf(Lookup(fileSpec_, {package::kDesc}));
      return;
    }
    const DabObj contents = Lookup(annot_, {"Contents"});
    if (DabObjGetType(contents) != DAB_T_STRING)
      return;
    // /UF is preferred; /F is read only when /UF is not a string.
    DabObj name = Lookup(fileSpec_, {"UF"});
    if (DabObjGetType(name) != DAB_T_STRING)
      name = Lookup(fileSpec_, {"F"});
    int32_t contentsLength = 0, nameLength = 0;
    const char* contentsBytes = DabStringValue(contents, &contentsLength);
    const char* nameBytes =
        DabObjGetType(name) == DAB_T_STRING ? DabStringValue(name, &nameLength) : nullptr;
    // Contents that merely repeat the file name are no description, and the result stays empty.
    // The raw bytes are compared: for a file named a.pdf, the contents "a.pdf" give "", while
    // "a.pdf draft" is returned.
    if (nameBytes && std::string(contentsBytes, size_t(contentsLength)) ==
                         std::string(nameBytes, size_t(nameLength)))
      return;
    text = TextOf(contents);
  });
  return text;
}

void CAttachItem::SetDescription(const char* text, DabDoc doc)
{
  CallInEngineFrame([&] {
    DabDictPut(fileSpec_, DUAtomFromString(package::kDesc), CosStringFromTString(doc, text));
  });
}

void CAttachItem::SetDescription(DDAnnot annot, const char* text, DabDoc doc)
{
  CallInEngineFrame([&] {
    const DUAtom contents = DUAtomFromString("Contents");
    // The two notices must enclose the write, so that listeners hear of it both before the old
    // text goes and after the new one is in place.
    DDAnnotNotifyWillChange(annot, contents);
    DabDictPut(DDAnnotGetDabObj(annot), contents, CosStringFromTString(doc, text));
    DDAnnotNotifyDidChange(annot, contents, 0);
  });
}

namespace {

DabObj paramsDate(DabObj fileSpec, const char* key)
{
  DabObj date = DabNewNull();
  CallInEngineFrame([&] { date = Lookup(fileSpec, {"EF", "F", "Params", key}); });
  return date;
}

double secondsOf(DabObj date)
{
  double seconds = 0;
  CallInEngineFrame([&] { YuGetTime(date, &seconds); });
  return seconds;
}

std::string displayOf(DabObj date)
{
  std::string text;
  CallInEngineFrame([&] {
    // An absent date arrives here as the null object and gives an empty text.
    if (DabObjGetType(date) == DAB_T_STRING)
      text = YuGetLocalFormatTime(date);
  });
  return text;
}

// Sizes of 2 GiB and more arrive as negative 32-bit integers or as reals.
int64_t sizeOf(DabObj value)
{
  // The step through uint32_t keeps the sign from spreading into the upper half: a stored
  // -2147483648 comes out as 2147483648.
  if (DabObjGetType(value) == DAB_T_INTEGER)
    return int64_t(uint32_t(DabIntegerValue(value)));
  return 0;
}

} // namespace

double CAttachItem::GetCreationDate() const
{
  return secondsOf(paramsDate(fileSpec_, package::kCreationDate));
}

double CAttachItem::GetLastModified() const
{
  return secondsOf(paramsDate(fileSpec_, package::kModDate));
}

std::string CAttachItem::GetCreationDateString() const
{
  return displayOf(paramsDate(fileSpec_, package::kCreationDate));
}

std::string CAttachItem::GetLastModifiedString() const
{
  return displayOf(paramsDate(fileSpec_, package::kModDate));
}

int64_t CAttachItem::GetFileSize() const
{
  int64_t size = 0;
  if (!CallInEngineFrame([&] { size = sizeOf(Lookup(fileSpec_, {"EF", "F", "Params", "Size"})); }))
    return 0;
  return size;
}

int64_t CAttachItem::GetCompressedSize() const
{
  int64_t size = 0;
  // The stream's /Length counts the bytes as stored, whereas /Size in its /Params, read by
  // GetFileSize, counts them before compression.
  if (!CallInEngineFrame([&] { size = sizeOf(Lookup(fileSpec_, {"EF", "F", "Length"})); }))
    return 0;
  return size;
}

std::string CAttachItem::GetSubType() const
{
  std::string name;
  CallInEngineFrame([&] {
    const DabObj subtype = Lookup(fileSpec_, {"EF", "F", package::kSubtype});
    if (DabObjGetType(subtype) == DAB_T_NAME)
      name = DUAtomGetString(DabNameValue(subtype));
  });
  return name;
}

std::string CAttachItem::GetTags() const
{
  std::string tags;
  CallInEngineFrame([&] { tags = TextOf(Lookup(fileSpec_, {package::kCI, package::kTags})); });
  return tags;
}

std::string CAttachItem::GetLocation() const
{
  std::string text;
  if (!IsAnnot()) {
    LoadString(text, "IDS_ATTACHMENT_LIST_LOCAL");
    return text;
  }
  LoadString(text, "IDS_ATTACHMENT_LIST_LOCAL2");
  QString filled = QString::fromStdString(text);
  // pageNum_ counts from 0, so the first page is shown as 1.
  filled.replace(QStringLiteral("%d"), QString::number(pageNum_ + 1));
  return filled.toUtf8().left(127).toStdString();
}
