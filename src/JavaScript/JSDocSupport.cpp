/*
 * Supplies what script-facing document methods share: argument lookup, an event check, enumeration
 * callbacks, a base URL lookup, an open through a dialog, and the building of file names and date
 * strings. The enumeration callbacks get their state through a client struct passed as void* and
 * return 1 so that the walk goes on. Script values are made through the table from JSEngine(),
 * which is tested for null first. GenerateTempFileName provides the folder and leaves the search
 * for a free name to UniqueFileName. The functions keep no state of their own between calls.
 */
#include "JavaScript/JSDocSupport.h"

#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "Common/TString.h"
#include "Common/TempFile.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocOpen.h"
#include "JavaScript/JSCommon.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kTempNameSize = 8192;
// Room left for "(n)" and the extension within the temporary name buffer.
constexpr size_t kLongestCandidate = 8180;

// The entries the info object serves through its own properties.
const char* const kInfoOwnKeys[] = {"Title",    "Author",       "Subject", "Keywords", "Creator",
                                    "Producer", "CreationDate", "ModDate", "Trapped"};

DUBool enumInto(const char* cls, DabObj key, DabObj value, void* client)
{
  auto* c = static_cast<JSObjEnumClient*>(client);
  const ESHFTView* es = JSEngine();
  // A full array does not stop the walk: later entries are passed over, and count never exceeds
  // capacity.
  if (!c || !es || c->count >= c->capacity)
    return 1;
  const DabObj data[2] = {key, value};
  const ESObject object = es->createObject(c->cx, DUAtomFromString(cls), nullptr, 0, data);
  // An object that could not be created takes no slot, so the first count values are all usable.
  if (object)
    c->values[c->count++] = es->objectValue(object);
  return 1;
}

} // namespace

namespace JSDoc {

int32_t GetArgument(ESContext cx, ESObject args, const char* const* names, int32_t n,
                    ESValue* values)
{
  if (n <= 0)
    return n;
  const ESHFTView* es = JSEngine();
  int32_t count = n;
  for (int32_t i = n - 1; i >= 0; --i) {
    ESValue value = 0;
    // A property that is found but holds a zero value counts as missing, just like one that is not
    // there.
    if (es && es->namedProperty && es->namedProperty(cx, args, names[i], &value) && value) {
      values[i] = value;
    } else {
      values[i] = es && es->emptyValue ? es->emptyValue(cx) : 0;
      // The result is a number of arguments, not the position of the last one. If the second of
      // three names is missing, values[1] holds the empty value and the answer is 2, although
      // values[2] is set.
      --count;
    }
  }
  return count;
}

DUBool EventCheck(ESContext cx, ESObject object, const char* const* list, int32_t count)
{
  const ESHFTView* es = JSEngine();
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !es || !es->currentEvent)
    return 0;
  // Zeroed first, so a record the engine leaves unfilled has size 0 and is refused below.
  ESEventRec event{};
  if (!es->currentEvent(doc, &event))
    return 0;
  // No event in progress: nothing vouches for the call.
  if (event.size == 0 || !event.type || !event.name)
    return 0;
  const std::string type = ASTextGetTString(event.type);
  const std::string name = ASTextGetTString(event.name);
  // The list alternates type and name, so i steps by 2. The i + 1 bound ignores an unpaired last
  // string, and a null list matches nothing. Both halves must match exactly, including case.
  for (int32_t i = 0; list && i + 1 < count; i += 2) {
    if (list[i] && list[i + 1] && type == list[i] && name == list[i + 1])
      return 1;
  }
  return 0;
}

} // namespace JSDoc

DUBool CosObjEnumData(DabObj key, DabObj value, void* client)
{
  return enumInto("Data", key, value, client);
}

DUBool CosObjEnumIcon(DabObj key, DabObj value, void* client)
{
  return enumInto("Icon", key, value, client);
}

DUBool s_InfoEnum(DabObj key, DabObj value, void* client)
{
  auto* c = static_cast<JSInfoEnumClient*>(client);
  const ESHFTView* es = JSEngine();
  const char* name = DUAtomGetString(DabNameValue(key));
  if (!c || !es || !es->setNamedProperty || !name)
    return 1;
  // Set on the object, these would go through its setters and write the
  // entries back.
  for (const char* own : kInfoOwnKeys) {
    // The comparison is exact, so only these spellings are held back; an entry such as "title"
    // still becomes a property.
    if (std::strcmp(own, name) == 0)
      return 1;
  }
  int32_t length = 0;
  const char* bytes = DabStringValue(value, &length);
  // Built from pointer and length rather than as a C string, because PDF strings may contain zero
  // bytes, as two-byte Unicode text does. A null pointer or a negative length gives an empty
  // string.
  const std::string raw(bytes ? bytes : "", size_t(bytes ? std::max(length, 0) : 0));
  // Decoded as PDF text, so that Unicode entries read right.
  DUText valueText = DUTextFromSizedDDText(raw.data(), int32_t(raw.size()));
  DUText keyText = ASTextFromTString(name);
  ESValue string = es->textValue(c->cx, valueText);
  es->setNamedProperty(c->cx, c->info, keyText, &string);
  DUTextDestroy(keyText);
  DUTextDestroy(valueText);
  return 1;
}

