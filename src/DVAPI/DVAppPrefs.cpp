/*
 * Reads and writes typed preferences in the application's one YSPrefStore, under a key joined from
 * a section and a name. Each getter and setter that uses the store builds its key with
 * ConstructPrefKey first, and an empty key means no preference: getters give their fallback and
 * setters do nothing. Engine types such as atoms, texts and path names are stored as strings, and
 * the engine calls that convert them run inside CallInEngineFrame.
 */
#include "DVAPI/DVAppPrefs.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/YSPrefStore.h"

#include <folvane/du.h>

#include <QColor>
#include <QString>

#include <cstring>

namespace {

bool isEmpty(const char* s)
{
  return !s || !*s;
}

YSPrefStore& store()
{
  return YSPrefStore::application();
}

} // namespace

// "View" and "Zoom" give "View.Zoom"; with either part null or empty, the other stands alone
// without a dot. Both missing give an empty string, which the callers test for.
QString ConstructPrefKey(const char* section, const char* key)
{
  const bool noSection = isEmpty(section);
  const bool noKey = isEmpty(key);
  if (noSection && noKey)
    return {};
  if (noSection)
    return QString::fromUtf8(key);
  if (noKey)
    return QString::fromUtf8(section);
  return QString::fromUtf8(section) + QLatin1Char('.') + QString::fromUtf8(key);
}

DUBool DVAppGetPrefBool(const char* section, const char* key, DUBool defaultValue)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return defaultValue;
  const auto v = store().getBool(k);
  // A stored false must not be taken for a missing value, so the optional is tested before its
  // content.
  return v ? DUBool(*v ? 1 : 0) : defaultValue;
}

int32_t DVAppGetPrefInt(const char* section, const char* key, int32_t defaultValue)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return defaultValue;
  return store().getInt(k).value_or(defaultValue);
}

double DVAppGetPrefDouble(const char* section, const char* key, double defaultValue)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return defaultValue;
  return store().getDouble(k).value_or(defaultValue);
}

// Answers a DUmalloc copy that nothing here keeps or frees, or null when the preference is missing
// or memory runs out.
char* DVAppGetPrefString(const char* section, const char* key)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return nullptr;
  const auto v = store().getString(k);
  if (!v)
    return nullptr;
  const QByteArray bytes = v->toUtf8();
  auto* copy = static_cast<char*>(DUmalloc(bytes.size() + 1));
  // The extra byte copies the NUL that QByteArray keeps after its data.
  if (copy)
    std::memcpy(copy, bytes.constData(), bytes.size() + 1);
  return copy;
}

// A missing preference and a stored empty string look the same to the caller.
QString DVAppGetPrefNSString(const char* section, const char* key)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return QStringLiteral("");
  return store().getString(k).value_or(QStringLiteral(""));
}

DUAtom DVAppGetPrefAtom(const char* section, const char* key, DUAtom defaultValue)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return defaultValue;
  const auto v = store().getString(k);
  if (!v)
    return defaultValue;
  // Starts as the default, so that is the answer if the call in the frame assigns nothing.
  DUAtom atom = defaultValue;
  const QByteArray bytes = v->toUtf8();
  CallInEngineFrame([&] { atom = DUAtomFromString(bytes.constData()); });
  return atom;
}

// A missing preference is not reported as null: a text is built from zero bytes instead.
DUText DVAppGetPrefText(const char* section, const char* key)
{
  const QString k = ConstructPrefKey(section, key);
  const QByteArray bytes =
      k.isEmpty() ? QByteArray() : store().getString(k).value_or(QString()).toUtf8();
  DUText text = nullptr;
  CallInEngineFrame([&] {
    text = DUTextFromSizedUnicode(bytes.constData(), DU_UTF8, static_cast<int32_t>(bytes.size()));
  });
  return text;
}

// The file system out is always null, matching the null passed when the path name is made. A
// missing preference goes through the same steps with an empty text.
void DVAppGetPrefPathName(const char* section, const char* key, DUFileSys* fileSys,
                          DUPathName* path)
{
  if (fileSys)
    *fileSys = nullptr;
  if (!path)
    return;
  *path = nullptr;
  const QString k = ConstructPrefKey(section, key);
  const QByteArray bytes =
      k.isEmpty() ? QByteArray() : store().getString(k).value_or(QString()).toUtf8();
  DUText text = nullptr;
  CallInEngineFrame([&] {
    text = DUTextFromSizedUnicode(bytes.constData(), DU_UTF8, static_cast<int32_t>(bytes.size()));
    *path = DUFileSysCreatePathName(nullptr, DUAtomFromString("DIPathWithASText"), text, nullptr);
  });
  // The text is needed only while the path name is being made, so it is destroyed here.
  CallInEngineFrame([&] { DUTextDestroy(text); });
}

QColor DVAppGetPrefNSColor(const char* section, const char* key, const QColor& defaultValue)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return defaultValue;
  return store().getColor(k).value_or(defaultValue);
}

// Cabs are not stored: reading gives null and DVAppSetPrefCab ignores its value.
DUCab DVAppGetPrefCab(const char*, const char*)
{
  return nullptr;
}

void DVAppSetPrefBool(const char* section, const char* key, DUBool value)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty())
    store().setBool(k, value != 0);
}

void DVAppSetPrefInt(const char* section, const char* key, int32_t value)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty())
    store().setInt(k, value);
}

void DVAppSetPrefDouble(const char* section, const char* key, double value)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty())
    store().setDouble(k, value);
}

// Null removes the preference, while "" is stored as an empty string.
void DVAppSetPrefString(const char* section, const char* key, const char* value)
{
  const QString k = ConstructPrefKey(section, key);
  if (k.isEmpty())
    return;
  // A null string stores no object, as the platform's defaults do.
  if (!value)
    store().remove(k);
  else
    store().setString(k, QString::fromUtf8(value));
}

// The atom is saved by its name, which DVAppGetPrefAtom turns back into an atom. Without a name
// the pointer stays null, and DVAppSetPrefString then removes the preference.
void DVAppSetPrefAtom(const char* section, const char* key, DUAtom value)
{
  const char* name = nullptr;
  CallInEngineFrame([&] { name = DUAtomGetString(value); });
  DVAppSetPrefString(section, key, name);
}

// Unlike DVAppSetPrefString, a null value leaves the stored one as it is.
void DVAppSetPrefText(const char* section, const char* key, DUText value)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty() && value)
    store().setString(k, NSStringFromASText(value));
}

// The file system serves only to turn the path into a string and is not saved.
void DVAppSetPrefPathName(const char* section, const char* key, DUFileSys fileSys, DUPathName path)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty() && path)
    store().setString(k, NSStringFromASPath(fileSys, path));
}

// An invalid colour is ignored and the stored one stays.
void DVAppSetPrefNSColor(const char* section, const char* key, const QColor& value)
{
  const QString k = ConstructPrefKey(section, key);
  if (!k.isEmpty() && value.isValid())
    store().setColor(k, value);
}

void DVAppSetPrefCab(const char*, const char*, DUCab) {}

void DVAppRemovePref(const char* section)
{
  if (isEmpty(section))
    return;
  // The dot belongs to the prefix: "View" covers "View.Zoom" but neither "Viewer.Zoom" nor a bare
  // "View".
  store().removeWithPrefix(QString::fromUtf8(section) + QLatin1Char('.'));
}
