/*
 * Reads and changes properties of pages for scripts: boxes, rotation, transitions, tab order, open
 * and close scripts, and thumbnails. A method reads its arguments, finds the document, asks
 * permission if it is a changing one, checks the page or range, and only then acquires pages.
 * Getters work on one page and place their value in *result; most setters walk a range and pass
 * over pages they cannot acquire. Failure is answered with 0, and the rotation methods also report
 * an error to the script.
 */
#include "JavaScript/JSDocPageProps.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "Common/YuAnnot.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <string>
#include <vector>

namespace JSDocPageProps {

namespace {

using JSDocMethod::Args;
using JSDocMethod::Page;

// Message names given to ReportErrNumber by the two rotation methods; the other methods here fail
// with a plain 0.
const char kInvalidArgType[] = "IDS_DOC_JSMSG_INVALIDARGTYPE";
const char kInvalidArgValue[] = "IDS_DOC_JSMSG_INVALIDARGVALUE";
const char kNotGetDoc[] = "IDS_DOC_JSMSG_NOTGETDOC";
const char kNotGetPage[] = "IDS_DOC_JSMSG_NOTGETPAGE";
const char kGeneralModified[] = "IDS_DOC_JSMSG_GENERALMODIFIED";

const ESHFTView& es()
{
  return *JSEngine();
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// A single page number from argument 0 (refused: 0), checked against n.
bool onePage(const Args& args, int32_t n, int32_t* page)
{
  *page = args.count() >= 1 ? args.toInt(0).value_or(0) : 0;
  // Page 0 also fails when the document has no pages or the engine could not count them, as n is
  // then 0.
  return *page >= 0 && *page < n;
}

// Limits SetPageBoxesExecute to the five boxes a PDF page can store, matched with their exact
// case. "BBox" can be read by GetPageBoxExecute but is refused here.
bool isSettableBox(const std::string& name)
{
  for (const char* box : {"Art", "Bleed", "Crop", "Media", "Trim"}) {
    if (name == box)
      return true;
  }
  return false;
}

// The preamble of the range methods that change pages: arguments, the
// document, the modify permission and the standard range.
DDDoc changedRange(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                   std::initializer_list<const char*> names, Args& args, int32_t* start,
                   int32_t* end)
{
  if (!args.read(cx, argc, argv, names))
    return nullptr;
  DDDoc doc = JSDocOf(cx, object);
  // The document is tested first because the permission request and the page count both need it.
  // start and end are meaningful only when a document is returned.
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4) ||
      !JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), start, end))
    return nullptr;
  return doc;
}

} // namespace

JS_DOC_METHOD(GetPageBoxExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"cBox", "nPage"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // Without a readable name the crop box is meant.
  std::string box = "Crop";
  int32_t index = 0;
  if (args.count() >= 1)
    box = args.toText(0).value_or("Crop");
  if (args.count() >= 2)
    index = args.toInt(1).value_or(0);
  // A missing or unreadable page number has become 0 by now, so it means the first page and fails
  // only when the document has none.
  if (index < 0 || index >= JSDocMethod::PageCount(doc))
    return 0;
  const Page page(doc, index);
  if (!page.get())
    return 0;
  _t_DUFixedRect rect{};
  // Crop, BBox and Media have engine calls of their own; any other name goes to the engine as an
  // atom, without being checked against a list.
  if (!CallInEngineFrame([&] {
        if (box == "Crop")
          DDPageGetCropBox(page.get(), &rect);
        else if (box == "BBox")
          DDPageGetBBox(page.get(), &rect);
        else if (box == "Media")
          DDPageGetMediaBox(page.get(), &rect);
        else
          DDPageGetBox(page.get(), atom(box.c_str()), &rect);
        _t_DUFixedMatrix matrix{};
        // The page's default matrix carries the box from the coordinates stored in the file to
        // those of the page as shown, so the numbers a script receives take its rotation into
        // account.
        DDPageGetDefaultMatrix(page.get(), &matrix);
        _t_DUFixedRect shown{};
        DUFixedMatrixTransformRect(&shown, &matrix, &rect);
        rect = shown;
      }))
    return 0;
  *result = JSDocMethod::NumberArray(cx, {DUFixedToFloat(rect.left), DUFixedToFloat(rect.top),
                                          DUFixedToFloat(rect.right), DUFixedToFloat(rect.bottom)});
  return 1;
}

