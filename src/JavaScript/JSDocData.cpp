/*
 * Adds, reads, replaces, opens and removes the files embedded in a PDF, on behalf of document
 * scripts. A method first resolves the document and its arguments, then works on the
 * "EmbeddedFiles" name tree inside an engine frame. An entry is a file specification dictionary
 * whose "EF" dictionary holds the stream under "F": newFileSpec writes that shape and the content
 * methods read it back. Returning 0 fails the script call, while an absent entry or a cancelled
 * file choice often still returns 1. Adding or removing an entry ends with a reload of the
 * attachments panel.
 */
#include "JavaScript/JSDocData.h"

#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"
#include "JavaScript/JSDocSupport.h"
#include "JavaScript/JSFileUtil.h"
#include "JavaScript/JSOpenedDocs.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace JSDocData {

namespace {

using JSDocMethod::Args;

const char kEmbeddedFiles[] = "EmbeddedFiles";
const char kExportDIPath[] = "IDS_JS_EXPORTDATAOBJECT_DIPATH";
const char kOpenNotPDF[] = "IDS_JS_OPENDATAOBJECT_NOTPDF";
const char kOpenForbid[] = "IDS_JS_OPENDATAOBJECT_FORBID";
const char kOpenNoData[] = "IDS_JS_OPENDATAOBJECT_NODATA";
constexpr int32_t kExportType = 10;
constexpr int32_t kOpenType = 11;
constexpr int32_t kOpenAnswerNotPDF = -2;
constexpr int32_t kOpenAnswerForbid = -3;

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

using TextOwner = std::unique_ptr<std::remove_pointer_t<DUText>, decltype(&DUTextDestroy)>;

// The text made here belongs to the caller's TextOwner, which has to stay alive for as long as the
// raw pointer from get() is in use.
TextOwner ownText(const std::string& utf8)
{
  return TextOwner(ASTextFromTString(utf8.c_str()), &DUTextDestroy);
}

using PathOwner = std::unique_ptr<std::remove_pointer_t<DUPathName>, void (*)(DUPathName)>;

PathOwner ownPath(const std::string& path)
{
  return PathOwner(ASPathNameFromTString(path.c_str()),
                   [](DUPathName p) { DUFileSysReleasePath(nullptr, p); });
}

// A data object's name in both forms the tree is searched with.
struct Name {
  // Searched by its exact size, with no terminator counted.
  std::string pdf;
  // Searched with its terminating zero counted as part of the key.
  std::string utf8;
};

std::optional<Name> nameOf(ESContext cx, const Args& args, int32_t i)
{
  std::optional<std::string> utf8 = args.toText(i);
  std::optional<std::string> pdf = JSDocMethod::PDFText(cx, args, i);
  // Both forms come from the same argument, and the name counts only when both conversions work,
  // so lookup never meets a half-filled Name.
  if (!utf8 || !pdf)
    return std::nullopt;
  return Name{std::move(*pdf), std::move(*utf8)};
}

// An entry found by name: its value and the key bytes that found it
// (removal takes the same bytes with the same length).
struct Found {
  DabObj value = DabNewNull();
  std::string key;
  // Can be one more than key.size(), because the UTF-8 form is matched together with its zero
  // byte. Removal has to use this number and not the string's size.
  int32_t keyLength = 0;
};

// The PDF text bytes first; then the UTF-8 bytes with their zero byte.
Found lookup(DDNameTree tree, const Name& name, bool utf8Too = true)
{
  // Trees may hold keys in either form, so two probes are made. If both forms hold the three bytes
  // "abc", the first probe passes length 3 and the second length 4, the fourth byte being the zero
  // that c_str() supplies. When neither matches, value stays null and keyLength stays 0, so
  // callers test value alone.
  Found found;
  found.value = DDNameTreeGet(tree, name.pdf.data(), int32_t(name.pdf.size()));
  if (!isNull(found.value)) {
    found.key = name.pdf;
    found.keyLength = int32_t(name.pdf.size());
    return found;
  }
  // Callers that accept only the PDF text form stop here, with a null value.
  if (!utf8Too)
    return found;
  found.value = DDNameTreeGet(tree, name.utf8.c_str(), int32_t(name.utf8.size() + 1));
  if (!isNull(found.value)) {
    found.key = name.utf8;
    found.keyLength = int32_t(name.utf8.size() + 1);
  }
  return found;
}

DDNameTree existingTree(DDDoc doc)
{
  // A document need not have this tree, so the result is tested with DDNameTreeIsValid before use.
  // No engine frame is opened here: callers run it inside their own.
  return DDDocGetNameTree(doc, atom(kEmbeddedFiles));
}

DDNameTree treeMadeIfMissing(DDDoc doc)
{
  // The tree is created only when none is found, which keeps the existing entries. Creation can
  // fail as well, so callers test the returned tree again.
  DDNameTree tree = existingTree(doc);
  if (!DDNameTreeIsValid(tree))
    tree = DDDocCreateNameTree(doc, atom(kEmbeddedFiles));
  return tree;
}

bool treeValid(DDDoc doc)
{
  // Stays false when the engine frame breaks off, so an engine error counts as having no tree.
  bool valid = false;
  CallInEngineFrame([&] { valid = DDNameTreeIsValid(existingTree(doc)) != 0; });
  return valid;
}

DabObj nowString(DabDoc doc)
{
  return CosStringFromTString(doc, LocalTimeToPDFTime(QDateTime::currentDateTime()).c_str());
}

// A file specification over an embedded stream, named fileName (UTF-8).
DabObj newFileSpec(DabDoc doc, const std::string& fileName, DabObj stream)
{
  // The name goes in twice: "F" takes its bytes as they are, "UF" takes it converted to a PDF
  // string. The stream sits one level deeper, in the "EF" dictionary under its own "F", which is
  // where the content methods look for it.
  const DabObj spec = DabNewDict(doc, 0, 4);
  DabDictPut(spec, atom("F"), DabNewString(doc, 0, fileName.data(), int32_t(fileName.size())));
  DabDictPut(spec, atom("UF"), CosStringFromTString(doc, fileName.c_str()));
  DabDictPut(spec, atom("Type"), DabNewName(doc, 0, atom("Filespec")));
  const DabObj ef = DabNewDict(doc, 0, 1);
  DabDictPut(ef, atom("F"), stream);
  DabDictPut(spec, atom("EF"), ef);
  return spec;
}

// "DL", "Size" and the date of the stream's dictionary.
void stampStream(DabDoc doc, DabObj dict, int64_t length, const char* dateKey, DabObj oldParams)
{
  DabDictPut(dict, atom("DL"), DabNewInteger(doc, 0, int32_t(length)));
  const DabObj params = DabNewDict(doc, 0, 3);
  // A new "Params" dictionary replaces the old one, so the creation date has to be carried over by
  // hand or it would be lost. Anything but a dictionary, such as the null object passed for a new
  // entry, is skipped.
  if (DabObjGetType(oldParams) == DAB_T_DICT) {
    const DabObj created = DabDictGet(oldParams, atom("CreationDate"));
    if (!isNull(created))
      DabDictPut(params, atom("CreationDate"), created);
  }
  DabDictPut(params, atom("Size"), DabNewInteger(doc, 0, int32_t(length)));
  // Written after the carried-over date, so passing "CreationDate" sets it to now whatever
  // oldParams held. A caller that wants to keep the old date passes "ModDate".
  DabDictPut(params, atom(dateKey), nowString(doc));
  DabDictPut(dict, atom("Params"), params);
}

void reloadPanel(DDDoc doc)
{
  // A document can be open without a viewer, and then there is no panel to refresh.
  if (DVDoc viewer = DVDocFromDDDoc(doc))
    ReloadAttachPanel(viewer);
}

// The script object of a class over private data; 0 when refused.
ESValue newObject(ESContext cx, const char* className, const void* data)
{
  const ESObject object = es().createObject(cx, atom(className), nullptr, 0, data);
  return object ? es().objectValue(object) : 0;
}

// The exported copy opened: a PDF as a document, anything else through the
// viewer's handler for other files.
void openExported(DDDoc doc, const std::string& path, int32_t nonPDFFlag)
{
  // The comparison uses a lower-cased copy, so "Report.PDF" is opened as a document too. A name
  // without an extension gives an empty string and goes to the handler for other files.
  const char* dot = PathFindExtension(PathFindFileName(path.c_str()));
  std::string extension = dot ? dot : "";
  Util_MakeLower(extension);
  if (extension == ".pdf") {
    const PathOwner p = ownPath(path);
    DVDocOpenFromFile(p.get(), nullptr, nullptr);
    return;
  }
  OpenNonPDF(DVDocFromDDDoc(doc), path.c_str(), nonPDFFlag);
}

void writeTo(const std::string& path, DDDoc doc, const std::string& name)
{
  const PathOwner p = ownPath(path);
  const TextOwner text = ownText(name);
  EF_FWrtieToPath(p.get(), doc, text.get());
}

} // namespace

