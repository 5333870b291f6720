/*
 * Lets scripts add, find and remove link annotations, put or delete named document scripts, tie
 * scripts to the document's triggers and flatten annotations. Each method first runs
 * JSDocMethod::Preamble, which reads the arguments, finds the document and, where the document may
 * change, asks permission; the remaining arguments are then checked before the engine is asked to
 * change anything. Pages are held by a scoped Page, and the engine work on them runs inside
 * CallInEngineFrame. A method answers 0 for failure and 1 for success, and writes *result only
 * when it has a value to give back. Regions are compared in page space, so coordinates that arrive
 * in device space are converted first.
 */
#include "JavaScript/JSDocLinks.h"

#include "Common/DeviceGeometry.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"
#include "JavaScript/JSScriptAction.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace JSDocLinks {

namespace {

using JSDocMethod::Args;
using JSDocMethod::Page;

const char kLink[] = "Link";
const char kJavaScript[] = "JavaScript";
constexpr uint32_t kPrintFlag = 4;
// The engine appends at this index.
constexpr int32_t kAppend = -2;

const ESHFTView& es()
{
  return *JSEngine();
}

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Handed to Preamble by the methods here that may change the document. GetLinksExecute leaves it
// out, so reading links asks for no permission.
constexpr JSDocMethod::Permission kModify{1, 4};

// The page of argument 0: two arguments and a page of the document.
std::optional<int32_t> linkPage(const Args& args, DDDoc doc)
{
  if (args.count() != 2)
    return std::nullopt;
  // The number must be readable and lie from 0 to the page count less one. PageCount answers 0
  // when the engine fails, so every index is then refused.
  const std::optional<int32_t> page = args.toInt(0);
  if (!page || *page < 0 || *page >= JSDocMethod::PageCount(doc))
    return std::nullopt;
  return page;
}

// How the elements of a coordinate array are read: Numbers keeps fractions for page space,
// Integers takes whole device units.
enum class Coords { Numbers, Integers };

// Argument 1 as four coordinates: left, top, right, bottom.
std::optional<std::array<double, 4>> region(ESContext cx, const Args& args, Coords as,
                                            bool exactlyFour)
{
  const ESObject array = args.toObject(1);
  int32_t length = 0;
  // The tests run in this order because the length can be asked only of a real array. Without
  // exactlyFour a longer array passes as well: of six elements the first four are read and the
  // last two ignored.
  if (!array || !es().isArray(cx, array) || !es().arrayLength(cx, array, &length) ||
      (exactlyFour && length != 4))
    return std::nullopt;
  std::array<double, 4> out{};
  for (int32_t i = 0; i < 4; ++i) {
    ESValue v = 0;
    if (!es().arrayElement(cx, array, i, &v))
      return std::nullopt;
    if (as == Coords::Numbers) {
      if (!es().valueToNumber(cx, v, &out[size_t(i)]))
        return std::nullopt;
    } else {
      int32_t n = 0;
      if (!es().valueToInt(cx, v, &n))
        return std::nullopt;
      // An int32_t fits a double exactly, so RemoveLinksExecute can cast it back without loss.
      out[size_t(i)] = n;
    }
  }
  return out;
}

// A checked page index and its region in fixed page units, ready for the engine.
struct PageRegion {
  int32_t index;
  _t_DUFixedRect rect;
};

// The page and the four-number region of addLink and getLinks.
std::optional<PageRegion> pageRegion(ESContext cx, const Args& args, DDDoc doc)
{
  const std::optional<int32_t> index = linkPage(args, doc);
  // The region is read only once the page has passed; a bad page leaves r empty, and the one test
  // below covers both failures.
  const std::optional<std::array<double, 4>> r =
      index ? region(cx, args, Coords::Numbers, true) : std::nullopt;
  if (!r)
    return std::nullopt;
  return PageRegion{*index,
                    {FloatToDUFixed((*r)[0]), FloatToDUFixed((*r)[1]), FloatToDUFixed((*r)[2]),
                     FloatToDUFixed((*r)[3])}};
}

// Whether the annotation's rectangle lies within the region; both are
// taken whichever way their corners are given.
bool inside(DDAnnot annot, const _t_DUFixedRect& r)
{
  _t_DUFixedRect a{};
  DDAnnotGetRect(annot, &a);
  // Taking the smaller and larger of each pair first makes the corner order irrelevant. For a
  // region with left 100, right 200, top 700 and bottom 600, an annotation spanning 120 to 180 and
  // 620 to 650 is inside; one reaching 210 on the right is not. Shared edges count as inside.
  return std::min(a.left, a.right) >= std::min(r.left, r.right) &&
         std::max(a.left, a.right) <= std::max(r.left, r.right) &&
         std::min(a.top, a.bottom) >= std::min(r.top, r.bottom) &&
         std::max(a.top, a.bottom) <= std::max(r.top, r.bottom);
}

bool isLink(DDAnnot annot)
{
  return DDAnnotGetSubtype(annot) == atom(kLink);
}

// True only for a link whose action dictionary has the name URI under S. Links without a valid
// action, such as those that carry only a destination, do not match.
bool isURILink(DDAnnot annot)
{
  if (!isLink(annot))
    return false;
  const DDAction action = DDLinkAnnotGetAction(annot);
  if (!DDActionIsValid(action))
    return false;
  const DabObj s = DabDictGet(DDActionGetDabObj(action), atom("S"));
  // The type is tested before the value is read, since S may be absent or of another type.
  return DabObjGetType(s) == DAB_T_NAME && DabNameValue(s) == atom("URI");
}

// Wraps the annotation in a script object of class "Link". Answers 0 when the object cannot be
// made, which callers must test for.
ESValue newLink(ESContext cx, DDAnnot annot)
{
  const ESObject object = es().createObject(cx, atom(kLink), nullptr, 0, &annot);
  return object ? es().objectValue(object) : 0;
}

// Removes the page's annotations that match, none skipped; answers how many.
template <class Match> int32_t removeMatching(DDPage page, Match match)
{
  int32_t removed = 0;
  // The index stays put after a removal because the next annotation moves down into the same slot,
  // and the count is asked again on each pass. With matches at 1 and 2 of four, removing 1 brings
  // the old 2 to index 1, where it is tested next.
  for (int32_t i = 0; i < YuPageGetNumShownAnnots(page);) {
    if (match(DDPageGetAnnot(page, i))) {
      DDPageRemoveAnnot(page, i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

// With create false a document that has no script tree gives back an invalid tree, so the caller
// has to test it before use.
DDNameTree scriptTree(DDDoc doc, bool create)
{
  DDNameTree tree = DDDocGetNameTree(doc, atom(kJavaScript));
  if (create && !DDNameTreeIsValid(tree))
    tree = DDDocCreateNameTree(doc, atom(kJavaScript));
  return tree;
}

// Pairs the trigger name a script passes with the key it is stored under in the catalog's AA
// dictionary.
struct Trigger {
  const char* name;
  const char* key;
};
constexpr Trigger kTriggers[] = {{"WillClose", "WC"},
                                 {"WillSave", "WS"},
                                 {"DidSave", "DS"},
                                 {"WillPrint", "WP"},
                                 {"DidPrint", "DP"}};

// The values a script may pass as nNonPrint. flattenPage tests for 1 and 2 only, so any other
// number behaves like kFlattenAll.
enum FlattenMode : int32_t { kFlattenAll = 0, kFlattenPrinting = 1, kFlattenDropHidden = 2 };

void flattenPage(DDPage page, int32_t mode)
{
  const int32_t n = YuPageGetNumShownAnnots(page);
  if (mode == kFlattenPrinting) {
    if (n == 0)
      return;
    // Indices are gathered in rising order and nothing is removed meanwhile, so they still fit the
    // page when the engine receives them. Annotations without the print flag stay live.
    std::vector<int32_t> printing;
    for (int32_t i = 0; i < n; ++i) {
      if (DDAnnotGetFlags(DDPageGetAnnot(page, i)) & kPrintFlag)
        printing.push_back(i);
    }
    DDPageAnnotationFlatten(page, printing.data(), int32_t(printing.size()), 1, 2);
    return;
  }
  if (mode == kFlattenDropHidden) {
    // Going from the last annotation to the first keeps the indices still to be visited valid, as
    // a removal shifts only those above it. Whatever is left, all of it printing, is then
    // flattened below.
    for (int32_t i = n - 1; i >= 0; --i) {
      if (!(DDAnnotGetFlags(DDPageGetAnnot(page, i)) & kPrintFlag))
        DDPageRemoveAnnot(page, i);
    }
  }
  DDPageAnnotationFlattenAll(page, nullptr, 0, 1, 2);
}

} // namespace

JS_DOC_METHOD(AddLinkExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"nPage", "oCoords"}, args, kModify);
  // Nothing has been changed up to here, so a refused document, page or region leaves the document
  // as it was.
  const std::optional<PageRegion> at = doc ? pageRegion(cx, args, doc) : std::nullopt;
  if (!at)
    return 0;
  const int32_t index = at->index;
  const _t_DUFixedRect rect = at->rect;
  DDAnnot annot{};
  {
    // The inner scope releases the page as soon as the annotation exists, before the view is drawn
    // on.
    const Page page(doc, index);
    if (!page.get() || !CallInEngineFrame([&] {
          annot = DDPageAddNewAnnot(page.get(), kAppend, atom(kLink), &rect);
        }))
      return 0;
  }
  // Shown once where it landed.
  if (DVDoc viewer = DVDocFromDDDoc(doc)) {
    // A document without a viewer or a page view still gets its link; only the flash on screen is
    // left out.
    if (DVPageView view = DVDocGetPageView(viewer)) {
      DVRect device{};
      DVPageViewRectToDevice(view, &rect, &device);
      DVPageViewInvertRect(view, &device, 1);
    }
  }
  // The annotation is already on the page at this point, so a failure to wrap it answers 0 but
  // does not take it away again.
  const ESValue link = newLink(cx, annot);
  if (!link)
    return 0;
  *result = link;
  return 1;
}

JS_DOC_METHOD(GetLinksExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"nPage", "oCoords"}, args);
  const std::optional<PageRegion> at = doc ? pageRegion(cx, args, doc) : std::nullopt;
  if (!at)
    return 0;
  const int32_t index = at->index;
  const _t_DUFixedRect rect = at->rect;
  const Page page(doc, index);
  if (!page.get())
    return 0;
  // Script values collected in the page's annotation order. When nothing matches, the script gets
  // an array of length 0 and not a failure.
  std::vector<ESValue> links;
  if (!CallInEngineFrame([&] {
        const int32_t n = YuPageGetNumShownAnnots(page.get());
        for (int32_t i = 0; i < n; ++i) {
          const DDAnnot annot = DDPageGetAnnot(page.get(), i);
          // Links that only overlap the region are left out; the whole rectangle has to fit.
          if (!isLink(annot) || !inside(annot, rect))
            continue;
          // A link that cannot be wrapped is skipped and the others are still returned.
          if (const ESValue link = newLink(cx, annot))
            links.push_back(link);
        }
      }))
    return 0;
  *result = es().newArray(cx, int32_t(links.size()), links.data());
  return 1;
}