JS_DOC_METHOD(SetPageBoxesExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"cBox", "nStart", "nEnd", "rBox"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4))
    return 0;
  // Without a readable name the crop box is meant.
  std::string box = "Crop";
  if (args.count() >= 1)
    box = args.toText(0).value_or("Crop");
  // Checked before any page is touched, so an unknown box name changes nothing.
  if (!isSettableBox(box))
    return 0;
  const int32_t n = JSDocMethod::PageCount(doc);
  int32_t start = 0;
  int32_t end = n - 1;
  // The same rules as StandardPageRange, shifted by one argument because the box name comes first.
  // With ten pages, a box alone covers 0 to 9, a box with 4 covers page 4 only, and a box with 4
  // and 6 covers 4 to 6.
  if (args.count() >= 2) {
    start = args.toInt(1).value_or(0);
    end = start;
  }
  if (args.count() >= 3)
    end = args.toInt(2).value_or(n - 1);
  if (start < 0 || start >= n || end < 0 || end >= n)
    return 0;
  const DUAtom name = atom(box.c_str());
  // Filled first with the start page's own box. If no rBox array follows, that box is what the
  // loop below writes to every page of the range.
  _t_DUFixedRect rect{};
  {
    const Page page(doc, start);
    if (!page.get() || !CallInEngineFrame([&] { DDPageGetBox(page.get(), name, &rect); }))
      return 0;
  }
  if (args.count() >= 4) {
    const ESObject array = args.toObject(3);
    // Anything but an array keeps the start page's box.
    if (array && es().isArray(cx, array)) {
      int32_t length = 0;
      // An array of any other length fails the whole call instead of falling back to the start
      // page's box.
      if (!es().arrayLength(cx, array, &length) || length != 4)
        return 0;
      DUFixed sides[4] = {};
      for (int32_t i = 0; i < 4; ++i) {
        ESValue element = 0;
        // Starts at 0 for each side, so an element that cannot be fetched counts as 0.
        double number = 0;
        if (es().arrayElement(cx, array, i, &element))
          es().valueToNumber(cx, element, &number);
        sides[i] = FloatToDUFixed(number);
      }
      // The four elements are taken in the order left, top, right, bottom, the order in which
      // GetPageBoxExecute lists them.
      rect = {sides[0], sides[1], sides[2], sides[3]};
    }
  }
  // Each page is written in an engine frame of its own, so an error on one does not keep the later
  // ones from being set. The call still answers 1.
  for (int32_t i = start; i <= end; ++i) {
    const Page page(doc, i);
    if (page.get())
      CallInEngineFrame([&] { DDPageSetBox(page.get(), name, &rect); });
  }
  return 1;
}

JS_DOC_METHOD(GetPageRotationExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"nPage"})) {
    ReportErrNumber(cx, 1, kInvalidArgType);
    return 0;
  }
  DDDoc doc = JSDocOf(cx, object);
  if (!doc) {
    ReportErrNumber(cx, 2, kNotGetDoc);
    return 0;
  }
  int32_t index = 0;
  if (args.count() >= 1) {
    // A page number that is given but unreadable is an error here, where other getters take it as
    // page 0. Only a missing one means the first page.
    const std::optional<int32_t> value = args.toInt(0);
    if (!value) {
      ReportErrNumber(cx, 1, kInvalidArgType);
      return 0;
    }
    index = *value;
  }
  if (index < 0 || index >= JSDocMethod::PageCount(doc)) {
    ReportErrNumber(cx, 0, kInvalidArgValue);
    return 0;
  }
  const Page page(doc, index);
  if (!page.get()) {
    ReportErrNumber(cx, 2, kNotGetPage);
    return 0;
  }
  // Stays 0 if the engine fails. The result is narrowed to 90, 180 or 270, with anything else
  // given as 0.
  int16_t rotate = 0;
  CallInEngineFrame([&] { rotate = DDPageGetRotate(page.get()); });
  *result = es().intValue(rotate == 90 || rotate == 180 || rotate == 270 ? rotate : 0);
  return 1;
}

JS_DOC_METHOD(SetPageRotationsExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nStart", "nEnd", "nRotate"})) {
    ReportErrNumber(cx, 1, kInvalidArgType);
    return 0;
  }
  DDDoc doc = JSDocOf(cx, object);
  if (!doc) {
    ReportErrNumber(cx, 2, kNotGetDoc);
    return 0;
  }
  // Asks for a different permission pair than the other changing methods here, which use 1 and 4.
  if (!JSDocMethod::PermRequest(doc, 2, 13)) {
    ReportErrNumber(cx, 11, kGeneralModified);
    return 0;
  }
  int32_t start = 0;
  int32_t end = 0;
  if (!JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), &start, &end)) {
    ReportErrNumber(cx, 0, kInvalidArgType);
    return 0;
  }
  // The angle is set as the page's rotation and not added to it. Values outside the three quarter
  // turns become 0: both 45 and 360 do, and so does a missing argument. The later cast to int16_t
  // therefore cannot lose anything.
  int32_t rotate = args.count() >= 3 ? args.toInt(2).value_or(0) : 0;
  if (rotate != 90 && rotate != 180 && rotate != 270)
    rotate = 0;
  for (int32_t i = start; i <= end; ++i) {
    const Page page(doc, i);
    if (page.get())
      CallInEngineFrame([&] { DDPageSetRotate(page.get(), int16_t(rotate)); });
  }
  return 1;
}

