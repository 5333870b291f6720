/*
 * Answers scripts' reads and writes of document properties and builds the "Doc" class from two
 * tables of names and procedures. InitJSDoc creates the class and then walks kProperties and
 * kMethods, so a row in a table is what gives a script its member. The property procedures mostly
 * follow one path: docOf turns the script object into a DDDoc, the library work runs inside
 * CallInEngineFrame, and the answer goes out through the ESValue pointer. A return of 0 means the
 * access failed; 1 is a success even when the value was left alone or set to the empty value.
 */
#include "JavaScript/JSDoc.h"

#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "Common/TString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVPrefs.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocChecks.h"
#include "JavaScript/JSDocData.h"
#include "JavaScript/JSDocFile.h"
#include "JavaScript/JSDocIcons.h"
#include "JavaScript/JSDocLinks.h"
#include "JavaScript/JSDocPageProps.h"
#include "JavaScript/JSDocPages.h"
#include "JavaScript/JSDocSupport.h"
#include "JavaScript/JSDocView.h"
#include "JavaScript/JSDocWindow.h"
#include "JavaScript/JSDocWords.h"
#include "JavaScript/JSFileUtil.h"
#include "JavaScript/JSInfo.h"
#include "JavaScript/JSInit.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace {

const char kDoc[] = "Doc";
const char kNotGetDoc[] = "IDS_DOC_JSMSG_NOTGETDOC";
const char kInvalidArgType[] = "IDS_DOC_JSMSG_INVALIDARGTYPE";
const char kInvalidCosType[] = "IDS_DOC_JSMSG_INVALIDCOSTYPE";
const char kInvalidGetError[] = "IDS_DOC_JSMSG_INVALIDGETERROR";
// These numbers go to ReportErrNumber together with a message key: kReportType with kNotGetDoc,
// kArgumentType with the two invalid-type messages, kGetErrorType with kInvalidGetError.
constexpr int32_t kReportType = 2;
constexpr int32_t kArgumentType = 1;
constexpr int32_t kGetErrorType = 6;
// Numbered viewer preferences.
constexpr int32_t kPrefNoCache = 148;
constexpr int32_t kPrefPermStatusReady = 64;
// Permission request on the document: modify.
constexpr int32_t kPermDocument = 1;
constexpr int32_t kPermModify = 4;
// The document must be written whole: it has no file of its own yet.
constexpr uint32_t kFullSaveFlag = DD_DOC_NO_FILE;

// Chooses whether an access without a document fails silently or with the kNotGetDoc message. The
// procedure returns 0 in both cases.
enum class Missing { Quiet, Report };

const ESHFTView& es()
{
  return *JSEngine();
}

// Reporting does not stop the caller: the null document still comes back, so each caller has to
// test it and return 0 itself.
DDDoc docOf(ESContext cx, ESObject object, Missing missing)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc && missing == Missing::Report)
    ReportErrNumber(cx, kReportType, kNotGetDoc);
  return doc;
}

DabObj catalogOf(DDDoc doc)
{
  return DabDocGetRoot(DDDocGetDabDoc(doc));
}

