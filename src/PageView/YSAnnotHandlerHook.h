// The annotation handlers as the page view's event hub calls them: the
// annotation under a device point of the logical page gets the click,
// right click or cursor. The page view calls the viewer's annotation
// dispatch itself; tests put a recorder in its place.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class YSAnnotHandlerHook {
public:
  virtual ~YSAnnotHandlerHook() = default;

  virtual bool doClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks) = 0;
  virtual bool doRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags,
                            int32_t clicks) = 0;
  // Sets the cursor and answers the annotation under the point (or the
  // null annotation) through annot.
  virtual bool adjustCursor(DVPageView view, int32_t x, int32_t y, DDAnnot* annot) = 0;
  virtual bool isValid(DDAnnot annot) = 0;
  virtual void cursorExit(DDAnnot annot, DVPageView view) = 0;
  virtual void cursorEnter(DDAnnot annot, DVPageView view) = 0;
};

// Not owned; null puts the viewer's dispatch back. Answers the previous
// replacement (null for the dispatch).
YSAnnotHandlerHook* YSInstallAnnotHandlerHook(YSAnnotHandlerHook* hook);
// The replacement, else the viewer's dispatch.
YSAnnotHandlerHook* YSCurrentAnnotHandlerHook();
