/*
 * Serves the script properties of a document's information entries. One getter and one setter
 * cover all text entries: the property id is an atom, from whose name keyOf rebuilds the key, and
 * GetInfoByKey or SetInfoByKey then does the engine work inside a frame. "Trapped" has its own
 * accessors because the engine keeps it as an atom, not a text. An object without a document makes
 * every accessor answer 0.
 */
#include "JavaScript/JSInfo.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <cctype>
#include <vector>

namespace {

const char kInfo[] = "info";
const char kTrapped[] = "Trapped";

// The Info key of a property: its name with a capital first letter.
std::string keyOf(int64_t propertyId)
{
  // The property id is the atom of the name the script used, so "creationDate" and "CreationDate"
  // both give "CreationDate". The cast to uint8_t keeps bytes above 127 from reaching toupper as
  // negative numbers, which is undefined.
  const char* name = DUAtomGetString(DUAtom(propertyId));
  std::string key = name ? name : "";
  if (!key.empty())
    key[0] = char(std::toupper(uint8_t(key[0])));
  return key;
}

DUBool getText(ESContext cx, ESObject object, int64_t id, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  *value = JSStringValue(cx, GetInfoByKey(doc, keyOf(id).c_str()));
  return 1;
}

DUBool setText(ESContext cx, ESObject object, int64_t id, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // A value without a text form is written as an empty entry, not refused.
  DUText text = JSEngine()->valueToText(cx, *value);
  SetInfoByKey(doc, keyOf(id).c_str(), text ? ASTextGetTString(text).c_str() : "");
  DUTextDestroy(text);
  return 1;
}

DUBool getTrapped(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // Starts as the null atom, so an engine error and an absent entry both read as "".
  DUAtom trapped = DU_ATOM_NULL;
  CallInEngineFrame([&] { trapped = DDDocGetTrapped(doc); });
  const char* name = trapped == DU_ATOM_NULL ? nullptr : DUAtomGetString(trapped);
  *value = JSStringValue(cx, name ? name : "");
  return 1;
}

DUBool setTrapped(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  DUText text = JSEngine()->valueToText(cx, *value);
  // The name is copied out because the text is destroyed before the frame runs. An engine error in
  // the frame is not reported: the setter answers 1 all the same.
  const std::string name = text ? ASTextGetTString(text) : std::string();
  DUTextDestroy(text);
  CallInEngineFrame([&] { DDDocSetTrapped(doc, DUAtomFromString(name.c_str())); });
  return 1;
}

} // namespace

std::optional<std::string> InfoEntry(DDDoc doc, const char* key)
{
  std::optional<std::string> out;
  CallInEngineFrame([&] {
    // The first call, without a buffer, only asks for the length; the second fetches the bytes. A
    // length of 10 gives a 12-byte buffer whose spare bytes start as zero, and the text is made
    // from exactly 10 bytes.
    const int32_t n = DDDocGetInfo(doc, key, nullptr, 0);
    if (n <= 0)
      return;
    std::vector<char> buffer(size_t(n) + 2, 0);
    DDDocGetInfo(doc, key, buffer.data(), n + 2);
    DUText text = DUTextFromSizedDDText(buffer.data(), n);
    out = ASTextGetTString(text);
    DUTextDestroy(text);
  });
  return out;
}

std::string GetInfoByKey(DDDoc doc, const char* key)
{
  return InfoEntry(doc, key).value_or(std::string());
}

void SetInfoByKey(DDDoc doc, const char* key, const char* utf8)
{
  DUText text = ASTextFromTString(utf8 ? utf8 : "");
  CallInEngineFrame([&] {
    int32_t length = 0;
    char* bytes = DUTextGetDDTextCopy(text, &length);
    DDDocSetInfo(doc, key, bytes, length);
    DUfree(bytes);
  });
  // Destroyed outside the frame, so the text is released even when the engine raises.
  DUTextDestroy(text);
}

void InitJSInfo()
{
  JSCreateClass(kInfo, 8);
  // Eight keys give sixteen properties. Only the first letter is lowered, which keyOf undoes; a
  // property whose name differs from its key in any other letter would miss its entry.
  for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer",
                          "CreationDate", "ModDate"}) {
    std::string lower = key;
    lower[0] = char(std::tolower(uint8_t(lower[0])));
    JSAddProperty(kInfo, key, &getText, &setText);
    JSAddProperty(kInfo, lower.c_str(), &getText, &setText);
  }
  JSAddProperty(kInfo, kTrapped, &getTrapped, &setTrapped);
  JSAddProperty(kInfo, "trapped", &getTrapped, &setTrapped);
}
