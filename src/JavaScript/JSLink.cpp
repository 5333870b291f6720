// The "Link" class: one link annotation's border colour and width, its
// highlight mode, its rectangle and its script action. Every failure
// answers false without a message.
#include "Common/DeviceGeometry.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "JavaScript/JSColor.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "JavaScript/JSScriptAction.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <optional>
#include <string>

namespace {

const char kLink[] = "Link";
// GetBorderColor puts this in the colour record before asking the engine, so it is what remains if
// the call fills nothing in.
constexpr int16_t kNoSpace = 3;

const ESHFTView& es()
{
  return *JSEngine();
}

// The gate each accessor passes first: the object's private data points to an annotation, which is
// copied to out and then checked with the engine. An engine error leaves valid false. Since out is
// already written when the check fails, callers may use it only after a true answer.
bool linkOf(ESContext cx, ESObject object, DDAnnot& out)
{
  const void* data = es().getPrivate(cx, object);
  if (!data)
    return false;
  out = *static_cast<const DDAnnot*>(data);
  bool valid = false;
  CallInEngineFrame([&] { valid = DDAnnotIsValid(out) != 0; });
  return valid;
}

// Script names of the highlight modes and their "H" names.
struct Mode {
  const char* script;
  const char* name;
};
// Read in both directions: GetHighlightMode goes from the "H" name to the script name,
// SetHighlightMode from the script name to "H". The first letters of the "H" names must stay
// distinct, because the preview switches on them.
const Mode kModes[] = {{"Invert", "I"}, {"Outline", "O"}, {"Push", "P"}, {"None", "N"}};

DUBool GetBorderColor(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  if (!linkOf(cx, object, link))
    return 0;
  _t_DDColorValue colour{};
  colour.space = kNoSpace;
  if (!CallInEngineFrame([&] { DDAnnotGetColor(link, &colour); }))
    return 0;
  *value = JSColorToValue(cx, colour, false);
  return 1;
}

DUBool SetBorderColor(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  if (!linkOf(cx, object, link))
    return 0;
  // The callback reports whether the engine took the colour, so an engine error while setting it
  // is handed back to JSColorWrite as false.
  return JSColorWrite(cx, *value, [&](const _t_DDColorValue& colour) {
    return CallInEngineFrame([&] { DDAnnotSetColor(link, &colour); });
  });
}

DUBool GetBorderWidth(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  _t_DDLinkBorder border{};
  if (!linkOf(cx, object, link) || !CallInEngineFrame([&] { DDLinkAnnotGetBorder(link, &border); }))
    return 0;
  *value = es().intValue(border.width);
  return 1;
}

DUBool SetBorderWidth(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  int32_t width = 0;
  if (!linkOf(cx, object, link) || !es().valueToInt(cx, *value, &width))
    return 0;
  // The current border is read first and only its width replaced, so the other border fields
  // survive. Both calls share one frame: if reading raises, nothing is written.
  return CallInEngineFrame([&] {
    _t_DDLinkBorder border{};
    DDLinkAnnotGetBorder(link, &border);
    border.width = width;
    DDLinkAnnotSetBorder(link, &border);
  })
             ? 1
             : 0;
}

// Answers the script name for the link's "H" entry. A missing entry means "Invert", the PDF
// default; /P gives "Push"; an unknown name or an entry of another type gives "None". The mode
// stays null, and the getter answers 0, only when the annotation has no dictionary or the engine
// raises first.
DUBool GetHighlightMode(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  if (!linkOf(cx, object, link))
    return 0;
  const char* mode = nullptr;
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(link);
    if (DabObjGetType(dict) != DAB_T_DICT)
      return;
    const DabObj h = DabDictGet(dict, DUAtomFromString("H"));
    if (DabObjGetType(h) == DAB_T_NULL) {
      mode = "Invert";
      return;
    }
    mode = "None";
    const DUAtom name = DabObjGetType(h) == DAB_T_NAME ? DabNameValue(h) : DU_ATOM_NULL;
    for (const Mode& m : kModes) {
      if (name == DUAtomFromString(m.name))
        mode = m.script;
    }
  });
  if (!mode)
    return 0;
  *value = JSStringValue(cx, mode);
  return 1;
}

