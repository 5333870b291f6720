// The units and grid, identity, full screen and miscellaneous preference
// pages: what they show of the stored preferences, what they refuse, and
// what OK stores.
#include "CommandUI/YSPrefControllers.h"
#include "CommandUI/YSPrefFullScreenViewController.h"
#include "CommandUI/YSPrefIdentityViewController.h"
#include "CommandUI/YSPrefMiscViewController.h"
#include "CommandUI/YSPrefUnitGridViewController.h"
#include "Common/StringConv.h"
#include "Common/YSColorButton.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVIdentity.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YuUserContext.h"

#include <folvane/du.h>
#include <folvane/prefs.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include "PrefPageNotes.h"

#include <map>
#include <memory>

namespace {

// Numeric preferences measured in points are stored as 16.16 fixed point, so one point is 65536
// and 72 points are stored as 4718592.
constexpr intptr_t kOne = 0x10000;

using Notes = PrefPageNotes;

// The view is declared after the page and so is destroyed before it, which keeps the controller
// alive while its widgets go away. Tests reach the page through the arrow and the widget tree
// through view.
template <class Page> struct Made {
  std::unique_ptr<Page> page;
  std::unique_ptr<QWidget> view;
  Page* operator->() const { return page.get(); }
};

// Builds the page through the same factory call the program uses, then narrows it to the expected
// type. When the factory's object is not a Page, both members stay null, so a test should check
// page before using the arrow.
template <class Page> Made<Page> make(const char* name)
{
  auto made = YSMakePrefController(name);
  Made<Page> result;
  // A unique_ptr has no dynamic cast of its own, so ownership is released and taken up again under
  // the derived type.
  result.page.reset(dynamic_cast<Page*>(made.release()));
  if (result.page)
    result.view.reset(result.page->view());
  return result;
}

QString identity(uint32_t index)
{
  return YSPrefIdentityViewController::GetIdentityInfo(index);
}

// The DUText is made for this one call and destroyed here afterwards, so the caller has nothing to
// free.
void setIdentity(uint32_t index, const QString& value)
{
  DUText text = ASTextFromString(value);
  DVIdentitySetText(index, text);
  DUTextDestroy(text);
}

// Every preference the pages read or write goes back to its value.
class PrefPagesMore : public testing::Test {
protected:
  // SetUp and TearDown walk this list. A test, or a page's updateData, that writes another
  // numbered preference needs it added here, or the new value carries over into the tests that
  // follow.
  static constexpr int32_t kNumbers[] = {
      kDVPrefPageUnits,          kDVPrefGridWidth,        kDVPrefGridHeight,
      kDVPrefGridHOffset,        kDVPrefGridVOffset,      kDVPrefGridSubdivisions,
      kDVPrefFullScreenUseTimer, kDVPrefFullScreenDelay,  kDVPrefFullScreenLoop,
      kDVPrefFullScreenEscape,   kDVPrefFullScreenClick,  kDVPrefFullScreenCursor,
      kDVPrefOpenInPlace,        kDVPrefCreateLinkFromURL};

