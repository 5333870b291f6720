// The "Data", "Icon" and "Stream" classes: an embedded file, a named icon
// and the content of an embedded file, read by scripts.
#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSFileUtil.h"
#include "JavaScript/JSInit.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

const char kData[] = "Data";
const char kIcon[] = "Icon";
const char kStream[] = "Stream";
// Reads grow by blocks, so a large count on a small stream costs only
// what the stream holds.
constexpr size_t kReadBlock = 64 * 1024;

const ESHFTView& es()
{
  return *JSEngine();
}

// A name-tree entry: its key and its value.
struct Entry {
  DabObj key;
  DabObj value;
};
static_assert(sizeof(Entry) == 16);

const Entry* entryOf(ESContext cx, ESObject object)
{
  return static_cast<const Entry*>(es().getPrivate(cx, object));
}

DabObj get(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

// The embedded file stream of a file specification; raises without one.
DabObj embeddedFile(DabObj spec)
{
  return get(get(spec, "EF"), "F");
}

// The string value of PDF text bytes; 0 when no text results.
ESValue pdfTextValue(ESContext cx, const char* bytes, int32_t length)
{
  DUText text = DUTextFromSizedDDText(bytes, length);
  if (!text)
    return 0;
  const ESValue v = es().textValue(cx, text);
  DUTextDestroy(text);
  return v;
}

ESValue stringObjectValue(ESContext cx, DabObj string)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(string, &length);
  return pdfTextValue(cx, bytes, length);
}

// The value read by body inside a frame; the empty value when it raised or
// gave none.
template <class Body> DUBool readOrEmpty(ESContext cx, ESObject object, ESValue* value, Body body)
{
  const Entry* entry = entryOf(cx, object);
  if (!entry)
    return 0;
  ESValue v = 0;
  if (!CallInEngineFrame([&] { v = body(*entry); }) || !v)
    v = es().emptyValue(cx);
  *value = v;
  return 1;
}

DabObj params(DabObj spec)
{
  return get(DabStreamDict(embeddedFile(spec)), "Params");
}

DUBool GetCreationDate(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value, [&](const Entry& e) {
    return stringObjectValue(cx, get(params(e.value), "CreationDate"));
  });
}

DUBool GetModDate(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value, [&](const Entry& e) {
    return stringObjectValue(cx, get(params(e.value), "ModDate"));
  });
}

DUBool GetSize(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value, [&](const Entry& e) {
    return es().intValue(DabIntegerValue(get(params(e.value), "Size")));
  });
}

DUBool GetMIMEType(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value, [&](const Entry& e) -> ESValue {
    const char* name =
        DUAtomGetString(DabNameValue(get(DabStreamDict(embeddedFile(e.value)), "Subtype")));
    return name ? pdfTextValue(cx, name, int32_t(std::strlen(name))) : 0;
  });
}

DUBool GetDataName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value,
                     [&](const Entry& e) { return stringObjectValue(cx, e.key); });
}

DUBool GetPath(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Entry* entry = entryOf(cx, object);
  if (!entry)
    return 0;
  ESValue v = 0;
  CallInEngineFrame([&] {
    // The Unicode name first.
    const DabObj unicode = get(entry->value, "UF");
    if (DabObjGetType(unicode) != DAB_T_NULL) {
      DUText text = ASTextFromTString(GetCosStringValue(unicode).c_str());
      if (text) {
        v = es().textValue(cx, text);
        DUTextDestroy(text);
      }
    } else {
      v = stringObjectValue(cx, get(entry->value, "F"));
    }
  });
  if (!v) {
    *value = es().emptyValue(cx);
    return 0;
  }
  *value = v;
  return 1;
}

DUBool GetDescription(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return readOrEmpty(cx, object, value, [&](const Entry& e) -> ESValue {
    const DabObj desc = get(e.value, "Desc");
    if (DabObjGetType(desc) == DAB_T_NULL)
      return 0;
    int32_t length = 0;
    const char* bytes = DabStringValue(desc, &length);
    return length > 0 ? pdfTextValue(cx, bytes, length) : 0;
  });
}

DUBool SetDescription(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Entry* entry = entryOf(cx, object);
  if (!entry)
    return 0;
  DUText text = es().valueToText(cx, *value);
  if (!text)
    return 1;
  const std::string utf8 = ASTextGetTString(text);
  DUTextDestroy(text);
  const DabObj spec = entry->value;
  DDDoc doc = nullptr;
  CallInEngineFrame([&] {
    const DabDoc dabDoc = DabObjGetDoc(spec);
    DabDictPut(spec, DUAtomFromString("Desc"), CosStringFromTString(dabDoc, utf8.c_str()));
    doc = DDDocFromDabDoc(dabDoc);
  });
  // The attachment panel shows descriptions: let it read the new one.
  if (DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr)
    ReloadAttachPanel(viewer);
  return 1;
}

DUBool GetIconName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Entry* entry = entryOf(cx, object);
  ESValue v = 0;
  if (entry)
    CallInEngineFrame([&] { v = stringObjectValue(cx, entry->key); });
  if (v)
    *value = v;
  return 1;
}

