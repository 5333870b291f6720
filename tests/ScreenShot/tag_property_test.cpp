// The capture tags' properties: first-run defaults, every value read back
// on its own after saving, and a stored colour that does not read as one.
#include "DVAPI/DVAppPrefs.h"
#include "ScreenShot/CYTagPropertyMgr.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// Each test starts and ends with nothing stored.
class TagProperties : public testing::Test {
protected:
  // Cleared before a test body builds a manager, because a manager reads the stored values when it
  // is constructed.
  TagProperties() { DVAppRemovePref("ScreenShot"); }
  ~TagProperties() override { DVAppRemovePref("ScreenShot"); }
};

TEST_F(TagProperties, FirstRunDefaults)
{
  const CYTagPropertyMgr mgr;
  // Text has no width in this table, so its colour and font values are checked separately below.
  struct Case {
    int32_t kind;
    int32_t width;
    QColor color;
  } const cases[] = {{kCYTagRectangle, 2, Qt::red},
                     {kCYTagEllipse, 2, Qt::red},
                     {kCYTagArrow, 2, Qt::blue},
                     {kCYTagPencil, 2, Qt::black}};
  for (const Case& c : cases) {
    EXPECT_EQ(mgr.tagWidth(c.kind), c.width) << c.kind;
    EXPECT_EQ(mgr.tagColor(c.kind), c.color) << c.kind;
  }
  EXPECT_EQ(mgr.tagColor(kCYTagText), QColor(Qt::black));
  EXPECT_EQ(mgr.m_textInfo->fontSize, 14);
  EXPECT_FALSE(mgr.m_textInfo->bBold);
  EXPECT_FALSE(mgr.m_textInfo->bItalic);
  EXPECT_FALSE(mgr.m_textInfo->bUnderline);
}

TEST_F(TagProperties, AFreshManagerReadsBackEverySavedValueOnItsOwn)
{
  // Indexed by kind - 1, so the kinds must run without gaps from 1 for the rectangle to 5 for
  // text. The second colour has an alpha of 128, so transparency must survive saving too.
  const QColor colors[] = {QColor(10, 20, 30), QColor(40, 50, 60, 128), QColor(70, 80, 90),
                           QColor(100, 110, 120), QColor(130, 140, 150)};
  // One flag on at a time: each comes back alone.
  const bool flags[][3] = {{true, false, false}, {false, true, false}, {false, false, true}};
  // The passes share one store, so the second must also write bold's false over the true saved by
  // the first.
  for (const auto& f : flags) {
    SCOPED_TRACE(testing::Message() << f[0] << f[1] << f[2]);
    {
      // The inner scope ends this manager before the fresh one is built, which leaves the
      // preferences as the way for the values to get across.
      CYTagPropertyMgr mgr;
      // The widths 3, 6, 9 and 12 differ from each other and from the default 2, so a value that
      // is swapped or not saved shows up.
      for (int32_t kind = kCYTagRectangle; kind <= kCYTagPencil; ++kind)
        mgr.setTagWidth(kind, 3 * kind);
      for (int32_t kind = kCYTagRectangle; kind <= kCYTagText; ++kind)
        mgr.setTagColor(kind, colors[kind - 1]);
      mgr.m_textInfo->fontSize = 22;
      mgr.m_textInfo->bBold = f[0];
      mgr.m_textInfo->bItalic = f[1];
      mgr.m_textInfo->bUnderline = f[2];
      mgr.saveAsDefault();
    }
    const CYTagPropertyMgr fresh;
    for (int32_t kind = kCYTagRectangle; kind <= kCYTagPencil; ++kind)
      EXPECT_EQ(fresh.tagWidth(kind), 3 * kind) << kind;
    for (int32_t kind = kCYTagRectangle; kind <= kCYTagText; ++kind)
      EXPECT_EQ(fresh.tagColor(kind), colors[kind - 1]) << kind;
    EXPECT_EQ(fresh.m_textInfo->fontSize, 22);
    EXPECT_EQ(fresh.m_textInfo->bBold, f[0]);
    EXPECT_EQ(fresh.m_textInfo->bItalic, f[1]);
    EXPECT_EQ(fresh.m_textInfo->bUnderline, f[2]);
  }
}

TEST_F(TagProperties, AnUnreadableColourKeepsTheDefault)
{
  DVAppSetPrefString("ScreenShot", "Arrowhead.Color", "not a colour");
  // A good value for another tag is stored beside the bad one, to show that one unreadable entry
  // does not stop the reading of the rest.
  DVAppSetPrefInt("ScreenShot", "Ellipse.Width", 9);
  const CYTagPropertyMgr mgr;
  EXPECT_EQ(mgr.tagColor(kCYTagArrow), QColor(Qt::blue));
  // The other values are read on their own.
  EXPECT_EQ(mgr.tagWidth(kCYTagEllipse), 9);
  EXPECT_EQ(mgr.tagWidth(kCYTagArrow), 2);
}

TEST_F(TagProperties, SetterChangesStayInMemoryUntilSaved)
{
  CYTagPropertyMgr& shared = CYTagPropertyMgr::shared();
  // The shared manager lives on after this test, and the fixture clears only the stored
  // preferences. Its width is therefore remembered here and set back at the end.
  const int32_t width = shared.tagWidth(kCYTagPencil);
  shared.setTagWidth(kCYTagPencil, width + 5);
  // A new manager still finds nothing stored and gives the default 2, whatever the shared one
  // holds in memory.
  EXPECT_EQ(CYTagPropertyMgr().tagWidth(kCYTagPencil), 2);
  EXPECT_EQ(&CYTagPropertyMgr::shared(), &shared);
  EXPECT_EQ(CYTagPropertyMgr::shared().tagWidth(kCYTagPencil), width + 5);
  shared.setTagWidth(kCYTagPencil, width);
}

} // namespace