// A key may be missing, so callers check what comes back with isNull or by its type before they
// use it.
DabObj get(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

ESValue textResult(ESContext cx, DUText text)
{
  return es().textValue(cx, text);
}

// ---- information entries ----

DUBool getInfo(ESContext cx, ESObject object, ESValue* value, const char* key, Missing missing)
{
  DDDoc doc = docOf(cx, object, missing);
  if (!doc)
    return 0;
  // An absent entry leaves the result alone.
  if (const std::optional<std::string> entry = InfoEntry(doc, key))
    *value = JSStringValue(cx, *entry);
  // Success also covers the absent entry: reading keywords from a document that has none raises no
  // error.
  return 1;
}

DUBool setInfo(ESContext cx, ESObject object, ESValue* value, const char* key, Missing missing)
{
  DDDoc doc = docOf(cx, object, missing);
  if (!doc)
    return 0;
  DUText text = es().valueToText(cx, *value);
  // A value that gives no text is ignored: the entry keeps its old contents and the assignment
  // still counts as a success.
  if (!text)
    return 1;
  SetInfoByKey(doc, key, ASTextGetTString(text).c_str());
  // The text from valueToText is owned here and may be destroyed only after its contents have been
  // written to the entry.
  DUTextDestroy(text);
  return 1;
}

// Defines one getter with the signature the property table needs. The last argument is the bare
// word Quiet or Report, which lands behind Missing::, so the line for Title defines GetTitle,
// which calls getInfo with Missing::Report.
#define JS_DOC_INFO_GETTER(Name, key, missing)                                                     \
  DUBool Get##Name(ESContext cx, ESObject object, int64_t, ESValue* value)                         \
  {                                                                                                \
    return getInfo(cx, object, value, key, Missing::missing);                                      \
  }
#define JS_DOC_INFO_SETTER(Name, key, missing)                                                     \
  DUBool Set##Name(ESContext cx, ESObject object, int64_t, ESValue* value)                         \
  {                                                                                                \
    return setInfo(cx, object, value, key, Missing::missing);                                      \
  }

// CreationDate, Creator, ModDate and Producer have a getter line only, matching the null setters
// in kProperties. Creator and Title report a missing document; the others fail silently. A new
// setter line here takes effect only once it is also entered in the table.
JS_DOC_INFO_GETTER(Author, "Author", Quiet)
JS_DOC_INFO_SETTER(Author, "Author", Quiet)
JS_DOC_INFO_GETTER(CreationDate, "CreationDate", Quiet)
JS_DOC_INFO_GETTER(Creator, "Creator", Report)
JS_DOC_INFO_GETTER(Keywords, "Keywords", Quiet)
JS_DOC_INFO_SETTER(Keywords, "Keywords", Quiet)
JS_DOC_INFO_GETTER(ModDate, "ModDate", Quiet)
JS_DOC_INFO_GETTER(Producer, "Producer", Quiet)
JS_DOC_INFO_GETTER(Subject, "Subject", Quiet)
JS_DOC_INFO_SETTER(Subject, "Subject", Quiet)
JS_DOC_INFO_GETTER(Title, "Title", Report)
JS_DOC_INFO_SETTER(Title, "Title", Report)

#undef JS_DOC_INFO_GETTER
#undef JS_DOC_INFO_SETTER

// ---- catalog, name trees and flags ----

DUBool GetBaseURL(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  *value = textResult(cx, nullptr);
  // The value set just before stands whenever the lambda ends early or the library call fails, so
  // the script gets a defined answer for a document without a base URL.
  CallInEngineFrame([&] {
    const DabObj uri = get(catalogOf(doc), "URI");
    // A null URI is passed on as it is, so Base is looked up only in an entry that exists and the
    // single test below covers both cases.
    const DabObj base = isNull(uri) ? uri : get(uri, "Base");
    if (isNull(base))
      return;
    int32_t length = 0;
    const char* bytes = DabStringValue(base, &length);
    // Built from pointer and length, so a zero byte inside the string does not cut it short. A
    // null pointer becomes an empty string of length 0.
    std::string raw(bytes ? bytes : "", size_t(bytes ? length : 0));
    DUText text = DUTextFromSizedDDText(raw.data(), int32_t(raw.size()));
    *value = textResult(cx, text);
    DUTextDestroy(text);
  });
  return 1;
}

DUBool SetBaseURL(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  DUText text = es().valueToText(cx, *value);
  if (!text)
    return 1;
  CallInEngineFrame([&] {
    const DabObj catalog = catalogOf(doc);
    // Empty text removes the whole URI dictionary and not just Base, so other keys stored in it go
    // as well.
    if (DUTextIsEmpty(text)) {
      DabDictRemove(catalog, DUAtomFromString("URI"));
      return;
    }
    DabObj uri = get(catalog, "URI");
    // An existing dictionary is reused so that its other keys survive. A missing entry, or one of
    // another type, is replaced by a new dictionary before Base is written.
    if (DabObjGetType(uri) != DAB_T_DICT) {
      uri = DabNewDict(DDDocGetDabDoc(doc), 0, 1);
      DabDictPut(catalog, DUAtomFromString("URI"), uri);
    }
    int32_t length = 0;
    char* bytes = DUTextGetDDTextCopy(text, &length);
    DabDictPut(uri, DUAtomFromString("Base"), DabNewString(DDDocGetDabDoc(doc), 0, bytes, length));
    // The byte buffer is a separate allocation from text: it is freed here with DUfree, while text
    // is destroyed after the frame.
    DUfree(bytes);
  });
  // Stands outside the lambda so that its early return for empty text reaches this line too.
  DUTextDestroy(text);
  return 1;
}

DUBool GetBookmarkRoot(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  DDBookmark root{};
  // root starts zeroed and is filled inside the frame. If that call fails, the getter stops before
  // a script object is made from it.
  if (!CallInEngineFrame([&] { root = DDDocGetBookmarkRoot(doc); }))
    return 0;
  const ESObject bookmark = es().createObject(cx, DUAtomFromString("Bookmark"), nullptr, 0, &root);
  if (!bookmark)
    return 0;
  *value = es().objectValue(bookmark);
  return 1;
}

// Needs no document: the script object is not looked up, and the new object is created without a
// data pointer.
DUBool GetAlternatePresentations(ESContext cx, ESObject, int64_t, ESValue* value)
{
  const ESObject object =
      es().createObject(cx, DUAtomFromString("AlternatePresentations"), nullptr, 0, nullptr);
  if (!object)
    return 0;
  *value = es().objectValue(object);
  return 1;
}

// The root's "Names" array of a name tree, when the tree is valid.
struct TreeNames {
  // length is above 0 only when valid and isArray both hold, so length / 2 may be computed without
  // testing the flags first.
  bool valid = false;
  bool isArray = false;
  int32_t length = 0;
};

// Looks at the root node alone: a tree that keeps its entries in child nodes has no Names array
// there and gives isArray false and length 0. It calls the library, so callers run it inside
// CallInEngineFrame.
TreeNames namesOf(DDNameTree tree)
{
  TreeNames out;
  out.valid = DDNameTreeIsValid(tree) != 0;
  if (!out.valid)
    return out;
  const DabObj names = get(DDNameTreeGetDabObj(tree), "Names");
  out.isArray = DabObjGetType(names) == DAB_T_ARRAY;
  out.length = out.isArray ? DabArrayLength(names) : 0;
  return out;
}

// The first (pairs in the root) entries of the tree as script objects.
ESValue objectsOf(ESContext cx, DDNameTree tree, int32_t capacity,
                  DUBool (*proc)(DabObj, DabObj, void*))
{
  // The places start at zero and proc reaches them through client, so the vector must not be
  // resized or destroyed while the enumeration runs. A capacity of 0 or less gives no places and
  // skips the enumeration.
  std::vector<ESValue> values(size_t(capacity > 0 ? capacity : 0), 0);
  JSObjEnumClient client{values.data(), 0, capacity, cx};
  if (capacity > 0)
    DDNameTreeEnum(tree, proc, &client);
  // The length comes from client.count and not from capacity. Without an enumeration the count is
  // still 0 and the script gets an empty array.
  return es().newArray(cx, client.count, values.data());
}

DUBool GetDataObjects(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  *value = es().emptyValue(cx);
  CallInEngineFrame([&] {
    const DDNameTree tree = DDDocGetNameTree(doc, DUAtomFromString("EmbeddedFiles"));
    const TreeNames names = namesOf(tree);
    // Names and values alternate in the array, so two elements make one entry: a length of 6 gives
    // a capacity of 3. With fewer than two elements the empty value set above remains.
    if (names.valid && names.isArray && names.length >= 2)
      *value = objectsOf(cx, tree, names.length / 2, &CosObjEnumData);
  });
  return 1;
}

DUBool GetIcons(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  DDNameTree tree{};
  TreeNames names;
  if (!CallInEngineFrame([&] {
        tree = DDDocGetNameTree(doc, DUAtomFromString("AP"));
        names = namesOf(tree);
      }))
    return 0;
  // A document without a valid AP tree simply has no icons and succeeds with the empty value. A
  // valid tree whose root lacks a Names array is an error with a message instead.
  if (!names.valid) {
    *value = es().emptyValue(cx);
    return 1;
  }
  if (!names.isArray) {
    ReportErrNumber(cx, kArgumentType, kInvalidCosType);
    return 0;
  }
  // A failed enumeration fails the getter here, whereas GetDataObjects still answers 1. A Names
  // array without pairs gives an empty array, not the empty value.
  return CallInEngineFrame([&] { *value = objectsOf(cx, tree, names.length / 2, &CosObjEnumIcon); })
             ? 1
             : 0;
}

DUBool GetNumIcons(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  // Keeps its defaults if the frame fails or the tree is unusable, so the answer is then 0 icons
  // and a success. The halving rounds down: a root array of 7 elements counts as 3.
  TreeNames names;
  CallInEngineFrame([&] { names = namesOf(DDDocGetNameTree(doc, DUAtomFromString("AP"))); });
  *value = es().intValue(names.length / 2);
  return 1;
}

// Whether the document's flags hold flag.
DUBool getFlag(ESContext cx, ESObject object, ESValue* value, uint32_t flag, Missing missing)
{
  DDDoc doc = docOf(cx, object, missing);
  if (!doc)
    return 0;
  // Starts at 0, so a failed read of the flags is answered as false and not as an error.
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDDocGetFlags(doc); });
  *value = es().boolValue((flags & flag) != 0);
  return 1;
}