JS_DOC_METHOD(CreateDataObjectExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(
      cx, object, argc, argv, {"cName", "cValue", "cMIMEType", "cCryptFilter"}, args, {{1, 4}});
  if (!doc || args.count() < 2)
    return 0;
  const std::optional<std::string> name = args.toText(0);
  if (!name)
    return 0;
  // The value can be large: its bytes are made as the stream is compressed,
  // else made once and read in place.
  int32_t length = 0;
  // Tried first. A null stream leads to the fallback below, which converts the whole value and
  // fails the call if that does not work either. In both cases length ends up as the size that is
  // stamped on the entry.
  DUStm stm = JSValuePDFTextStm(cx, args.at(1), &length);
  std::optional<JSPDFBytes> value;
  if (!stm) {
    value = JSValueToPDFBytes(cx, args.at(1));
    if (!value)
      return 0;
    length = value->length;
  }
  std::optional<std::string> mime;
  std::optional<std::string> filter;
  if (args.count() >= 3)
    mime = JSDocMethod::PDFText(cx, args, 2);
  if (args.count() >= 4)
    filter = JSDocMethod::PDFText(cx, args, 3);
  // Set as the last step in the frame, so it stays false both when no tree can be had and when the
  // engine breaks off part way.
  bool made = false;
  CallInEngineFrame([&] {
    const DDNameTree tree = treeMadeIfMissing(doc);
    if (!DDNameTreeIsValid(tree))
      return;
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj attributes = DabNewDict(dabDoc, 0, 2);
    // An absent or unreadable MIME type becomes "text/plain"; the filter below falls back to
    // "FlateDecode" in the same way.
    DabDictPut(attributes, atom("Subtype"),
               DabNewName(dabDoc, 0, atom(mime.value_or("text/plain").c_str())));
    DabDictPut(attributes, atom("Filter"),
               DabNewName(dabDoc, 0, atom(filter.value_or("FlateDecode").c_str())));
    // This stream reads straight from value's buffer, so value is declared outside the frame and
    // outlives the close further down.
    if (!stm)
      stm = DUMemStmRdOpen(value->bytes.get(), size_t(value->length));
    const DabObj stream = DabNewStream(dabDoc, 1, stm, 0, 1, attributes, DabNewNull(), -1);
    stampStream(dabDoc, DabStreamDict(stream), int64_t(length), "CreationDate", DabNewNull());
    // The entry goes into the tree last, when its stream is complete and stamped.
    DDNameTreePut(tree, CosStringFromTString(dabDoc, name->c_str()),
                  newFileSpec(dabDoc, *name, stream));
    made = true;
  });
  // Runs before made is tested, so the stream is closed on the failing path as well. It needs a
  // frame of its own because the first one may have been broken off.
  if (stm)
    CallInEngineFrame([&] { DUStmClose(stm); });
  if (!made)
    return 0;
  reloadPanel(doc);
  return 1;
}

