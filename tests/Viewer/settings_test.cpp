/*
 * Checks the viewer's settings at three levels: the calls that take a preference number, the two
 * shared settings objects, and the keyed store below them. Loading fills the objects from the
 * store and uses a default where a key is absent, so a test that changes the store or a hook loads
 * again before it looks. Setting by number changes an object at once and announces the number if
 * the value differs, but the store sees it only when the settings are saved. The fixture fixes
 * language and screen resolution and empties the store, which makes the defaults predictable.
 */
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "DVAPI/YSPrefsEnvironment.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>
#include <folvane/hft.h>
#include <folvane/notify.h>
#include <folvane/prefs.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies four bytes, the three letters and the terminating zero, which fills the caller's array
// exactly.
void english(char code[4])
{
  std::memcpy(code, "ENU", 4);
}

void german(char code[4])
{
  std::memcpy(code, "DEU", 4);
}

double fixedDpi()
{
  return 96.0;
}

// The settings objects and the store are shared by the whole process, so every test begins by
// clearing and loading them again.
class SettingsTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Both hooks must be in place before the loads below, because defaults such as language and
    // dpi are taken from them at that moment.
    YSPrefsSetLanguageProc(english);
    YSPrefsSetScreenDpiProc(fixedDpi);
    // Must precede the loads, or values saved by an earlier test would be read in place of the
    // defaults.
    viewer_test::ClearStore(YSPrefStore::application());
    YSDVPrefs::shared().load();
    YSAVPrefs::shared().load();
    // Registered last, so changes_ starts empty whatever the loads do. The listener gets the
    // address of changes_ and writes through it.
    __DVAppRegisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID,
                                reinterpret_cast<void*>(&recordChange), &changes_);
  }
  void TearDown() override
  {
    // Given the same arguments as the registration. It has to happen before the fixture is
    // destroyed, since the listener would otherwise write into a vector that is gone.
    __DVAppUnregisterNotification(NTF_DVAppOldPrefDidChange, gExtensionID,
                                  reinterpret_cast<void*>(&recordChange), &changes_);
    YSPrefsSetLanguageProc(nullptr);
    YSPrefsSetScreenDpiProc(nullptr);
  }

  // Static because the registration takes a plain function pointer; the vector to fill arrives as
  // clientData.
  static void recordChange(int32_t number, void* clientData)
  {
    static_cast<std::vector<int32_t>*>(clientData)->push_back(number);
  }

  // Announced preference numbers in order of arrival, with repeats kept, so a test can see both a
  // missing and a surplus announcement.
  std::vector<int32_t> changes_;
};

