// The save-as sheet over a private cloud manager and recent lists: its
// entries, the Save button's rules, the cloud file name, the overwrite
// question, accounts signed in while it is open, and what it hands back.
#include "CloudBrowserSupport.h"

#include "Common/AlertSink.h"
#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "UIStartView/YFileListUtils.h"
#include "UIStartView/YSaveAsViewController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>

namespace recent_test {
namespace {

// Answers questions as told and records notes.
class AnsweringAlerts final : public AlertSink {
public:
  // Takes over as the alert sink for its lifetime and puts the earlier one back on destruction, so
  // a test's answers cannot leak into the next.
  AnsweringAlerts() : previous_(InstallAlertSink(this)) {}
  ~AnsweringAlerts() override { InstallAlertSink(previous_); }
  void alertNote(const char* message) override { heard << QString::fromUtf8(message); }
  bool alertConfirm(const char* message) override
  {
    heard << QString::fromUtf8(message);
    return yes;
  }
  int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
  {
    return 1;
  }
  // Starts as no, so a test must agree explicitly before a file is replaced.
  bool yes = false;
  QStringList heard;

private:
  AlertSink* previous_;
};

// Records what the sheet hands back.
class RecordingHandBack final : public YSaveAsHandBack {
public:
  // The sheet takes its suggested cloud name, Quarterly.pdf, from the last part of this path.
  QString getSavePath() const override { return QStringLiteral("/home/someone/Quarterly.pdf"); }
  void saveAsWithFolderPath(const QString& folder) override { handed << "folder " + folder; }
  void saveToCloud(const CloudDriveClientPtr& client, const QString& name,
                   const QList<CloudDrivePathItem>& path, const CloudDriveFileItemPtr& existing,
                   bool saveChanges) override
  {
    // The account's root has an empty identifier, so a save in the folder Sub reads [,id-Sub] and
    // one at the root reads [].
    QStringList ids;
    for (const CloudDrivePathItem& item : path)
      ids << item.identifier();
    // The first call fills markers 1 to 4 in one pass and the second fills the fifth, where true
    // is written as 1.
    handed << QStringLiteral("cloud %1 %2 [%3] %4 %5")
                  .arg(client->accountId(), name, ids.join(','),
                       existing ? existing->name() : QStringLiteral("new"))
                  .arg(saveChanges);
  }
  QStringList handed;
};

// Drives the sheet without showing it. Choices go in through rows, fields and buttons, and results
// are read from the hand-back record after handBack is called.
class SaveAsSheet : public CloudFrontEndTest {
public:
  void SetUp() override
  {
    CloudFrontEndTest::SetUp();
    setupClouds();
  }
  void TearDown() override
  {
    // The sheet holds a plain pointer to the manager, so it goes before the base class clears up.
    sheet.reset();
    CloudFrontEndTest::TearDown();
  }
  // Returns the scripted client so that a test can decide when and how its folder listing is
  // answered. Events are processed so that an open sheet has already taken in the new account.
  std::shared_ptr<ScriptedClient> account(const QString& id)
  {
    auto client = std::make_shared<ScriptedClient>(id);
    clouds->addAuthorizedClient(client);
    QCoreApplication::processEvents();
    return client;
  }
  YSaveAsViewController& open()
  {
    sheet = std::make_unique<YSaveAsViewController>(back, manager.get());
    return *sheet;
  }
  // Writes each row as type:text, where 0 is this computer, 1 an account, 2 the add entry and 3
  // the section heading.
  QStringList rows() const
  {
    QStringList texts;
    for (int row = 0; row < sheet->numberOfRows(); ++row)
      texts << QStringLiteral("%1:%2").arg(sheet->entryTypeFromRow(row)).arg(sheet->entryText(row));
    return texts;
  }
  bool saveEnabled() const { return sheet->saveButton()->isEnabled(); }
  QString name() const { return sheet->cloudDriveSaveAsFileNameField()->text(); }
  void setName(const QString& text) { sheet->cloudDriveSaveAsFileNameField()->setText(text); }

