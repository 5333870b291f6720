/*
 * Implements the view commands as pairs of procedures: one tells whether a command is enabled or
 * marked, the other carries it out. Nearly all start again from the active document and its page
 * view, so little is kept between calls; the exception is the tool to return to after zooming.
 * Client data often carries a small number, such as a zoom type, layout mode or split, which lets
 * one procedure serve several items. Zoom and layout commands change the active view and also
 * store the choice as the default, while the full-screen variants change the view alone.
 */
#include "CommandUI/YSViewCommands.h"

#include "CommandUI/YSImageNamed.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSDVPrefs.h"
#include "DocCore/YSViewHistorySteps.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSLayoutDefaults.h"
#include "PageView/YSLayoutTypes.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "ToolBar/DVToolButton.h"
#include "UIDocView/PageViewRefresh.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QImage>

#include <algorithm>

namespace {

// 1.0 in 16.16 fixed point, which is a zoom of 100%.
constexpr DUFixed kFixedOne = 0x10000;

// The tool active before the zoom-in or zoom-out tool was chosen.
_t_DVTool* s_oldTool = nullptr;

intptr_t dataOf(void* clientData)
{
  // The client data is a number stored in the pointer itself and must never be dereferenced.
  return reinterpret_cast<intptr_t>(clientData);
}

DUBool truth(bool value)
{
  return value ? 1 : 0;
}

DVDoc activeDoc()
{
  return DVAppGetActiveDoc();
}

DVPageView activeView()
{
  DVDoc doc = activeDoc();
  return doc ? DVDocGetPageView(doc) : nullptr;
}

YSDoc* activeYSDoc()
{
  return YSDoc::fromDVDoc(activeDoc());
}

YSPageView* activePageView()
{
  return YSPageView::fromHandle(activeView());
}

DDDoc activeEngineDoc()
{
  DVDoc doc = activeDoc();
  return doc ? DVDocGetDDDoc(doc) : nullptr;
}

int32_t activePageCount()
{
  DDDoc doc = activeEngineDoc();
  // 0 without a document, which also makes NextPageEnabled false.
  return doc ? DDDocGetNumPages(doc) : 0;
}

DocViewControllerProtocol* activeController(DVDoc doc)
{
  YSDocPresenter* presenter = YSDocPresenter::of(YSDoc::fromDVDoc(doc));
  return presenter ? presenter->activeDocViewController() : nullptr;
}

bool twoColumns(int16_t mode)
{
  // A range test: it relies on the side-by-side modes having consecutive values.
  return mode >= kYSLayoutTwoColumn && mode <= kYSLayoutFacingCover;
}

// The row a page sits in: pages shown side by side share one.
int64_t rowOf(DVPageView view, int32_t page)
{
  const int16_t mode = DVPageViewGetLayoutMode(view);
  if (!twoColumns(mode))
    return page;
  const bool cover = mode == kYSLayoutTwoColumnCover || mode == kYSLayoutFacingCover;
  // Without a cover, pages 0 and 1 form row 0 and pages 2 and 3 row 1. With a cover, page 0 is
  // alone in row 0, pages 1 and 2 form row 1, and pages 3 and 4 row 2.
  return (page + (cover ? 1 : 0)) / 2;
}

// Steps page by page from the current page until the shown row changes;
// a step that ends in the same row is undone, so nothing changes.
void stepPage(bool back)
{
  DVPageView view = activeView();
  if (!view)
    return;
  const int32_t count = activePageCount();
  // Brackets all the trial jumps below as one operation. The loop leaves by break only, so the
  // matching end is always reached; a return added in between would skip it.
  DVPageViewBeginOperation(view);
  const int32_t start = DVPageViewGetCurPageNo(view);
  const int64_t startRow = rowOf(view, start);
  for (int32_t k = back ? 1 : 0;; ++k) {
    const int32_t current = DVPageViewGetCurPageNo(view);
    if (back ? k - 1 > current : current + k >= count)
      break;
    // The step counts from the page already reached, not from the start. Going back from page 3 in
    // pairs without a cover tries page 2, still row 1, and then page 0, which is row 0 and ends
    // the loop.
    DVPageViewGoTo(view, back ? current - k : current + k + 1);
    const int64_t row = rowOf(view, DVPageViewGetCurPageNo(view));
    if (back ? row < startRow : row > startRow)
      break;
  }
  // With six pages in pairs, a step forward from page 4 reaches page 5 in the same row and then
  // runs out of pages, so the view returns to page 4.
  if (rowOf(view, DVPageViewGetCurPageNo(view)) == startRow &&
      DVPageViewGetCurPageNo(view) != start)
    DVPageViewGoTo(view, start);
  DVPageViewEndOperation(view);
}

_t_DVTool* toolNamed(const char* name)
{
  return DVAppGetToolByName(DUAtomFromString(name));
}

DUBool toolEnabled(const char* name)
{
  _t_DVTool* tool = toolNamed(name);
  return truth(activeDoc() && tool && DVToolIsEnable(tool));
}

DUBool toolMarked(const char* name)
{
  _t_DVTool* tool = toolNamed(name);
  // The tool is tested first because an unregistered tool would otherwise equal a missing active
  // tool and look marked.
  return truth(activeDoc() && tool && DVAppGetActiveTool() == tool);
}

void chooseTool(const char* name)
{
  if (_t_DVTool* tool = toolNamed(name))
    DVAppSetActiveTool(tool, 1);
}

bool docExists()
{
  return activeDoc() != nullptr;
}

bool gridAllowed()
{
  DVDoc doc = activeDoc();
  // The grid commands are off while the selection is of type "FreeText", as well as without a
  // document.
  return doc && DVDocGetSelectionType(doc) != DUAtomFromString("FreeText");
}

bool snapToGridOn()
{
  return DVAppGetPreference(kDVPrefSnapToGrid) != 0;
}

// Whether P of the active document shows more than one page.
bool manyPages(DVPageView view)
{
  return view && DVPageViewGetNumPages(view) > 1;
}

bool fullScreenLoop()
{
  return DVAppGetPreference(kDVPrefFullScreenLoop) != 0;
}

bool fullScreenLayoutAllowed()
{
  YSPageView* view = activePageView();
  if (!activeDoc() || !view)
    return false;
  YSContentViewController* pane = view->contentViewController();
  // A view without a pane counts as unsplit. Vertical and quad splits are the ones refused, so
  // other splits still allow the full-screen layouts.
  const uint64_t split = pane ? pane->getSplit() : YSContentViewController::kSplitNone;
  return split != YSContentViewController::kSplitVertical &&
         split != YSContentViewController::kSplitQuad;
}

bool zoomAndLayoutAre(int32_t type, int16_t mode)
{
  DVPageView view = activeView();
  return view && DVPageViewGetZoomType(view) == type && DVPageViewGetLayoutMode(view) == mode;
}

void layoutThenZoom(int16_t mode, int32_t type)
{
  if (DVPageView view = activeView()) {
    // The layout is set first, so that the fit is applied to the new arrangement of pages.
    DVPageViewSetLayoutMode(view, mode);
    DVPageViewZoomTo(view, type, 0);
  }
}

const char* scrollOptionsIcon(DVPageView view)
{
  // A missing view counts as mode 0.
  switch (view ? DVPageViewGetLayoutMode(view) : 0) {
  case kYSLayoutSinglePage:
    return "icon_scroll_singe_page_32";
  case kYSLayoutOneColumn:
    return "icon_scroll_continuous_32";
  case kYSLayoutTwoColumn:
  case kYSLayoutTwoColumnCover:
    return "icon_scroll_continuous_facing_32";
  case kYSLayoutFacing:
  case kYSLayoutFacingCover:
    return "icon_scroll_facing_32";
  case kYSLayoutOrganizer:
    return "icon_scroll_document_assembly_32";
  default:
    return "icon_scroll_options_32";
  }
}

YSPageLayout* activeLayout()
{
  YSPageView* view = activePageView();
  return view ? view->getPageLayout() : nullptr;
}

} // namespace

