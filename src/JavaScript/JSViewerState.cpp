/*
 * Connects script booleans to the viewer's preferences and full-screen mode, keeping no state of
 * its own. The setters convert the value first, so one that fails to convert returns 0 and leaves
 * the viewer unchanged.
 */
#include "JavaScript/JSViewerState.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVPrefs.h"
#include "JavaScript/JSCommon.h"

DUBool JSGetPrefFlag(ESValue* value, int32_t number)
{
  *value = JSEngine()->boolValue(DVAppGetPreference(number) != 0);
  return 1;
}

DUBool JSSetPrefFlag(ESContext cx, ESValue* value, int32_t number)
{
  int16_t flag = 0;
  if (!JSEngine()->valueToBool(cx, *value, &flag))
    return 0;
  // Whatever nonzero flag the conversion gives, the preference is stored as exactly 1.
  DVAppSetPreference(number, flag ? 1 : 0);
  return 1;
}

DUBool JSGetFullScreen(ESContext, ESObject, int64_t, ESValue* value)
{
  *value = JSEngine()->boolValue(DVAppDoingFullScreen() ? 1 : 0);
  return 1;
}

DUBool JSSetFullScreen(ESContext cx, ESObject, int64_t, ESValue* value)
{
  int16_t on = 0;
  if (!JSEngine()->valueToBool(cx, *value, &on))
    return 0;
  if (on)
    DVAppBeginFullScreen(nullptr);
  else
    DVAppEndFullScreen();
  return 1;
}
