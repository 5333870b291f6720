/*
 * Script methods that raise the document's window or scroll its page view. They resolve the script
 * object to a viewer themselves and answer 1 or 0; the named destination and URL methods read
 * their arguments and then answer 0.
 */
#include "JavaScript/JSDocWindow.h"

#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "JavaScript/JSCommon.h"
#include "JavaScript/JSDocMethod.h"

namespace JSDocWindow {

namespace {

using JSDocMethod::Args;

constexpr int32_t kTypeObject = 0;

} // namespace

JS_DOC_METHOD(BringToFrontExecute)
{
  (void)argc, (void)argv, (void)result;
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // A missing viewer or window is no failure: having nothing to raise still answers 1.
  if (DVDoc viewer = DVDocFromDDDoc(doc))
    if (DVWindow window = DVDocGetDVWindow(viewer))
      DVWindowBringToFront(window);
  return 1;
}

JS_DOC_METHOD(ScrollExecute)
{
  (void)result;
  if (argc == 1 && !JSEngine()->typeTest(argv[0], kTypeObject))
    return 0;
  Args args;
  if (!args.read(cx, argc, argv, {"nX", "nY"}) || args.count() != 2)
    return 0;
  const auto x = args.toInt(0);
  const auto y = args.toInt(1);
  // The test is for a failed conversion, not for zero: 0 is a valid coordinate and passes.
  if (!x || !y)
    return 0;
  DDDoc doc = JSDocOf(cx, object);
  DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr;
  DVPageView view = viewer ? DVDocGetPageView(viewer) : nullptr;
  if (!view)
    return 0;
  DVPageViewScrollTo(view, *x, *y);
  return 1;
}

JS_DOC_METHOD(GotoNamedDestExecute)
{
  (void)object, (void)result;
  Args args;
  if (args.read(cx, argc, argv, {"cName"}) && args.count() == 1)
    (void)args.toText(0);
  // The view never moves to a named destination from a script.
  return 0;
}

JS_DOC_METHOD(GetURLExecute)
{
  (void)object, (void)result;
  Args args;
  if (args.read(cx, argc, argv, {"cURL", "bAppend"}) && args.toText(0) && args.count() >= 2)
    (void)args.toBool(1);
  // Nothing is ever loaded from a script.
  return 0;
}

} // namespace JSDocWindow