DUBool GetDirty(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return getFlag(cx, object, value, DD_DOC_MODIFIED, Missing::Report);
}

DUBool SetDirty(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  int16_t dirty = 0;
  // The value is converted before the document is touched, so a refused assignment leaves the
  // modified flag as it was.
  if (!es().valueToBool(cx, *value, &dirty)) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  // The outcome of the frame is passed back here, unlike in getFlag, so a script is not told of
  // success when the flag could not be changed.
  return CallInEngineFrame([&] {
    if (dirty)
      DDDocSetFlags(doc, DD_DOC_MODIFIED);
    else
      DDDocClearFlags(doc, DD_DOC_MODIFIED);
  })
             ? 1
             : 0;
}

DUBool GetRequiresFullSave(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return getFlag(cx, object, value, kFullSaveFlag, Missing::Quiet);
}

DUBool GetDocID(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  CallInEngineFrame([&] {
    std::vector<ESValue> ids;
    for (int32_t element = 0; element < 2; ++element) {
      // The call with a null buffer only asks for the length. An identifier without bytes is
      // skipped, so the array holds two, one or no strings, and a lone string does not tell which
      // element it came from.
      const int32_t n = DDDocGetID(doc, element, nullptr, 0);
      if (n <= 0)
        continue;
      // DUTextFromEncoded is given no length and needs an end mark, so two extra zero bytes follow
      // the identifier: for n = 16 the buffer has 18 bytes.
      std::vector<char> buffer(size_t(n) + 2, 0);
      DDDocGetID(doc, element, buffer.data(), n + 2);
      DUText text = DUTextFromEncoded(buffer.data(), DVAppGetLanguageEncoding());
      ids.push_back(textResult(cx, text));
      DUTextDestroy(text);
    }
    *value = es().newArray(cx, int32_t(ids.size()), ids.data());
  });
  return 1;
}

