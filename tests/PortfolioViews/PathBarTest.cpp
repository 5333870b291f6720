// The folder path bar: widths when the path does not fit, titles for a
// width, and buttons following the current folder.
#include "PortfolioViewsFakes.h"
#include "UIPortfolio/FolderPathView.h"
#include "UIPortfolio/LinkButton.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace portfolio_views;

// Tests the path bar from its arithmetic up to its live buttons. The first test feeds plain widths
// to the function that shares out the space, and the second gives one button a width and reads the
// title chosen for it. The last one moves the current folder in the package data, calls updateView
// after each move and reads the row of buttons, then clicks one to come back through the
// controller.
TEST(PathBarWidths, ShortenFromTheEndThenScale)
{
  // Root 60 (shortest 20), then two folders of 40 (shortest 15); gaps of 1.
  const std::vector<float> full{60, 40, 40};
  const std::vector<float> shortest{20, 15, 15};
  // Each of the three entries brings a gap, so 143 is the full 140 plus 3. At 130 there are 127
  // left for titles, and the last gets 127 - 60 - 40 = 27. Even the shortest titles need 50 + 3 =
  // 53, so 26.5 halves them all.
  struct Case {
    const char* what;
    float width;
    std::vector<float> widths;
  } cases[] = {
      {"all full", 200, {60, 40, 40}},
      {"exactly full width", 143, {60, 40, 40}},
      {"last cut", 130, {60, 40, 27}},
      {"last at its shortest, the one before takes the rest", 100, {60, 23, 15}},
      {"two shortened, root whole", 80, {60, 15, 15}},
      {"proportional", 26.5f, {10, 7.5f, 7.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FolderPathWidths(c.width, full, shortest, 1.0f), c.widths);
  }
}

TEST(PathBarTitles, ChooseTheLongestBeginningThatFits)
{
  LinkButton button;
  button.initialize();
  // With a fixed pitch font each dropped letter saves the same width, so one unit less than the
  // width of "/Brav..." must cost exactly one more letter. A shortfall of 0.4 still keeps the full
  // title, and a width of 1 stops at minTitle.
  button.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  button.originalTitle = QStringLiteral("/Bravo-folder");
  button.minTitle = QStringLiteral("/B...");
  button.orginalSize = FolderPathView::getTextSize(button.font(), button.originalTitle);
  button.minSize = FolderPathView::getTextSize(button.font(), button.minTitle);
  const float full = float(button.orginalSize.width());
  const float cut =
      float(FolderPathView::getTextSize(button.font(), QStringLiteral("/Brav...")).width());
  struct Case {
    float width;
    const char* title;
  } cases[] = {
      {full, "/Bravo-folder"},
      {full - 0.4f, "/Bravo-folder"},
      {cut, "/Brav..."},
      {cut - 1, "/Bra..."},
      {1, "/B..."},
  };
  for (const Case& c : cases) {
    FolderPathView::updateDispText(&button, c.width);
    EXPECT_EQ(button.text(), QString::fromLatin1(c.title)) << c.width;
  }
  EXPECT_EQ(FolderPathView::getTextSize(button.font(), QString()), QSizeF(0, 0));
}

class PathBar : public Tree {};

TEST_F(PathBar, FollowsTheCurrentFolderAndReusesItsButtons)
{
  FolderPathView bar;
  bar.resize(600, 28);
  bar.initialize(&controller_);
  // Asks isHidden rather than isVisible, because the bar itself is never shown and isVisible would
  // be false for every button. The mark "|off" stands for a disabled button, here the one of the
  // current folder.
  const auto shown = [&] {
    QStringList out;
    for (LinkButton* button : bar.buttons())
      if (!button->isHidden())
        out << button->text() + (button->isEnabled() ? "" : "|off");
    return out;
  };
  const QString root = data_->RootNode()->GetName();
  bar.updateView();
  EXPECT_EQ(shown(), QStringList{root + "|off"});

  data_->SetCurrentFolder(f_);
  bar.updateView();
  EXPECT_EQ(shown(), (QStringList{root, "/F|off"}));
  EXPECT_EQ(bar.buttons().last()->toolTip(), QStringLiteral("F"));
  // Kept to prove identity: back at the root this button is hidden but stays in the list, and
  // entering F again must bring up the same object.
  LinkButton* second = bar.buttons().at(1);

  data_->SetCurrentFolder(data_->RootNode());
  bar.updateView();
  EXPECT_EQ(shown(), QStringList{root + "|off"});
  EXPECT_EQ(bar.buttons().size(), 2);
  data_->SetCurrentFolder(f_);
  bar.updateView();
  EXPECT_EQ(bar.buttons().at(1), second);

  // A click on the root's button opens it as the current folder.
  bar.buttons().first()->click();
  EXPECT_EQ(controller_.calls.back(), "open " + root.toStdString());
  EXPECT_EQ(data_->GetCurrentFolder(), data_->RootNode());
}