  RecordingHandBack back;
  // Declared after the recorder it refers to, since members are built in order of declaration.
  QStringList& handed = back.handed;
  AnsweringAlerts answers;
  std::unique_ptr<YSaveAsViewController> sheet;
};

TEST_F(SaveAsSheet, EntriesFollowTheAccountsAndThisComputerChoosesAFolder)
{
  open();
  const QString add = LocalizedString::Lookup("ids_cloud_drive_add_location");
  const QString computer = LocalizedString::Lookup("ids_my_computer");
  // Without accounts there is no section heading, so the add entry is at row 1.
  EXPECT_EQ(rows(), QStringList({"0:" + computer, "2:" + add}));
  EXPECT_EQ(sheet->selectedRow(), 0);
  EXPECT_EQ(sheet->saveButton()->text(), LocalizedString::Lookup("ids_saveas_choose_other_folder"));
  EXPECT_TRUE(saveEnabled());
  sheet->selectRow(1);
  EXPECT_EQ(sheet->entryTabView()->currentIndex(), 2);
  EXPECT_FALSE(saveEnabled());
  EXPECT_EQ(sheet->saveButton()->text(), LocalizedString::Lookup("ids_save"));

  sheet->selectRow(0);
  // Clicking only settles the choice. The folder is passed on by handBack, which is a separate
  // step.
  sheet->saveButton()->click();
  sheet->handBack();
  EXPECT_EQ(handed, QStringList{"folder " + YFileListUtils::documentsFolder()});
  // A choice is handed back once, so a second call adds nothing.
  sheet->handBack();
  EXPECT_EQ(handed.size(), 1);
}

TEST_F(SaveAsSheet, CloudNamesAreTrimmedGetPdfAndRefuseForbiddenCharacters)
{
  // An empty result means the name is refused. An existing PDF ending is recognised in capitals
  // too, while other endings, and the dot in "v1.2 plan", count as part of the name.
  const QList<std::pair<QString, QString>> cases = {{"report", "report.pdf"},
                                                    {" x.PDF ", "x.PDF"},
                                                    {"a.docx", "a.docx.pdf"},
                                                    {"a:b", ""},
                                                    {"a/b", ""},
                                                    {"a\\b", ""},
                                                    {"a*b", ""},
                                                    {"a\"b", ""},
                                                    {"a<b>", ""},
                                                    {"a|b", ""},
                                                    {"v1.2 plan", "v1.2 plan.pdf"}};
  for (const auto& [typed, saved] : cases)
    EXPECT_EQ(YSaveAsViewController::cloudFileName(typed), saved) << typed.toStdString();
}

TEST_F(SaveAsSheet, ACloudSaveFollowsTheBrowserAndAsksBeforeReplacing)
{
  // Signed in out of order on purpose: the rows are sorted, so "a" is at row 2. The five rows are
  // this computer, the heading, a, b and the add entry.
  auto b = account("b");
  auto a = account("a");
  open();
  ASSERT_EQ(sheet->numberOfRows(), 5);
  EXPECT_EQ(sheet->entryTypeFromRow(1), 3);
  EXPECT_FALSE(sheet->shouldSelectRow(1));
  EXPECT_EQ(sheet->cloudDriveClientFromRow(2), a);
  sheet->selectRow(2);
  EXPECT_EQ(sheet->entryTabView()->currentIndex(), 1);
  EXPECT_EQ(name(), "Quarterly.pdf");
  EXPECT_FALSE(saveEnabled()); // still listing
  // Until this answer arrives the sheet cannot know which names are taken, so Save stays disabled.
  a->answer({folder("Sub"), file("Report.pdf", 1), file("letter.docx", 2)});
  EXPECT_TRUE(saveEnabled());
  YCloudDriveBrowserController* browser = sheet->cloudDriveBrowserController();
  // One row comes before the contents, then Sub and Report.pdf. The other document is left out.
  ASSERT_EQ(browser->numberOfRows(), 3); // the PDF only

  browser->selectRow(1);
  EXPECT_FALSE(saveEnabled()); // a folder
  browser->selectRow(2);
  EXPECT_EQ(name(), "Report.pdf");
  EXPECT_TRUE(saveEnabled());
  // Blanks are trimmed away, which leaves no name to save under.
  setName("   ");
  EXPECT_FALSE(saveEnabled());

  setName("a:b");
  // The forbidden name is reported when saving, and the text stays in the field so that it can be
  // corrected.
  sheet->saveAction();
  EXPECT_EQ(answers.heard.takeLast(),
            LocalizedString::Lookup("ids_cloud_drive_error_filename_invalid"));
  EXPECT_EQ(name(), "a:b");

  setName(" report ");
  // The name becomes report.pdf, which matches Report.pdf regardless of capitals. The answer is
  // still no, so nothing is settled and handBack has nothing to pass on.
  sheet->saveAction();
  EXPECT_EQ(answers.heard.takeLast(),
            LocalizedString::Lookup("ids_save_to_cloud_drive_name_existed"));
  sheet->handBack();
  EXPECT_TRUE(handed.isEmpty());

  answers.yes = true;
  sheet->saveAction();
  sheet->handBack();
  // The new name is handed over as typed, along with the existing item it is to replace.
  EXPECT_EQ(handed, QStringList{"cloud a report.pdf [] Report.pdf 1"});
}

TEST_F(SaveAsSheet, ANewNameInASubfolderHandsBackItsPath)
{
  auto a = account("a");
  open().selectRow(2);
  // The folder has to be listed before its row can be opened, and opening it starts a second
  // listing that needs its own answer.
  a->answer({folder("Sub")});
  sheet->cloudDriveBrowserController()->openRow(1);
  a->answer({});
  setName("fresh");
  sheet->saveButton()->click();
  sheet->handBack();
  EXPECT_EQ(handed, QStringList{"cloud a fresh.pdf [,id-Sub] new 1"});
}

TEST_F(SaveAsSheet, AFailedListingKeepsSaveDisabled)
{
  auto a = account("a");
  open().selectRow(2);
  a->fail();
  EXPECT_FALSE(saveEnabled());
  // Retrying starts a new listing, and its success enables Save even though the folder is empty.
  sheet->cloudDriveBrowserController()->loadFailedRetryBtnClicked();
  a->answer({});
  EXPECT_TRUE(saveEnabled());
}

TEST_F(SaveAsSheet, AccountsSignedInWhileOpenAreSelectedAndSignedOutOnesLeave)
{
  open().selectRow(1); // add location
  auto a = account("a");
  // The first account brings the heading with it, so the account is at row 2 and the add entry
  // moves from row 1 to row 3.
  EXPECT_EQ(sheet->selectedRow(), 2);
  EXPECT_EQ(sheet->entryTabView()->currentIndex(), 1);
  EXPECT_EQ(sheet->cloudDriveBrowserController()->cloudDriveClient(), a);

  clouds->removeAuthorizedClientWithType(a->type(), "a");
  // The sheet drops the account when events are processed, and the heading goes with it.
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet->numberOfRows(), 2);
}

TEST_F(SaveAsSheet, ARecentFolderHandsBackItsPathAndEscapeHandsBackNothing)
{
  const QString url = fileURL("kept.pdf");
  manager->addRecentFileWithURL(url, true);
  open();
  QListView* list = sheet->recentFoldersController()->tableView();
  ASSERT_EQ(list->model()->rowCount(), 1);
  // Picking a recent folder is enough to settle the choice, with no click on Save.
  list->setCurrentIndex(list->model()->index(0, 0));
  sheet->handBack();
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed[0], "folder " + sheet->recentFoldersController()->entries()[0]->localPath());