DUBool GetDocumentFileName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  // The name of the file, the last part of its path.
  const std::string path = PDDocGetPathName(doc);
  const char* name = PathFindFileName(path.c_str());
  // Falls back to the whole path when no file name part is found.
  DUText text = ASTextFromTString(name ? name : path.c_str());
  if (!text) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  *value = textResult(cx, text);
  DUTextDestroy(text);
  return 1;
}

DUBool GetPath(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  // The path held by the viewer comes first. Without a viewer, or when its path is empty, the path
  // is taken from the document's file.
  DVDoc viewer = DVDocFromDDDoc(doc);
  const QString viewerPath = viewer ? DVDocToImpl(viewer)->filePath() : QString();
  DUText text = DUTextNew();
  // Starts as a failure and is overwritten only by the conversion itself. A document with neither
  // a path nor a file, or a library call that fails earlier, therefore ends in the error branch.
  int32_t error = 1;
  CallInEngineFrame([&] {
    DUFileSys fs = nullptr;
    DUPathName path = nullptr;
    if (!viewerPath.isEmpty()) {
      // fs stays null on this branch, and the conversion and the release below both get that null.
      // On the other branch fs and path come from the same file and have to be used as a pair.
      path = ASPathNameFromTString(viewerPath.toUtf8().constData());
    } else if (DUFile file = DDDocGetFile(doc)) {
      fs = DUFileGetFileSys(file);
      path = DUFileAcquirePathName(file);
    }
    if (!path)
      return;
    error = DUFileSysDIPathFromPathEx(fs, path, nullptr, text);
    // Both ways of getting a path end here, and the release comes after the conversion because
    // that still reads it.
    DUFileSysReleasePath(fs, path);
  });
  // text was created before the frame, so the failing way out has to destroy it as well.
  if (error != 0) {
    DUTextDestroy(text);
    ReportErrNumber(cx, kGetErrorType, kInvalidGetError);
    return 0;
  }
  *value = textResult(cx, text);
  DUTextDestroy(text);
  return 1;
}