JS_DOC_METHOD(ImportDataObjectExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "cDIPath", "cCryptFilter"},
                                    args, {{1, 20}});
  if (!doc || args.count() < 1)
    return 0;
  std::string path;
  // With the name alone, the file is chosen through LocateDataFile. With a second argument the
  // path comes from the script instead, after the privilege check.
  if (args.count() == 1)
    path = LocateDataFile(doc, 1, nullptr);
  const std::optional<std::string> name = args.toText(0);
  if (!name)
    return 0;
  if (args.count() >= 2) {
    // A path from the script reads any file: only where the user typed it.
    if (!JSDocMethod::CheckPrivileged(cx, object, JSDocMethod::Privileged::BC))
      return 0;
    const std::optional<std::string> diPath = args.toText(1);
    if (!diPath)
      return 0;
    const TextOwner text = ownText(*diPath);
    path = GetAbsolutePath(doc, text.get());
  }
  // No path or no such file ends the call without an error and without setting a result.
  if (path.empty() || !PathFileExists(path.c_str()))
    return 1;
  if (args.count() >= 3)
    (void)args.toText(2);
  bool imported = false;
  CallInEngineFrame([&] {
    const DDNameTree tree = treeMadeIfMissing(doc);
    if (!DDNameTreeIsValid(tree))
      return;
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj stream = AttachFileGenerateEF_F(dabDoc, path.c_str());
    // Leaves imported false: the script then gets false as its result, although the call itself
    // succeeds.
    if (isNull(stream))
      return;
    DDNameTreePut(tree, CosStringFromTString(dabDoc, name->c_str()),
                  newFileSpec(dabDoc, PathFindFileName(path.c_str()), stream));
    imported = true;
  });
  *result = es().boolValue(imported ? 1 : 0);
  reloadPanel(doc);
  return 1;
}

