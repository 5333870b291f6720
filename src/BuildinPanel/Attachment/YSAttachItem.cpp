/*
 * Reads and writes the details of one attachment directly in the engine's objects, caching none of
 * the text. The constructor used decides which of the file specification, annotation and undo data
 * are set; the rest stay null. isAnnot then steers description, SetDescription and location, while
 * name, modified and size read the file specification in either case.
 */
#include "BuildinPanel/Attachment/YSAttachItem.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

namespace {

// Follows keys through nested dictionaries, stepping into a stream's own dictionary where needed.
// A missing or unsuitable link gives the null object, and the last value may have any type, so
// callers check it before use.
DabObj path(DabObj obj, std::initializer_list<const char*> keys)
{
  for (const char* key : keys) {
    if (DabObjGetType(obj) != DAB_T_DICT && DabObjGetType(obj) != DAB_T_STREAM)
      return DabNewNull();
    obj = DabDictGet(DabObjGetType(obj) == DAB_T_STREAM ? DabStreamDict(obj) : obj,
                     DUAtomFromString(key));
  }
  return obj;
}

QString textOf(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_STRING ? NSStringFromCosString(obj) : QString();
}

} // namespace

YSAttachItem::YSAttachItem() : objFS_(DabNewNull()), objAnnot_(DabNewNull()) {}

YSAttachItem::YSAttachItem(DabObj annot, int32_t pageNum, int32_t index)
    : pageNum_(pageNum), index_(index), objFS_(DabNewNull()), objAnnot_(annot)
{
  CallInEngineFrame([&] { objFS_ = DabDictGet(annot, DUAtomFromString("FS")); });
}

YSAttachItem::YSAttachItem(DabObj fileSpec, const char* key, int32_t length)
    : objFS_(fileSpec), objAnnot_(DabNewNull())
{
  // The explicit length keeps key bytes that follow an embedded zero.
  if (key && length > 0)
    key_ = QByteArray(key, length);
}

YSAttachItem::YSAttachItem(void* undoData)
    : data_(undoData), objFS_(DabNewNull()), objAnnot_(DabNewNull())
{}

// An item made from undo data alone answers false, since its annotation object is null.
bool YSAttachItem::isAnnot() const
{
  return DabObjGetType(objAnnot_) != DAB_T_NULL;
}

QString YSAttachItem::name() const
{
  return GetFileNameFromFSObj(objFS_);
}

QString YSAttachItem::description() const
{
  QString text;
  CallInEngineFrame([&] {
    if (!isAnnot()) {
      text = textOf(path(objFS_, {"Desc"}));
      return;
    }
    DabObj contents = path(objAnnot_, {"Contents"});
    if (DabObjGetType(contents) != DAB_T_STRING)
      return;
    text = textOf(contents);
    // Contents that merely repeat the file's name count as no description: with Contents and UF
    // both "a.txt" the result is empty. F is consulted only when UF is not a string.
    DabObj nameObj = path(objFS_, {"UF"});
    if (DabObjGetType(nameObj) != DAB_T_STRING)
      nameObj = path(objFS_, {"F"});
    if (text == textOf(nameObj))
      text.clear();
  });
  return text;
}

void YSAttachItem::SetDescription(const QString& text, DabDoc doc)
{
  CallInEngineFrame([&] {
    DabObj value = CosStringFromString(doc, text);
    if (!isAnnot()) {
      DabDictPut(objFS_, DUAtomFromString("Desc"), value);
      return;
    }
    const DUAtom key = DUAtomFromString("Contents");
    DDAnnot annot = DDAnnotFromDabObj(objAnnot_);
    // The two notifications must enclose the write and name the same key, so that listeners see
    // the annotation before and after the change.
    DDAnnotNotifyWillChange(annot, key);
    DabDictPut(objAnnot_, key, value);
    DDAnnotNotifyDidChange(annot, key, 0);
  });
}

QString YSAttachItem::modified() const
{
  QString text;
  CallInEngineFrame([&] {
    DabObj date = path(objFS_, {"EF", "F", "Params", "ModDate"});
    if (DabObjGetType(date) == DAB_T_STRING)
      text = GetLocalTimeString(date);
  });
  return text;
}

QString YSAttachItem::location() const
{
  if (!isAnnot())
    return LocalizedString::Lookup(QStringLiteral("attachment_location_tab"));
  // Page numbers are kept from zero and shown from one: pageNum_ 0 reads as page 1.
  return YSLocalizedFormat("attachment_location_page", {QString::number(pageNum_ + 1)});
}

int32_t YSAttachItem::size() const
{
  int32_t value = 0;
  CallInEngineFrame([&] {
    // A missing or non-integer Size is reported as 0, which callers cannot tell from an empty
    // file.
    DabObj size = path(objFS_, {"EF", "F", "Params", "Size"});
    if (DabObjGetType(size) == DAB_T_INTEGER)
      value = DabIntegerValue(size);
  });
  return value;
}
