/*
 * Keeps named icons in the document's "AP" name tree and hands them to scripts as "Icon" objects,
 * with argument and rights checks for the sound calls beside them. An icon object's private data
 * is an IconPair, written by newIcon and read back when an icon is added. Creating an icon builds
 * a stream without a name; adding it stores that stream under a key, and later calls find or
 * remove it by that key. Tree access runs in engine frames, and a document without the tree is
 * treated as having no icons.
 */
#include "JavaScript/JSDocIcons.h"

#include "Common/EngineFrame.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QString>

#include <optional>
#include <string>

namespace JSDocIcons {

namespace {

using JSDocMethod::Args;

const char kAP[] = "AP";
const char kIcon[] = "Icon";
const char kAppInvalidArgType[] = "IDS_APP_JSMSG_INVALIDARGTYPE";
const char kInvalidArgType[] = "IDS_DOC_JSMSG_INVALIDARGTYPE";
const char kNumberOfArgs[] = "IDS_DOC_JSMSG_NUMBEROFARGSERROR";
const char kNotGetDoc[] = "IDS_DOC_JSMSG_NOTGETDOC";
const char kInvalidCosType[] = "IDS_DOC_JSMSG_INVALIDCOSTYPE";
constexpr int32_t kArgumentType = 1;
constexpr int32_t kNoDocType = 2;
constexpr int32_t kCountType = 4;
constexpr int32_t kNegativeIndexType = 0;

const ESHFTView& es()
{
  return *JSEngine();
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

// An icon object's private data: its name string and its stream.
struct IconPair {
  // Null for an icon that was just created; an icon fetched from the tree carries the key it was
  // found under.
  DabObj key;
  DabObj stream;
};
// The record is handed over as an untyped pointer, so its layout is fixed here: two handles and no
// padding in 16 bytes.
static_assert(sizeof(IconPair) == 16);

DDNameTree iconTree(DDDoc doc)
{
  // Remains zeroed if the frame breaks off. Callers pass the tree through valid() before they use
  // it.
  DDNameTree tree{};
  CallInEngineFrame([&] { tree = DDDocGetNameTree(doc, atom(kAP)); });
  return tree;
}

bool valid(DDNameTree tree)
{
  bool ok = false;
  CallInEngineFrame([&] { ok = DDNameTreeIsValid(tree) != 0; });
  return ok;
}

// The document, or a report that there is none.
DDDoc reportedDoc(ESContext cx, ESObject object)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    ReportErrNumber(cx, kNoDocType, kNotGetDoc);
  return doc;
}

bool reportCount(ESContext cx)
{
  // Returning false lets a method report and fail in one statement, as the value converts to its 0
  // result.
  ReportErrNumber(cx, kCountType, kNumberOfArgs);
  return false;
}

// FE FF and two bytes a character, high byte first.
std::string utf16Key(const std::string& utf8)
{
  // "A" becomes FE FF 00 41. A character beyond 16 bits is written as its surrogate pair, so
  // U+1F600 gives FE FF D8 3D DE 00.
  std::string out("\xFE\xFF", 2);
  for (const char16_t unit :
       QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String()) {
    out.push_back(char(unit >> 8));
    out.push_back(char(unit & 0xff));
  }
  return out;
}

ESValue newIcon(ESContext cx, const IconPair& pair)
{
  const ESObject object = es().createObject(cx, atom(kIcon), nullptr, 0, &pair);
  return object ? es().objectValue(object) : 0;
}

} // namespace

JS_DOC_METHOD(AddIconExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"cName", "icon"})) {
    ReportErrNumber(cx, kArgumentType, kAppInvalidArgType);
    return 0;
  }
  DDDoc doc = reportedDoc(cx, object);
  if (!doc)
    return 0;
  // The count has to match exactly; a surplus argument is refused like a missing one.
  if (args.count() != 2)
    return reportCount(cx);
  // Only an icon's private data holds a stream.
  const void* data = es().typeTest(args.at(1), kESTypeObject)
                         ? JSDocMethod::PrivateOfClass(cx, args.toObject(1), kIcon)
                         : nullptr;
  const std::optional<std::string> name = JSDocMethod::PDFText(cx, args, 0);
  if (!data || !name) {
    ReportErrNumber(cx, kArgumentType, kAppInvalidArgType);
    return 0;
  }
  // The key stored in the icon object is not used: the icon is filed under the name given in this
  // call.
  const DabObj stream = static_cast<const IconPair*>(data)->stream;
  return CallInEngineFrame([&] {
    DDNameTree tree = DDDocGetNameTree(doc, atom(kAP));
    if (!DDNameTreeIsValid(tree))
      tree = DDDocCreateNameTree(doc, atom(kAP));
    // An icon without a stream adds nothing, but the call still succeeds, and the tree may have
    // been created just before.
    if (DabObjEqual(stream, DabNewNull()))
      return;
    // Stored under the PDF text bytes with no terminator, the form that fetching and removing try
    // first.
    DDNameTreePut(tree, DabNewString(DDDocGetDabDoc(doc), 0, name->data(), int32_t(name->size())),
                  stream);
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(CreateIconExecute)
{
  DDDoc doc = reportedDoc(cx, object);
  if (!doc)
    return 0;
  if (argc < 1)
    return reportCount(cx);
  // This text supplies the bytes of the icon's stream. It does not become a key, so the pair's key
  // is null.
  const std::optional<std::string> name = JSValueToPDFText(cx, argv[0]);
  if (!name) {
    ReportErrNumber(cx, kArgumentType, kAppInvalidArgType);
    return 0;
  }
  // Width and height stay 0 when they are absent or undefined, or when the conversion fails.
  int32_t size[2] = {0, 0};
  for (int32_t i = 1; i <= 2 && i < argc; ++i) {
    if (!es().typeTest(argv[i], kESTypeUndefined) && !es().valueToInt(cx, argv[i], &size[i - 1]))
      size[i - 1] = 0;
  }
  IconPair pair{};
  DUStm stm = nullptr;
  const bool ok = CallInEngineFrame([&] {
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj dict = DabNewDict(dabDoc, 0, 2);
    DabDictPut(dict, atom("Resources"), DabNewDict(dabDoc, 0, 0));
    const DabObj box = DabNewArray(dabDoc, 0, 4);
    // The box starts at the origin, so the arguments 20 and 10 give the corners 0, 0, 20, 10.
    const int32_t corners[4] = {0, 0, size[0], size[1]};
    for (int32_t i = 0; i < 4; ++i)
      DabArrayPut(box, i, DabNewFixed(dabDoc, 0, JSDocMethod::IntToFixed(corners[i])));
    DabDictPut(dict, atom("BBox"), box);
    // Reads from name's buffer, which therefore has to outlive the stream; name is declared
    // outside the frame and lives until the method returns.
    stm = DUMemStmRdOpen(name->data(), name->size());
    pair = {DabNewNull(), DabNewStream(dabDoc, 1, stm, 0, 0, dict, DabNewNull(), -1)};
  });
  // Done before ok is tested, so the stream is closed even when building the icon broke off.
  if (stm)
    CallInEngineFrame([&] { DUStmClose(stm); });
  if (!ok)
    return 0;
  *result = newIcon(cx, pair);
  return 1;
}

JS_DOC_METHOD(GetIconExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args);
  if (!doc || args.count() != 1)
    return 0;
  const std::optional<std::string> name = JSDocMethod::PDFText(cx, args, 0);
  const std::optional<std::string> utf8 = args.toText(0);
  if (!name || !utf8)
    return 0;
  const DDNameTree tree = iconTree(doc);
  *result = es().objectValue(0);
  // The null object set just above is already the answer, for a missing tree as well as for a name
  // that is not found below.
  if (!valid(tree))
    return 1;
  CallInEngineFrame([&] {
    // Keeps whichever form matched, so that the returned icon carries the key under which the tree
    // really holds it.
    std::string key = *name;
    DabObj stream = DDNameTreeGet(tree, key.data(), int32_t(key.size()));
    if (isNull(stream)) {
      key = utf16Key(*utf8);
      stream = DDNameTreeGet(tree, key.data(), int32_t(key.size()));
    }
    if (isNull(stream))
      return;
    *result = newIcon(
        cx, {DabNewString(DDDocGetDabDoc(doc), 0, key.data(), int32_t(key.size())), stream});
  });
  return 1;
}

JS_DOC_METHOD(RemoveIconExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"cName"})) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  DDDoc doc = reportedDoc(cx, object);
  if (!doc)
    return 0;
  if (args.count() != 1)
    return reportCount(cx);
  const std::optional<std::string> name = JSDocMethod::PDFText(cx, args, 0);
  const std::optional<std::string> utf8 = args.toText(0);
  if (!name || !utf8) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  const DDNameTree tree = iconTree(doc);
  if (!valid(tree))
    return 1;
  CallInEngineFrame([&] {
    // The PDF text form is removed if it is present. Otherwise the UTF-8 form is tried with its
    // zero byte counted, so "abc" is passed with length 4. The method returns 1 in both cases.
    if (!isNull(DDNameTreeGet(tree, name->data(), int32_t(name->size()))))
      DDNameTreeRemove(tree, name->data(), int32_t(name->size()));
    else
      DDNameTreeRemove(tree, utf8->c_str(), int32_t(utf8->size() + 1));
  });
  return 1;
}