JS_DOC_METHOD(ExportDataObjectExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv,
                                    {"cName", "cDIPath", "bAllowAuth", "nLaunch"}, args);
  if (!doc || args.count() < 1)
    return 0;
  const std::optional<std::string> name = args.toText(0);
  if (!name)
    return 0;
  // The entry is looked up before the other arguments are judged, so an unknown name returns 1
  // even when a later argument would have been refused.
  bool found = false;
  {
    const TextOwner text = ownText(*name);
    CallInEngineFrame([&] { found = !isNull(GetValueFromNameTree(doc, text.get())); });
  }
  if (!found)
    return 1;
  if (args.count() >= 2 && !args.isUndefined(1) && es().typeTest(args.at(1), kESTypeString)) {
    // The target is always the user's choice, never the script's.
    const std::string diPath = args.toText(1).value_or("");
    // An empty string passes and counts as no path given. Any other text is reported and fails the
    // call.
    if (!diPath.empty()) {
      ReportErrNumber(cx, kExportType, kExportDIPath, diPath.c_str());
      return 0;
    }
  }
  // toBool gives an optional, so this refuses a value that cannot be read as a boolean. A plain
  // false is readable and goes on.
  if (args.count() >= 3 && !args.isUndefined(2) && !args.toBool(2))
    return 0;
  // Decides what follows the export: above 1 writes to a temporary path and opens it without
  // asking for a place; 1 asks, writes and opens; 0 or a negative number asks and writes only.
  int32_t launch = 0;
  if (args.count() >= 4 && !args.isUndefined(3)) {
    const std::optional<int32_t> n = args.toInt(3);
    if (!n)
      return 0;
    launch = *n;
  }
  const TextOwner text = ownText(*name);
  if (launch > 1) {
    const std::string path = JS_GetTempPath(GetDataFileName(doc, text.get()).c_str());
    if (path.empty())
      return 0;
    writeTo(path, doc, *name);
    openExported(doc, path, 1);
    return 1;
  }
  const std::string path = LocateDataFile(doc, 0, text.get());
  // An empty path means no place was chosen, which is not an error for the script.
  if (path.empty())
    return 1;
  writeTo(path, doc, *name);
  if (launch == 1)
    openExported(doc, path, 0);
  return 1;
}

