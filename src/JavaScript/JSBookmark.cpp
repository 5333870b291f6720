// The "Bookmark" class: one item of a document's outline. Every failure
// answers false without a message.
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocAction.h"
#include "JavaScript/JSColor.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "JavaScript/JSScriptAction.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kBookmark[] = "Bookmark";
// Counted in bytes, not characters. GetName's buffer has one byte more, for the terminator.
constexpr int32_t kTitleBytes = 255;

const ESHFTView& es()
{
  return *JSEngine();
}

// The valid bookmark an object of the class stands for.
bool bookmarkOf(ESContext cx, ESObject object, DDBookmark& out)
{
  // The class is compared before the private data is read, because the data of any other class
  // would be misread as a DDBookmark.
  if (!object || es().objectClass(cx, object) != DUAtomFromString(kBookmark))
    return false;
  const void* data = es().getPrivate(cx, object);
  if (!data)
    return false;
  out = *static_cast<const DDBookmark*>(data);
  // A script can keep its object after the outline item is gone, so validity is asked again on
  // each use. Starting from false, a call that fails inside the frame counts as invalid.
  bool valid = false;
  CallInEngineFrame([&] { valid = DDBookmarkIsValid(out) != 0; });
  return valid;
}

DDDoc docOf(DDBookmark b)
{
  return DDDocFromDabDoc(DabObjGetDoc(DDBookmarkGetDabObj(b)));
}

// The counterpart of bookmarkOf, which reads the private data given here back as a DDBookmark.
// Answers 0 when the engine makes no object.
ESValue bookmarkValue(ESContext cx, DDBookmark b)
{
  const ESObject object = es().createObject(cx, DUAtomFromString(kBookmark), nullptr, 0, &b);
  return object ? es().objectValue(object) : 0;
}

// Copies the children in outline order and frees the engine's array on return; a null array gives
// an empty list. It opens no frame of its own, so callers run it inside CallInEngineFrame.
std::vector<DDBookmark> childrenOf(DDBookmark b)
{
  int32_t count = 0;
  const std::unique_ptr<_t_DDBookmarkChild, decltype(&DUfree)> children(
      DDBookmarkGetChildren(b, &count), &DUfree);
  std::vector<DDBookmark> out;
  for (int32_t i = 0; children && i < count; ++i)
    out.push_back(children.get()[i].bookmark);
  return out;
}

// Whether a is b or one of b's ancestors.
bool isSelfOrAncestor(DDBookmark a, DDBookmark b)
{
  // Climbs from b towards the root and ends when a parent is no longer valid.
  for (DDBookmark at = b; DDBookmarkIsValid(at); at = DDBookmarkGetParent(at)) {
    if (DDBookmarkEqual(at, a))
      return true;
  }
  return false;
}

// Gives b a new script action; false when the engine made none.
bool attachScript(DDBookmark b, DDDoc doc, const std::string& script)
{
  const DDAction action = JSNewScriptAction(doc, script);
  // Tested before it is set, so the bookmark keeps its present action when no new one could be
  // made.
  if (!DDActionIsValid(action))
    return false;
  DDBookmarkSetAction(b, action);
  return true;
}

// The integer argument at index, 0 when absent or not a number; never
// below 0 nor above limit.
int32_t positionArg(ESContext cx, int32_t argc, ESValue* argv, int32_t index, int32_t limit)
{
  int32_t n = 0;
  // A failed conversion may have changed n, so it is set back to 0. With a limit of 3, -2 becomes
  // 0, 2 stays 2 and 9 becomes 3.
  if (argc > index && !es().valueToInt(cx, argv[index], &n))
    n = 0;
  return std::clamp(n, 0, limit);
}

// ---- properties ----

DUBool GetChildren(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  std::vector<DDBookmark> children;
  if (!CallInEngineFrame([&] { children = childrenOf(b); }))
    return 0;
  // A bookmark without children answers the empty value, not an empty array.
  if (children.empty()) {
    *value = es().emptyValue(cx);
    return 1;
  }
  std::vector<ESValue> values;
  for (DDBookmark child : children) {
    // One child that cannot be wrapped fails the whole property, so a script does not get a
    // shortened list.
    const ESValue v = bookmarkValue(cx, child);
    if (!v)
      return 0;
    values.push_back(v);
  }
  *value = es().newArray(cx, int32_t(values.size()), values.data());
  return 1;
}

DUBool GetColor(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  // Without /C an item shows black.
  _t_DDColorValue colour = JSColorRGB(0, 0, 0);
  if (!CallInEngineFrame([&] { DDBookmarkGetColor(b, &colour); }))
    return 0;
  *value = JSColorToValue(cx, colour, true);
  return 1;
}

