// The password prompts: the hint by permission code, the empty field of each
// run, normalisation form KC, the answers, and opening an encrypted file
// through the authorisation procedure.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "Dialog/YSPasswordDlg.h"
#include "Dialog/YSPasswordPrompt.h"
#include "Dialog/YSPermissionPasswordDlg.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include <folvane/folvane.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace dialog_test;
using tessarin::test::encryptWithQpdf;
using tessarin::test::makePdf;
using tessarin::test::raisedCode;

namespace {

// Tests the two password dialogs, run directly, through the authorisation procedure while a file
// opens, and by an engine request from another thread. Answers are queued as DialogRunner steps
// before the blocking call, one for each prompt expected. gStored collects what the store
// procedure receives, which shows that a password is kept only after it was accepted. The fixture
// installs that procedure for each test and removes it afterwards.
QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

KeyboardNavigationSecureTextField* field(QDialog& d)
{
  return d.findChild<KeyboardNavigationSecureTextField*>(QStringLiteral("pwField"));
}

// Types the password and presses OK.
DialogRunner::Step answer(const QString& password)
{
  // The password is captured by value because the step runs after this function has returned.
  return {"YSPasswordDlg", [password](QDialog& d) {
            typeText(field(d), password);
            pressKey(&d, Qt::Key_Return);
          }};
}

DialogRunner::Step cancel()
{
  return {"YSPasswordDlg", [](QDialog& d) { pressKey(&d, Qt::Key_Escape); }};
}

// A global, since the store procedure is a plain function that gets no context pointer. SetUp
// empties it.
std::vector<std::string> gStored;

void recordStore(DDDoc, const char* password)
{
  gStored.emplace_back(password);
}

class EncryptedFile : public testing::Test {
protected:
  void SetUp() override
  {
    const std::string folder = scratchFolder("password");
    const std::string plain = makePdf(folder + "/plain.pdf", 2);
    path_ = folder + "/secret report.pdf";
    // Without the encrypted file no test of the fixture makes sense, so a failure here ends the
    // test before its body runs.
    ASSERT_TRUE(encryptWithQpdf(plain, path_, "user-pw", "owner-pw", 256, true));
    gStored.clear();
    YSSetPasswordStoreProc(recordStore);
  }
  void TearDown() override { YSSetPasswordStoreProc(nullptr); }

  // Blocks while the prompt is up, so its answer must already be queued. A cancelled open raises
  // an error, which callers catch with raisedCode.
  DDDoc open() { return tessarin::test::openDoc(path_, true, YSAuthProc); }

  std::string path_;
};

} // namespace

TEST(PasswordPrompt, InformationTextByPermissionCode)
{
  // The file name itself contains %@ and %s, so the test fails if text from a name is taken for a
  // placeholder.
  const QString lead = QStringLiteral("\"100%@d %s.pdf\" is protected.");
  // Codes are matched as whole values, not as flags: 3 combines the bits of 1 and 2 and still gets
  // no hint.
  struct Case {
    uint32_t perm;
    const char* hint;
  } cases[] = {{1, "hint_enter_open_password"},
               {2, "hint_enter_permission_password"},
               {0x80000000u, "hint_enter_attach_password"},
               {0, nullptr},
               {3, nullptr}};
  YSPasswordDlg dlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perm);
    DialogRunner runner;
    runner.steps.push_back(cancel());
    EXPECT_EQ(dlg.runModal(QStringLiteral("100%@d %s.pdf"), c.perm), 0);
    EXPECT_EQ(dlg.infoLabel()->text(), c.hint ? lead + QLatin1Char('\n') + text(c.hint) : lead);
  }
}