DUBool GetURL(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  // The file URL as it is: a URL keeps its "/".
  std::string url;
  // url starts empty, so a document without a file gives an empty string and a success, not an
  // error.
  CallInEngineFrame([&] {
    DUFile file = DDDocGetFile(doc);
    char* text = file ? DUFileGetURL(file) : nullptr;
    // Copied before the release in the next step, because the string is needed after the frame has
    // ended.
    url = text ? text : "";
    DUfree(text);
  });
  *value = JSStringValue(cx, url);
  return 1;
}

DUBool GetFilesize(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  // A document without a file answers 0. The result is passed on as 32 bits, so larger sizes are
  // held at the limit: 3000000000 bytes read as 2147483647 instead of wrapping to a negative
  // number.
  int64_t size = 0;
  CallInEngineFrame([&] {
    if (DUFile file = DDDocGetFile(doc))
      size = DUFileGetEOF(file);
  });
  *value = es().intValue(int32_t(std::min<int64_t>(size, INT32_MAX)));
  return 1;
}

DUBool GetNumPages(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Report);
  if (!doc)
    return 0;
  // Remains 0 if the count cannot be read, and the getter still succeeds.
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(doc); });
  *value = es().intValue(pages);
  return 1;
}

DUBool GetExternal(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  // Calls JSDocOf directly instead of docOf, so that one report covers both a missing document and
  // a document that has no viewer document.
  DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr;
  if (!viewer) {
    ReportErrNumber(cx, kReportType, kNotGetDoc);
    return 0;
  }
  *value = es().boolValue(DVDocIsExternal(viewer));
  return 1;
}

DUBool GetSecurityHandler(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  DUAtom handler = 0;
  CallInEngineFrame([&] { handler = DDDocGetNewCryptHandler(doc); });
  // Both 0 and DU_ATOM_NULL stand for no handler. They are filtered out before the atom is turned
  // into a string, and the script then gets the empty value.
  const char* name = handler != 0 && handler != DU_ATOM_NULL ? DUAtomGetString(handler) : nullptr;
  *value = name ? JSStringValue(cx, name) : es().emptyValue(cx);
  return 1;
}

DUBool GetInfoObject(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  // A viewer document is required as well, and its absence fails without a message, unlike in
  // GetExternal.
  if (!doc || !DVDocFromDDDoc(doc))
    return 0;
  const ESObject info = es().createObject(cx, DUAtomFromString("info"), nullptr, 0, &doc);
  if (!info)
    return 0;
  *value = es().objectValue(info);
  // The object has already been stored as the result, so a document without an information
  // dictionary still answers with it; there is just nothing to enumerate.
  JSInfoEnumClient client{cx, info};
  CallInEngineFrame([&] {
    const DabObj dict = DabDocGetInfoDict(DDDocGetDabDoc(doc));
    if (DabObjGetType(dict) == DAB_T_DICT)
      DabObjEnum(dict, &s_InfoEnum, &client);
  });
  return 1;
}

// ---- preferences and members without effect ----

DUBool GetNocache(ESContext cx, ESObject, int64_t, ESValue* value)
{
  const intptr_t cache = DVAppGetPreference(kPrefNoCache);
  if (cache != 0)
    *value = es().boolValue(0);
  (void)cx;
  return 1;
}