  // Takes the snapshot before the test body runs. The values live in several places: numbered
  // preferences, identity texts, the shared YSDVPrefs object, the engine's own preferences, and
  // the named entries of the FullScreen section.
  void SetUp() override
  {
    for (int32_t number : kNumbers)
      numbers_[number] = DVAppGetPreference(number);
    // The bound of 6 has to match identity_ and the loop in TearDown. The tests use index 0 for
    // the login name, 2 for the company and 5 for the title.
    for (uint32_t i = 0; i < 6; ++i)
      identity_[i] = identity(i);
    const YSDVPrefs& prefs = YSDVPrefs::shared();
    guides_ = prefs.clrGuides;
    hand_ = prefs.nHandClickAction;
    restore_ = prefs.bRestoreWhenReopen;
    layer_ = prefs.bApplyLayerUsageInfo;
    select_ = prefs.bUseSelectTool;
    engineLayer_ = DDGetPreference(DD_PREF_APPLY_LAYER_USAGE);
    showNavBar_ = DVAppGetPrefBool("FullScreen", "ShowNavBar", true);
    navBarPos_ = DVAppGetPrefInt("FullScreen", "NavBarPos", 1);
  }
  // Runs even after a failed ASSERT in the test body, so a test may stop early without leaving its
  // settings behind.
  void TearDown() override
  {
    for (const auto& [number, value] : numbers_)
      DVAppSetPreference(number, value);
    for (uint32_t i = 0; i < 6; ++i)
      setIdentity(i, identity_[i]);
    YSDVPrefs& prefs = YSDVPrefs::shared();
    prefs.clrGuides = guides_;
    prefs.nHandClickAction = hand_;
    prefs.bRestoreWhenReopen = restore_;
    prefs.bApplyLayerUsageInfo = layer_;
    prefs.bUseSelectTool = select_;
    // The layer setting is kept twice, in YSDVPrefs and in the engine, and the miscellaneous page
    // writes both, so both are put back.
    DDSetPreference(DD_PREF_APPLY_LAYER_USAGE, engineLayer_);
    DVAppSetPrefBool("FullScreen", "ShowNavBar", showNavBar_);
    DVAppSetPrefInt("FullScreen", "NavBarPos", navBarPos_);
  }

  // Stores a length given in points as fixed point: 36 becomes 2359296. The cast drops any
  // remainder below 1/65536 of a point.
  static void setPoints(int32_t number, double points)
  {
    DVAppSetPreference(number, static_cast<intptr_t>(points * kOne));
  }

  // Collects the notes the pages show, so a test can count refusals and read their wording. Each
  // test gets a new fixture and so begins with an empty list.
  Notes notes;

private:
  std::map<int32_t, intptr_t> numbers_;
  QString identity_[6];
  QColor guides_;
  int32_t hand_ = 0;
  uint16_t restore_ = 0, layer_ = 0, select_ = 0;
  uint32_t engineLayer_ = 0;
  DUBool showNavBar_ = 0;
  int32_t navBarPos_ = 0;
};

} // namespace

// Unit 1 is inches at 72 points each: a stored width of 72 shows as 1 and an offset of 36 as 0.5.
// The size limits of 1 and 1000 points are converted in the same way.
TEST_F(PrefPagesMore, GridInInchesShowsConvertedValuesLimitsAndSteps)
{
  DVAppSetPreference(kDVPrefPageUnits, 1);
  setPoints(kDVPrefGridWidth, 72);
  setPoints(kDVPrefGridHOffset, 36);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");
  ASSERT_TRUE(page.page);
  EXPECT_EQ(page->popupUnit()->currentIndex(), 1);
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("1"));
  EXPECT_EQ(page->editGridOffsetLeft()->text(), QStringLiteral("0.5"));
  EXPECT_DOUBLE_EQ(page->gridMinSize(), 1.0 / 72);
  EXPECT_DOUBLE_EQ(page->gridMaxSize(), 1000.0 / 72);
  EXPECT_DOUBLE_EQ(page->spinGridWidth()->singleStep(), 0.1);
  EXPECT_EQ(page->labelUnit(0)->text(), page->unitStr());

  // 20 inches would be 1440 points, above the limit of 1000. The note names both limits rounded to
  // three decimals, 1/72 as 0.014 and 1000/72 as 13.889, and the field returns to its last good
  // value.
  page->editGridWidth()->setText(QStringLiteral("20"));
  EXPECT_FALSE(page->textShouldEndEditing(page->editGridWidth()));
  ASSERT_EQ(notes.shown.size(), 1);
  EXPECT_TRUE(notes.shown[0].contains(QStringLiteral("0.014"))) << notes.shown[0].toStdString();
  EXPECT_TRUE(notes.shown[0].contains(QStringLiteral("13.889"))) << notes.shown[0].toStdString();
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("1"));
}