JS_DOC_METHOD(GetNthIconName)
{
  DDDoc doc = reportedDoc(cx, object);
  if (!doc)
    return 0;
  if (argc != 1)
    return reportCount(cx);
  int32_t index = 0;
  if (!es().valueToInt(cx, argv[0], &index)) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  const DDNameTree tree = iconTree(doc);
  // No tree means no icons, so the script gets an empty name and no error.
  if (!valid(tree)) {
    *result = JSStringValue(cx, std::string());
    return 1;
  }
  // Only the root's own pairs are seen.
  DabObj names = DabNewNull();
  bool isArray = false;
  int32_t length = 0;
  CallInEngineFrame([&] {
    names = DabDictGet(DDNameTreeGetDabObj(tree), atom("Names"));
    isArray = DabObjGetType(names) == DAB_T_ARRAY;
    length = isArray ? DabArrayLength(names) : 0;
  });
  // This test comes before the one on the index, so a root without a "Names" array is reported
  // whatever the index is.
  if (!isArray) {
    ReportErrNumber(cx, kArgumentType, kInvalidCosType);
    return 0;
  }
  // A negative index is an error, while one past the end gives an empty name.
  if (index < 0) {
    ReportErrNumber(cx, kNegativeIndexType, kInvalidArgType);
    return 0;
  }
  ESValue value = 0;
  // The array alternates keys and values, so the entry at index 1 has its key at position 2. With
  // a length of 6 the valid indices are 0 to 2; a lone trailing element is not counted as a pair.
  if (index < length / 2) {
    CallInEngineFrame([&] {
      int32_t size = 0;
      const char* bytes = DabStringValue(DabArrayGet(names, 2 * index), &size);
      // The text belongs to this block and is destroyed once the script value has been made from
      // it. If no text can be made, value stays 0 and the empty string is returned.
      if (DUText text = DUTextFromSizedDDText(bytes, size)) {
        value = es().textValue(cx, text);
        DUTextDestroy(text);
      }
    });
  }
  *result = value ? value : JSStringValue(cx, std::string());
  return 1;
}