JS_DOC_METHOD(RemoveLinksExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"nPage", "oCoords"}, args, kModify);
  if (!doc)
    return 0;
  // Uses linkPage and region directly instead of pageRegion, because these coordinates are whole
  // device units and must not be turned into fixed page values yet.
  const std::optional<int32_t> index = linkPage(args, doc);
  if (!index)
    return 0;
  const Page page(doc, *index);
  const std::optional<std::array<double, 4>> coords = region(cx, args, Coords::Integers, false);
  if (!page.get() || !coords)
    return 0;
  // A device rectangle of the view, on the page the view shows.
  DVDoc viewer = DVDocFromDDDoc(doc);
  // The view supplies the device-to-page conversion, so without an open view the call fails before
  // anything is removed.
  DVPageView view = viewer ? DVDocGetPageView(viewer) : nullptr;
  if (!view)
    return 0;
  const DVRect device{int32_t((*coords)[0]), int32_t((*coords)[1]), int32_t((*coords)[2]),
                      int32_t((*coords)[3])};
  _t_DUFixedRect rect{};
  DVPageViewDeviceRectToPage(view, &device, &rect);
  // The answer tells whether the engine work went through, not whether a link was found: a region
  // with no links in it still answers 1.
  return CallInEngineFrame([&] {
    removeMatching(page.get(), [&](DDAnnot a) { return isLink(a) && inside(a, rect); });
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(AddWeblinksExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"nStart", "nEnd"}, args, kModify);
  int32_t start = 0;
  int32_t end = 0;
  return doc && JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), &start, &end) ? 1
                                                                                                : 0;
}