DUBool SetColor(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  // The space name is required, though the length decides the space.
  const ESObject array = es().valueToObject(cx, *value);
  ESValue first = 0;
  DUText name = nullptr;
  // The text is fetched last in this chain, so when an earlier test fails there is none to
  // destroy. It is wanted only as proof that the first element has one.
  if (!array || !es().isArray(cx, array) || !es().arrayElement(cx, array, 0, &first) ||
      !(name = es().valueToText(cx, first)))
    return 0;
  DUTextDestroy(name);
  _t_DDColorValue colour{};
  // An array of another length is not an error: the bookmark turns mid grey. Only a refused value
  // leaves the colour as it was.
  switch (JSColorFromValue(cx, *value, colour)) {
  case JSColorRead::Refused:
    return 0;
  case JSColorRead::OtherLength:
    colour = JSColorRGB(0.5, 0.5, 0.5);
    break;
  case JSColorRead::Colour:
    break;
  }
  return CallInEngineFrame([&] { DDBookmarkSetColor(b, &colour); }) ? 1 : 0;
}

DUBool GetDoc(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  DDDoc doc = nullptr;
  if (!bookmarkOf(cx, object, b) || !CallInEngineFrame([&] { doc = docOf(b); }) || !doc)
    return 0;
  const ESObject docObject = es().createObject(cx, DUAtomFromString("Doc"), nullptr, 0, &doc);
  if (!docObject)
    return 0;
  *value = es().objectValue(docObject);
  return 1;
}

DUBool GetName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  bool root = false;
  char title[kTitleBytes + 1] = {};
  int32_t length = 0;
  if (!CallInEngineFrame([&] {
        // The root of the outline answers the fixed word "Root", and its title is not read.
        root = DDBookmarkEqual(b, DDDocGetBookmarkRoot(docOf(b))) != 0;
        // The length is capped at what the buffer holds besides its terminator, and a negative one
        // is raised to 0 before the text is made.
        if (!root)
          length = std::min(DDBookmarkGetTitle(b, title, sizeof title), kTitleBytes);
      }))
    return 0;
  if (root) {
    *value = JSStringValue(cx, "Root");
    return 1;
  }
  DUText text = DUTextFromSizedDDText(title, std::max(length, 0));
  *value = es().textValue(cx, text);
  DUTextDestroy(text);
  return 1;
}

DUBool SetName(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  const std::optional<std::string> title = JSValueToPDFText(cx, *value);
  if (!title)
    return 0;
  // The size is passed along because PDF text in UTF-16 contains zero bytes, "A" being 00 41, and
  // cannot be measured as a C string.
  return CallInEngineFrame([&] { DDBookmarkSetTitle(b, title->data(), int32_t(title->size())); })
             ? 1
             : 0;
}

DUBool GetOpen(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  bool open = false;
  if (!bookmarkOf(cx, object, b) || !CallInEngineFrame([&] { open = DDBookmarkIsOpen(b) != 0; }))
    return 0;
  *value = es().boolValue(open);
  return 1;
}

DUBool SetOpen(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  int16_t open = 0;
  if (!bookmarkOf(cx, object, b) || !es().valueToBool(cx, *value, &open))
    return 0;
  return CallInEngineFrame([&] { DDBookmarkSetOpen(b, open != 0); }) ? 1 : 0;
}

DUBool GetParent(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  DDBookmark parent{};
  bool hasParent = false;
  if (!bookmarkOf(cx, object, b) || !CallInEngineFrame([&] {
        parent = DDBookmarkGetParent(b);
        hasParent = DDBookmarkIsValid(parent) != 0;
      }))
    return 0;
  // The root has no valid parent and answers the empty value. An item at the top level answers the
  // root.
  if (!hasParent) {
    *value = es().emptyValue(cx);
    return 1;
  }
  const ESValue v = bookmarkValue(cx, parent);
  if (!v)
    return 0;
  *value = v;
  return 1;
}

DUBool GetStyle(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  int32_t flags = 0;
  if (!bookmarkOf(cx, object, b) || !CallInEngineFrame([&] { flags = DDBookmarkGetFlags(b); }))
    return 0;
  *value = es().intValue(flags);
  return 1;
}

DUBool SetStyle(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  int32_t flags = 0;
  if (!es().valueToInt(cx, *value, &flags))
    return 1; // the flags stay as they are
  return CallInEngineFrame([&] { DDBookmarkSetFlags(b, flags); }) ? 1 : 0;
}

// ---- methods ----