JS_DOC_METHOD(ImportIconExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "cDIPath", "nPage"}, args);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4) || args.count() < 1)
    return 0;
  // Privilege is demanded only when a readable path is given; a call with the name alone needs
  // just the permission tested above.
  if (args.count() >= 2 && args.toText(1) &&
      !JSDocMethod::CheckPrivileged(cx, object, JSDocMethod::Privileged::BCM))
    return 0;
  if (!args.toText(0))
    return 0;
  // An absent or unreadable page number means the first page.
  const int32_t page = args.count() >= 3 ? args.toInt(2).value_or(0) : 0;
  bool acquired = false;
  // The range is tested before the page is requested. A page outside it gives the script -2, as
  // does a page that cannot be acquired; 0 stands for success.
  if (page >= 0 && page < JSDocMethod::PageCount(doc))
    acquired = JSDocMethod::Page(doc, page).get() != nullptr;
  *result = es().intValue(acquired ? 0 : -2);
  return 1;
}

JS_DOC_METHOD(DeleteSoundExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args);
  // The whole chain of && is the condition of the ?:, so one failing check gives 0, and the
  // permission is not requested without a document.
  return doc && JSDocMethod::PermRequest(doc, 1, 4) && args.count() == 1 && args.toText(0) ? 1 : 0;
}

JS_DOC_METHOD(GetSoundExecute)
{
  (void)object;
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"cName"}))
    return 0;
  return args.count() == 1 && args.toText(0) ? 1 : 0;
}

JS_DOC_METHOD(ImportSoundExecute)
{
  (void)result;
  // Checked before the arguments are read, so an unprivileged script is refused whatever it
  // passes.
  if (!JSDocMethod::CheckPrivileged(cx, object, JSDocMethod::Privileged::BCM))
    return 0;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "cDIPath"}, args);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4) || args.count() < 1 || !args.toText(0))
    return 0;
  if (args.count() >= 2)
    (void)args.toText(1);
  return 1;
}

} // namespace JSDocIcons
