/*
 * Compares initial-view records field by field, which lets setInitialView_ skip an unchanged one.
 */
#include "DocInfo/YDocInfoInitialView.h"

bool YDocInfoInitialView::equal(const YDocInfoInitialView& other) const
{
  // The zoom counts even when zoomType is not 0, where it has no effect.
  return initView == other.initView && hideToolBar == other.hideToolBar &&
         hideMenuBar == other.hideMenuBar && hideUI == other.hideUI &&
         displayDocTitle == other.displayDocTitle && fullScreen == other.fullScreen &&
         fitWindow == other.fitWindow && centerWindow == other.centerWindow &&
         layout == other.layout && pageNum == other.pageNum && numofPages == other.numofPages &&
         zoomType == other.zoomType && zoom == other.zoom;
}