DUBool CreateChild(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue*)
{
  DDBookmark b{};
  DDDoc doc = nullptr;
  if (!bookmarkOf(cx, object, b) || argc < 1 || !CallInEngineFrame([&] { doc = docOf(b); }) || !doc)
    return 0;
  std::optional<std::string> title = JSValueToPDFText(cx, argv[0]);
  if (!title)
    return 0;
  // A UTF-16 title ends at two zero bytes.
  title->push_back('\0');
  // The script is optional: when it is missing or has no text, the child is made without an
  // action.
  const std::optional<std::string> script = argc > 1 ? JSValueToPDFText(cx, argv[1]) : std::nullopt;
  bool done = false;
  CallInEngineFrame([&] {
    // Listed before the new item exists, so the position counts the present children only.
    const std::vector<DDBookmark> children = childrenOf(b);
    const int32_t index = positionArg(cx, argc, argv, 2, int32_t(children.size()));
    DDBookmark child{};
    // Position k places the new item after the k-th child: with A, B and C, position 2 gives A, B,
    // new, C. Numbers beyond the last child are limited to 3 here and place it at the end.
    if (index > 0) {
      child = DDBookmarkAddNewSibling(children[size_t(index - 1)], title->c_str());
    } else {
      child = DDBookmarkAddNewChild(b, title->c_str());
      // Position 0 means first, but a new child need not land there when others exist, so it is
      // taken out and put before the first one. Without other children it is already in place.
      if (!children.empty()) {
        DDBookmarkUnlink(child);
        DDBookmarkAddPrev(children.front(), child);
      }
    }
    // The result of attachScript is not used: if no action could be made, the child stays and the
    // call succeeds.
    if (script)
      attachScript(child, doc, *script);
    // Set last, so a failure in any engine call before it leaves done false and the method answers
    // 0.
    done = true;
  });
  return done ? 1 : 0;
}

DUBool Execute(ESContext cx, ESObject object, int32_t, ESValue*, ESValue* result)
{
  DDBookmark b{};
  DVDoc active = DVAppGetActiveDoc();
  // The action is performed through the active document's view, so without one the call fails even
  // for a valid bookmark.
  if (!bookmarkOf(cx, object, b) || !active)
    return 0;
  DDAction action{};
  if (!CallInEngineFrame([&] { action = DDBookmarkGetAction(b); }))
    return 0;
  DVDocPerformAction(active, action);
  *result = es().emptyValue(cx);
  return 1;
}

DUBool InsertChild(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue*)
{
  DDBookmark b{};
  DDBookmark other{};
  // The count is tested before argv[0] is read. The argument must itself be a valid object of this
  // class.
  if (!bookmarkOf(cx, object, b) || argc < 1 ||
      !bookmarkOf(cx, es().valueToObject(cx, argv[0]), other))
    return 0;
  bool done = false;
  CallInEngineFrame([&] {
    // Moving an item under itself or under its own descendant would make
    // the outline a cycle.
    if (isSelfOrAncestor(other, b))
      return;
    // Unlinked before the children are listed, since other may already be among them. Moving A to
    // position 2 among A, B and C leaves B and C, and A goes after C. With the old list, position
    // 1 would have placed A next to itself.
    DDBookmarkUnlink(other);
    const std::vector<DDBookmark> children = childrenOf(b);
    const int32_t index = positionArg(cx, argc, argv, 1, int32_t(children.size()));
    // The three cases follow from the limited position: after a given child, before the first one,
    // or as the only child of an empty parent.
    if (index > 0)
      DDBookmarkAddNext(children[size_t(index - 1)], other);
    else if (!children.empty())
      DDBookmarkAddPrev(children.front(), other);
    else
      DDBookmarkAddChild(b, other);
    done = true;
  });
  return done ? 1 : 0;
}

DUBool Remove(ESContext cx, ESObject object, int32_t, ESValue*, ESValue*)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b))
    return 0;
  // The script's object outlives the item destroyed here. The validity test in bookmarkOf is what
  // stands between a later use of that object and the missing item.
  return CallInEngineFrame([&] { DDBookmarkDestroy(b); }) ? 1 : 0;
}

DUBool SetAction(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue*)
{
  DDBookmark b{};
  if (!bookmarkOf(cx, object, b) || argc != 1)
    return 0;
  const std::optional<std::string> script = JSValueToPDFText(cx, argv[0]);
  // Stays false when the argument has no text, when the frame fails or when no action could be
  // made, so all three answer 0.
  bool done = false;
  if (script)
    CallInEngineFrame([&] { done = attachScript(b, docOf(b), *script); });
  return done ? 1 : 0;
}

} // namespace

// Registers the class first and then its members under the same name. A property with a null
// setter is read-only to scripts: children, doc and parent.
void InitJSBookmark()
{
  JSCreateClass(kBookmark, 8);
  JSAddProperty(kBookmark, "children", &GetChildren, nullptr);
  JSAddProperty(kBookmark, "color", &GetColor, &SetColor);
  JSAddProperty(kBookmark, "doc", &GetDoc, nullptr);
  JSAddProperty(kBookmark, "name", &GetName, &SetName);
  JSAddProperty(kBookmark, "open", &GetOpen, &SetOpen);
  JSAddProperty(kBookmark, "parent", &GetParent, nullptr);
  JSAddProperty(kBookmark, "style", &GetStyle, &SetStyle);
  // The number is how many arguments the method takes, optional ones included: createChild needs
  // just the title, though it counts 3.
  JSAddMethod(kBookmark, "createChild", 3, &CreateChild);
  JSAddMethod(kBookmark, "execute", 0, &Execute);
  JSAddMethod(kBookmark, "insertChild", 2, &InsertChild);
  JSAddMethod(kBookmark, "remove", 0, &Remove);
  JSAddMethod(kBookmark, "setAction", 1, &SetAction);
}