DUBool SetHighlightMode(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DUText text = es().valueToText(cx, *value);
  if (!text)
    return 0;
  // Copied into a string because the text that owns the encoded bytes is destroyed on the next
  // line.
  const std::string mode = DUTextGetEncoded(text, 2) ? DUTextGetEncoded(text, 2) : "";
  DUTextDestroy(text);
  DDAnnot link{};
  _t_DUFixedRect rect{};
  if (!linkOf(cx, object, link) || !CallInEngineFrame([&] { DDAnnotGetRect(link, &rect); }))
    return 0;
  // The preview needs a page view, so without an active document the setter fails before writing
  // anything. The link's rectangle is converted to that view's device coordinates.
  DVDoc active = DVAppGetActiveDoc();
  if (!active)
    return 0;
  DVPageView view = DVDocGetPageView(active);
  DVRect device{};
  DVPageViewRectToDevice(view, &rect, &device);
  const Mode* taken = nullptr;
  // The comparison is exact, case included: "Push" is found, "push" is not. An unknown mode
  // answers 1 but neither draws nor writes.
  for (const Mode& m : kModes) {
    if (mode == m.script)
      taken = &m;
  }
  if (!taken)
    return 1;
  // Show the user what the mode looks like on the link.
  switch (taken->name[0]) {
  case 'I':
    DVPageViewInvertRect(view, &device, 1);
    break;
  case 'O':
    DVPageViewInvertRectOutline(view, &device);
    break;
  case 'P':
    DVPageViewInsetRect(view, &device, 1);
    break;
  default:
    // "None" has no effect to show, so the area is only marked for repainting.
    DVPageViewInvalidateRect(view, &device);
    break;
  }
  // Set only after the entry has been put, so an annotation without a dictionary or an engine
  // error answers 0. The preview has been drawn by then in either case.
  bool written = false;
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(link);
    if (DabObjGetType(dict) != DAB_T_DICT)
      return;
    DabDictPut(dict, DUAtomFromString("H"),
               DabNewName(DabObjGetDoc(dict), 0, DUAtomFromString(taken->name)));
    written = true;
  });
  return written ? 1 : 0;
}

DUBool GetRect(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  _t_DUFixedRect r{};
  if (!linkOf(cx, object, link) || !CallInEngineFrame([&] { DDAnnotGetRect(link, &r); }))
    return 0;
  // The order left, top, right, bottom is what scripts see, and SetRect fills its rectangle from
  // the elements by position, so the two have to change together.
  const ESValue values[] = {es().numberValue(cx, DUFixedToFloat(r.left)),
                            es().numberValue(cx, DUFixedToFloat(r.top)),
                            es().numberValue(cx, DUFixedToFloat(r.right)),
                            es().numberValue(cx, DUFixedToFloat(r.bottom))};
  *value = es().newArray(cx, 4, values);
  return 1;
}

DUBool SetRect(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDAnnot link{};
  if (!linkOf(cx, object, link))
    return 0;
  const ESObject array = es().valueToObject(cx, *value);
  int32_t length = 0;
  if (!array || !es().isArray(cx, array) || !es().arrayLength(cx, array, &length) || length != 4)
    return 0;
  DUFixed v[4] = {};
  // All four numbers are converted before the annotation is touched: if the third element is not a
  // number, the setter answers 0 and the old rectangle stays whole.
  for (int32_t i = 0; i < 4; ++i) {
    ESValue element = 0;
    double d = 0;
    if (!es().arrayElement(cx, array, i, &element) || !es().valueToNumber(cx, element, &d))
      return 0;
    v[i] = FloatToDUFixed(d);
  }
  const _t_DUFixedRect r{v[0], v[1], v[2], v[3]};
  return CallInEngineFrame([&] { DDAnnotSetRect(link, &r); }) ? 1 : 0;
}

DUBool SetAction(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue*)
{
  DDAnnot link{};
  if (argc != 1 || !linkOf(cx, object, link))
    return 0;
  DVDoc active = DVAppGetActiveDoc();
  DDDoc doc = active ? DVDocGetDDDoc(active) : nullptr;
  if (!doc)
    return 0;
  // Converted before the frame is entered, so a value that gives no script text ends the call with
  // nothing created.
  const std::optional<std::string> script = JSValueToPDFText(cx, argv[0]);
  if (!script)
    return 0;
  bool done = false;
  CallInEngineFrame([&] {
    // Only a link of the active document.
    if (DDDocFromDabDoc(DabObjGetDoc(DDAnnotGetDabObj(link))) != doc)
      return;
    // The action is made in the active document, which is why the link must belong to that same
    // document. An invalid action is not attached, and done stays false.
    const DDAction action = JSNewScriptAction(doc, *script);
    if (!DDActionIsValid(action))
      return;
    DDLinkAnnotSetAction(link, action);
    done = true;
  });
  return done ? 1 : 0;
}

} // namespace

void InitJSLink()
{
  JSCreateClass(kLink, 8);
  JSAddProperty(kLink, "borderColor", &GetBorderColor, &SetBorderColor);
  JSAddProperty(kLink, "borderWidth", &GetBorderWidth, &SetBorderWidth);
  JSAddProperty(kLink, "highlightMode", &GetHighlightMode, &SetHighlightMode);
  JSAddProperty(kLink, "rect", &GetRect, &SetRect);
  // The declared count of 1 agrees with SetAction, which itself refuses any other number of
  // arguments.
  JSAddMethod(kLink, "setAction", 1, &SetAction);
}
