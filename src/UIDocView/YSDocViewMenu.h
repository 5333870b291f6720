// The document's View menu methods, which the visible menu bar's View
// actions send to the presenter of the active tab document. Each runs the
// View menu's procedure for its command, and so acts on the application's
// active document. The procedures live above the document views and are
// bound at start-up; an unbound command answers false and does nothing.
#pragma once

#include <folvane/types.h>

enum class YSViewMenuCommand : int {
  PageLayoutSingle,
  PageLayoutContinuous,
  PageLayoutFacing,
  PageLayoutContinuousFacing,
  RotateClockwise,
  RotateCounterclockwise,
  ZoomIn,
  ZoomOut,
  ZoomDynamic,
  Loupe,
  FirstPage,
  PrevPage,
  NextPage,
  LastPage,
  PreviousView,
  NextView,
  Grid,
  SnapToGrid,
  ViewRulers,
  ViewGuides,
  LineWeights,
  ActualSize,
  FitPage,
  FitWidth,
  FitHeight,
  FitVisible,
  Count
};

// One command's procedures, each called with clientData; a missing one
// answers false or does nothing.
struct YSViewMenuProcs {
  DUBool (*enabled)(void*) = nullptr;
  DUBool (*marked)(void*) = nullptr;
  void (*execute)(void*) = nullptr;
  void* clientData = nullptr;
};

void YSBindViewMenuCommand(YSViewMenuCommand command, const YSViewMenuProcs& procs);

// Mixed into the document presenter: the methods keep no state of their
// own.
class YSDocViewMenu {
public:
  bool isPageLayoutSingle() const;
  bool isPageLayoutContinuous() const;
  bool isPageLayoutFacing() const;
  bool isPageLayoutContinuousFacing() const;
  void setPageLayoutSingle();
  void setPageLayoutContinuous();
  void setPageLayoutFacing();
  void setPageLayoutContinuousFacing();
  void rotateViewClockwise();
  void rotateViewCounterclockwise();

  bool isZoomInEnabled() const;
  bool isZoomInMarked() const;
  void setZoomIn();
  bool isZoomOutEnabled() const;
  bool isZoomOutMarked() const;
  void setZoomOut();
  bool isZoomDynamicEnabled() const;
  bool isZoomDynamicMarked() const;
  void setZoomDynamic();
  bool isLoupeEnabled() const;
  bool isLoupeMarked() const;
  void setLoupe();

  bool toFirstPageEnabled() const;
  void toFirstPage();
  bool toPrePageEnabled() const;
  void toPrePage();
  bool toNextPageEnabled() const;
  void toNextPage();
  bool toLastPageEnabled() const;
  void toLastPage();
  bool previousViewEnabled() const;
  void previousView();
  bool nextViewEnabled() const;
  void nextView();

  bool gridEnabled() const;
  bool gridMarked() const;
  void grid();
  bool snapToGridEnabled() const;
  bool snapToGridMarked() const;
  void snapToGrid();
  bool viewRulersEnabled() const;
  bool viewRulersMarked() const;
  void viewRulers();
  bool viewGuidesEnabled() const;
  bool viewGuidesMarked() const;
  void viewGuides();
  bool lineWeightsEnabled() const;
  bool lineWeightsMarked() const;
  void lineWeights();

  bool actualSizeEnabled() const;
  bool actualSizeMarked() const;
  void actualSize();
  bool fitPageEnabled() const;
  bool fitPageMarked() const;
  void fitPage();
  bool fitWidthEnabled() const;
  bool fitWidthMarked() const;
  void fitWidth();
  bool fitHeightEnabled() const;
  bool fitHeightMarked() const;
  void fitHeight();
  bool fitVisibleEnabled() const;
  bool fitVisibleMarked() const;
  void fitVisible();
};
