/*
 * Exposes extension information records to scripts as properties of a "PlugIn" class, none of
 * which has a setter. Each getter asks infoOf for the record held in the object's private slot and
 * turns one field into an engine value, or returns 0 when there is no record. InitJSPlugIn
 * registers the class first and its properties after it. When the engine finalizes an object,
 * JSPluginFinalizeProc releases the record.
 */
#include "JavaScript/JSPlugIn.h"

#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "Plugin/DVExtension.h"

#include <folvane/du.h>

namespace {

const char kClass[] = "PlugIn";

// Null means no engine, no getPrivate entry or no stored record. A non-null result therefore also
// proves that JSEngine() is non-null, which is why the getters use the engine without testing it
// again.
_t_DVExtensionInfo* infoOf(ESContext cx, ESObject object)
{
  const ESHFTView* es = JSEngine();
  return es && es->getPrivate ? static_cast<_t_DVExtensionInfo*>(es->getPrivate(cx, object))
                              : nullptr;
}

// Stores the string value of an engine text made from PDF text bytes.
DUBool storeText(ESContext cx, const char* bytes, ESValue* value)
{
  const ESHFTView* es = JSEngine();
  if (!bytes || !es->textValue)
    return 0;
  DUText text = DUTextFromDDText(bytes);
  if (!text)
    return 0;
  *value = es->textValue(cx, text);
  // The text is only a temporary: it is destroyed here once the value has been made from it.
  DUTextDestroy(text);
  return 1;
}

DUBool getCertified(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const _t_DVExtensionInfo* info = infoOf(cx, object);
  if (!info)
    return 0;
  *value = JSEngine()->boolValue(info->certified != 0);
  return 1;
}

DUBool getLoaded(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const _t_DVExtensionInfo* info = infoOf(cx, object);
  if (!info)
    return 0;
  *value = JSEngine()->boolValue(info->loaded != 0);
  return 1;
}

DUBool getName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const _t_DVExtensionInfo* info = infoOf(cx, object);
  return info ? storeText(cx, DUAtomGetString(info->name), value) : 0;
}

DUBool getPath(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const _t_DVExtensionInfo* info = infoOf(cx, object);
  if (!info || !info->path)
    return 0;
  char* diPath = DUFileSysDIPathFromPath(nullptr, info->path, nullptr);
  // The result is kept in ok so that diPath is freed whether or not the text could be stored.
  const DUBool ok = storeText(cx, diPath, value);
  DUfree(diPath);
  return ok;
}

// The cast through uint16_t keeps the low 16 bits as an unsigned number: 0x8001 reads as 32769,
// not as a negative value.
DUBool getVersion(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const _t_DVExtensionInfo* info = infoOf(cx, object);
  if (!info)
    return 0;
  *value = JSEngine()->intValue(int32_t(uint16_t(info->version)));
  return 1;
}

} // namespace

DUBool JSPluginFinalizeProc(ESContext cx, ESObject object)
{
  if (_t_DVExtensionInfo* info = infoOf(cx, object))
    DVExtensionReleaseInfo(info);
  return 1;
}

void InitJSPlugIn()
{
  const ESHFTView* es = JSEngine();
  if (!es || !es->createClassWithFinalize)
    return;
  ESClassRec rec{};
  rec.size = sizeof rec;
  rec.name = DUAtomFromString(kClass);
  rec.finalize = &JSPluginFinalizeProc;
  rec.flag44 = 1;
  es->createClassWithFinalize(&rec);
  JSAddProperty(kClass, "certified", &getCertified, nullptr);
  JSAddProperty(kClass, "loaded", &getLoaded, nullptr);
  JSAddProperty(kClass, "name", &getName, nullptr);
  JSAddProperty(kClass, "path", &getPath, nullptr);
  JSAddProperty(kClass, "version", &getVersion, nullptr);
}