// The 2 typed in inches is 144 points, which is 50.8 in millimetres. It has to be read in the old
// unit before the new one applies, or the edit would be lost or misread.
TEST_F(PrefPagesMore, UnitChangeTakesTheValueBeingTyped)
{
  DVAppSetPreference(kDVPrefPageUnits, 1);
  setPoints(kDVPrefGridWidth, 72);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");
  page->editGridWidth()->clear();
  // Real key presses leave the field in the middle of an edit, with nothing yet ended or confirmed
  // when the unit changes.
  QTest::keyClicks(page->editGridWidth(), QStringLiteral("2"));
  // The popup's order is not the unit's number: entry 3 stands for unit 2, while in the test above
  // entry 1 stands for unit 1. setCurrentIndex does not emit activated, so the handler is called
  // directly.
  page->popupUnit()->setCurrentIndex(3);
  page->popupButtonClicked();
  EXPECT_EQ(page->unit(), 2);
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("50.8"));
  EXPECT_DOUBLE_EQ(page->spinGridWidth()->singleStep(), 1);

  ASSERT_TRUE(page->checkData());
  page->updateData();
  EXPECT_EQ(DVAppGetPreference(kDVPrefPageUnits), 2);
  // The trip through millimetres and back must lose nothing: exactly 144 points are stored, with
  // no rounding left over from the displayed 50.8.
  EXPECT_EQ(DVAppGetPreference(kDVPrefGridWidth), 144 * kOne);
}

TEST_F(PrefPagesMore, RefusedFieldsGetTheirLastValueBack)
{
  DVAppSetPreference(kDVPrefPageUnits, 0);
  setPoints(kDVPrefGridWidth, 72);
  DVAppSetPreference(kDVPrefGridSubdivisions, 3);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");

  // With unit 0 the field shows plain points, so 1001 is one above the limit.
  page->editGridWidth()->setText(QStringLiteral("1001"));
  EXPECT_FALSE(page->textShouldEndEditing(page->editGridWidth()));
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("72"));
  // The restored text is selected as well, so the next key typed replaces it.
  EXPECT_EQ(page->editGridWidth()->selectedText(), QStringLiteral("72"));

  // Both values lie just outside what is accepted; 999 is taken further down.
  for (const char* text : {"0", "1000"}) {
    page->editSubdivisions()->setText(QLatin1String(text));
    EXPECT_FALSE(page->textShouldEndEditing(page->editSubdivisions())) << text;
    EXPECT_EQ(page->editSubdivisions()->text(), QStringLiteral("3"));
    // The first refusal has already put 3 back, so the bad text is entered again to try the second
    // route, the check made on OK.
    page->editSubdivisions()->setText(QLatin1String(text));
    EXPECT_FALSE(page->checkData()) << text;
    EXPECT_EQ(page->editSubdivisions()->text(), QStringLiteral("3"));
  }
  page->editSubdivisions()->setText(QStringLiteral("999"));
  ASSERT_TRUE(page->textShouldEndEditing(page->editSubdivisions()));
  // Ending an edit takes two steps: textShouldEndEditing judges the text, and textDidEndEditing
  // then takes it over into subdivisions(). The second belongs only after the first has agreed.
  page->textDidEndEditing(page->editSubdivisions());
  EXPECT_EQ(page->subdivisions(), 999);
}

TEST_F(PrefPagesMore, LeavingARefusedFieldKeepsTheFocus)
{
  DVAppSetPreference(kDVPrefPageUnits, 0);
  setPoints(kDVPrefGridWidth, 72);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");
  // Keyboard focus moves only inside an active window, so the view has to be shown and activated
  // before Tab can mean anything.
  page.view->show();
  page.view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.view.get()));
  page->editGridWidth()->setFocus();
  page->editGridWidth()->clear();
  QTest::keyClicks(page->editGridWidth(), QStringLiteral("1001"));
  QTest::keyClick(page->editGridWidth(), Qt::Key_Tab);
  // Polls while events are processed, because the focus may first move on and come back a moment
  // later.
  QTRY_VERIFY(page->editGridWidth()->hasFocus());
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("72"));
}

// For a unit number it does not know, the page falls back to points: 72 is shown unconverted, the
// unit's name is empty and the popup stays on its first entry.
TEST_F(PrefPagesMore, UnknownUnitShowsNoNameAndLeavesThePopup)
{
  DVAppSetPreference(kDVPrefPageUnits, 7);
  setPoints(kDVPrefGridWidth, 72);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");
  EXPECT_EQ(page->unitStr(), QString());
  EXPECT_EQ(page->popupUnit()->currentIndex(), 0);
  EXPECT_EQ(page->editGridWidth()->text(), QStringLiteral("72"));
}

