// Drop handlers: the first of a type stays, the pasteboard goes to the
// first that accepts; graphic selections keep the page of their making.
#include "FakePageView.h"

#include "DVAPI/DVDropHandler.h"
#include "DVAPI/DVGrafSelect.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QMimeData>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// The callbacks are plain functions with no context argument, so they log to a global that SetUp
// empties.
std::vector<std::string> gCalls;

uint32_t typeA()
{
  return 1;
}
uint32_t typeB()
{
  return 2;
}
// The record is filled before the answer is known, so a refusal leaves its marks in data and the
// next handler has to overwrite them. The cast only lets the test compare the pointer afterwards.
DUBool acceptFirst(DVDoc, const QMimeData* pasteboard, _t_DVDropData* data)
{
  gCalls.push_back("first");
  data->handlerType = 1;
  data->dropData = const_cast<QMimeData*>(pasteboard);
  return pasteboard->hasText();
}
DUBool acceptSecond(DVDoc, const QMimeData*, _t_DVDropData* data)
{
  gCalls.push_back("second");
  data->handlerType = 2;
  return 1;
}
DUBool raise(DVDoc, const QMimeData*, _t_DVDropData*)
{
  gCalls.push_back("raise");
  // DURaise leaves by throwing, so the return below it just satisfies the signature.
  DURaise(DU_ERR_BAD_PARAMETER);
  return 1;
}

_t_DVDropHandler handler(DVDropGetTypeProc type, DVDropCanAcceptProc accept)
{
  // The procedures not set here stay null through the value initialisation.
  _t_DVDropHandler h{};
  h.size = sizeof h;
  h.GetType = type;
  h.CanAccept = accept;
  return h;
}

class DropHandlers : public testing::Test {
protected:
  void SetUp() override
  {
    // Because the first handler of a type stays, a typeA handler left by one test would shut out
    // the next test's. The shared data is therefore dropped on both sides of a test.
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }
};

TEST_F(DropHandlers, TheFirstOfATypeStaysAndTheFirstAcceptingHandlesTheDrag)
{
  const _t_DVDropHandler a = handler(typeA, acceptFirst);
  const _t_DVDropHandler again = handler(typeA, acceptSecond);
  const _t_DVDropHandler b = handler(typeB, acceptSecond);
  // It has no GetType but would accept anything, and it is registered first. Had it been kept, the
  // lookup below would have logged "second" instead of "first".
  const _t_DVDropHandler untyped = handler(nullptr, acceptSecond);
  DVAppRegisterDropHandler(&untyped);
  DVAppRegisterDropHandler(&a);
  DVAppRegisterDropHandler(&again);
  DVAppRegisterDropHandler(&b);
  // again also reports type 1, so acceptFirst shows that the later registration did not replace
  // the earlier one.
  EXPECT_EQ(DVAppGetDropHandlerByType(1)->CanAccept, &acceptFirst);
  EXPECT_EQ(DVAppGetDropHandlerByType(2)->CanAccept, &acceptSecond);
  EXPECT_EQ(DVAppGetDropHandlerByType(3), nullptr);
  EXPECT_EQ(DVDropGetFormat(), nullptr);

  QMimeData text;
  text.setText(QStringLiteral("x"));
  _t_DVDropData data{};
  // The pasteboard has text, so the first handler accepts and the second is not asked; the log
  // holds one entry.
  EXPECT_EQ(DVGetDropHanderFromPasteboard(nullptr, &text, &data), DVAppGetDropHandlerByType(1));
  EXPECT_EQ(data.dropData, &text);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"first"}));

  QMimeData empty;
  // Without text the first handler refuses after writing handlerType 1, and the second accepts and
  // changes it to 2.
  EXPECT_EQ(DVGetDropHanderFromPasteboard(nullptr, &empty, &data), DVAppGetDropHandlerByType(2));
  EXPECT_EQ(data.handlerType, 2u);
}

TEST_F(DropHandlers, AnEngineErrorInCanAcceptEndsTheLookupWithNone)
{
  const _t_DVDropHandler raising = handler(typeA, raise);
  const _t_DVDropHandler b = handler(typeB, acceptSecond);
  DVAppRegisterDropHandler(&raising);
  DVAppRegisterDropHandler(&b);
  QMimeData pasteboard;
  _t_DVDropData data{};
  // The second handler would have accepted, yet only "raise" is logged: the error is caught inside
  // the lookup, which gives up instead of trying the next handler.
  EXPECT_EQ(DVGetDropHanderFromPasteboard(nullptr, &pasteboard, &data), nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"raise"}));
}

TEST(GraphicSelection, KeepsTheRectangleAndTheWorkingPageOfItsMaking)
{
  FakePageView view;
  view.layout.logical = 3;
  const _t_DUFixedRect rect{1, 2, 3, 4};
  DVGrafSelect select = DVGrafSelectCreate(view.handle(), &rect);
  ASSERT_NE(select, nullptr);
  // The view moves from page 3 to 5 after the selection is made; the answer stays 3, so the page
  // is stored and not looked up again.
  view.layout.logical = 5;
  EXPECT_EQ(DVGrafSelectGetPageNum(select), 3);
  _t_DUFixedRect out{};
  DVGrafSelectGetBoundingRect(select, &out);
  EXPECT_EQ(std::vector<DUFixed>({out.left, out.top, out.right, out.bottom}),
            std::vector<DUFixed>({1, 2, 3, 4}));
  EXPECT_EQ(DVGrafSelectDestroy(select), 0);

  // A missing view does not prevent the selection from being made; its page is then -1, and it
  // still has to be destroyed.
  DVGrafSelect noView = DVGrafSelectCreate(nullptr, &rect);
  EXPECT_EQ(DVGrafSelectGetPageNum(noView), -1);
  DVGrafSelectDestroy(noView);
}

} // namespace