TEST_F(SettingsTest, AnEmptyStoreGivesEveryDefault)
{
  const YSAVPrefs& av = YSAVPrefs::shared();
  struct Expected {
    int32_t number;
    intptr_t value;
  };
  // Number 39 is 1 here only because the language hook answers ENU; with DEU its default is 2.
  const Expected numbered[] = {
      {22, 1},  {70, 1},        {48, 1},        {96, 1},  {83, 1},         {10, 0},
      {11, 6},  {9, 1},         {116, 0},       {117, 0}, {118, 0x480000}, {119, 0x480000},
      {120, 3}, {122, 0xE6666}, {123, 0xE6666}, {52, 0},  {7, 0x10000},    {8, 5},
      {39, 1},  {29, 5},        {58, 1},        {60, 2},  {59, 1},         {30, 1},
      {47, 0},  {79, 1},        {2, 1},         {157, 1}, {61, 1},         {158, 1}};
  for (const Expected& e : numbered)
    EXPECT_EQ(DVAppGetPreference(e.number), e.value) << "number " << e.number;
  // The f suffix matters: 128 / 255 in integers would be 0 and the expected colour would be wrong.
  EXPECT_EQ(av.clrGrid, QColor::fromRgbF(128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f));
  EXPECT_EQ(av.clrGridMinor, QColor::fromRgbF(192 / 255.0f, 192 / 255.0f, 1.0f, 1.0f));
  EXPECT_EQ(av.clrFullScreen, QColor(Qt::black));

  const YSDVPrefs& dv = YSDVPrefs::shared();
  EXPECT_EQ(dv.language, QStringLiteral("ENU"));
  // With nothing stored, both language fields take the hook's answer.
  EXPECT_EQ(dv.newlanguage, QStringLiteral("ENU"));
  EXPECT_EQ(dv.prefsType, QStringLiteral("General"));
  EXPECT_EQ(dv.prefsSubType, QStringLiteral("Startup"));
  EXPECT_EQ(dv.dpi, 96.0);
  // Each comparison is made while the table is built, so a failure below gives the setting's name
  // but not its actual value.
  const std::pair<const char*, int> flags[] = {
      {"bSmoothThinLine", dv.bSmoothThinLine == 0},
      {"bShowGapsBetweenPages", dv.bShowGapsBetweenPages == 1},
      {"bShowCoverPage", dv.bShowCoverPage == 0},
      {"bDefZoomActualSize", dv.bDefZoomActualSize == 0},
      {"bAntialiasTextForLCD", dv.bAntialiasTextForLCD == 1},
      {"bHideLinksOnPage", dv.bHideLinksOnPage == 0},
      {"bApplyLayerUsageInfo", dv.bApplyLayerUsageInfo == 1},
      {"bPrintBackground", dv.bPrintBackground == 0},
      {"bRestoreWhenReopen", dv.bRestoreWhenReopen == 1},
      {"bPrintWithSysDefaultPrinter", dv.bPrintWithSysDefaultPrinter == 0},
      {"bSaveRevision", dv.bSaveRevision == 1},
      {"bAsPackage", dv.bAsPackage == 0},
      {"bUseSelectTool", dv.bUseSelectTool == 0},
      {"bNotifyWhenSetDefaultView", dv.bNotifyWhenSetDefaultView == 1},
      {"bUseTabView", dv.bUseTabView == 1},
      {"bSetDefaultSaveLocation", dv.bSetDefaultSaveLocation == 0},
      {"bAutoShowFormatPanel", dv.bAutoShowFormatPanel == 1},
      {"nHandClickAction", dv.nHandClickAction == 2},
      {"nScrollStep", dv.nScrollStep == 4},
      {"nLoupeZoom", dv.nLoupeZoom == 200},
      {"nMaxRecentFileCount", dv.nMaxRecentFileCount == 10},
      {"strDefaultSaveLocation", dv.strDefaultSaveLocation.isEmpty()},
      {"clrLoupeColor", dv.clrLoupeColor == QColor(Qt::blue)},
      {"clrGuides", dv.clrGuides == QColor::fromRgbF(0.2f, 0.4f, 1.0f, 1.0f)},
  };
  for (const auto& [name, ok] : flags)
    EXPECT_TRUE(ok) << name;
}

TEST_F(SettingsTest, PageUnitsDefaultFollowsTheLanguage)
{
  EXPECT_EQ(DVAppGetPreference(39), 1);
  // Changing the hook is not enough by itself; the default is chosen again in the load that
  // follows.
  YSPrefsSetLanguageProc(german);
  YSAVPrefs::shared().load();
  EXPECT_EQ(DVAppGetPreference(39), 2);
  // A stored value wins over either default.
  DVAppSetPrefInt(nullptr, "PageUnits", 3);
  // The hook still answers DEU, so a 2 here would mean that the default had won over the stored 3.
  YSAVPrefs::shared().load();
  EXPECT_EQ(DVAppGetPreference(39), 3);
}

TEST_F(SettingsTest, APreferenceTypeIsNeverKeptWithoutAPage)
{
  // Only the type is stored, with no subtype. The load then drops the type too and falls back to
  // the pair General and Startup.
  DVAppSetPrefString(nullptr, "PrefsType", "Update");
  YSDVPrefs::shared().load();
  EXPECT_EQ(YSDVPrefs::shared().prefsType, QStringLiteral("General"));
  EXPECT_EQ(YSDVPrefs::shared().prefsSubType, QStringLiteral("Startup"));

  // The type stored above is still there, so adding the subtype completes the pair and both values
  // are kept. The earlier fallback therefore did not overwrite the stored type.
  DVAppSetPrefString(nullptr, "PrefsSubtype", "Update");
  YSDVPrefs::shared().load();
  EXPECT_EQ(YSDVPrefs::shared().prefsType, QStringLiteral("Update"));
  EXPECT_EQ(YSDVPrefs::shared().prefsSubType, QStringLiteral("Update"));
}

TEST_F(SettingsTest, OnlyARealChangeIsAnnounced)
{
  // The three known numbers are set to the defaults they already have, and the unknown one is
  // ignored, so nothing may be announced.
  DVAppSetPreference(116, 0); // already 0
  DVAppSetPreference(8, 5);
  DVAppSetPreference(158, 1);
  DVAppSetPreference(4242, 1); // not a preference
  EXPECT_TRUE(changes_.empty());

  DVAppSetPreference(116, 1);
  EXPECT_EQ(changes_, std::vector<int32_t>{116});
  EXPECT_EQ(YSAVPrefs::shared().bShowGrid, 1);

  // Only the low 16 bits of a flag count: 0x10001 is the flag 1 again.
  DVAppSetPreference(116, 0x10001);
  DVAppSetPreference(158, 0);
  // The second setting of 116 is missing from the list because it brought no change. 158 belongs
  // to the other settings object, yet is announced the same way.
  EXPECT_EQ(changes_, (std::vector<int32_t>{116, 158}));
  EXPECT_EQ(YSDVPrefs::shared().bCreateLinkFromURL, 0);

  // 16-bit numbers read back sign-extended.
  DVAppSetPreference(52, 0xFFFF);
  EXPECT_EQ(DVAppGetPreference(52), -1);
}