TEST_F(PrefPagesMore, AChangedGuideColourIsStored)
{
  YSDVPrefs::shared().clrGuides = QColor(10, 20, 30);
  auto page = make<YSPrefUnitGridViewController>("UnitGrid");
  EXPECT_EQ(page->btnGuideColor()->color(), QColor(10, 20, 30));
  page->btnGuideColor()->setColor(0, QColor(200, 0, 0));
  page->updateData();
  EXPECT_EQ(YSDVPrefs::shared().clrGuides, QColor(200, 0, 0));
}

TEST_F(PrefPagesMore, EmailForms)
{
  struct Case {
    const char* email;
    // An empty address passes, so the field is optional. The refused forms have nothing before the
    // @, no dot after it, a dot touching it on either side, a dot at the end, or a second @.
    bool passes;
  } const cases[] = {
      {"", true},
      {"ann@example.org", true},
      {"@example.org", false},
      {"ann@example", false},
      {"ann.@example.org", false},
      {"ann@.example.org", false},
      {"ann@example.", false},
      {"ann@ex@ample.org", false},
  };
  auto page = make<YSPrefIdentityViewController>("Identity");
  for (const Case& c : cases) {
    // One page serves all the cases, so without this the notes would add up, reaching six by the
    // last row instead of one.
    notes.shown.clear();
    page->editEmail()->setText(QLatin1String(c.email));
    EXPECT_EQ(page->checkData(), c.passes) << c.email;
    EXPECT_EQ(notes.shown.size(), c.passes ? 0 : 1) << c.email;
  }
}

// With nothing stored at index 0, the page fills in the system's user name, and updateData stores
// it although nobody edited that field. The untouched title must come through unchanged.
TEST_F(PrefPagesMore, EmptyLoginNameShowsAndStoresTheUserName)
{
  setIdentity(0, QString());
  setIdentity(5, QStringLiteral("Dr"));
  auto page = make<YSPrefIdentityViewController>("Identity");
  EXPECT_EQ(page->editLoginName()->text(), YuGetLoginName());
  EXPECT_EQ(page->editTitle()->text(), QStringLiteral("Dr"));
  page->editCompany()->setText(QStringLiteral("Acme"));
  EXPECT_TRUE(page->updateData());
  EXPECT_EQ(identity(0), YuGetLoginName());
  EXPECT_EQ(identity(2), QStringLiteral("Acme"));
  EXPECT_EQ(identity(5), QStringLiteral("Dr"));
}

TEST_F(PrefPagesMore, FullScreenDelayOutsideItsRangeShowsFive)
{
  // 0 and 61 both count as out of range when loaded. The page shows 5 in their place, while 29
  // below is shown as it is.
  for (intptr_t stored : {0, 61}) {
    DVAppSetPreference(kDVPrefFullScreenDelay, stored);
    auto page = make<YSPrefFullScreenViewController>("FullScreen");
    EXPECT_EQ(page->editSeconds()->text(), QStringLiteral("5")) << stored;
  }
  DVAppSetPreference(kDVPrefFullScreenDelay, 29);
  DVAppSetPreference(kDVPrefFullScreenUseTimer, 1);
  auto page = make<YSPrefFullScreenViewController>("FullScreen");
  EXPECT_EQ(page->editSeconds()->text(), QStringLiteral("29"));
  // A refused delay becomes 5 here, not the 29 the page was opened with, unlike the grid fields,
  // which return to their last value.
  page->editSeconds()->setText(QStringLiteral("0"));
  EXPECT_FALSE(page->checkData());
  EXPECT_EQ(page->editSeconds()->text(), QStringLiteral("5"));

  // Advance off: any text passes and the stored delay stays.
  page->checkAdvance()->setChecked(false);
  // setChecked does not emit clicked, so the handler that enables and disables the seconds field
  // is called by hand.
  page->checkClicked(page->checkAdvance());
  EXPECT_FALSE(page->editSeconds()->isEnabled());
  page->editSeconds()->setText(QStringLiteral("99"));
  EXPECT_TRUE(page->checkData());
  page->updateData();
  EXPECT_EQ(DVAppGetPreference(kDVPrefFullScreenUseTimer), 0);
  EXPECT_EQ(DVAppGetPreference(kDVPrefFullScreenDelay), 29);
}