TEST(PasswordPrompt, AnswersFieldAndNormalisation)
{
  YSPasswordDlg dlg;
  DialogRunner runner;
  // Full-width A and an e with a combining acute accent.
  runner.steps.push_back(answer(QString::fromUtf16(u"\uFF21e\u0301")));
  EXPECT_EQ(dlg.runModal(QStringLiteral("a.pdf"), 1), 1);
  // Form KC folds the full-width letter to a plain A and joins e and the accent into one
  // character. Form C would do only the second.
  EXPECT_EQ(dlg.getPassword(), QString::fromUtf16(u"A\u00E9"));

  QString shownAtStart;
  runner.steps.push_back({"YSPasswordDlg", [&](QDialog& d) {
                            // Read before anything is typed, in the same dialog object that has
                            // just accepted a password.
                            shownAtStart = field(d)->text();
                            saveScreenshot(&d, QStringLiteral("password"));
                            d.close();
                          }});
  EXPECT_EQ(dlg.runModal(QStringLiteral("secret report.pdf"), 1), YSPasswordDlg::kClosedResult);
  EXPECT_TRUE(shownAtStart.isEmpty()) << "the last password showed again";

  runner.steps.push_back({"YSPasswordDlg", [](QDialog& d) {
                            clickWidget(d.findChild<QWidget*>(QStringLiteral("cancelButton")));
                          }});
  EXPECT_EQ(dlg.runModal(QStringLiteral("a.pdf"), 2), 0);
}

TEST_F(EncryptedFile, OpensThroughThePromptAfterAWrongPassword)
{
  DialogRunner runner;
  QString infoText;
  // The wrong password makes the open ask again, so two steps are queued and the second also
  // checks that the field was emptied.
  runner.steps.push_back(answer(QStringLiteral("wrong")));
  runner.steps.push_back({"YSPasswordDlg", [&](QDialog& d) {
                            infoText = d.findChild<QLabel*>(QStringLiteral("infoLabel"))->text();
                            EXPECT_TRUE(field(d)->text().isEmpty());
                            typeText(field(d), QStringLiteral("user-pw"));
                            pressKey(&d, Qt::Key_Return);
                          }});
  DDDoc doc = open();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(DDDocGetNumPages(doc), 2);
  EXPECT_TRUE(infoText.startsWith(QStringLiteral("\"secret report.pdf\"")));
  EXPECT_TRUE(infoText.endsWith(text("hint_enter_open_password")));
  EXPECT_EQ(gStored, std::vector<std::string>{"user-pw"}) << "only the accepted password is kept";
  DDDocClose(doc);
}

TEST_F(EncryptedFile, CancelEndsTheOpenQuietly)
{
  NoteRecorder notes;
  DialogRunner runner;
  runner.steps.push_back(cancel());
  EXPECT_EQ(raisedCode([&] { open(); }), static_cast<DUErrorCode>(0x40030027));
  EXPECT_TRUE(notes.notes.isEmpty());
  EXPECT_TRUE(gStored.empty());

  // An empty password counts as none.
  runner.steps.push_back({"YSPasswordDlg", [](QDialog& d) { pressKey(&d, Qt::Key_Return); }});
  EXPECT_EQ(raisedCode([&] { open(); }), static_cast<DUErrorCode>(0x40030027));
}

TEST_F(EncryptedFile, EngineRequestFromAnotherThreadRunsOnTheMainThread)
{
  DDDoc doc = nullptr;
  {
    DialogRunner runner;
    // The document is opened first, with a runner of its own that is gone before the second one is
    // made.
    runner.steps.push_back(answer(QStringLiteral("owner-pw")));
    doc = open();
  }
  ASSERT_NE(doc, nullptr);
  // Opening the file has stored a password, which must not count in the check at the end.
  gStored.clear();

  DialogRunner runner;
  runner.steps.push_back(answer(QString::fromUtf16(u"\uFF21b")));
  // Set after the answer is written, and atomic because the main thread reads it while the other
  // thread runs.
  std::atomic<bool> done{false};
  DUBool answered = 0;
  void* data = nullptr;
  std::thread asker([&] {
    answered = DVCryptGetPassword(doc, 2, &data);
    done = true;
  });
  // The prompt runs on this thread, so events have to be processed until the answer is there.
  // Joining at once would leave both threads waiting for each other.
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  asker.join();
  ASSERT_TRUE(answered);
  ASSERT_NE(data, nullptr);
  // The full-width letter was normalised on this route too.
  EXPECT_STREQ(static_cast<const char*>(data), "Ab");
  EXPECT_TRUE(gStored.empty()) << "kept before the engine accepted it";
  // The answer belongs to the caller and is released while the document is still open.
  DDDocAuthDataRelease(doc, data);
  DDDocClose(doc);
}

