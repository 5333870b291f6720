// The comment tooltip: what it shows, where, and the band that cuts a long
// text.
#include "BuildinAnnot/YTooltipView.h"
#include "DVAPI/YSCommentTooltip.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class Tooltip : public testing::Test {
protected:
  void SetUp() override
  {
    // Empties the slot and keeps what was in it, so that a tooltip found there later was put there
    // by CreateToolTip.
    previous_ = YSInstallCommentTooltip(nullptr);
    ASSERT_TRUE(YTooltipView::CreateToolTip());
    tip_ = YTooltipView::sharedToolTip();
    ASSERT_NE(tip_, nullptr);
  }
  void TearDown() override
  {
    // The order matters: destroying the tooltip leaves the slot empty, as the first test checks,
    // so the earlier tooltip goes back only afterwards. The first test has already destroyed its
    // tooltip, so here a second destroy must do no harm.
    YTooltipView::DestroyToolTip();
    YSInstallCommentTooltip(previous_);
  }

  static QString lines(int count)
  {
    QStringList list;
    for (int i = 0; i < count; ++i)
      list.append(QStringLiteral("line %1").arg(i));
    return list.join(QLatin1Char('\n'));
  }

  YTooltipView* tip_ = nullptr;
  YSCommentTooltip* previous_ = nullptr;
};

} // namespace

TEST_F(Tooltip, InstallsItselfOnceAndGoesAway)
{
  EXPECT_EQ(YSCurrentCommentTooltip(), tip_);
  // A second create succeeds but keeps the existing object, as the unchanged pointer shows.
  EXPECT_TRUE(YTooltipView::CreateToolTip());
  EXPECT_EQ(YTooltipView::sharedToolTip(), tip_);
  YTooltipView::DestroyToolTip();
  EXPECT_EQ(YTooltipView::sharedToolTip(), nullptr);
  EXPECT_EQ(YSCurrentCommentTooltip(), nullptr);
  // Show and hide after destruction do nothing.
  YTooltipView::ShowToolTip(QStringLiteral("A"), QStringLiteral("t"), {}, 0, {});
  YTooltipView::HideToolTip();
}

TEST_F(Tooltip, ShowsOnlyWithTextStateOrRepliesAndKeepsThePreviousContents)
{
  // A name alone is not content: with no text, no state and no replies the tooltip stays hidden.
  YTooltipView::ShowToolTip(QStringLiteral("Ann"), {}, {}, 0, QPoint(10, 10));
  EXPECT_FALSE(tip_->isVisible());

  YTooltipView::ShowToolTip(QStringLiteral("Ann"), QStringLiteral("hello"), {}, 1, QPoint(10, 10));
  ASSERT_TRUE(tip_->isVisible());
  // Only the endings are compared, so the test does not depend on any label in front of the
  // values.
  EXPECT_TRUE(tip_->strTitle().endsWith(QStringLiteral("Ann")));
  EXPECT_TRUE(tip_->strReplies().endsWith(QStringLiteral("1")));
  EXPECT_TRUE(tip_->strStatus().isEmpty());
  // The window opens 2 pixels right of and below the point it was given: (10, 10) becomes (12,
  // 12).
  EXPECT_EQ(tip_->geometry().topLeft(), QPoint(12, 12));

  // Nothing to show leaves the tooltip as it was.
  YTooltipView::ShowToolTip(QStringLiteral("Bob"), {}, {}, 0, QPoint(50, 50));
  EXPECT_TRUE(tip_->isVisible());
  EXPECT_TRUE(tip_->strTitle().endsWith(QStringLiteral("Ann")));

  // A state alone is enough to show the tooltip. The negative reply count gives no reply text, and
  // the title left from the call before must be cleared.
  YTooltipView::ShowToolTip({}, {}, QStringLiteral("Accepted"), -2, QPoint(0, 0));
  EXPECT_TRUE(tip_->strReplies().isEmpty());
  EXPECT_TRUE(tip_->strTitle().isEmpty());
  EXPECT_TRUE(tip_->strStatus().endsWith(QStringLiteral("Accepted")));

  YTooltipView::HideToolTip();
  EXPECT_FALSE(tip_->isVisible());
}

TEST_F(Tooltip, ALongTextIsCutAtThirtyTwoLinesWithABand)
{
  YTooltipView::ShowToolTip({}, lines(3), {}, 0, QPoint(0, 0));
  EXPECT_EQ(tip_->limitHeight(), 0);
  const double shortHeight = tip_->textHeight();

  YTooltipView::ShowToolTip({}, lines(40), {}, 0, QPoint(0, 0));
  EXPECT_GT(tip_->limitHeight(), 0);
  // With false the measurement stops at 32 lines, so 40 lines and 32 lines come out equal. With
  // true, used below for 33 lines, the extra line counts.
  const QSizeF all = YTooltipView::calculateTextSize(lines(40), 600, false);
  EXPECT_EQ(all, YTooltipView::calculateTextSize(lines(32), 600, false));
  EXPECT_DOUBLE_EQ(tip_->textHeight(), all.height() + 5);
  // The short text has 3 lines against 32 here, and both heights include the added 5. If a line
  // took 15, that would be 485 against 50, a ratio of 9.7, so 8 leaves room for font differences.
  EXPECT_GT(tip_->textHeight(), shortHeight * 8);
  // One line more than the cut is exactly the band.
  EXPECT_DOUBLE_EQ(tip_->limitHeight(),
                   YTooltipView::calculateTextSize(lines(33), 600, true).height() - all.height());
  // The window holds the text and the band.
  EXPECT_GE(tip_->height(), int(tip_->textHeight() + tip_->limitHeight()));
}

TEST_F(Tooltip, MeasuresNothingForAnEmptyText)
{
  // The size is exactly zero, not the height of one blank line.
  EXPECT_EQ(YTooltipView::calculateTextSize({}, 600, true), QSizeF(0, 0));
}
