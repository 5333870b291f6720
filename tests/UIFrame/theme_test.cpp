/*
 * Checks where the interface's colours and measures come from and how a few simple views draw with
 * them. A named colour is looked up in the installed catalog, falls back to a built-in value when
 * the catalog has none, and is resolved to light or dark by the window it is used in. The catalog
 * is shared by the whole process, so the colour tests use a fixture that takes it out again.
 */
#include "Common/YSView.h"
#include "DVAPI/YSAppearance.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"
#include "UIUtil/YSSeparator.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The catalogs are locals of the tests and are installed by pointer, so each test ends by clearing
// it before another one can look up a colour.
class ThemeTest : public testing::Test {
protected:
  void TearDown() override { YSColor::setCatalog(nullptr); }
};

// A catalog that knows one colour, or none, and counts what it is asked.
class OneColourCatalog final : public YSColorCatalog {
public:
  // A null name makes a catalog that knows no colour. The pointer is kept and not copied, so the
  // text must live as long as the catalog; the tests pass literals.
  OneColourCatalog(const char* name, YSNamedColor colour) : name_(name), colour_(colour) {}
  std::optional<YSNamedColor> color(const QString& name) const override
  {
    // Counted before the comparison, so lookups that find nothing count too. The method is const,
    // hence the mutable counter.
    ++asked;
    if (name_ && name == QLatin1String(name_))
      return colour_;
    return std::nullopt;
  }
  mutable int asked = 0;

private:
  const char* name_;
  YSNamedColor colour_;
};

} // namespace

TEST_F(ThemeTest, MissingCatalogNameGivesTheFallbackInBothAppearances)
{
  const OneColourCatalog none(nullptr, YSNamedColor(QColor()));
  YSColor::setCatalog(&none);
  const YSNamedColor& color = YSColor::tabBarBackgroundColor();
  // The fallback is a single value, so light and dark are the same.
  EXPECT_EQ(color.light(), QColor(221, 221, 221));
  EXPECT_EQ(color.dark(), QColor(221, 221, 221));
  EXPECT_EQ(YSColor::tabCloseBtnTextColor().light(), QColor(80, 80, 80));
}

TEST_F(ThemeTest, CatalogColourWinsAndIsAskedOnce)
{
  const OneColourCatalog catalog("separatorColor",
                                 YSNamedColor(QColor(207, 207, 207), QColor(1, 2, 3)));
  YSColor::setCatalog(&catalog);
  const YSNamedColor* first = &YSColor::separatorColor();
  EXPECT_EQ(first->dark(), QColor(1, 2, 3));
  // The same address and a count of 1 show that the second call returns the kept object and does
  // not ask the catalog again.
  EXPECT_EQ(&YSColor::separatorColor(), first);
  EXPECT_EQ(catalog.asked, 1);
}

TEST_F(ThemeTest, ThemeColourFollowsTheWindowAppearance)
{
  // Two windows hold different appearances at the same time, so the colour must be resolved for
  // the widget passed in and not for the whole application.
  QWidget light, dark;
  YSSetWindowAppearance(&light, YSAppearance::Light);
  YSSetWindowAppearance(&dark, YSAppearance::Dark);
  const YSNamedColor& color = YSColor::tabBtnSelectedColor();
  EXPECT_EQ(color.resolve(&light), QColor(255, 255, 255));
  EXPECT_EQ(color.resolve(&dark), color.dark());
  // If both variants were equal, the two checks above could not tell which one was chosen.
  EXPECT_NE(color.dark(), color.light());
}

TEST_F(ThemeTest, FixedColours)
{
  EXPECT_NEAR(YSColor::textHighlightColor().light().alphaF(), 0.3, 0.001);
  EXPECT_NEAR(YSColor::dragingRectFillColor().light().alphaF(), 0.3, 0.001);
  const QColor stroke = YSColor::dragingRectStrokeColor().light();
  EXPECT_EQ(stroke.rgba(), qRgba(47, 106, 194, 255));
  EXPECT_EQ(YSColor::dropRectStrokeColor().light(), stroke);
  // rgb() leaves the alpha out, so the highlight matches the opaque stroke although it is only 30
  // percent opaque itself.
  EXPECT_EQ(YSColor::textHighlightColor().light().rgb(), stroke.rgb());
  EXPECT_EQ(YSColor::popupRepliesButtonTextColor().light().rgb(), qRgb(0, 128, 255));
}

TEST(Layout, Metrics)
{
  EXPECT_EQ(YSLayout::tbtnSizeWithLabel(), QSizeF(44, 75));
  EXPECT_EQ(YSLayout::tbtnSizeOnlyLabel(), QSizeF(21, 22));
  EXPECT_EQ(YSLayout::tbtnEdgeInsetsSmall(), QMarginsF(0, 0, 0, 0));
  const QMarginsF panel = YSLayout::panelBtnEdgeInsets();
  EXPECT_EQ(panel.top(), 8);
  EXPECT_EQ(panel.left(), 6);
  // The factor may differ between screens, so only its lower bound is checked.
  EXPECT_GE(YSLayout::scaleFactor(), 1.0);
}

TEST(Layout, HorizontalSeparatorIsOneLineAcrossTheMiddle)
{
  YSSeparator separator(false);
  EXPECT_FALSE(separator.isVertical());
  separator.resize(200, 11);
  // Qt holds back the resize event of a hidden widget until it is shown, and the line gets its
  // place only then. In a height of 11 it sits at 5, with 5 points on either side.
  separator.show();
  EXPECT_EQ(separator.line()->geometry(), QRect(0, 5, 200, 1));

  // Without an argument the separator is vertical, and the same rule applies to the width.
  YSSeparator vertical;
  EXPECT_TRUE(vertical.isVertical());
  vertical.resize(11, 200);
  vertical.show();
  EXPECT_EQ(vertical.line()->geometry(), QRect(5, 0, 1, 200));
}

TEST(SmallViews, BackgroundViewFillsOnlyWithAColour)
{
  YSView plain;
  plain.resize(10, 10);
  plain.setAttribute(Qt::WA_TranslucentBackground);
  YSView coloured(YSNamedColor(QColor(10, 20, 30)));
  coloured.resize(10, 10);
  EXPECT_EQ(coloured.grab().toImage().pixelColor(5, 5), QColor(10, 20, 30));
  // A view made without a colour keeps the optional empty, which is different from holding a
  // transparent colour.
  EXPECT_FALSE(plain.backgroundColor().has_value());
}
