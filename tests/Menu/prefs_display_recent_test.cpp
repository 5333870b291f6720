// The page display and recent files preference pages: what they show of
// the stored preferences, what they refuse, and what OK stores.
#include "CommandUI/YSPrefControllers.h"
#include "CommandUI/YSPrefDisplayViewController.h"
#include "CommandUI/YSPrefRecentFilesViewController.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "PageView/YSPageCacheMgr.h"

#include <folvane/prefs.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include <gtest/gtest.h>

#include "PrefPageNotes.h"

#include <map>
#include <memory>

namespace {

// Builds the two preference pages without their dialog, works their controls and compares what
// gets stored. A test stores preferences first, then makes the page, which shows them, changes
// controls, asks checkData() and lets updateData() write. The values live in three places: the
// numbered preferences, the YSDVPrefs fields and the engine's own LCD setting; PrefPages saves and
// restores them around each test. One image in the shared page cache shows whether a save made the
// pages redraw, since a redraw empties the cache. Zoom scales are 16.16 fixed point numbers, so
// kOne is 100 %.
constexpr intptr_t kOne = 0x10000;

using Notes = PrefPageNotes;

// Every preference the pages read or write goes back to its value.
class PrefPages : public testing::Test {
protected:
  // A number that a test sets has to stand in this list, or its value leaks into later tests.
  static constexpr int32_t kNumbers[] = {kDVPrefDefaultZoomScale,   kDVPrefDefaultZoomType,
                                         kDVPrefGreekText,          kDVPrefGreekLevel,
                                         kDVPrefEnablePageCache,    kDVPrefAntialiasText,
                                         kDVPrefPageViewLayoutMode, kDVPrefUseLogicalPageNumber,
                                         kDVPrefAntialiasGraphics,  kDVPrefAntialiasImages};

  void SetUp() override
  {
    for (int32_t number : kNumbers)
      numbers_[number] = DVAppGetPreference(number);
    const YSDVPrefs& prefs = YSDVPrefs::shared();
    lcd_ = prefs.bAntialiasTextForLCD;
    thin_ = prefs.bSmoothThinLine;
    gaps_ = prefs.bShowGapsBetweenPages;
    actual_ = prefs.bDefZoomActualSize;
    recent_ = prefs.nMaxRecentFileCount;
    // The engine keeps its LCD setting apart from bAntialiasTextForLCD, so both are saved.
    engineLcd_ = DDGetPreference(DD_PREF_LCD_TEXT);
    fillCache();
  }
  void TearDown() override
  {
    // Takes out the test image, whose document handle belongs to no real document.
    YSPageCacheMgr::shared().clear();
    for (const auto& [number, value] : numbers_)
      DVAppSetPreference(number, value);
    YSDVPrefs& prefs = YSDVPrefs::shared();
    prefs.bAntialiasTextForLCD = lcd_;
    prefs.bSmoothThinLine = thin_;
    prefs.bShowGapsBetweenPages = gaps_;
    prefs.bDefZoomActualSize = actual_;
    prefs.nMaxRecentFileCount = recent_;
    DDSetPreference(DD_PREF_LCD_TEXT, engineLcd_);
  }

  // The factory answers the base class. The cast gives null if the name leads to another page,
  // which the first test checks before using it.
  static std::unique_ptr<YSPrefDisplayViewController> displayPage()
  {
    auto page = YSMakePrefController("PageDisplay");
    return std::unique_ptr<YSPrefDisplayViewController>(
        dynamic_cast<YSPrefDisplayViewController*>(page.release()));
  }
  static std::unique_ptr<YSPrefRecentFilesViewController> recentPage()
  {
    auto page = YSMakePrefController("RecentFiles");
    return std::unique_ptr<YSPrefRecentFilesViewController>(
        dynamic_cast<YSPrefRecentFilesViewController*>(page.release()));
  }

  // One image in the shared cache, so that clearing it shows.
  static void fillCache()
  {
    QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::white);
    // The handle is a made-up number, good enough to file the image under but with no document
    // behind it.
    YSPageCacheMgr::shared().addCache(
        image, reinterpret_cast<DDDoc>(static_cast<uintptr_t>(0x1000)), 0, 0);
  }
  static bool cacheCleared() { return YSPageCacheMgr::shared().caches().empty(); }

private:
  std::map<int32_t, intptr_t> numbers_;
  uint16_t lcd_ = 0, thin_ = 0, gaps_ = 0, actual_ = 0;
  int32_t recent_ = 0;
  uint32_t engineLcd_ = 0;
};

} // namespace