JS_DOC_METHOD(RemoveWeblinksExecute)
{
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"nStart", "nEnd"}, args, kModify);
  int32_t start = 0;
  int32_t end = 0;
  if (!doc || !JSDocMethod::StandardPageRange(args, JSDocMethod::PageCount(doc), &start, &end))
    return 0;
  // Total over the whole range, handed to the script as the result. A page that cannot be acquired
  // adds nothing and does not stop the loop.
  int32_t removed = 0;
  for (int32_t i = start; i <= end; ++i) {
    const Page page(doc, i);
    if (page.get())
      CallInEngineFrame([&] { removed += removeMatching(page.get(), &isURILink); });
  }
  *result = es().intValue(removed);
  return 1;
}

JS_DOC_METHOD(AddScriptExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName", "cScript"}, args, kModify);
  if (!doc || args.count() != 2)
    return 0;
  // Name and script are both converted to PDF text bytes, as they end up in PDF strings.
  // RemoveScriptExecute converts its name the same way, so the two produce matching keys.
  const std::optional<std::string> name = JSDocMethod::PDFText(cx, args, 0);
  const std::optional<std::string> script = JSDocMethod::PDFText(cx, args, 1);
  if (!name || !script)
    return 0;
  return CallInEngineFrame([&] {
    const DDNameTree tree = scriptTree(doc, true);
    const DDAction action = JSNewScriptAction(doc, *script);
    if (!DDActionIsValid(action))
      return;
    DDNameTreePut(tree, DabNewString(DDDocGetDabDoc(doc), 0, name->data(), int32_t(name->size())),
                  DDActionGetDabObj(action));
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(RemoveScriptExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cName"}, args, kModify);
  if (!doc || args.count() != 1)
    return 0;
  const std::optional<std::string> name = JSDocMethod::PDFText(cx, args, 0);
  if (!name)
    return 0;
  return CallInEngineFrame([&] {
    // The tree is looked up without creating it. A document with no script tree has nothing to
    // remove, and the call still answers 1.
    const DDNameTree tree = scriptTree(doc, false);
    if (DDNameTreeIsValid(tree))
      DDNameTreeRemove(tree, name->data(), int32_t(name->size()));
  })
             ? 1
             : 0;
}

JS_DOC_METHOD(SetActionExecute)
{
  (void)result;
  Args args;
  DDDoc doc = JSDocMethod::Preamble(cx, object, argc, argv, {"cTrigger", "cScript"}, args, kModify);
  if (!doc || args.count() != 2)
    return 0;
  const std::optional<std::string> trigger = args.toText(0);
  if (!trigger)
    return 0;
  // The name has to match the table exactly, case included: "WillSave" is found, "willsave" is
  // refused.
  const auto match = std::find_if(std::begin(kTriggers), std::end(kTriggers),
                                  [&](const Trigger& t) { return *trigger == t.name; });
  if (match == std::end(kTriggers))
    return 0;
  const std::optional<std::string> script = JSDocMethod::PDFText(cx, args, 1);
  if (!script)
    return 0;
  // Set only at the end of the engine work, because an invalid action leaves the lambda early
  // without an engine error.
  bool set = false;
  CallInEngineFrame([&] {
    const DDAction action = JSNewScriptAction(doc, *script);
    if (!DDActionIsValid(action))
      return;
    const DabDoc dabDoc = DDDocGetDabDoc(doc);
    const DabObj catalog = DabDocGetRoot(dabDoc);
    DabObj aa = DabDictGet(catalog, atom("AA"));
    // An AA dictionary is made only when the catalog has none; an existing one is kept, so scripts
    // on other triggers survive.
    if (DabObjGetType(aa) == DAB_T_NULL) {
      aa = DabNewDict(dabDoc, 0, 1);
      DabDictPut(catalog, atom("AA"), aa);
    }
    DabDictPut(aa, atom(match->key), DDActionGetDabObj(action));
    set = true;
  });
  return set ? 1 : 0;
}

JS_DOC_METHOD(FlattenPagesExecute)
{
  (void)result;
  Args args;
  DDDoc doc =
      JSDocMethod::Preamble(cx, object, argc, argv, {"nStart", "nEnd", "nNonPrint"}, args, kModify);
  if (!doc)
    return 0;
  // -1 stands for "not given", whether the argument is missing, undefined or passed as -1.
  int32_t values[3] = {-1, -1, -1};
  for (int32_t i = 0; i < 3 && i < args.count(); ++i) {
    if (args.isUndefined(i))
      continue;
    const std::optional<int32_t> v = args.toInt(i);
    if (!v)
      return 0;
    values[i] = *v;
  }
  const int32_t n = JSDocMethod::PageCount(doc);
  // A lone start runs to the last page here, unlike StandardPageRange, where it means a single
  // page. With ten pages, a start of 2 alone gives 2 to 9.
  const int32_t start = values[0] == -1 ? 0 : values[0];
  const int32_t end = values[1] == -1 ? n - 1 : values[1];
  const int32_t mode = values[2] == -1 ? kFlattenAll : values[2];
  // This also refuses an empty document, where end becomes -1 and lies before start.
  if (start < 0 || start > end || end >= n)
    return 0;
  // Pages flattened before an engine error stay flattened; the call fails.
  for (int32_t i = start; i <= end; ++i) {
    const Page page(doc, i);
    if (!page.get() || !CallInEngineFrame([&] { flattenPage(page.get(), mode); }))
      return 0;
  }
  return 1;
}

} // namespace JSDocLinks