TEST(PermissionPassword, SummaryLines)
{
  struct Case {
    int32_t keyLength, revision, method;
    // Bits of the PDF permission word. For example, 0xA14 is 0x800 + 0x200 + 0x10 + 0x4:
    // high-quality printing, access for screen readers, copying and printing, but no changes. At
    // revision 2 there is no separate accessibility bit, so that line stays empty.
    uint32_t p;
    const char *change, *print, *copy, *accessible;
  } cases[] = {
      {5, 2, 2, 0x28, "IDS_STDSECURITY_DLG_FULL_EXCEPT", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_NOT_ALLOW", ""},
      {5, 2, 2, 0x4, "IDS_STDSECURITY_DLG_NONE", "IDS_STDSECDLG_PRINT_LOW", "IDS_DOCINFO_NOT_ALLOW",
       ""},
      {5, 2, 2, 0x18, "IDS_STDSECURITY_DLG_PAGELAYOUT", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_ALLOW", ""},
      {16, 4, 6, 0x528, "IDS_STDSECURITY_DLG_FULL_EXCEPT", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_NOT_ALLOW", "IDS_DOCINFO_NOT_ALLOW"},
      {16, 3, 2, 0x400, "IDS_STDSECURITY_DLG_MODIFY_PAGE", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_NOT_ALLOW", "IDS_DOCINFO_NOT_ALLOW"},
      {32, 6, 7, 0x500, "IDS_STDSECURITY_DLG_FILL", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_NOT_ALLOW", "IDS_DOCINFO_NOT_ALLOW"},
      {32, 6, 7, 0x120, "IDS_STDSECURITY_DLG_COMMENT", "IDS_STDSECDLG_PRINT_NONE",
       "IDS_DOCINFO_NOT_ALLOW", "IDS_DOCINFO_NOT_ALLOW"},
      {32, 6, 7, 0xA14, "IDS_STDSECURITY_DLG_NONE", "IDS_STDSECDLG_PRINT_HIGH", "IDS_DOCINFO_ALLOW",
       "IDS_DOCINFO_ALLOW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    _t_StdSecurityDataV7 data{};
    data.size = sizeof data;
    data.keyLength = c.keyLength;
    data.revision = c.revision;
    data.cryptMethod = c.method;
    data.permissions = c.p;
    const auto keys = YSPermissionPasswordDlg::summaryKeys(data);
    EXPECT_STREQ(keys[0], c.change);
    EXPECT_STREQ(keys[1], c.print);
    EXPECT_STREQ(keys[2], c.copy);
    EXPECT_STREQ(keys[3], c.accessible);
  }
}

TEST(PermissionPassword, RunShowsTheSummaryAndAnswers)
{
  _t_StdSecurityDataV7 data{};
  data.keyLength = 5;
  data.revision = 2;
  data.cryptMethod = 2;
  data.permissions = 0x28;
  {
    YSPermissionPasswordDlg dlg;
    dlg.setSecurityData(&data);
    DialogRunner runner;
    runner.steps.push_back({"YSPermissionPasswordDlg", [&](QDialog& d) {
                              typeText(dlg.passwordField(), QString::fromUtf16(u"\uFF21"));
                              pressKey(&d, Qt::Key_Return);
                            }});
    EXPECT_EQ(dlg.runModal(), 1);
    // This dialog normalises its password as well, turning the full-width letter into a plain A.
    EXPECT_EQ(dlg.getPassword(), QStringLiteral("A"));
    // 0x28 is 0x20 + 0x8, commenting and changing the document, which at revision 2 gives this
    // summary.
    EXPECT_EQ(dlg.staticChange()->text(), text("IDS_STDSECURITY_DLG_FULL_EXCEPT"));
    EXPECT_TRUE(dlg.staticAccessible()->text().isEmpty());
  }
  {
    // Closed any other way: the last answer, 0 unless OK was pressed.
    YSPermissionPasswordDlg dlg;
    dlg.setSecurityData(&data);
    DialogRunner runner;
    runner.steps.push_back({"YSPermissionPasswordDlg", [](QDialog& d) { d.close(); }});
    EXPECT_EQ(dlg.runModal(), 0);
  }
}