// The first page hides the bar and saves; the second is built from what was stored. The position
// must survive being hidden, so 3 is still there when the bar is off.
TEST_F(PrefPagesMore, FullScreenNavigationBarAndCursor)
{
  DVAppSetPrefInt("FullScreen", "NavBarPos", 3);
  DVAppSetPrefBool("FullScreen", "ShowNavBar", true);
  DVAppSetPreference(kDVPrefFullScreenCursor, 2);
  {
    auto page = make<YSPrefFullScreenViewController>("FullScreen");
    EXPECT_TRUE(page->radioPosition(3)->isChecked());
    // A stored cursor of 2 selects entry 1, and saving that entry writes 1.
    EXPECT_EQ(page->popupCursor()->currentIndex(), 1);
    page->checkShowNavigationBar()->setChecked(false);
    page->checkClicked(page->checkShowNavigationBar());
    EXPECT_FALSE(page->radioPosition(0)->isEnabled());
    page->updateData();
    // The last argument is the opposite of the expected answer, here and in the checks at the end,
    // so a pass shows that the value was really stored.
    EXPECT_FALSE(DVAppGetPrefBool("FullScreen", "ShowNavBar", true));
    EXPECT_EQ(DVAppGetPrefInt("FullScreen", "NavBarPos", 1), 3);
    EXPECT_EQ(DVAppGetPreference(kDVPrefFullScreenCursor), 1);
  }
  auto page = make<YSPrefFullScreenViewController>("FullScreen");
  EXPECT_FALSE(page->radioPosition(3)->isEnabled());
  page->checkShowNavigationBar()->setChecked(true);
  QButtonGroup* group = page->radioPosition(0)->group();
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // first to reach the state where no position is chosen. Saving then stores position 1.
  group->setExclusive(false);
  page->radioPosition(3)->setChecked(false);
  page->updateData();
  EXPECT_TRUE(DVAppGetPrefBool("FullScreen", "ShowNavBar", false));
  EXPECT_EQ(DVAppGetPrefInt("FullScreen", "NavBarPos", 0), 1);
}

TEST_F(PrefPagesMore, MiscHandClickResetAndLayers)
{
  // 7 matches no known action, and the page falls back to scrolling down. After a change to page
  // down and back, OK stores that choice as 2.
  YSDVPrefs::shared().nHandClickAction = 7;
  DDSetPreference(DD_PREF_APPLY_LAYER_USAGE, 0);
  DVAlertSetPref("SomeAlert", 2);
  auto page = make<YSPrefMiscViewController>("Miscellaneous");
  EXPECT_TRUE(page->radioScrollDown()->isChecked());
  // The view is never shown, so isVisible would be false for every label. isHidden tells whether
  // the label itself was hidden.
  EXPECT_FALSE(page->labelScrollHint()->isHidden());
  EXPECT_FALSE(page->checkAllowLayer()->isChecked());

  page->radioPageDown()->setChecked(true);
  page->radioClicked();
  EXPECT_TRUE(page->labelScrollHint()->isHidden());
  page->radioScrollDown()->setChecked(true);
  page->radioClicked();

  // The reset acts at once, whatever OK or Cancel does later.
  page->resetButton()->click();
  EXPECT_EQ(DVAlertGetPref("SomeAlert"), 0);

  page->checkAllowLayer()->setChecked(true);
  page->updateData();
  EXPECT_EQ(YSDVPrefs::shared().nHandClickAction, 2);
  // One checkbox feeds both copies of the layer setting, and they must agree after OK.
  EXPECT_EQ(YSDVPrefs::shared().bApplyLayerUsageInfo, 1);
  EXPECT_EQ(DDGetPreference(DD_PREF_APPLY_LAYER_USAGE), 1u);
}