DUBool SetNocache(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  // The setting belongs to the application and not to this document. The lookup only makes sure
  // that the script object still has a document.
  if (!docOf(cx, object, Missing::Quiet))
    return 0;
  int16_t noCache = 0;
  es().valueToBool(cx, *value, &noCache);
  // The preference holds the opposite of the property: nocache = true stores 0 and nocache = false
  // stores 1.
  DVAppSetPreference(kPrefNoCache, noCache ? 0 : 1);
  return 1;
}

// Reads an application preference, so the answer does not depend on which document is asked.
DUBool GetPermStatusReady(ESContext, ESObject, int64_t, ESValue* value)
{
  *value = es().boolValue(DVAppGetPreference(kPrefPermStatusReady) != 0);
  return 1;
}

DUBool SetSpellOrder(ESContext cx, ESObject object, int64_t, ESValue*)
{
  DDDoc doc = docOf(cx, object, Missing::Quiet);
  if (!doc)
    return 0;
  // The assigned value is not read. The answer is that of the permission request, so the
  // assignment succeeds only where modifying the document is granted.
  return DVDocPermRequest(DVDocFromDDDoc(doc), kPermDocument, kPermModify);
}

DUBool GetSounds(ESContext cx, ESObject, int64_t, ESValue* value)
{
  *value = es().emptyValue(cx);
  return 1;
}

DUBool GetMetadata(ESContext, ESObject, int64_t, ESValue*)
{
  return 0;
}

// Accepts an assignment and drops the value; finding the document alone decides the answer.
// SetQuietNothing differs only in failing without a message.
DUBool SetReportingNothing(ESContext cx, ESObject object, int64_t, ESValue*)
{
  return docOf(cx, object, Missing::Report) ? 1 : 0;
}

DUBool SetQuietNothing(ESContext cx, ESObject object, int64_t, ESValue*)
{
  return docOf(cx, object, Missing::Quiet) ? 1 : 0;
}

DUBool SetMetadata(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  if (!docOf(cx, object, Missing::Quiet))
    return 0;
  // The value only has to be convertible to text, which is destroyed again without being stored. A
  // value that gives no text fails here, while SetBaseURL answers success for it.
  DUText text = es().valueToText(cx, *value);
  if (!text)
    return 0;
  DUTextDestroy(text);
  return 1;
}

// Shared getter for table rows without a getter of their own: disclosed, dynamicXFAForm, media,
// noautocomplete, selectedAnnots and the two spelling orders.
constexpr ESGetterProc kNothing = &JSDoNothingProperty;

// Registration order.
const JSDocProperty kProperties[] = {
    {"alternatePresentations", &GetAlternatePresentations, nullptr},
    {"author", &GetAuthor, &SetAuthor},
    {"baseURL", &GetBaseURL, &SetBaseURL},
    {"bookmarkRoot", &GetBookmarkRoot, nullptr},
    {"creationDate", &GetCreationDate, nullptr},
    {"creator", &GetCreator, nullptr},
    {"dataObjects", &GetDataObjects, nullptr},
    {"dirty", &GetDirty, &SetDirty},
    {"disclosed", kNothing, &SetReportingNothing},
    {"docID", &GetDocID, nullptr},
    {"documentFileName", &GetDocumentFileName, nullptr},
    {"dynamicXFAForm", kNothing, nullptr},
    {"external", &GetExternal, nullptr},
    {"filesize", &GetFilesize, nullptr},
    {"hidden", &JSDocView::GetHidden, nullptr},
    {"icons", &GetIcons, nullptr},
    {"info", &GetInfoObject, nullptr},
    {"innerAppWindowRect", &JSDocView::GetInnerAppWindowRect, nullptr},
    {"innerDocWindowRect", &JSDocView::GetInnerDocWindowRect, nullptr},
    {"keywords", &GetKeywords, &SetKeywords},
    {"layout", &JSDocView::GetLayout, &JSDocView::SetLayout},
    {"media", kNothing, &SetQuietNothing},
    {"metadata", &GetMetadata, &SetMetadata},
    {"modDate", &GetModDate, nullptr},
    {"mouseX", &JSDocView::GetMouseX, nullptr},
    {"mouseY", &JSDocView::GetMouseY, nullptr},
    {"noautocomplete", kNothing, &SetQuietNothing},
    {"nocache", &GetNocache, &SetNocache},
    {"numIcons", &GetNumIcons, nullptr},
    {"numPages", &GetNumPages, nullptr},
    {"path", &GetPath, nullptr},
    {"outerAppWindowRect", &JSDocView::GetOuterAppWindowRect, nullptr},
    {"outerDocWindowRect", &JSDocView::GetOuterDocWindowRect, nullptr},
    {"pageNum", &JSDocView::GetPageNum, &JSDocView::SetPageNum},
    {"pageWindowRect", &JSDocView::GetPageWindowRect, nullptr},
    {"permStatusReady", &GetPermStatusReady, nullptr},
    {"producer", &GetProducer, nullptr},
    {"requiresFullSave", &GetRequiresFullSave, nullptr},
    {"securityHandler", &GetSecurityHandler, nullptr},
    {"selectedAnnots", kNothing, nullptr},
    {"sounds", &GetSounds, nullptr},
    {"spellDictionaryOrder", kNothing, &SetSpellOrder},
    {"spellLanguageOrder", kNothing, &SetSpellOrder},
    {"subject", &GetSubject, &SetSubject},
    {"title", &GetTitle, &SetTitle},
    {"URL", &GetURL, nullptr},
    {"zoom", &JSDocView::GetZoom, &JSDocView::SetZoom},
    {"zoomType", &JSDocView::GetZoomType, &JSDocView::SetZoomType},
};
// Stops the build when a row is lost or added by accident. A wanted change to the table has to
// change this number too.
static_assert(std::size(kProperties) == 48);