std::string sGetBaseURLFromDoc(DVDoc doc)
{
  DDDoc pd = DVDocGetDDDoc(doc);
  std::string out;
  if (!pd)
    return out;
  // Both levels are checked for their type, so a missing or mistyped entry leaves the result
  // empty. If the engine fails partway, the result is cleared.
  if (!CallInEngineFrame([&] {
        const DabObj uri = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(pd)), DUAtomFromString("URI"));
        if (DabObjGetType(uri) != DAB_T_DICT)
          return;
        const DabObj base = DabDictGet(uri, DUAtomFromString("Base"));
        if (DabObjGetType(base) == DAB_T_STRING)
          out = GetCosStringValue(base);
      }))
    out.clear();
  return out;
}

DDDoc sandBox_PDDocOpen(const char* path)
{
  const std::string whole = path ? path : "";
  // The path only prefills the dialog: "/docs/a.pdf" starts it in "/docs" with the name "a.pdf"
  // and a filter for "pdf" described as "a". Without a slash no starting folder is given, and
  // without a dot no filter.
  const size_t slash = whole.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : whole.substr(0, slash);
  const std::string fileName = slash == std::string::npos ? whole : whole.substr(slash + 1);

  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.flags = kDVOpenSaveAllowAllFlag;
  params.initialPath = slash == std::string::npos ? nullptr : ASPathNameFromTString(folder.c_str());
  params.initialFileName =
      DUTextFromSizedUnicode(fileName.data(), DU_UTF8, int32_t(fileName.size()));
  // These records are linked by pointer from params, so they are declared at function level to
  // outlive the dialog call rather than inside the block that fills them.
  _t_DVFileDescRec desc{};
  _t_DVFileFilterRec filter{};
  _t_DVFileFilterRec* filters[1] = {&filter};
  const size_t dot = fileName.rfind('.');
  if (dot != std::string::npos) {
    const std::string stem = fileName.substr(0, dot);
    filter.filterDescription = DUTextFromSizedUnicode(stem.data(), DU_UTF8, int32_t(stem.size()));
    std::snprintf(desc.extension, sizeof desc.extension, "%s", fileName.c_str() + dot + 1);
    filter.fileDescs = &desc;
    filter.numFileDescs = 1;
    params.fileFilters = filters;
    params.numFileFilters = 1;
  }

  DUPathName* chosen = nullptr;
  uint16_t count = 0;
  DUFileSys fileSys = nullptr;
  DDDoc doc = nullptr;
  if (DVAppOpenDialog(&params, &fileSys, &chosen, &count, nullptr) && chosen) {
    // Only the first chosen file is opened. The frame keeps a failed open from skipping the
    // releases below, which cover each returned path and then the array itself.
    if (count > 0 && !CallInEngineFrame([&] { doc = DDDocOpen(chosen[0], nullptr, nullptr, 0); }))
      doc = nullptr;
    for (uint16_t i = 0; i < count; ++i)
      DUFileSysReleasePath(fileSys, chosen[i]);
    DUfree(chosen);
  }
  if (params.initialPath)
    DUFileSysReleasePath(nullptr, params.initialPath);
  DUTextDestroy(params.initialFileName);
  if (filter.filterDescription)
    DUTextDestroy(filter.filterDescription);
  return doc;
}

// The folder is joined as it stands and must already end with its slash. For "/tmp/", "a" and
// ".pdf" the names tried are "/tmp/a.pdf", "/tmp/a(1).pdf", "/tmp/a(2).pdf" and so on.
std::string UniqueFileName(const std::string& folder, std::string name, const char* extension)
{
  const std::string ext = extension ? extension : "";
  std::string candidate = folder + name + ext;
  int next = 1;
  if (candidate.size() >= kLongestCandidate) {
    // Cuts the name, not the extension, by the excess: a candidate of 8200 bytes loses 20 from its
    // name. The inner minimum keeps the subtraction from wrapping around when the name is shorter
    // than the excess.
    name.resize(name.size() - std::min(name.size(), candidate.size() - kLongestCandidate));
    candidate = folder + name + "(1)" + ext;
    // "(1)" is already part of the shortened candidate, so the search goes on with "(2)".
    next = 2;
  }
  while (PathFileExists(candidate.c_str()))
    candidate = folder + name + "(" + std::to_string(next++) + ")" + ext;
  return candidate;
}

std::string GenerateTempFileName(const char* name, const char* extension)
{
  std::vector<char> buffer(kTempNameSize, 0);
  // The size passed is one less than the buffer, so the last byte stays zero and the text is
  // terminated.
  Util_GetTempPath(int32_t(kTempNameSize - 1), buffer.data(), 1);
  std::string folder(buffer.data());
  folder += '/';
  return UniqueFileName(folder, name ? name : "", extension);
}

std::string LocalTimeToPDFTime(const QDateTime& date)
{
  // The offset comes in seconds. Its sign is printed from offsetMinutes, while hours and minutes
  // come from the absolute value: -12600 seconds is -210 minutes and prints as -03'30'. Dividing
  // the signed value would put a second minus into the fields.
  const int offsetMinutes = date.offsetFromUtc() / 60;
  const int m = std::abs(offsetMinutes);
  char text[64];
  std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", date.date().year(),
                date.date().month(), date.date().day(), date.time().hour(), date.time().minute(),
                date.time().second(), offsetMinutes >= 0 ? '+' : '-', m / 60, m % 60);
  return text;
}
