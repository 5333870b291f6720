// Redrawing and laying out every page view of every open document after a
// display, grid, unit or cover-page setting changed.
#pragma once

#include <folvane/notify.h>

#include <vector>

void UpdateAllPageView();
// Only documents whose grid is shown.
void UpdateAllPageViewGrid();
void UpdateAllRulerView();
void CalcLayoutAllPageView();

// The page views those walk, in document order; with gridOnly, only those of
// documents whose grid is shown.
std::vector<DVPageView> PageViewsToRefresh(bool gridOnly);