DUBool RotateViewEnabled(void*)
{
  return truth(docExists());
}

void RotateViewExecute(void* clockwise)
{
  // Any client data other than zero turns the view clockwise.
  if (YSPageLayout* layout = activeLayout())
    layout->rotateView(dataOf(clockwise) != 0);
}

DUBool ViewHistoryEnabled(void* previous)
{
  YSDoc* doc = activeYSDoc();
  const DVDoc handle = doc ? doc->dvDoc() : nullptr;
  // Nonzero client data asks about the previous view, zero about the next; ViewHistoryExecute
  // reads it the same way.
  return truth(dataOf(previous) ? CanDoPreviousView(handle) : CanDoNextView(handle));
}

void ViewHistoryExecute(void* previous)
{
  DVPageView view = activeView();
  if (dataOf(previous))
    GoToPreviousView(view);
  else
    GoToNextView(view);
}

DUBool PreviousViewEnable(void*)
{
  // Ignores its own client data and fixes the direction: 1 is previous, and the next-view pair
  // passes 0.
  return ViewHistoryEnabled(YSViewData(1));
}

void PreviousViewExecute(void*)
{
  ViewHistoryExecute(YSViewData(1));
}

DUBool NextViewEnable(void*)
{
  return ViewHistoryEnabled(YSViewData(0));
}