// Registration order, with the argument counts announced to the engine.
const JSDocMethod kMethods[] = {
    {"addIcon", 2, &JSDocIcons::AddIconExecute},
    {"addLink", 2, &JSDocLinks::AddLinkExecute},
    {"addRecipientListCryptFilter", 2, &JSDocChecks::AddRecipientListCryptFilterExecute},
    {"addScript", 2, &JSDocLinks::AddScriptExecute},
    {"addThumbnails", 2, &JSDocPageProps::AddThumbnailsExecute},
    {"addWatermarkFromFile", 16, &JSDocChecks::AddWatermarkFromFileExecute},
    {"addWatermarkFromText", 19, &JSDocChecks::AddWatermarkFromTextExecute},
    {"addWeblinks", 2, &JSDocLinks::AddWeblinksExecute},
    {"bringToFront", 0, &JSDocWindow::BringToFrontExecute},
    {"closeDoc", 1, &JSDocFile::CloseDocExecute},
    {"createDataObject", 4, &JSDocData::CreateDataObjectExecute},
    {"createIcon", 1, &JSDocIcons::CreateIconExecute},
    {"deletePages", 2, &JSDocPages::DeletePagesExecute},
    {"deleteSound", 1, &JSDocIcons::DeleteSoundExecute},
    {"embedDocAsDataObject", 4, &JSDocData::EmbedDocAsDataObjectExecute},
    {"encryptForRecipients", 3, &JSDocChecks::EncryptForRecipientsExecute},
    {"encryptUsingPolicy", 4, &JSDocChecks::EncryptUsingPolicyExecute},
    {"exportDataObject", 4, &JSDocData::ExportDataObjectExecute},
    {"exportXFAData", 3, &JSDocChecks::ExportXFADataExecute},
    {"extractPages", 3, &JSDocPages::ExtractPagesExecute},
    {"flattenPages", 3, &JSDocLinks::FlattenPagesExecute},
    {"getDataObject", 1, &JSDocData::GetDataObjectExecute},
    {"getDataObjectContents", 2, &JSDocData::GetDataObjectContentsExecute},
    {"getIcon", 1, &JSDocIcons::GetIconExecute},
    {"getLegalWarnings", 1, &JSDocChecks::GetLegalWarningsExecute},
    {"getLinks", 2, &JSDocLinks::GetLinksExecute},
    {"getNthIconName", 1, &JSDocIcons::GetNthIconName},
    {"getOCGs", 1, &JSDocChecks::GetOCGsExecute},
    {"getOCGOrder", 0, &JSDocChecks::GetOCGOrderExecute},
    {"getPageBox", 2, &JSDocPageProps::GetPageBoxExecute},
    {"getPageLabel", 3, &JSDocPageProps::GetPageLabelExecute},
    {"getPageNthWord", 3, &JSDocWords::GetPageNthWordExecute},
    {"getPageNthWordQuads", 2, &JSDocWords::GetPageNthWordQuadsExecute},
    {"getPageNumWords", 1, &JSDocWords::GetPageNumWordsExecute},
    {"getPageRotation", 1, &JSDocPageProps::GetPageRotationExecute},
    {"getPageTransition", 1, &JSDocPageProps::GetPageTransitionExecute},
    {"getPrintParams", 0, &JSDocFile::GetPrintParamsExecute},
    {"getSound", 1, &JSDocIcons::GetSoundExecute},
    {"getURL", 2, &JSDocWindow::GetURLExecute},
    {"gotoNamedDest", 1, &JSDocWindow::GotoNamedDestExecute},
    {"importDataObject", 3, &JSDocData::ImportDataObjectExecute},
    {"importIcon", 3, &JSDocIcons::ImportIconExecute},
    {"importSound", 2, &JSDocIcons::ImportSoundExecute},
    {"importXFAdata", 1, &JSDocChecks::ImportXFADataExecute},
    {"insertPages", 4, &JSDocPages::InsertPagesExecute},
    {"mailDoc", 6, &JSDocFile::MailDocExecute},
    {"movePage", 2, &JSDocPages::MovePageExecute},
    {"newPage", 3, &JSDocPages::NewPageExecute},
    {"openDataObject", 1, &JSDocData::OpenDataObjectExecute},
    {"print", 9, &JSDocFile::PrintExecute},
    {"removeDataObject", 1, &JSDocData::RemoveDataObjectExecute},
    {"removeIcon", 1, &JSDocIcons::RemoveIconExecute},
    {"removeLinks", 2, &JSDocLinks::RemoveLinksExecute},
    {"removeScript", 1, &JSDocLinks::RemoveScriptExecute},
    {"removeThumbnails", 2, &JSDocPageProps::RemoveThumbnailsExecute},
    {"removeWeblinks", 2, &JSDocLinks::RemoveWeblinksExecute},
    {"replacePages", 4, &JSDocPages::ReplacePagesExecute},
    {"saveAs", 5, &JSDocFile::SaveAsExecute},
    {"scroll", 2, &JSDocWindow::ScrollExecute},
    {"selectPageNthWord", 3, &JSDocWords::SelectPageNthWordExecute},
    {"setAction", 2, &JSDocLinks::SetActionExecute},
    {"setDataObjectContents", 3, &JSDocData::SetDataObjectContentsExecute},
    {"setOCGOrder", 1, &JSDocChecks::SetOCGOrderExecute},
    {"setPageAction", 3, &JSDocPageProps::SetPageActionExecute},
    {"setPageBoxes", 4, &JSDocPageProps::SetPageBoxesExecute},
    {"setPageLabels", 2, &JSDocPageProps::SetPageLabelsExecute},
    {"setPageRotations", 3, &JSDocPageProps::SetPageRotationsExecute},
    {"setPageTabOrder", 2, &JSDocPageProps::SetPageTabOrderExecute},
    {"setPageTransitions", 3, &JSDocPageProps::SetPageTransitionsExecute},
    {"syncAnnotScan", 0, &JSDocChecks::SyncAnnotScanExecute},
};
// Guards the number of rows only. A wrong argument count or procedure within a row still compiles,
// so check those by hand when editing.
static_assert(std::size(kMethods) == 70);

} // namespace

// The signature fits both the getter and the setter column of a JSDocProperty row. value is left
// untouched.
DUBool JSDocNotReadyProperty(ESContext, ESObject, int64_t, ESValue*)
{
  return 0;
}

DUBool JSDocNotReadyMethod(ESContext, ESObject, int32_t, ESValue*, ESValue*)
{
  return 0;
}

void InitJSDoc()
{
  // Must come first, because the loops below add their members to the class by this name.
  JSCreateClass(kDoc, 8);
  for (const JSDocProperty& p : kProperties)
    JSAddProperty(kDoc, p.name, p.getter, p.setter);
  for (const JSDocMethod& m : kMethods)
    JSAddMethod(kDoc, m.name, m.argCount, m.proc);
}