TEST_F(PrefPages, DisplayDefaultsShowAsDesigned)
{
  auto page = displayPage();
  ASSERT_NE(page, nullptr);
  // Item 0 is no smoothing, 1 plain smoothing and 2 smoothing for LCD.
  EXPECT_EQ(page->popupSmoothText()->currentIndex(), 2);
  EXPECT_TRUE(page->checkSmoothGraphics()->isChecked());
  EXPECT_TRUE(page->checkSmoothImages()->isChecked());
  EXPECT_TRUE(page->checkEnhanceThinLines()->isChecked());
  EXPECT_FALSE(page->checkGreekText()->isChecked());
  // The level field follows the greeking box: it is off with it but still shows the stored level.
  EXPECT_FALSE(page->editGreekLevel()->isEnabled());
  EXPECT_EQ(page->editGreekLevel()->text(), QStringLiteral("6"));
  EXPECT_TRUE(page->checkUsePageCache()->isChecked());
  EXPECT_TRUE(page->checkUseLogicalPageNumbers()->isChecked());
  EXPECT_TRUE(page->checkShowGapsBetweenPages()->isChecked());
  EXPECT_EQ(page->popupLayout()->currentIndex(), 0);
  EXPECT_EQ(page->popupLayout()->count(), 5);
  // The last of the 19 items, the one that zoom type 5 picks.
  EXPECT_EQ(page->popupZoom()->currentIndex(), 18);
  EXPECT_EQ(page->popupZoom()->count(), 19);
  // Nothing is written before OK.
  EXPECT_FALSE(cacheCleared());
}

TEST_F(PrefPages, StoredZoomAndLayoutPickTheirItems)
{
  struct Case {
    uint16_t actualSize;
    // Type 0 takes the item from the scale; for types 3 and 5 the type alone decides. The factors
    // fall from 6400 % at item 0 to 12.5 % at item 12, so a scale of 100 * kOne stops at item 0
    // and kOne / 10, which is 10 %, at item 12.
    intptr_t type;
    intptr_t scale;
    int item;
  } cases[] = {
      {0, 0, kOne * 110 / 100, 8}, // 110 % shows as 100 %
      {0, 0, kOne / 10, 12},       // below every factor: 12.5 %
      {0, 0, kOne / 8, 12},
      {0, 0, 64 * kOne, 0},
      {0, 0, 100 * kOne, 0},
      {0, 0, kOne * 3 / 2, 6},
      {0, 3, kOne, 16},
      {0, 5, kOne, 18},
      {1, 2, kOne / 2, 13}, // actual size wins over the type
      {0, 7, kOne, 18},     // an unknown type keeps the page's own choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // All three values are set for every case, so an actual size flag from one row cannot decide
    // the next.
    YSDVPrefs::shared().bDefZoomActualSize = c.actualSize;
    DVAppSetPreference(kDVPrefDefaultZoomType, c.type);
    DVAppSetPreference(kDVPrefDefaultZoomScale, c.scale);
    EXPECT_EQ(displayPage()->popupZoom()->currentIndex(), c.item);
  }
  // The numbers do not run in step: mode 5 is item 4, and mode 4 has no item and falls back to
  // item 0.
  const std::pair<intptr_t, int> layouts[] = {{1, 1}, {2, 2}, {3, 3}, {5, 4}, {4, 0}, {0, 0}};
  for (const auto& [mode, item] : layouts) {
    DVAppSetPreference(kDVPrefPageViewLayoutMode, mode);
    EXPECT_EQ(displayPage()->popupLayout()->currentIndex(), item) << mode;
  }
}

