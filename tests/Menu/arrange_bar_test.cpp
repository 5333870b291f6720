// The arrange bar over a fake authoring handler: which buttons the object
// count enables, a locked selection disabling every button at the next
// tick, and the timer running only while the bar is shown.
#include "AnnotFixture.h"
#include "DocApiFakes.h"
#include "FakeSelectionHost.h"

#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSGlobalData.h"
#include "UIToolbar/ArrangeToolView.h"
#include "common/FakeTimerSource.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// Read by the CanModifyObj callback at each call, so a test can lock the selection while the bar
// is running.
bool gLocked = false;

DUAtom objType()
{
  return DUAtomFromString("ArrangeBarObj");
}

class ArrangeBar : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gLocked = false;
    // The handler starts zeroed and gets three callbacks: it accepts every annotation and calls
    // every object modifiable unless gLocked is set.
    _t_DVAuthHandler h{};
    h.GetType = objType;
    h.AcceptAnnot = [](DVDoc, DDAnnot, DUBool) -> DUBool { return 1; };
    h.CanModifyObj = [](DVDoc, DVAuthObj) -> DUBool { return gLocked ? 0 : 1; };
    DVAppRegisterAuthHandler(&h);
    const std::string square = "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>";
    // These three squares on one page are all that select() can draw from, so its count must stay
    // within 0 to 3.
    pd_ = openAnnotDoc(dir_.filePath("a.pdf").toStdString(), {AnnotPage({square, square, square})});
    ASSERT_NE(pd_, nullptr);
    doc_ = model_.make(QStringLiteral("/a.pdf"), pd_);
    model_.registry.push_back(doc_);
  }
  void TearDown() override
  {
    // The fixture holds the node it created last and releases it here; select() does the same
    // before it makes a new one.
    if (node_)
      node_->release();
    YSGlobalData::destroySharedForTesting();
  }

  // The first count squares become the document's authoring selection.
  void select(int count)
  {
    if (node_)
      node_->release();
    node_ = YSAuthSelect::create(doc_, 0);
    DDPage page = DDDocAcquirePage(pd_, 0);
    for (int i = 0; i < count; ++i)
      node_->addData(objType(), DDPageGetAnnot(page, i), nullptr);
    DDPageRelease(page);
    selection_.type = DUAtomFromString("Authoring");
    selection_.data = node_;
  }

  // Writes the states in index order, so a failed comparison shows at a glance which button
  // differs.
  static std::string enabledRow(const ArrangeToolView& bar)
  {
    std::string row;
    for (int i = 0; i < ArrangeToolView::kButtonCount; ++i)
      row += bar.button(i)->isEnabled() ? '1' : '0';
    return row;
  }

private:
  QTemporaryDir dir_;
  FakeDocModel model_;
  FakeSelectionHost selection_;
  DDDoc pd_ = nullptr;
  DVDoc doc_ = nullptr;
  YSAuthSelect* node_ = nullptr;
};

// Centre (3), align (6), distribute (2), size (3).
constexpr const char* kNone = "00000000000000";
constexpr const char* kAll = "11111111111111";

TEST_F(ArrangeBar, ObjectCountDecidesWhichButtonsAreEnabled)
{
  ArrangeToolView bar;
  ASSERT_EQ(bar.button(0)->objectName(), QStringLiteral("btnCenterVert"));
  ASSERT_EQ(bar.button(13)->objectName(), QStringLiteral("btnSizeBoth"));
  // One object enables just the three centre buttons, two add align and size, and the distribute
  // pair at indexes 9 and 10 needs a third.
  const struct {
    int objects;
    const char* enabled;
  } cases[] = {{1, "11100000000000"}, {2, "11111111100111"}, {3, kAll}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objects);
    select(c.objects);
    // Called directly in place of a tick, since the bar is not shown in this test.
    bar.updateTimerMethod();
    EXPECT_EQ(enabledRow(bar), c.enabled);
  }
}

TEST_F(ArrangeBar, TimerRunsOnlyWhileShownAndALockDisablesEveryButtonAtTheNextTick)
{
  // The fake source is in place before the bar exists and outlives it.
  tessarin::test::FakeTimerSource timers;
  ArrangeToolView bar;
  EXPECT_FALSE(bar.isTimerRunning());
  EXPECT_EQ(timers.pending(), 0u) << "a hidden bar runs no timer";

  select(3);
  bar.show();
  ASSERT_TRUE(bar.isTimerRunning());
  timers.advance(0.2);
  EXPECT_EQ(enabledRow(bar), kAll);
  gLocked = true;
  // Fake time stands at 0.2 here: at 0.3 the row is still the old one, and at 0.4 the next tick
  // sees the lock.
  timers.advance(0.1);
  EXPECT_EQ(enabledRow(bar), kAll) << "not before the tick";
  timers.advance(0.1);
  EXPECT_EQ(enabledRow(bar), kNone);

  bar.hide();
  EXPECT_FALSE(bar.isTimerRunning());
  EXPECT_EQ(timers.pending(), 0u);
  // Unlocked while the bar is hidden and no timer is pending, so the row has to recover after the
  // bar is shown again.
  gLocked = false;
  bar.show();
  timers.advance(0.2);
  EXPECT_EQ(enabledRow(bar), kAll) << "showing it again restarts the revalidation";
}

} // namespace