  // A fresh sheet starts without the earlier choice, so a hand-back after Escape would be a new
  // one and would raise the count above 1.
  open();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(sheet.get(), &escape);
  EXPECT_EQ(sheet->result(), QDialog::Rejected);
  sheet->handBack();
  EXPECT_EQ(handed.size(), 1);
}

TEST_F(SaveAsSheet, PresentingRunsTheSheetModallyThenHandsBack)
{
  // Stands in for the modal loop: it makes the choice a user would make and returns the dialog's
  // result. The cast holds because present runs a save-as sheet.
  struct Runner final : ModalRunner {
    int run(QDialog& dialog) override
    {
      auto& sheet = static_cast<YSaveAsViewController&>(dialog);
      sheet.selectRow(0);
      sheet.saveAction();
      // Read while the sheet is being run, because present keeps the sheet to itself.
      modality = dialog.windowModality();
      return dialog.result();
    }
    Qt::WindowModality modality = Qt::NonModal;
  } runner;
  ModalRunner* previous = ModalRunner::install(&runner);
  YSaveAsViewController::present(back);
  // The earlier runner is put back before the checks, as this one lives on the test's stack.
  ModalRunner::install(previous);
  EXPECT_EQ(runner.modality, Qt::WindowModal);
  EXPECT_EQ(handed, QStringList{"folder " + YFileListUtils::documentsFolder()});
}

} // namespace
} // namespace recent_test