TEST_F(SettingsTest, ASubdivisionCountBelowOneReadsAndBecomesOne)
{
  DVAppSetPreference(120, 0);
  EXPECT_EQ(DVAppGetPreference(120), 1);
  // Looks at the field itself after the read, so the correction must have been kept and not only
  // applied to the answer.
  EXPECT_EQ(YSAVPrefs::shared().nGridSubdivisions, 1);
}

TEST_F(SettingsTest, RenderingSettingsArePushedEvenWithoutAChange)
{
  // Both rendering values are first set to 0, so the 1 read back later can only come from the
  // DVAppSetPreference call.
  DDSetPreference(DD_PREF_ANTIALIAS_TEXT, 0);
  DDSetPreference(DD_PREF_ALWAYS_ONE, 0);
  DVAppSetPreference(48, 1); // unchanged
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(DDGetPreference(DD_PREF_ANTIALIAS_TEXT), 1u);
  EXPECT_EQ(DDGetPreference(DD_PREF_ALWAYS_ONE), 1u);

  // The default is 6, so this is a real change: it is both pushed to rendering and announced.
  DVAppSetPreference(11, 9);
  EXPECT_EQ(DDGetPreference(DD_PREF_GREEK_THRESHOLD), 9u);
  EXPECT_EQ(changes_, std::vector<int32_t>{11});
}

TEST_F(SettingsTest, AColourNumberRefillsOneRecord)
{
  // For a colour the preference value is the address of a record, carried as a number.
  auto* first = reinterpret_cast<_t_DDColorValue*>(DVAppGetPreference(121));
  ASSERT_NE(first, nullptr);

  _t_DDColorValue red{};
  red.space = 1;
  red.value[0] = 0x10000;
  DVAppSetPreference(121, reinterpret_cast<intptr_t>(&red));
  EXPECT_EQ(changes_, std::vector<int32_t>{121});
  // Setting an equal colour again announces nothing, so the list keeps its one element.
  DVAppSetPreference(121, reinterpret_cast<intptr_t>(&red));
  EXPECT_EQ(changes_.size(), 1u);

  auto* second = reinterpret_cast<_t_DDColorValue*>(DVAppGetPreference(121));
  // Both reads return the same record, filled anew each time. A caller that needs the old colour
  // must copy it before asking again.
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->value[0], 0x10000);
  EXPECT_EQ(second->value[1], 0);
}

TEST_F(SettingsTest, SettingsReachTheStoreOnlyWhenSaved)
{
  DVAppSetPreference(116, 1);
  // Only newlanguage is set. Saving writes it under the key Language, and language itself picks it
  // up at the next load.
  YSDVPrefs::shared().newlanguage = QStringLiteral("DEU");
  YSDVPrefs::shared().bHideLinksOnPage = 1;
  EXPECT_FALSE(YSPrefStore::application().contains(QStringLiteral("ShowGrid")));

  DVSavePrefs();
  YSPrefStore::application().reload();
  // The fallback passed to each of these flag reads is the opposite of the expected value, so a
  // key that was never written fails too.
  EXPECT_EQ(DVAppGetPrefBool(nullptr, "ShowGrid", 0), 1);
  EXPECT_EQ(DVAppGetPrefNSString(nullptr, "Language"), QStringLiteral("DEU"));
  EXPECT_EQ(DVAppGetPrefBool(nullptr, "HideLinksOnPages", 0), 1);
  // Keys need not match the field names. This spelling is the one the settings are stored under,
  // so changing it would lose values already saved.
  EXPECT_EQ(DVAppGetPrefBool(nullptr, "SoomthThinLine", 1), 0);
  // The resolution comes from the hook and is not saved with the other settings.
  EXPECT_FALSE(YSPrefStore::application().contains(QStringLiteral("dpi")));

  YSDVPrefs::shared().load();
  YSAVPrefs::shared().load();
  EXPECT_EQ(YSDVPrefs::shared().language, QStringLiteral("DEU"));
  EXPECT_EQ(YSAVPrefs::shared().bShowGrid, 1);
}

} // namespace