void NextViewExecute(void*)
{
  ViewHistoryExecute(YSViewData(0));
}

DUBool GridEnabled(void*)
{
  return truth(gridAllowed());
}

DUBool GridMarked(void*)
{
  YSDoc* doc = activeYSDoc();
  return truth(doc && doc->isShowGrid());
}

void GridExecute(void*)
{
  // The grid is switched on the document, whereas snapping to it is a preference of the
  // application.
  if (YSDoc* doc = activeYSDoc())
    doc->setShowGrid(!doc->isShowGrid());
}

DUBool SnapToGridEnabled(void*)
{
  return truth(gridAllowed());
}

DUBool SnapToGridMarked(void*)
{
  return truth(snapToGridOn());
}

void SnapToGridExecute(void*)
{
  // Stored as a preference, so the change is not limited to the active document.
  DVAppSetPreference(kDVPrefSnapToGrid, snapToGridOn() ? 0 : 1);
}

DUBool RulerEnabled(void*)
{
  return truth(docExists());
}

DUBool RulerMarked(void*)
{
  DocViewControllerProtocol* controller = activeController(activeDoc());
  return truth(controller && controller->isRulesVisible());
}

void RulerExecute(void*)
{
  // Rulers belong to the active document view controller, so the switch goes there and not to the
  // document.
  if (DocViewControllerProtocol* controller = activeController(activeDoc()))
    controller->setRulesVisibleWithShow(!controller->isRulesVisible());
}

DUBool GuidesEnable(void*)
{
  return truth(docExists());
}

DUBool GuidesMarked(void*)
{
  YSPageView* view = activePageView();
  return truth(activeDoc() && view && view->isGuidesVisible());
}

void GuidesExecute(void*)
{
  YSPageView* view = activePageView();
  if (activeDoc() && view)
    view->showGuides(!view->isGuidesVisible());
}

DUBool LineWeightsEnable(void*)
{
  return truth(docExists());
}

DUBool LineWeightsMarked(void*)
{
  YSDoc* doc = activeYSDoc();
  return truth(doc && doc->isShowLineWeights());
}

void LineWeightsExecute(void*)
{
  if (YSDoc* doc = activeYSDoc())
    doc->setShowLineWeights(!doc->isShowLineWeights());
}

DUBool PrevPageEnabled(void*)
{
  DVPageView view = activeView();
  // Page numbers start at 0, so the first page has nothing before it.
  return truth(view && DVPageViewGetCurPageNo(view) > 0);
}

void PrevPageExecute(void*)
{
  stepPage(true);
}

DUBool NextPageEnabled(void*)
{
  DVPageView view = activeView();
  // Of ten pages the last has number 9, and 10 < 10 disables the command.
  return truth(view && DVPageViewGetCurPageNo(view) + 1 < activePageCount());
}

void NextPageExecute(void*)
{
  stepPage(false);
}

DUBool FirstPageEnabled(void* clientData)
{
  // There is a first page to go to exactly when there is a previous one.
  return PrevPageEnabled(clientData);
}

void FirstPageExecute(void*)
{
  if (DVPageView view = activeView())
    DVPageViewGoTo(view, 0);
}

DUBool LastPageEnabled(void* clientData)
{
  return NextPageEnabled(clientData);
}

void LastPageExecute(void*)
{
  if (DVPageView view = activeView())
    DVPageViewGoTo(view, activePageCount() - 1);
}

