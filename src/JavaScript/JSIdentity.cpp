// The "Identity" class, whose one object is the global "identity", and the
// "fullScreenPrefs" class: the user's identity texts and the full-screen
// settings, all kept in the viewer preferences.
#include "DVAPI/DVApp.h"
#include "DVAPI/DVIdentity.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "JavaScript/JSColor.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSInit.h"
#include "JavaScript/JSViewerState.h"
#include "ProductPrivate/OVApp.h"

#include <folvane/du.h>

#include <optional>
#include <string>

namespace {

const char kIdentity[] = "Identity";
const char kFullScreen[] = "fullScreenPrefs";
// Numbers the preference store keeps no value for.
constexpr int32_t kPrefDefaultTransition = 57;
constexpr int32_t kPrefUsePageTiming = 63;

// The accessors below dereference the engine table without a check. That holds because
// InitBuildinJS returns before registering anything when JSEngine() is null, so no accessor is
// reachable without a table.
const ESHFTView& es()
{
  return *JSEngine();
}

// ---- identity ----

DUBool getIdentity(ESContext cx, ESValue* value, uint32_t index)
{
  // This text is a scratch object owned here: the identity store fills it, the script value is
  // made from it, and only then is it destroyed. The getter answers 1 whatever the store put into
  // it.
  DUText text = DUTextNew();
  DVIdentityGetText(index, text);
  *value = es().textValue(cx, text);
  DUTextDestroy(text);
  return 1;
}

// A value that cannot be turned into text leaves the stored identity text as it was, and the
// assignment still answers 1, so the script sees no failure.
DUBool setIdentity(ESContext cx, ESValue* value, uint32_t index)
{
  if (DUText text = es().valueToText(cx, *value)) {
    DVIdentitySetText(index, text);
    DUTextDestroy(text);
  }
  return 1;
}

// Stamps out one getter and setter pair per identity text, because the accessor signature has no
// room for the store's index. Reading identity.email, for example, runs GetEmail, which calls
// getIdentity with index 3. The names made here are the ones InitJSIdentity takes the addresses
// of.
#define JS_IDENTITY_TEXT(Name, index)                                                              \
  DUBool Get##Name(ESContext cx, ESObject, int64_t, ESValue* value)                                \
  {                                                                                                \
    return getIdentity(cx, value, index);                                                          \
  }                                                                                                \
  DUBool Set##Name(ESContext cx, ESObject, int64_t, ESValue* value)                                \
  {                                                                                                \
    return setIdentity(cx, value, index);                                                          \
  }

// The numbers are the indexes handed to DVIdentityGetText and DVIdentitySetText. Changing one
// makes a property read and write another identity text.
JS_IDENTITY_TEXT(Name, 1)
JS_IDENTITY_TEXT(Corporation, 2)
JS_IDENTITY_TEXT(Email, 3)
JS_IDENTITY_TEXT(Department, 4)
JS_IDENTITY_TEXT(Title, 5)

#undef JS_IDENTITY_TEXT

DUBool GetLoginName(ESContext cx, ESObject, int64_t, ESValue* value)
{
  DUText text = DUTextNew();
  // Unlike the other identity texts, this one can fail: when no login name is found, the value
  // stays untouched and the getter answers 0. The text is destroyed on both paths.
  const DUBool found = OVAppGetLoginName(text) ? 1 : 0;
  if (found)
    *value = es().textValue(cx, text);
  DUTextDestroy(text);
  return found;
}

// ---- full screen ----

DUBool getShort(ESValue* value, int32_t number)
{
  *value = es().intValue(int16_t(DVAppGetPreference(number)));
  return 1;
}

// The value is converted before the preference is touched, so one that is not convertible to an
// integer answers 0 and leaves the old setting in place. No range is checked here.
DUBool setInt(ESContext cx, ESValue* value, int32_t number)
{
  int32_t n = 0;
  if (!es().valueToInt(cx, *value, &n))
    return 0;
  DVAppSetPreference(number, n);
  return 1;
}

// Each line makes the Get and Set functions that InitJSFS registers, binding a preference number
// to a pair of helpers. On/off settings go through the shared flag helpers, while the cursor and
// the delay go through getShort and setInt above.
JS_PREF_PROPERTY(ClickAdvances, kDVPrefFullScreenClick, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(EscapeExits, kDVPrefFullScreenEscape, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(Loop, kDVPrefFullScreenLoop, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(UsePageTiming, kPrefUsePageTiming, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(UseTimer, kDVPrefFullScreenUseTimer, JSGetPrefFlag, JSSetPrefFlag)
JS_PREF_PROPERTY(Cursor, kDVPrefFullScreenCursor, getShort, setInt)
JS_PREF_PROPERTY(TimeDelay, kDVPrefFullScreenDelay, getShort, setInt)

DUBool GetDefaultTransition(ESContext cx, ESObject, int64_t, ESValue* value)
{
  // This preference holds an address rather than a number: a pointer to the bytes of a PDF text.
  // Zero means there is none, and the getter then answers 0 instead of an empty text.
  const intptr_t bytes = DVAppGetPreference(kPrefDefaultTransition);
  if (bytes == 0)
    return 0;
  DUText text = DUTextFromDDText(reinterpret_cast<const char*>(bytes));
  *value = es().textValue(cx, text);
  DUTextDestroy(text);
  return 1;
}

// Stores the transition name in the same form GetDefaultTransition reads: the address of its PDF
// text bytes, cast to the preference's integer type. A value without a text form answers 0 and
// changes nothing.
DUBool SetDefaultTransition(ESContext cx, ESObject, int64_t, ESValue* value)
{
  DUText text = es().valueToText(cx, *value);
  if (!text)
    return 0;
  int32_t length = 0;
  // The bytes are a copy of their own, so the text may be destroyed before the preference is set.
  // They have to outlive the DVAppSetPreference call, and the holder releases them with DUfree on
  // return.
  const std::unique_ptr<char, decltype(&DUfree)> bytes(DUTextGetDDTextCopy(text, &length), &DUfree);
  DUTextDestroy(text);
  DVAppSetPreference(kPrefDefaultTransition, reinterpret_cast<intptr_t>(bytes.get()));
  return 1;
}

// The preference is the address of a colour record, read in place and not released here. A null
// address answers 0, so JSColorToValue never gets a missing colour.
DUBool GetBackgroundColor(ESContext cx, ESObject, int64_t, ESValue* value)
{
  const auto* colour =
      reinterpret_cast<const _t_DDColorValue*>(DVAppGetPreference(kDVPrefFullScreenColor));
  if (!colour)
    return 0;
  *value = JSColorToValue(cx, *colour, true);
  return 1;
}

// JSColorWrite deals with the script value and calls back with a finished colour record. The
// callback hands the preference the address of that record, matching the pointer that
// GetBackgroundColor reads.
DUBool SetBackgroundColor(ESContext cx, ESObject, int64_t, ESValue* value)
{
  return JSColorWrite(cx, *value, [](const _t_DDColorValue& colour) {
    DVAppSetPreference(kDVPrefFullScreenColor, reinterpret_cast<intptr_t>(&colour));
    return true;
  });
}

} // namespace

// Registers the class with its properties first and makes the global object last, since
// createObject refers to the class by its name.
void InitJSIdentity()
{
  JSCreateClass(kIdentity, 4);
  JSAddProperty(kIdentity, "corporation", &GetCorporation, &SetCorporation);
  JSAddProperty(kIdentity, "email", &GetEmail, &SetEmail);
  JSAddProperty(kIdentity, "loginName", &GetLoginName, nullptr);
  JSAddProperty(kIdentity, "name", &GetName, &SetName);
  JSAddProperty(kIdentity, "department", &GetDepartment, &SetDepartment);
  JSAddProperty(kIdentity, "title", &GetTitle, &SetTitle);
  const ESHFTView& engine = es();
  // The three entries are tested one by one because the object needs all of them. If one is
  // absent, the class stays registered but no global "identity" object is made.
  if (engine.createObject && engine.globalContext && engine.globalObject)
    engine.createObject(engine.globalContext(nullptr), DUAtomFromString(kIdentity), "identity",
                        engine.globalObject(), nullptr);
}

// Only the class is registered here; no object is created, unlike for "identity". The isFullScreen
// property uses accessors shared with other script classes, and "transitions" is present with a
// getter that does nothing and no setter.
void InitJSFS()
{
  JSCreateClass(kFullScreen, 2);
  JSAddProperty(kFullScreen, "backgroundColor", &GetBackgroundColor, &SetBackgroundColor);
  JSAddProperty(kFullScreen, "clickAdvances", &GetClickAdvances, &SetClickAdvances);
  JSAddProperty(kFullScreen, "cursor", &GetCursor, &SetCursor);
  JSAddProperty(kFullScreen, "defaultTransition", &GetDefaultTransition, &SetDefaultTransition);
  JSAddProperty(kFullScreen, "escapeExits", &GetEscapeExits, &SetEscapeExits);
  JSAddProperty(kFullScreen, "isFullScreen", &JSGetFullScreen, &JSSetFullScreen);
  JSAddProperty(kFullScreen, "loop", &GetLoop, &SetLoop);
  JSAddProperty(kFullScreen, "timeDelay", &GetTimeDelay, &SetTimeDelay);
  JSAddProperty(kFullScreen, "transitions", &JSDoNothingProperty, nullptr);
  JSAddProperty(kFullScreen, "usePageTiming", &GetUsePageTiming, &SetUsePageTiming);
  JSAddProperty(kFullScreen, "useTimer", &GetUseTimer, &SetUseTimer);
}
