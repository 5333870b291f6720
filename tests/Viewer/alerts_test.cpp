/*
 * Runs the alert calls against a scripted object that hands out prepared answers and records the
 * requests, so the tests check both what is returned and what would be shown. Buttons are numbered
 * from 1, and the confirm forms turn that number into true or false. Remembered answers take a
 * second path: they are set in process-wide memory, written to a JSON file of their own by a save,
 * and read back by a load. That memory and file outlive a single test, so the preference tests
 * clear both before they start.
 */
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSPrefStore.h"
#include "ViewerTestSupport.h"

#include <folvane/du.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Engine texts released with the test.
class Texts {
public:
  // The handles are released only here, so a Texts object has to outlive the alert calls that read
  // the params it filled.
  ~Texts()
  {
    for (DUText t : texts_)
      DUTextDestroy(t);
  }
  DUText operator()(const char* s)
  {
    return texts_.emplace_back(DUTextFromEncoded(s, DU_HOST_UTF8));
  }

private:
  std::vector<DUText> texts_;
};

TEST(Alerts, ShortFormsPassTheirButtonsAndAnswer)
{
  viewer_test::ScriptedAlerts alerts;
  // One answer is used per alert, in order, and the note takes one too: 2 goes to DVAlert, 1 to
  // the note, 2 makes the first confirm false, 1 makes the second true, and 7 is out of range.
  alerts.answers = {2, 1, 2, 1, 7};

  EXPECT_EQ(DVAlert(4, "Go on?", "A", "B", "C", 0), 2);
  DVAlertNote("Done");
  EXPECT_FALSE(DVAlertConfirm("Sure?"));
  EXPECT_TRUE(DVAlertConfirmWithUnicode(u"Sure?"));
  // An answer outside 1 to 3 is 0.
  EXPECT_EQ(DVAlertWithUnicode(1, u"Stop", nullptr, u"B", nullptr, 1), 0);

  ASSERT_EQ(alerts.shown.size(), 5u);
  EXPECT_EQ(alerts.shown[0].buttons, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(alerts.shown[0].iconType, 4);
  EXPECT_FALSE(alerts.shown[0].beep);
  EXPECT_EQ(alerts.shown[1].iconType, 3);
  EXPECT_EQ(alerts.shown[1].buttons, QStringList{text("generic_ok")});
  EXPECT_TRUE(alerts.shown[1].beep);
  EXPECT_EQ(alerts.shown[2].iconType, 2);
  EXPECT_EQ(alerts.shown[2].buttons, (QStringList{text("generic_yes"), text("generic_no")}));
  // The two confirm forms differ in captions: the plain one offers yes and no, the Unicode one OK
  // and cancel.
  EXPECT_EQ(alerts.shown[3].buttons, (QStringList{text("generic_ok"), text("generic_cancel")}));
  // Captions stop at the first missing one; none at all gives one OK.
  EXPECT_EQ(alerts.shown[4].message, QStringLiteral("Stop"));
  EXPECT_EQ(alerts.shown[4].buttons, QStringList{text("generic_ok")});
}

TEST(Alerts, ParamsPresetButtonsAndLetShownTitlesReplaceThem)
{
  viewer_test::ScriptedAlerts alerts;
  Texts t;
  _t_DVAlertParams params{};
  params.size = sizeof params;
  params.message = t("Save changes?");
  // Set 4 supplies the first and third captions expected below; the second comes from button2Title
  // because its shown flag is set.
  params.buttonSet = 4;
  params.button2Shown = 1;
  params.button2Title = t("Discard");
  params.button3Title = t("ignored without its shown flag");
  params.beep = 0x100; // only the low byte counts
  // A value that is neither 0 nor 1, so any write to the field would show.
  params.checkBoxState = 7;
  alerts.answers = {3};

  EXPECT_EQ(DVAlertWithParams(&params), 3);
  const DVAlertRequest& shown = alerts.shown.at(0);
  EXPECT_EQ(shown.buttons,
            (QStringList{text("generic_yes"), QStringLiteral("Discard"), text("generic_cancel")}));
  EXPECT_TRUE(shown.title.isNull());
  EXPECT_FALSE(shown.beep);
  EXPECT_FALSE(shown.checkBoxShown);
  // Without the check box its state is not touched.
  EXPECT_EQ(params.checkBoxState, 7);
}

TEST(Alerts, TheCheckBoxStateIsWrittenBack)
{
  viewer_test::ScriptedAlerts alerts;
  Texts t;
  _t_DVAlertParams params{};
  params.windowTitle = t("Title");
  params.checkBoxShown = 1;
  params.buttonSet = 9; // no preset captions
  // The first alert takes true and the second false, so checkBoxState must go to 1 and then back
  // to 0 in the same record.
  alerts.checkBoxAnswers = {true, false};

  DVAlertWithParams(&params);
  EXPECT_EQ(params.checkBoxState, 1);
  EXPECT_EQ(alerts.shown[0].title, QStringLiteral("Title"));
  EXPECT_EQ(alerts.shown[0].checkBoxTitle, text("alert_message_checkbox"));
  EXPECT_EQ(alerts.shown[0].buttons, QStringList{text("generic_ok")});

  params.checkBoxTitle = t("Never again");
  DVAlertWithParams(&params);
  EXPECT_EQ(params.checkBoxState, 0);
  EXPECT_TRUE(alerts.shown[1].checkBoxChecked == false);
  EXPECT_EQ(alerts.shown[1].checkBoxTitle, QStringLiteral("Never again"));
}

class AlertPrefTest : public testing::Test {
protected:
  void SetUp() override
  {
    DVAlertResetPrefs();
    viewer_test::ClearStore(YSPrefStore::alertDomain());
  }
  void TearDown() override { DVAlertResetPrefs(); }

  // Reads the file itself rather than asking YSPrefStore, so the checks see what reached the disk.
  // A file that cannot be opened gives an empty object, the same as an empty domain.
  static QJsonObject storedDomain()
  {
    QFile file(YSPrefStore::alertDomain().filePath());
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
};

TEST_F(AlertPrefTest, AnswersAreKeptOncePerName)
{
  EXPECT_EQ(DVAlertGetPref("ActLaunchAlert"), 0);
  DVAlertSetPref("SelectEmailApp", 2);
  DVAlertSetPref("SelectEmailApp", 0);
  EXPECT_EQ(DVAlertGetPref("SelectEmailApp"), 0);
  // A count of 1 shows two things: the second set replaced the first, and asking for
  // ActLaunchAlert added no entry. The value 0 alone could not tell a stored answer from a missing
  // one.
  EXPECT_EQ(YSGlobalData::shared().alertPrefs()->count(), 1u);
}

TEST_F(AlertPrefTest, AnswersSurviveASaveInTheirOwnFile)
{
  DVAlertSetPref("MTCloseFile", 1);
  DVAlertSetPref("SelectEmailApp", 2);
  DVAlertSetPref("DocuSignTipSignature", 0);
  DVSaveAlertPref();

  EXPECT_TRUE(YSPrefStore::alertDomain().filePath().endsWith(
      QStringLiteral("/com.Mirot.Tessarin.AlertPreference.json")));
  const QJsonObject stored = storedDomain();
  EXPECT_EQ(stored.size(), 3);
  EXPECT_EQ(stored.value("MTCloseFile").toInt(), 1);
  // The default of -1 separates a stored 0 from an absent key.
  EXPECT_EQ(stored.value("DocuSignTipSignature").toInt(-1), 0);
  // The application's own store holds none of them.
  EXPECT_FALSE(YSPrefStore::application().contains(QStringLiteral("MTCloseFile")));

  // Memory is emptied first, so the values found after the load cannot be leftovers of the calls
  // above.
  DVAlertResetPrefs();
  EXPECT_EQ(DVAlertGetPref("SelectEmailApp"), 0);
  DVLoadAlertPref();
  EXPECT_EQ(DVAlertGetPref("MTCloseFile"), 1);
  EXPECT_EQ(DVAlertGetPref("SelectEmailApp"), 2);
  EXPECT_EQ(YSGlobalData::shared().alertPrefs()->count(), 3u);
}

TEST_F(AlertPrefTest, AResetEmptiesTheDomainAtTheNextSave)
{
  DVAlertSetPref("ActLaunchAlert", 1);
  DVSaveAlertPref();
  DVAlertResetPrefs();
  // The first save put an entry in the file; this one has to remove it, not merely add what is in
  // memory.
  DVSaveAlertPref();
  EXPECT_TRUE(storedDomain().isEmpty());
}

TEST_F(AlertPrefTest, ValuesThatAreNoIntegersAreSkippedOnLoad)
{
  YSPrefStore& domain = YSPrefStore::alertDomain();
  // The string "1" is not converted and 0.5 is not rounded; of the three values only the integer
  // is counted after the load.
  domain.setString(QStringLiteral("Text"), QStringLiteral("1"));
  domain.setDouble(QStringLiteral("Half"), 0.5);
  domain.setInt(QStringLiteral("suppressWelcomePage"), 1);
  ASSERT_TRUE(domain.synchronize());
  DVLoadAlertPref();
  EXPECT_EQ(YSGlobalData::shared().alertPrefs()->count(), 1u);
  EXPECT_EQ(DVAlertGetPref("suppressWelcomePage"), 1);
}

} // namespace