// Bytes read from a stream, left unset until read: a large value is
// written once, not zeroed first.
struct ReadBytes {
  std::unique_ptr<char, void (*)(void*)> data{nullptr, &std::free};
  size_t size = 0;
  size_t capacity = 0;

  bool grow(size_t to)
  {
    void* bigger = std::realloc(data.get(), to);
    if (!bigger)
      return false;
    data.release();
    data.reset(static_cast<char*>(bigger));
    capacity = to;
    return true;
  }
  // Never null: an empty read is still a text.
  std::string_view view() const { return data ? std::string_view(data.get(), size) : ""; }
};

// The decoded length the stream's dictionary states; 0 when it states none.
size_t statedLength(DabObj stream)
{
  const DabObj length = DabDictGet(DabStreamDict(stream), DUAtomFromString("DL"));
  return DabObjGetType(length) == DAB_T_INTEGER && DabIntegerValue(length) > 0
             ? size_t(DabIntegerValue(length))
             : 0;
}

// Up to count bytes from the start of the stream's decoded data.
ReadBytes readStream(DabObj stream, size_t count)
{
  ReadBytes out;
  const std::unique_ptr<std::remove_pointer_t<DUStm>, decltype(&DUStmClose)> stm(
      DabStreamOpenStm(stream, DAB_STM_DECODED), &DUStmClose);
  if (!stm)
    return out;
  // The decoded length, when the stream states it, sizes the value once.
  if (const size_t length = statedLength(stream))
    out.grow(std::min(count, length));
  while (out.size < count) {
    const size_t want = std::min(kReadBlock, count - out.size);
    if (out.capacity - out.size < want &&
        !out.grow(std::max(out.size + want, std::min(count, out.capacity * 2))))
      break;
    const size_t got = DUStmRead(out.data.get() + out.size, 1, want, stm.get());
    out.size += got;
    if (got < want)
      break;
  }
  return out;
}

// A decoded stream the script engine pulls in blocks.
struct StreamSource {
  DUStm stm = nullptr;
  bool raised = false;

  static int64_t read(void* client, char* buffer, int64_t size)
  {
    auto* source = static_cast<StreamSource*>(client);
    size_t got = 0;
    if (!CallInEngineFrame([&] { got = DUStmRead(buffer, 1, size_t(size), source->stm); })) {
      source->raised = true;
      return -1;
    }
    return int64_t(got);
  }
};

// The UTF-8 text of up to count bytes as a string made as they are read;
// 0 with *failed false when the bytes need the engine's text route.
ESValue readStreamText(ESContext cx, DabObj stream, size_t count, bool* failed)
{
  StreamSource source;
  size_t hint = 0;
  *failed = !CallInEngineFrame([&] {
    source.stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
    hint = statedLength(stream);
  });
  if (*failed || !source.stm)
    return 0;
  const ESValue value =
      es().readUtf8Value(cx, int64_t(count), int64_t(hint), &StreamSource::read, &source);
  CallInEngineFrame([&] { DUStmClose(source.stm); });
  *failed = source.raised;
  return value;
}

DUBool Read(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue* result)
{
  const void* data = es().getPrivate(cx, object);
  int32_t count = 0;
  if (!data || argc != 1 || !es().valueToInt(cx, argv[0], &count) || count < 0)
    return 0;
  const DabObj stream = *static_cast<const DabObj*>(data);
  const int32_t encoding = DVAppGetLanguageEncoding();
  if (encoding == DU_HOST_UTF8 && es().readUtf8Value) {
    // Straight from the stream to the script's string, without the bytes
    // held whole in between.
    bool failed = false;
    if (const ESValue value = readStreamText(cx, stream, size_t(count), &failed)) {
      *result = value;
      return 1;
    }
    if (failed)
      return 0;
  }
  ReadBytes bytes;
  if (!CallInEngineFrame([&] { bytes = readStream(stream, size_t(count)); }))
    return 0;
  if (encoding == DU_HOST_UTF8) {
    *result = JSStringValue(cx, bytes.view());
    return 1;
  }
  DUText text = DUTextFromSizedEncoded(bytes.view().data(), int32_t(bytes.size), encoding);
  bytes = ReadBytes();
  *result = es().textValue(cx, text);
  DUTextDestroy(text);
  return 1;
}

} // namespace

void InitJSData()
{
  JSCreateClass(kData, 16);
  JSAddProperty(kData, "creationDate", &GetCreationDate, nullptr);
  JSAddProperty(kData, "modDate", &GetModDate, nullptr);
  JSAddProperty(kData, "MIMEType", &GetMIMEType, nullptr);
  JSAddProperty(kData, "name", &GetDataName, nullptr);
  JSAddProperty(kData, "path", &GetPath, nullptr);
  JSAddProperty(kData, "size", &GetSize, nullptr);
  JSAddProperty(kData, "description", &GetDescription, &SetDescription);
}

void InitJSIcon()
{
  JSCreateClass(kIcon, 16);
  JSAddProperty(kIcon, "name", &GetIconName, nullptr);
}

void InitJSStream()
{
  JSCreateClass(kStream, 8);
  JSAddMethod(kStream, "read", 1, &Read);
}