DUBool GoToPage_Enable(void*)
{
  return truth(manyPages(activeView()));
}

void GoToPage_Execute(void*)
{
  if (YSDocPresenter* presenter = YSDocPresenter::of(activeYSDoc()))
    presenter->gotoPage();
}

DUBool StartFullScreen_Enable(void*)
{
  return truth(docExists());
}

void StartFullScreen_Execute(void*)
{
  DVAppBeginFullScreen(nullptr);
}

DUBool ZoomInToolEnabled(void*)
{
  return toolEnabled("ZoomIn");
}

DUBool ZoomInToolMarked(void*)
{
  return toolMarked("ZoomIn");
}

void ZoomInToolExecute(void* clientData)
{
  // Passes its own mark procedure along, which is how ZoomToolExecute notices that the tool is
  // already active.
  ZoomToolExecute(DUAtomFromString("ZoomIn"), &ZoomInToolMarked, clientData);
}

DUBool ZoomOutToolEnabled(void*)
{
  return toolEnabled("ZoomOut");
}

DUBool ZoomOutToolMarked(void*)
{
  return toolMarked("ZoomOut");
}

void ZoomOutToolExecute(void* clientData)
{
  ZoomToolExecute(DUAtomFromString("ZoomOut"), &ZoomOutToolMarked, clientData);
}

DUBool ZoomDynamicToolEnabled(void*)
{
  return toolEnabled("ZoomDynamic");
}

DUBool ZoomDynamicToolMarked(void*)
{
  return toolMarked("ZoomDynamic");
}

void ZoomDynamicToolExecute(void*)
{
  // Chosen directly: a second press does not bring back the earlier tool, and s_oldTool is left as
  // it was.
  chooseTool("ZoomDynamic");
}

DUBool LoupeToolEnabled(void*)
{
  return toolEnabled("Loupe");
}

DUBool LoupeToolMarked(void*)
{
  return toolMarked("Loupe");
}

void LoupeToolExecute(void*)
{
  chooseTool("Loupe");
}

void ZoomToolExecute(DUAtom tool, DVComputeStateProc marked, void* clientData)
{
  // Choosing the active zoom tool again switches back to the remembered tool. If none was
  // remembered, the zoom tool stays.
  if (marked && marked(clientData)) {
    if (s_oldTool)
      DVAppSetActiveTool(s_oldTool, 1);
    return;
  }
  _t_DVTool* active = DVAppGetActiveTool();
  // The zoom tools themselves are never remembered. From a tool X, choosing ZoomIn, then ZoomOut,
  // then ZoomOut again leads back to X and not to ZoomIn. This has to run before the new tool
  // becomes active.
  if (active != toolNamed("ZoomIn") && active != toolNamed("ZoomOut"))
    s_oldTool = active;
  if (_t_DVTool* chosen = DVAppGetToolByName(tool))
    DVAppSetActiveTool(chosen, 1);
}

DUBool ActualSizeEnabled(void*)
{
  return truth(docExists());
}

DUBool ActualSizeMarked(void*)
{
  DVPageView view = activeView();
  // The type must match as well as the scale: a fit zoom that happens to come out at 100% is not
  // marked.
  return truth(view && DVPageViewGetZoomType(view) == kYSZoomFixed &&
               DVPageViewGetZoom(view) == kFixedOne);
}

void ActualSizeExecute(void*)
{
  if (DVPageView view = activeView()) {
    DVPageViewZoomTo(view, kYSZoomFixed, kFixedOne);
    // Besides changing this view, the type is stored as the default.
    SetDefaultZoomType(kYSZoomFixed);
  }
}

DUBool ZoomTypeEnabled(void* type)
{
  DVPageView view = activeView();
  if (!view)
    return 0;
  const int16_t mode = DVPageViewGetLayoutMode(view);
  // The organizer layout takes none of the zoom types.
  if (mode == kYSLayoutOrganizer)
    return 0;
  // Fitting the visible width is refused when pages lie side by side; the other types are allowed
  // there.
  return truth(dataOf(type) != kYSZoomFitVisibleWidth || !twoColumns(mode));
}

DUBool ZoomTypeMarked(void* type)
{
  DVPageView view = activeView();
  return truth(view && DVPageViewGetZoomType(view) == dataOf(type));
}