JS_DOC_METHOD(GetPageLabelExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  const int32_t n = JSDocMethod::PageCount(doc);
  const std::optional<int32_t> page = args.count() >= 1 ? args.toInt(0) : std::nullopt;
  if (!page)
    return n >= 1 ? 1 : 0;
  return *page >= 0 && *page < n ? 1 : 0;
}

JS_DOC_METHOD(SetPageLabelsExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "aLabel"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4))
    return 0;
  int32_t page = 0;
  if (!onePage(args, JSDocMethod::PageCount(doc), &page))
    return 0;
  // The labels themselves are left as they are.
  return 1;
}

JS_DOC_METHOD(GetPageTransitionExecute)
{
  Args args;
  if (!args.read(cx, argc, argv, {"nPage"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  int32_t index = 0;
  // The document test has to come first, since PageCount needs a document. A missing page number
  // means the first page.
  if (!doc || !onePage(args, JSDocMethod::PageCount(doc), &index))
    return 0;
  const Page page(doc, index);
  if (!page.get())
    return 0;
  // Keeps "no transition" apart from failure: the first answers 1 with the empty value, the second
  // answers 0.
  bool none = true;
  int32_t display = 0;
  std::string subtype;
  int32_t duration = 0;
  if (!CallInEngineFrame([&] {
        const DDTrans trans = DDPageGetTransition(page.get());
        none = DDTransEqual(trans, DDTransNull());
        if (none)
          return;
        // Both durations are rounded to whole numbers, so a stored 2.5 is returned as 3.
        display = JSDocMethod::FixedToInt(DDPageGetDuration(page.get()));
        const char* name = DUAtomGetString(DDTransGetSubtype(trans));
        subtype = name ? name : "";
        duration = JSDocMethod::FixedToInt(DDTransGetDuration(trans));
      }))
    return 0;
  if (none) {
    *result = ESValue(es().emptyValue(cx));
    return 1;
  }
  // Display time, transition name, transition duration: the same order SetPageTransitionsExecute
  // reads from aTrans, so a script can pass the array on unchanged.
  const ESValue values[3] = {es().intValue(display), JSStringValue(cx, subtype),
                             es().intValue(duration)};
  *result = es().newArray(cx, 3, values);
  return 1;
}

JS_DOC_METHOD(SetPageTransitionsExecute)
{
  (void)result;
  Args args;
  int32_t start = 0;
  int32_t end = 0;
  DDDoc doc =
      changedRange(cx, object, argc, argv, {"nStart", "nEnd", "aTrans"}, args, &start, &end);
  if (!doc)
    return 0;
  // Used for each element that is missing or unreadable, and for all three when aTrans is absent
  // or not an array.
  int32_t display = -1;
  std::string name = "Replace";
  int32_t duration = 1;
  if (args.count() >= 3) {
    const ESObject array = args.toObject(2);
    if (array && es().isArray(cx, array)) {
      ESValue element = 0;
      int32_t number = 0;
      // The elements are taken one by one, and number is used only after a successful conversion.
      // An array holding just 5 sets the display time to 5 and keeps "Replace" and 1.
      if (es().arrayElement(cx, array, 0, &element) && es().valueToInt(cx, element, &number))
        display = number;
      if (es().arrayElement(cx, array, 1, &element)) {
        if (DUText text = es().valueToText(cx, element)) {
          name = ASTextGetTString(text);
          DUTextDestroy(text);
        }
      }
      if (es().arrayElement(cx, array, 2, &element) && es().valueToInt(cx, element, &number))
        duration = number;
    }
  }
  CallInEngineFrame([&] {
    // One transition object is made before the loop and set on each page of the range; the display
    // time is stored on the page itself.
    const DDTrans trans = DDTransNew(doc, atom(name.c_str()), JSDocMethod::IntToFixed(duration));
    for (int32_t i = start; i <= end; ++i) {
      DDPage page = DDDocAcquirePage(doc, i);
      DDPageSetDuration(page, JSDocMethod::IntToFixed(display));
      DDPageSetTransition(page, trans);
      DDPageRelease(page);
    }
  });
  return 1;
}

JS_DOC_METHOD(SetPageTabOrderExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "cOrder"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  // Both arguments are required, as neither the page nor the order has a default here.
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4) || args.count() != 2)
    return 0;
  const std::optional<int32_t> index = args.toInt(0);
  if (!index || *index < 0 || *index >= JSDocMethod::PageCount(doc))
    return 0;
  // Text that cannot be read becomes an empty string, which matches none of the three orders and
  // so ends in a refusal.
  const std::string order = args.toText(1).value_or("");
  // R, C and S are the PDF values of a page's Tabs entry for row, column and structure order.
  const char* tabs = order == "rows"        ? "R"
                     : order == "columns"   ? "C"
                     : order == "structure" ? "S"
                                            : nullptr;
  if (!tabs)
    return 0;
  const Page page(doc, *index);
  if (!page.get())
    return 0;
  return CallInEngineFrame([&] {
    const DUAtom widget = atom("Widget");
    const int32_t count = YuPageGetNumShownAnnots(page.get());
    for (int32_t i = 0; i < count; ++i) {
      const DDAnnot annot = DDPageGetAnnot(page.get(), i);
      if (DDAnnotGetSubtype(annot) != widget)
        continue;
      // The page dictionary is reached through the widget's P entry. That entry is optional in
      // PDF, so its type is tested before Tabs is put into it. A page with no widgets is left as
      // it was, and the call still answers 1.
      const DabObj owner = DabDictGet(DDAnnotGetDabObj(annot), atom("P"));
      if (DabObjGetType(owner) == DAB_T_DICT)
        DabDictPut(owner, atom("Tabs"), DabNewName(DDDocGetDabDoc(doc), 0, atom(tabs)));
    }
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(SetPageActionExecute)
{
  (void)result;
  Args args;
  if (!args.read(cx, argc, argv, {"nPage", "cTrigger", "cScript"}))
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc || !JSDocMethod::PermRequest(doc, 1, 4) || args.count() != 3)
    return 0;
  const std::optional<int32_t> index = args.toInt(0);
  if (!index || *index < 0 || *index >= JSDocMethod::PageCount(doc))
    return 0;
  const std::optional<std::string> trigger = args.toText(1);
  const std::optional<std::string> script = JSValueToPDFText(cx, args.at(2));
  if (!trigger || !script)
    return 0;
  // The PDF keys for a page's close and open actions. Any other trigger, or another spelling such
  // as "open", is refused.
  const char* key = *trigger == "Close" ? "C" : *trigger == "Open" ? "O" : nullptr;
  if (!key)
    return 0;
  const Page page(doc, *index);
  if (!page.get())
    return 0;
  // Becomes true only after the script is in place, so both an invalid action and an engine error
  // end in 0.
  bool ok = false;
  CallInEngineFrame([&] {
    const DabDoc dab = DDDocGetDabDoc(doc);
    const DDAction action = DDActionNew(doc, atom("JavaScript"));
    if (!DDActionIsValid(action))
      return;
    const DabObj dict = DDActionGetDabObj(action);
    // The script bytes are stored under JS before the dictionary is attached to the page, so the
    // page does not refer to an action without its script.
    DabDictPut(dict, atom("JS"), DabNewString(dab, 0, script->data(), int32_t(script->size())));
    const DabObj pageDict = DDPageGetDabObj(page.get());
    DabObj aa = DabDictGet(pageDict, atom("AA"));
    // Anything but a dictionary under AA is replaced by a new one. An existing dictionary is kept,
    // so setting the open script leaves the close script alone.
    if (DabObjGetType(aa) != DAB_T_DICT) {
      aa = DabNewDict(dab, 0, 2);
      DabDictPut(pageDict, atom("AA"), aa);
    }
    DabDictPut(aa, atom(key), dict);
    ok = true;
  });
  return ok ? 1 : 0;
}

namespace {

// Embedded thumbnails made or removed over the standard range.
DUBool thumbnails(ESContext cx, ESObject object, int32_t argc, ESValue* argv, bool create)
{
  Args args;
  int32_t start = 0;
  int32_t end = 0;
  DDDoc doc = changedRange(cx, object, argc, argv, {"nStart", "nEnd"}, args, &start, &end);
  if (!doc)
    return 0;
  // The whole range goes to the engine in one call within one frame, so a failure on any page
  // makes the script's call answer 0.
  return CallInEngineFrame([&] {
    if (create)
      DDDocCreateThumbs(doc, start, end, nullptr, nullptr, atom("DeviceRGB"), 8, 0, 0, 0, 0);
    else
      DDDocDeleteThumbs(doc, start, end, nullptr, nullptr);
  })
             ? 1
             : 0;
}

} // namespace

JS_DOC_METHOD(AddThumbnailsExecute)
{
  (void)result;
  return thumbnails(cx, object, argc, argv, true);
}

JS_DOC_METHOD(RemoveThumbnailsExecute)
{
  (void)result;
  return thumbnails(cx, object, argc, argv, false);
}

} // namespace JSDocPageProps