JS_DOC_METHOD(GetDataObjectExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args);
  if (!doc || args.count() != 1)
    return 0;
  const std::optional<Name> name = nameOf(cx, args, 0);
  if (!name)
    return 0;
  // Without a tree the call succeeds and the result is left as it was. With a tree but no matching
  // entry, the result becomes the engine's empty value.
  if (!treeValid(doc))
    return 1;
  ESValue value = es().emptyValue(cx);
  CallInEngineFrame([&] {
    const Found found = lookup(existingTree(doc), *name);
    if (isNull(found.value))
      return;
    // The key as found, without the UTF-8 form's zero byte.
    const DabObj pair[2] = {
        DabNewString(DDDocGetDabDoc(doc), 0, found.key.data(), int32_t(found.key.size())),
        found.value};
    // A "Data" object's private data is this pair in this order: the key string, then the file
    // specification.
    value = newObject(cx, "Data", pair);
  });
  *result = value;
  return 1;
}

JS_DOC_METHOD(GetDataObjectContentsExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "bAllowAuth"}, args);
  if (!doc || args.count() < 1)
    return 0;
  const std::optional<Name> name = nameOf(cx, args, 0);
  if (!name)
    return 0;
  if (args.count() >= 2)
    (void)args.toBool(1);
  // A missing tree fails the call here, but a missing entry in an existing tree gives the empty
  // value.
  if (!treeValid(doc))
    return 0;
  ESValue value = es().emptyValue(cx);
  CallInEngineFrame([&] {
    const Found found = lookup(existingTree(doc), *name);
    if (isNull(found.value))
      return;
    // Follows the path newFileSpec lays down. The private data of a "Stream" object is this single
    // handle, and setting contents reads it back the same way.
    const DabObj stream = DabDictGet(DabDictGet(found.value, atom("EF")), atom("F"));
    value = newObject(cx, "Stream", &stream);
  });
  *result = value;
  return 1;
}