void ZoomTypeExecute(void* type)
{
  if (DVPageView view = activeView()) {
    // The scale is 0 because the type alone decides the zoom here, unlike ActualSizeExecute, which
    // passes a scale.
    DVPageViewZoomTo(view, static_cast<int32_t>(dataOf(type)), 0);
    SetDefaultZoomType(static_cast<int32_t>(dataOf(type)));
  }
}

DUBool PageLayoutEnabled(void*)
{
  return truth(docExists());
}

DUBool PageLayoutMarked(void* mode)
{
  DVPageView view = activeView();
  return truth(view && DVPageViewGetLayoutMode(view) == dataOf(mode));
}

void PageLayoutExecute(void* mode)
{
  DVPageView view = activeView();
  if (!view)
    return;
  const auto layout = static_cast<int16_t>(dataOf(mode));
  // Read before the layout changes and restored afterwards, so that the reader stays on the same
  // page.
  const int32_t page = DVPageViewGetPageNum(view);
  DVPageViewSetLayoutMode(view, layout);
  DVPageViewGoTo(view, page);
  SetDefaultLayoutMode(layout);
}

DUBool PageLayoutFacingMarked(void*)
{
  DVPageView view = activeView();
  const int16_t mode = view ? DVPageViewGetLayoutMode(view) : 0;
  // The variant with a cover page counts as the same layout, so its button is marked for both.
  // Without a view the mode is 0.
  return truth(mode == kYSLayoutFacing || mode == kYSLayoutFacingCover);
}

DUBool PageLayoutContinuousFacingMarked(void*)
{
  DVPageView view = activeView();
  const int16_t mode = view ? DVPageViewGetLayoutMode(view) : 0;
  return truth(mode == kYSLayoutTwoColumn || mode == kYSLayoutTwoColumnCover);
}

DUBool ShowCoverPageMarked(void*)
{
  YSPageLayout* layout = activeLayout();
  DDDoc doc = activeEngineDoc();
  // The document's own layout mode decides as long as the layout is marked as initialised and that
  // mode is not 0. Otherwise the preference answers.
  if (layout && doc && layout->isLayoutInit()) {
    const int16_t own = DDDocGetLayoutMode(doc);
    if (own != 0)
      return truth(own == kYSLayoutTwoColumnCover || own == kYSLayoutFacingCover);
  }
  return truth(YSDVPrefs::shared().bShowCoverPage != 0);
}

void ShowCoverPageExecute(void*)
{
  YSDVPrefs& prefs = YSDVPrefs::shared();
  // A provisional toggle, which stands when there is no initialised layout to consult. If the
  // preference is 0 while a cover layout is shown, this makes it 1 and the code below sets it back
  // to 0, so the cover goes away as the user sees it.
  prefs.bShowCoverPage = prefs.bShowCoverPage ? 0 : 1;
  YSPageLayout* layout = activeLayout();
  if (activeDoc() && layout && layout->isLayoutInit()) {
    layout->setLayoutInit(false);
    // The view exists here, because the layout was obtained through it.
    const int16_t mode = DVPageViewGetLayoutMode(activeView());
    // The shown layout wins over the plain toggle: the setting becomes
    // the opposite of what it shows.
    if (mode != 0)
      prefs.bShowCoverPage = mode != kYSLayoutTwoColumnCover && mode != kYSLayoutFacingCover;
  }
  // The preference is shared, so all page views are laid out again, even when no document is
  // active.
  CalcLayoutAllPageView();
}

DUBool NewWindowEnabled(void*)
{
  YSDoc* doc = activeYSDoc();
  return truth(doc && !YSDocHooks::isInPackage(doc));
}

void NewWindowExecute(void* clientData)
{
  YSDoc* doc = activeYSDoc();
  // Also serves as the null test for doc, so it has to stay ahead of the use below.
  if (!NewWindowEnabled(clientData))
    return;
  if (auto* presenter = dynamic_cast<YSDocPresenter*>(doc->windows()))
    presenter->newWindow();
}

DUBool SplitEnabled(void*)
{
  return truth(docExists());
}

DUBool SplitMarked(void* type)
{
  YSContentViewController* pane = DVDocGetContentViewController(activeDoc());
  // The client data is the split this item stands for, so one procedure serves every split item.
  return truth(pane && pane->getSplit() == static_cast<uint64_t>(dataOf(type)));
}

