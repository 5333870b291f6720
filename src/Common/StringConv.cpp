/*
 * Converts between engine values and QString, mostly through UTF-8 and the engine's text object.
 * The readers build on each other: a document gives its file, a file its path, a path its display
 * text, and that text the string. Most conversions run in an engine frame and keep what they
 * acquire in variables outside it, so that the release after the frame happens on success and on
 * failure alike.
 */
#include "Common/StringConv.h"

#include "Common/EngineFrame.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

namespace {
// Non-null and empty, unlike QString().
QString emptyString()
{
  return QStringLiteral("");
}
} // namespace

QString NSStringFromASText(DUText text)
{
  QString result = emptyString();
  // The frame's answer can be ignored: result stays "" unless the copy was converted.
  CallInEngineFrame([&] {
    void* copy = DUTextGetUnicodeCopy(text, DU_UTF8);
    if (!copy)
      return;
    result = QString::fromUtf8(static_cast<const char*>(copy));
    DUfree(copy);
  });
  return result.isNull() ? emptyString() : result;
}

// The inner conversion has a frame of its own, so its failure arrives here as "" and not as an
// error; the text is still destroyed below.
QString NSStringFromASPath(DUFileSys fileSys, DUPathName path)
{
  QString result = emptyString();
  DUText text = nullptr;
  if (!CallInEngineFrame([&] {
        text = DUTextNew();
        DUFileSysDisplayDUTextFromPath(fileSys, path, text);
        result = NSStringFromASText(text);
      }))
    result = emptyString();
  // Outside the frame, because an error inside would skip it.
  DUTextDestroy(text);
  return result;
}

QString NSStringFromASFile(DUFile file)
{
  QString result = emptyString();
  DUFileSys fileSys = nullptr;
  DUPathName path = nullptr;
  // Both the file system and the path are kept outside the frame, since releasing the path needs
  // the two together.
  if (!CallInEngineFrame([&] {
        fileSys = DUFileGetFileSys(file);
        path = DUFileAcquirePathName(file);
        result = NSStringFromASPath(fileSys, path);
      }))
    result = emptyString();
  DUFileSysReleasePath(fileSys, path);
  return result;
}

QString NSStringFromPDDoc(DDDoc doc)
{
  QString result = emptyString();
  if (!CallInEngineFrame([&] { result = NSStringFromASFile(DDDocGetFile(doc)); }))
    result = emptyString();
  return result;
}

QString NSStringFromPDWord(DDWord word)
{
  QString result = emptyString();
  char* buffer = nullptr;
  DUText text = nullptr;
  if (!CallInEngineFrame([&] {
        // The same n sizes the buffer, bounds the read and gives the text its length; as a uint8_t
        // it is at most 255.
        const uint8_t n = DDWordGetLengthExcludeSoftHyphen(word);
        buffer = static_cast<char*>(DUmalloc(n));
        DDWordGetStringExcludeSoftHyphen(word, buffer, n);
        text = DUTextNew();
        DUTextSetSizedUnicode(text, buffer, DU_UTF16BE, n);
        result = NSStringFromASText(text);
      }))
    result = emptyString();
  DUTextDestroy(text);
  DUfree(buffer);
  return result;
}

QString NSStringFromCosString(DabObj string)
{
  QString result = emptyString();
  DUText text = nullptr;
  if (!CallInEngineFrame([&] {
        int32_t length = 0;
        const char* bytes = DabStringValue(string, &length);
        // The length travels with the bytes, so a zero byte within the string does not cut it
        // short.
        text = DUTextFromSizedDDText(bytes, length);
        result = NSStringFromASText(text);
      }))
    result = emptyString();
  DUTextDestroy(text);
  return result;
}

QString NSStringFromASAtom(DUAtom atom)
{
  return QString::fromUtf8(DUAtomGetString(atom));
}

DUText ASTextFromString(const QString& string)
{
  // Only a null string gives null here; an empty one still becomes a text object.
  if (string.isNull())
    return nullptr;
  // Held outside the frame's block so that the bytes outlive the engine call that reads them.
  const QByteArray utf8 = string.toUtf8();
  DUText text = nullptr;
  if (!CallInEngineFrame(
          [&] { text = DUTextFromSizedUnicode(utf8.constData(), DU_UTF8, int32_t(utf8.size())); }))
    return nullptr;
  return text;
}

DUBool ASTextSetString(DUText text, const QString& string)
{
  if (!text || string.isNull())
    return 0;
  const QByteArray utf8 = string.toUtf8();
  // The count includes the terminating zero here.
  return CallInEngineFrame([&] {
    DUTextSetSizedUnicode(text, utf8.constData(), DU_UTF8, int32_t(utf8.size()) + 1);
  })
             ? 1
             : 0;
}

DUPathName ASPathNameFromString(const QString& path)
{
  DUPathName result = nullptr;
  DUText text = nullptr;
  if (!CallInEngineFrame([&] {
        text = ASTextFromString(path);
        const DUAtom kind = DUAtomFromString("DIPathWithASText");
        result = DUFileSysCreatePathName(nullptr, kind, text, nullptr);
      }))
    result = nullptr;
  // The text serves only to build the path and is released either way; the path goes to the
  // caller.
  DUTextDestroy(text);
  return result;
}

DabObj CosStringFromString(DabDoc doc, const QString& string)
{
  // Made before the frame, so that the failure answer is ready without another engine call.
  const DabObj nullObject = DabNewNull();
  DabObj result = nullObject;
  DUText text = nullptr;
  char* bytes = nullptr;
  if (!CallInEngineFrame([&] {
        text = ASTextFromString(string);
        int32_t count = 0;
        bytes = DUTextGetDDTextCopy(text, &count);
        result = DabNewString(doc, 0, bytes, count);
      }))
    result = nullObject;
  DUTextDestroy(text);
  DUfree(bytes);
  return result;
}