TEST_F(PrefPages, OkStoresTheChosenZoomLayoutAndBoxes)
{
  struct Case {
    int zoomItem;
    int layoutItem;
    intptr_t type;
    // A scale is stored for the factor items, such as kOne / 4 or 25 % for item 11. Actual size,
    // item 13, is stored as type 0 at 100 % plus the flag, and items 14 and 18 store their type
    // with 100 %.
    intptr_t scale;
    uint16_t actualSize;
    intptr_t mode;
  } cases[] = {
      {8, 1, 0, kOne, 0, 1},  {11, 4, 0, kOne / 4, 0, 5}, {13, 2, 0, kOne, 1, 2},
      {14, 3, 1, kOne, 0, 3}, {18, 0, 5, kOne, 0, 0},     {0, 0, 0, 64 * kOne, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoomItem);
    auto page = displayPage();
    page->popupZoom()->setCurrentIndex(c.zoomItem);
    page->popupLayout()->setCurrentIndex(c.layoutItem);
    page->checkSmoothImages()->setChecked(false);
    page->checkUsePageCache()->setChecked(false);
    EXPECT_TRUE(page->checkData());
    EXPECT_TRUE(page->updateData());
    EXPECT_EQ(DVAppGetPreference(kDVPrefDefaultZoomType), c.type);
    EXPECT_EQ(DVAppGetPreference(kDVPrefDefaultZoomScale), c.scale);
    EXPECT_EQ(YSDVPrefs::shared().bDefZoomActualSize, c.actualSize);
    EXPECT_EQ(DVAppGetPreference(kDVPrefPageViewLayoutMode), c.mode);
    EXPECT_EQ(DVAppGetPreference(kDVPrefAntialiasImages), 0);
    EXPECT_EQ(DVAppGetPreference(kDVPrefEnablePageCache), 0);
    // This box was not touched, so its value has to come through the save unchanged.
    EXPECT_EQ(DVAppGetPreference(kDVPrefAntialiasGraphics), 1);
  }
}

