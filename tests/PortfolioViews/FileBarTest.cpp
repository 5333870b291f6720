// File bars laid out for their widths, and stepping from member to member.
#include "PortfolioViewsFakes.h"
#include "UIPortfolio/FileBarView.h"
#include "UIPortfolio/FileBarViewContainer.h"
#include "UIPortfolio/PortfolioFileStep.h"
#include "UIToolbar/YSToolButtonView.h"

#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

using namespace portfolio_views;

// Checks the pixel layout of the file bar and its container, the layout types that show the
// details bar, and the stepping from one member to the next. The layout tests build bare widgets
// and call layoutParts() themselves, so no window has to be shown. The stepping tests set the
// opened node in the package data, ask for its neighbours, and read the controller's recorded
// calls.
TEST(FileBar, CentresTheNameBetweenItsButtons)
{
  // At 300 the parts take 40 + 218 + 40 = 298, leaving one pixel at either end. At 250 the name
  // gets 250 - 80 = 170, and at 80 nothing is left for it.
  struct Case {
    int width;
    int nameX, nameWidth, prevX, nextX;
  } cases[] = {
      {300, 41, 218, 1, 259},
      {250, 40, 170, 0, 210},
      {80, 40, 0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    FileBarView bar;
    auto* prev = new YSToolButtonView(nullptr, &bar);
    auto* name = new QLabel(&bar);
    auto* next = new YSToolButtonView(nullptr, &bar);
    for (QWidget* button : {static_cast<QWidget*>(prev), static_cast<QWidget*>(next)})
      button->setFixedSize(40, 32);
    bar.resize(c.width, 32);
    bar.layoutParts();
    EXPECT_EQ(bar.btnPrev(), prev);
    EXPECT_EQ(name->x(), c.nameX);
    EXPECT_EQ(name->width(), c.nameWidth);
    EXPECT_EQ(prev->x(), c.prevX);
    EXPECT_EQ(next->x(), c.nextX);
  }
}

TEST(FileBar, ContainerEndsTheBarAsFarFromTheRightAsTheToolBarIsWide)
{
  // In a row of 600 a tool bar of 200 leaves the bar 200 to 400, so 200 wide; at 300 both ends
  // meet and the width is 0.
  for (const auto& [toolbar, barX, barWidth] : {std::tuple{200, 200, 200}, {300, 300, 0}}) {
    FileBarViewContainer row;
    auto* tools = new QWidget(&row);
    new QHBoxLayout(tools);
    tools->setGeometry(0, 0, toolbar, 49);
    auto* bar = new FileBarView(&row);
    // The layout replaces x and width but keeps y at 8 and the height at 32.
    bar->setGeometry(0, 8, 10, 32);
    row.resize(600, 49);
    row.layoutParts();
    EXPECT_EQ(bar->geometry(), QRect(barX, 8, barWidth, 32)) << toolbar;
  }
}

TEST(FileBar, DetailsBarShowsInTheLayoutsThatKeepTheNavigator)
{
  for (int32_t type = 0; type <= 6; ++type)
    EXPECT_EQ(DetailsFileBarShown(type), type == 1 || type >= 4) << type;
}

class Stepping : public Tree {};

TEST_F(Stepping, SkipsFoldersAndStartsAtTheFirstMember)
{
  const PackageNode* root = data_->RootNode().get();
  struct Case {
    Ptr open;
    // With c_ open the answers are the same as with nothing open: no previous member, and a_ as
    // the next.
    Ptr prev, next;
  } cases[] = {{nullptr, nullptr, a_}, {a_, nullptr, b_}, {b_, a_, nullptr}, {c_, nullptr, a_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(RecordingController::nameOf(c.open));
    data_->SetCurrentOpenedNode(c.open, false);
    EXPECT_EQ(PrevFileIn(data_.get(), root), c.prev);
    EXPECT_EQ(NextFileIn(data_.get(), root), c.next);
    EXPECT_EQ(CanOpenPrevIn(data_.get(), root), c.prev != nullptr);
    EXPECT_EQ(CanOpenNextIn(data_.get(), root), c.next != nullptr);
  }
  // The loop ended with c_ open, so the start is set again.
  data_->SetCurrentOpenedNode(a_, false);
  EXPECT_EQ(OpenNextIn(data_.get(), root, &controller_), b_);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"B.txt"});
  EXPECT_EQ(controller_.calls.back(), "open B.txt show");
  // Opening B.txt made it the current node, and as the last member it has no next one.
  EXPECT_EQ(OpenNextIn(data_.get(), root, &controller_), nullptr);
}
