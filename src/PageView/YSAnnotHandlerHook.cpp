/*
 * Forwards annotation clicks and cursor changes to the viewer's dispatch, unless a replacement is
 * installed. YSCurrentAnnotHandlerHook chooses on each call, so a hook put in by
 * YSInstallAnnotHandlerHook takes effect from the next lookup, and must stay alive until it is
 * taken out again.
 */
#include "PageView/YSAnnotHandlerHook.h"

#include "DVAPI/DVAnnotDispatch.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <utility>

namespace {

// The viewer's annotation dispatch, called directly.
class ViewerAnnots final : public YSAnnotHandlerHook {
public:
  bool doClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks) override
  {
    return DVAnnotDoClick(view, x, y, flags, clicks);
  }
  bool doRightClick(DVPageView view, int32_t x, int32_t y, int32_t flags, int32_t clicks) override
  {
    return DVAnnotDoRightClick(view, x, y, flags, clicks);
  }
  bool adjustCursor(DVPageView view, int32_t x, int32_t y, DDAnnot* annot) override
  {
    return DVAnnotAdjustCursorAt(view, x, y, annot);
  }
  bool isValid(DDAnnot annot) override
  {
    // An annotation whose object is not a dictionary counts as invalid.
    return DabObjGetType(DDAnnotGetDabObj(annot)) == DAB_T_DICT;
  }
  void cursorExit(DDAnnot annot, DVPageView view) override { DVAnnotCursorExit(annot, view); }
  void cursorEnter(DDAnnot annot, DVPageView view) override { DVAnnotCursorEnter(annot, view); }
};

YSAnnotHandlerHook* gReplacement = nullptr;

} // namespace

YSAnnotHandlerHook* YSInstallAnnotHandlerHook(YSAnnotHandlerHook* hook)
{
  return std::exchange(gReplacement, hook);
}

YSAnnotHandlerHook* YSCurrentAnnotHandlerHook()
{
  // Built on first use and kept until the program ends.
  static ViewerAnnots viewer;
  return gReplacement ? gReplacement : &viewer;
}