JS_DOC_METHOD(SetDataObjectContentsExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "oStream", "cCryptFilter"},
                                    args, {{1, 4}});
  if (!doc || args.count() < 2)
    return 0;
  const std::optional<Name> name = nameOf(cx, args, 0);
  if (!name)
    return 0;
  const void* data = JSDocMethod::PrivateOfClass(cx, args.toObject(1), "Stream");
  if (!data)
    return 0;
  // Relies on a "Stream" object holding exactly one DabObj, as the contents getter stores it.
  const DabObj source = *static_cast<const DabObj*>(data);
  std::optional<std::string> filter;
  if (args.count() >= 3)
    filter = args.toText(2);
  if (!treeValid(doc))
    return 0;
  // The lambda returns nothing, so the outcome tells only whether the frame ran to its end.
  // Leaving it early for an unknown name or a source that is not a stream changes nothing and
  // still counts as reaching the end.
  return CallInEngineFrame([&] {
    // Only the PDF text form of the name is tried here, so an entry keyed by UTF-8 bytes is not
    // matched.
    const Found found = lookup(existingTree(doc), *name, false);
    if (isNull(found.value) || DabObjGetType(source) != DAB_T_STREAM)
      return;
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj ef = DabDictGet(found.value, atom("EF"));
    // The new stream is encoded with the filter it names, so the
    // filter goes into its attributes before the bytes are copied.
    const DabObj attributes = DabNewDict(dabDoc, 0, 4);
    // Type and filter are taken from the source stream, not from the entry being replaced, and a
    // key the source lacks is left out.
    const DabObj sourceDict = DabStreamDict(source);
    for (const char* key : {"Subtype", "Filter"}) {
      const DabObj v = DabDictGet(sourceDict, atom(key));
      if (!isNull(v))
        DabDictPut(attributes, atom(key), v);
    }
    // Comes after the copy so that a filter named by the script wins over the source's own.
    if (filter)
      DabDictPut(attributes, atom("Filter"), DabNewName(dabDoc, 0, atom(filter->c_str())));
    // Has to run before the stamping below, which fetches the stream from "EF" anew and would
    // otherwise mark the old one. The creation date that is kept comes from the source's "Params".
    const int64_t n = SetContent(source, ef, dabDoc, attributes);
    // The entry's own stream is the new one: the source is left alone.
    stampStream(dabDoc, DabStreamDict(DabDictGet(ef, atom("F"))), n, "ModDate",
                DabDictGet(sourceDict, atom("Params")));
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(OpenDataObjectExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args);
  if (!doc || args.count() != 1)
    return 0;
  const std::optional<std::string> name = args.toText(0);
  if (!name)
    return 0;
  std::string path;
  const TextOwner text = ownText(*name);
  const int32_t answer = GetDataObjectTempPath(doc, text.get(), path);
  // Negative answers are refusals: -2 reports that the data is not a PDF, -3 that opening is
  // forbidden, and another negative value such as -1 that there is no data.
  if (answer < 0) {
    ReportErrNumber(cx, kOpenType,
                    answer == kOpenAnswerNotPDF   ? kOpenNotPDF
                    : answer == kOpenAnswerForbid ? kOpenForbid
                                                  : kOpenNoData);
    return 0;
  }
  if (path.empty())
    return 0;
  writeTo(path, doc, *name);
  const PathOwner p = ownPath(path);
  // Stays null when the engine cannot open the written copy; the script then receives the empty
  // value and the call still returns 1.
  DDDoc opened = nullptr;
  CallInEngineFrame([&] { opened = DDDocOpenEx(p.get(), nullptr, nullptr, nullptr, 0); });
  // Nothing else closes the copy: it goes with this document.
  JSKeepOpenedDoc(doc, opened);
  *result = opened ? newObject(cx, "Doc", &opened) : es().emptyValue(cx);
  return 1;
}

JS_DOC_METHOD(RemoveDataObjectExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args, {{9, 3}});
  if (!doc || args.count() != 1)
    return 0;
  const std::optional<Name> name = nameOf(cx, args, 0);
  if (!name)
    return 0;
  CallInEngineFrame([&] {
    const DDNameTree tree = existingTree(doc);
    if (!DDNameTreeIsValid(tree))
      return;
    // The key is removed in the form in which it was found. An absent entry is passed over, so
    // removing the same name twice succeeds both times.
    const Found found = lookup(tree, *name);
    if (!isNull(found.value))
      DDNameTreeRemove(tree, found.key.c_str(), found.keyLength);
  });
  reloadPanel(doc);
  return 1;
}

JS_DOC_METHOD(EmbedDocAsDataObjectExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv,
                                    {"cName", "oDoc", "cCryptFilter", "bUI"}, args, {{1, 4}});
  if (!doc || args.count() < 2 || !args.toText(0))
    return 0;
  // The private data of a "Doc" object is a DDDoc handle, as the opening method stores it, so both
  // the record and the handle inside it are tested.
  const void* other = JSDocMethod::PrivateOfClass(cx, args.toObject(1), "Doc");
  if (!other || !*static_cast<const DDDoc*>(other))
    return 0;
  if (args.count() >= 3 && !args.toText(2))
    return 0;
  if (args.count() >= 4 && !args.toBool(3))
    return 0;
  return 1;
}

} // namespace JSDocData
