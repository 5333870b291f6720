/*
 * Holds Doc methods that mostly check a call and answer with the outcome; GetOCGsExecute alone
 * goes on to read groups from the document and build a script array. The others draw on up to
 * three gates: CheckPrivileged, reading the named arguments through Args, and MayChange. The first
 * gate that fails ends the method with 0, and result is left untouched.
 */
#include "JavaScript/JSDocChecks.h"

#include "Common/EngineFrame.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <vector>

namespace JSDocChecks {

namespace {

using JSDocMethod::Args;
using JSDocMethod::Privileged;

constexpr int32_t kTypeObject = 0;

const ESHFTView& es()
{
  return *JSEngine();
}

// Whether the document is read and may be changed.
bool MayChange(ESContext cx, ESObject object)
{
  DDDoc doc = JSDocOf(cx, object);
  // The same numbers as kPermDocument and kPermModify in JSDoc.cpp. Without a document no request
  // is made.
  return doc && JSDocMethod::PermRequest(doc, 1, 4);
}

// Marks the end of a group list, which both loops in GetOCGsExecute rely on.
bool IsNullObject(const DabObj& o)
{
  return o.a == 0 && o.b == 0;
}

} // namespace

JS_DOC_METHOD(GetOCGsExecute)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  DabObj* groups = nullptr;
  int32_t count = 0;
  // With an argument the groups of one page are read, otherwise those of the whole document. Pages
  // count from 0, so a document of 5 pages accepts 0 to 4.
  if (argc >= 1) {
    int32_t page = 0;
    if (!es().valueToInt(cx, argv[0], &page))
      return 0;
    if (page < 0 || page >= JSDocMethod::PageCount(doc))
      return 0;
    const bool read = CallInEngineFrame([&] {
      DDPage p = DDDocAcquirePage(doc, page);
      // The page has to be released on both ways out. After the release the exception goes on, so
      // that the frame can report the failure.
      try {
        groups = DDPageGetOCGs(p);
      } catch (...) {
        DDPageRelease(p);
        throw;
      }
      DDPageRelease(p);
    });
    if (!read)
      return 0;
    // A page's list comes without a count, so its entries are counted up to the null object.
    for (const DabObj* g = groups; g && !IsNullObject(*g); ++g)
      ++count;
  } else if (!CallInEngineFrame([&] {
               count = DDDocGetNumOCGs(doc);
               groups = DDDocGetOCGs(doc);
             })) {
    DUfree(groups);
    return 0;
  }
  if (!groups || count <= 0) {
    DUfree(groups);
    *result = es().emptyValue(cx);
    return 1;
  }
  // No class "Layer" is registered, so places stay zero unless an object is made.
  std::vector<ESValue> values(size_t(count), 0);
  size_t filled = 0;
  // filled advances only when an object is made, so objects stand at the front: with 3 groups and
  // one failure, places 0 and 1 are set and place 2 stays zero.
  for (DabObj* g = groups; !IsNullObject(*g) && filled < values.size(); ++g) {
    const ESObject layer = es().createObject(cx, DUAtomFromString("Layer"), nullptr, 0, g);
    if (layer)
      values[filled++] = es().objectValue(layer);
  }
  // createObject was given pointers into this list, so it is freed only after the loop.
  DUfree(groups);
  *result = es().newArray(cx, count, values.data());
  return 1;
}

JS_DOC_METHOD(GetOCGOrderExecute)
{
  (void)cx, (void)object, (void)argc, (void)argv, (void)result;
  return 1;
}

JS_DOC_METHOD(SetOCGOrderExecute)
{
  (void)argv, (void)result;
  return MayChange(cx, object) && argc == 1;
}

JS_DOC_METHOD(ExportXFADataExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM))
    return 0;
  // The count is tested first, so argv[0] is not read in a call without arguments.
  return argc == 1 && es().typeTest(argv[0], kTypeObject) && es().valueToObject(cx, argv[0]) != 0;
}

JS_DOC_METHOD(ImportXFADataExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCM))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"cPath"}) || !MayChange(cx, object))
    return 0;
  if (args.count() >= 1)
    (void)args.toText(0);
  return 1;
}

JS_DOC_METHOD(EncryptForRecipientsExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCAM))
    return 0;
  if (argc == 1 && !es().typeTest(argv[0], kTypeObject))
    return 1;
  Args args;
  if (!args.read(cx, argc, argv, {"oGroups", "bMetaData", "bUI"}) || args.count() == 0)
    return 0;
  if (args.count() == 1)
    return 1;
  // Reached with two or more arguments: the second must read as a boolean, the third only if it
  // was given.
  return args.toBool(1).has_value() && (args.count() < 3 || args.toBool(2).has_value());
}

JS_DOC_METHOD(EncryptUsingPolicyExecute)
{
  (void)argc, (void)argv, (void)result;
  return JSDocMethod::CheckPrivileged(cx, object, Privileged::BCA);
}

JS_DOC_METHOD(AddRecipientListCryptFilterExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BCAM))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"cCryptFilter", "oGroup"}))
    return 0;
  return MayChange(cx, object) && args.count() == 2;
}

JS_DOC_METHOD(GetLegalWarningsExecute)
{
  (void)object, (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"bExecute"}))
    return 0;
  return args.count() == 1 && args.toBool(0).has_value();
}

JS_DOC_METHOD(SyncAnnotScanExecute)
{
  (void)cx, (void)object, (void)argc, (void)argv, (void)result;
  return 1;
}

JS_DOC_METHOD(AddWatermarkFromFileExecute)
{
  (void)result;
  if (!JSDocMethod::CheckPrivileged(cx, object, Privileged::BC))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv,
                 {"cDIPath", "nSourcePage", "nStart", "nEnd", "bOnTop", "bOnScreen", "bOnPrint",
                  "nHorizAlign", "nVertAlign", "nHorizValue", "nVertValue", "bPercentage", "nScale",
                  "bFixedPrint", "nRotation", "nOpacity"}))
    return 0;
  // One argument is enough; the remaining names are optional.
  return MayChange(cx, object) && args.count() >= 1;
}

JS_DOC_METHOD(AddWatermarkFromTextExecute)
{
  (void)result;
  // Unlike the variant for files, this one sets no minimum number of arguments.
  Args args;
  if (!args.read(cx, argc, argv,
                 {"cText", "nTextAlign", "cFont", "nFontSize", "aColor", "nStart", "nEnd", "bOnTop",
                  "bOnScreen", "bOnPrint", "nHorizAlign", "nVertAlign", "nHorizValue", "nVertValue",
                  "bPercentage", "nScale", "bFixedPrint", "nRotation", "nOpacity"}))
    return 0;
  return MayChange(cx, object);
}

} // namespace JSDocChecks