TEST_F(PrefPages, GreekLevelIsCheckedOnlyWhileGreekingIsOn)
{
  DVAppSetPreference(kDVPrefGreekLevel, 11);
  struct Case {
    bool greek;
    QString text;
    bool accepted;
    // With greeking off the text is ignored, even "abc", and the level stays 11. With it on, 1 to
    // 99 is stored, while 0, 100 and an empty field are refused.
    intptr_t stored;
  } cases[] = {
      {false, QStringLiteral("abc"), true, 11},
      {false, QString(), true, 11},
      {false, QStringLiteral("500"), true, 11},
      {true, QStringLiteral("12"), true, 12},
      {true, QStringLiteral("99"), true, 99},
      {true, QStringLiteral("1"), true, 1},
      {true, QStringLiteral("0"), false, 11},
      {true, QStringLiteral("100"), false, 11},
      {true, QString(), false, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + (c.greek ? " on" : " off"));
    // An accepted case stores its own level, so each one starts again from 11.
    DVAppSetPreference(kDVPrefGreekLevel, 11);
    Notes notes;
    auto page = displayPage();
    QWidget window;
    // A widget can hold the keyboard focus just inside an active window, and a refusal is expected
    // to put the focus on the level field.
    page->view()->setParent(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // The first click turns greeking on and a second turns it off again, so the field is enabled
    // and disabled by the page itself. This counts on the box starting unchecked, which the reset
    // at the end of the loop provides.
    page->checkGreekText()->click();
    if (!c.greek)
      page->checkGreekText()->click();
    EXPECT_EQ(page->editGreekLevel()->isEnabled(), c.greek);
    page->editGreekLevel()->setText(c.text);
    EXPECT_EQ(page->checkData(), c.accepted);
    // A refusal tells the user once, and accepted input says nothing.
    EXPECT_EQ(notes.shown.size(), c.accepted ? 0 : 1);
    if (c.accepted)
      page->updateData();
    else
      EXPECT_TRUE(page->editGreekLevel()->hasFocus());
    EXPECT_EQ(DVAppGetPreference(kDVPrefGreekText), c.accepted && c.greek ? 1 : 0);
    EXPECT_EQ(DVAppGetPreference(kDVPrefGreekLevel), c.stored);
    DVAppSetPreference(kDVPrefGreekText, 0);
  }
  // Greeking stored on shows the field enabled with its level.
  DVAppSetPreference(kDVPrefGreekText, 1);
  DVAppSetPreference(kDVPrefGreekLevel, 9);
  auto page = displayPage();
  EXPECT_TRUE(page->checkGreekText()->isChecked());
  EXPECT_TRUE(page->editGreekLevel()->isEnabled());
  EXPECT_EQ(page->editGreekLevel()->text(), QStringLiteral("9"));
}

TEST_F(PrefPages, TextSmoothingRedrawsOnlyWhenTheLcdFlagChanges)
{
  struct Case {
    bool antialias;
    uint16_t lcd;
    int item;
    // The item shown before the change. For example true with LCD 1 shows item 2; choosing item 1
    // takes LCD from 1 to 0, so the cache is emptied. From item 0 to 1 LCD stays 0 and the cached
    // pages are kept.
    int shownItem;
    uint16_t lcdAfter;
    bool cleared;
  } cases[] = {
      {true, 1, 1, 2, 0, true},   // LCD to plain: engine told, pages redrawn
      {false, 0, 1, 0, 0, false}, // off to on without LCD: only 48 changes
      {true, 0, 2, 1, 1, true},
      {true, 1, 0, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    DVAppSetPreference(kDVPrefAntialiasText, c.antialias);
    YSDVPrefs::shared().bAntialiasTextForLCD = c.lcd;
    DDSetPreference(DD_PREF_LCD_TEXT, c.lcd);
    // An earlier case may have emptied the cache, and an empty one could not show whether this
    // save clears it.
    fillCache();
    auto page = displayPage();
    EXPECT_EQ(page->popupSmoothText()->currentIndex(), c.shownItem);
    page->popupSmoothText()->setCurrentIndex(c.item);
    page->updateData();
    // Items 1 and 2 both turn smoothing on; the LCD flag alone tells them apart.
    EXPECT_EQ(DVAppGetPreference(kDVPrefAntialiasText), c.item > 0 ? 1 : 0);
    EXPECT_EQ(YSDVPrefs::shared().bAntialiasTextForLCD, c.lcdAfter);
    EXPECT_EQ(DDGetPreference(DD_PREF_LCD_TEXT), c.lcdAfter);
    EXPECT_EQ(cacheCleared(), c.cleared);
  }
}

TEST_F(PrefPages, ThinLinesAreStoredInvertedAndRedrawWhenChanged)
{
  // The flag means the opposite of the box: 0 shows "enhance" as checked, and clearing the box
  // stores 1.
  YSDVPrefs::shared().bSmoothThinLine = 0;
  auto page = displayPage();
  page->checkEnhanceThinLines()->setChecked(false);
  page->updateData();
  EXPECT_EQ(YSDVPrefs::shared().bSmoothThinLine, 1);
  EXPECT_TRUE(cacheCleared());
  fillCache();
  // A new page reads the 1 just stored and writes it back. Without a change the refilled cache has
  // to survive.
  displayPage()->updateData();
  EXPECT_FALSE(cacheCleared()) << "an unchanged page redraws nothing";
}

TEST_F(PrefPages, RecentFilesCountIsOneBoxHoldingOneToFifty)
{
  YSDVPrefs::shared().nMaxRecentFileCount = 10;
  auto page = recentPage();
  ASSERT_NE(page, nullptr);
  QSpinBox* box = page->spinNumber();
  EXPECT_EQ(page->view()->findChildren<QSpinBox*>().size(), 1);
  // The box's own field is the only text field: the count shows once.
  EXPECT_EQ(page->view()->findChildren<QLineEdit*>().size(), 1);
  EXPECT_EQ(box->value(), 10);
  EXPECT_EQ(box->minimum(), 1);
  EXPECT_EQ(box->maximum(), 50);
  EXPECT_EQ(box->singleStep(), 1);
  struct Case {
    int set;
    int stored;
  };
  // The box itself holds the value within its range, turning 80 into 50 and 0 into 1, so
  // checkData() has nothing to refuse and no message appears.
  for (const Case c : {Case{12, 12}, Case{80, 50}, Case{0, 1}, Case{50, 50}}) {
    Notes notes;
    box->setValue(c.set);
    EXPECT_TRUE(page->checkData()) << c.set;
    page->updateData();
    EXPECT_EQ(YSDVPrefs::shared().nMaxRecentFileCount, c.stored) << c.set;
    EXPECT_TRUE(notes.shown.isEmpty());
  }
  // The last case left the box at 50, so one step down stores 49.
  box->stepDown();
  page->updateData();
  EXPECT_EQ(YSDVPrefs::shared().nMaxRecentFileCount, 49);
}
