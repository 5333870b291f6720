// The selection overlay follows the document's selection: a server that
// draws highlights gets one overlay spanning the page view; any other
// server, or losing the selection, removes it.
#include "PageViewFakes.h"

#include "DVAPI/DVSelectionServer.h"
#include "PageView/YSSelectionView.h"

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

TEST(SelectionOverlay, OnlyServersThatDrawHighlightsKeepAnOverlay)
{
  ViewHarness h(uniformPages(2));
  _t_DVDocSelectionServer plain{}, drawsOld{}, drawsNew{};
  drawsOld.HighlightSelection = [](DVDoc, void*) {};
  drawsNew.HighlightSelectionEx = [](DVDoc, DVPageView, void*) {};

  h.view->gettingSelection(&drawsOld);
  YSSelectionView* first = h.view->selectionView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->geometry(), h.view->viewport()->rect());
  h.view->gettingSelection(&drawsNew);
  EXPECT_EQ(h.view->selectionView(), first) << "one overlay, kept across selections";

  struct Case {
    const char* name;
    const _t_DVDocSelectionServer* server;
  } removing[] = {{"no server", nullptr}, {"no highlight slot", &plain}};
  for (const Case& c : removing) {
    SCOPED_TRACE(c.name);
    h.view->gettingSelection(&drawsNew);
    ASSERT_NE(h.view->selectionView(), nullptr);
    h.view->gettingSelection(c.server);
    EXPECT_EQ(h.view->selectionView(), nullptr);
  }
  h.view->gettingSelection(&drawsNew);
  h.view->losingSelection();
  EXPECT_EQ(h.view->selectionView(), nullptr);
}

} // namespace