void SplitExecute(void* type)
{
  YSContentViewController* pane = DVDocGetContentViewController(activeDoc());
  if (!pane)
    return;
  const auto split = static_cast<uint64_t>(dataOf(type));
  // Choosing the split that is already set removes it; any other choice replaces it directly.
  pane->setSplit(pane->getSplit() == split ? YSContentViewController::kSplitNone : split);
}

DUBool AlignmentEnabled(void*)
{
  return truth(docExists());
}

DUBool ScrollOptionsEnabled(void* button)
{
  // Validation is also the moment when the button's icon is brought in line with the current
  // layout. A null button skips that.
  if (button) {
    QImage icon = YSImageNamed(scrollOptionsIcon(activeView()));
    // An image that could not be loaded is passed as null. The pointer refers to a local image, so
    // it is good only for the duration of the call.
    DVToolButtonSetIcon(static_cast<_t_DVToolButton>(button), icon.isNull() ? nullptr : &icon);
  }
  // Enabled even without a document.
  return 1;
}

DUBool FullScreenPrevPageEnabled(void*)
{
  DVPageView view = activeView();
  // With looping on, the command stays enabled on the first page. With it off, page 0 disables it.
  // A single page disables it in both cases.
  return truth(manyPages(view) && (fullScreenLoop() || DVPageViewGetCurPageNo(view) != 0));
}

void FullScreenPrevPageExecute(void*)
{
  // The argument true means backwards; the next-page command passes false.
  if (DVPageViewImpl* view = DVPageViewToImpl(activeView()))
    view->scrollToNextPage(true);
}

DUBool FullScreenNextPageEnabled(void*)
{
  DVPageView view = activeView();
  // The mirror of the previous-page rule: of five pages, number 4 is the last, and it disables the
  // command unless looping is on.
  return truth(manyPages(view) && (fullScreenLoop() || DVPageViewGetCurPageNo(view) + 1 !=
                                                           DVPageViewGetNumPages(view)));
}

void FullScreenNextPageExecute(void*)
{
  if (DVPageViewImpl* view = DVPageViewToImpl(activeView()))
    view->scrollToNextPage(false);
}

DUBool SingleFitPageEnabled(void*)
{
  return truth(fullScreenLayoutAllowed());
}

DUBool SingleFitPageMarked(void*)
{
  // Zoom and layout must both match, so changing either one clears the mark.
  return truth(zoomAndLayoutAre(kYSZoomFitPage, kYSLayoutSinglePage));
}

void SingleFitPageExecute(void*)
{
  layoutThenZoom(kYSLayoutSinglePage, kYSZoomFitPage);
}

DUBool ContinuousFitWidthEnabled(void*)
{
  return truth(fullScreenLayoutAllowed());
}

DUBool ContinuousFitWidthMarked(void*)
{
  return truth(zoomAndLayoutAre(kYSZoomFitWidth, kYSLayoutOneColumn));
}

void ContinuousFitWidthExecute(void*)
{
  // Goes through layoutThenZoom, which leaves the default zoom and layout untouched, unlike
  // ZoomTypeExecute and PageLayoutExecute.
  layoutThenZoom(kYSLayoutOneColumn, kYSZoomFitWidth);
}

void FullScreenExitExecute(void*)
{
  DVAppEndFullScreen();
}

YSContentViewController* DVDocGetContentViewController(DVDoc doc)
{
  // Null when the document has no presenter or no active view controller; the split commands rely
  // on that answer.
  DocViewControllerProtocol* controller = activeController(doc);
  return controller ? controller->getContentViewController() : nullptr;
}

int32_t GetCurrentPage()
{
  DVPageView view = activeView();
  // Counts from 1 for display: page index 4 gives 5. 0 means that there is no view.
  return view ? DVPageViewGetCurPageNo(view) + 1 : 0;
}

int32_t GetTotalPage()
{
  return activePageCount();
}

void GotopageExecute(int32_t page)
{
  DVPageView view = activeView();
  // The page counts from 0 here, unlike the result of GetCurrentPage. Negative numbers are
  // ignored.
  if (!view || page < 0)
    return;
  // Numbers past the end go to the last page: 99 in a document of ten pages becomes 9.
  DVPageViewGoTo(view, std::min(page, activePageCount() - 1));
}
