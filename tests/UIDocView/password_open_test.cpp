// Opening encrypted documents through the viewer API: the engine asks for
// the password through the served viewer table, which runs the prompt.
#include "DocumentTestSupport.h"

#include "Dialog/YSPasswordPrompt.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <gtest/gtest.h>

using namespace document_test;
using dialog_test::DialogRunner;
using tessarin::test::encryptWithQpdf;
using tessarin::test::makePdf;

namespace {

// The step runs later, when the dialog is up, so the password is captured by value. Return
// confirms the prompt as a user would.
DialogRunner::Step typePassword(const QString& password)
{
  return {"YSPasswordDlg", [password](QDialog& d) {
            auto* field =
                d.findChild<KeyboardNavigationSecureTextField*>(QStringLiteral("pwField"));
            dialog_test::typeText(field, password);
            dialog_test::pressKey(&d, Qt::Key_Return);
          }};
}

DialogRunner::Step cancelPrompt()
{
  return {"YSPasswordDlg", [](QDialog& d) { dialog_test::pressKey(&d, Qt::Key_Escape); }};
}

using PasswordEntry = const char* (*)(DDDoc);

// The password as plug-ins read it: "QuorelView" entry 14.
const char* passwordThroughTable(DDDoc doc)
{
  // The table is found by name and version, and a missing one gives null. Entry 14 has no type of
  // its own, so PasswordEntry must fit its real signature.
  HFT table = DUGetHFTByNameAndVersion(DUAtomFromString("QuorelView"), 1);
  return table ? reinterpret_cast<PasswordEntry>(table[14])(doc) : nullptr;
}

const QString kWrongPassword = QStringLiteral("The password is incorrect. Please try again.");

// Start-up serves the prompt; so does every test here.
class Opening : public DocumentTest {
protected:
  void SetUp() override
  {
    DocumentTest::SetUp();
    YSServePasswordPrompt();
  }
};

// The engine asks for passwords through the served viewer table.
struct ServedTables {
  // Ties the tables to a scope, so they are taken down even when a failed ASSERT leaves the test
  // early.
  ServedTables() { HFTInit(); }
  ~ServedTables() { HFTUnInit(); }
};

} // namespace

TEST_F(Opening, EncryptedFileOpensWithThePasswordWhichLastsUntilClose)
{
  const std::string plain = makePdf(folder() + "/plain.pdf", 2);
  const std::string path = folder() + "/secret.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, path, "user-pw", "owner-pw", 256, true));
  HFTInit();

  YSDoc* doc = nullptr;
  {
    // The runner lives only for the open, and its steps answer the prompts in order: the wrong
    // password first, then the right one.
    DialogRunner runner;
    runner.steps.push_back(typePassword(QStringLiteral("wrong")));
    runner.steps.push_back(typePassword(QStringLiteral("user-pw")));
    doc = openPath(path);
  }
  ASSERT_NE(doc, nullptr);
  // Kept because doc is gone after the close. From then on the value serves only to ask the table
  // whether it still has a password.
  const DDDoc pdDoc = doc->getPDDoc();
  ASSERT_NE(passwordThroughTable(pdDoc), nullptr);
  EXPECT_STREQ(passwordThroughTable(pdDoc), "user-pw") << "only the accepted password is kept";
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("secret.pdf (SECURED)"));
  // One note for two prompts: only the wrong password is reported.
  EXPECT_EQ(notes.notes, QStringList{kWrongPassword});

  ASSERT_TRUE(YSDocumentController::shared().closeWithDocument(doc));
  // The table itself is still served here, so the null answer comes from the forgotten password.
  EXPECT_EQ(passwordThroughTable(pdDoc), nullptr) << "the password outlived its document";
  HFTUnInit();
}

TEST_F(Opening, CancelledPromptEndsQuietlyWithThePasswordCode)
{
  ServedTables tables;
  const std::string plain = makePdf(folder() + "/plain.pdf", 1);
  const std::string path = folder() + "/secret.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, path, "user-pw", "owner-pw", 128, true));
  DialogRunner runner;
  runner.steps.push_back(cancelPrompt());

  EXPECT_EQ(openPath(path), nullptr);
  // Cancelling is the user's choice, so no message about a wrong password may appear.
  EXPECT_TRUE(notes.notes.isEmpty()) << notes.notes.join(QLatin1Char('\n')).toStdString();
  // The failure is still announced once, with a null document and an error code, so listeners
  // learn that the open has ended.
  ASSERT_EQ(didOpen.size(), 1u);
  EXPECT_EQ(didOpen[0].doc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[0].error), 0x40030027u);
  EXPECT_TRUE(YSDoc::openErrorPassword());
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
  // A file that did not open must not enter the recent list.
  EXPECT_TRUE(recents.isEmpty());
}

TEST_F(Opening, ThreeWrongPasswordsRefuseTheOpen)
{
  ServedTables tables;
  const std::string plain = makePdf(folder() + "/plain.pdf", 1);
  const std::string path = folder() + "/secret.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, path, "user-pw", "owner-pw", 128, true));
  DialogRunner runner;
  // Three steps for three prompts. The count of three below shows that the open gives up without a
  // fourth.
  for (const char* wrong : {"one", "two", "three"})
    runner.steps.push_back(typePassword(QString::fromLatin1(wrong)));

  EXPECT_EQ(openPath(path), nullptr);
  EXPECT_EQ(runner.ran, 3);
  // Each wrong entry gets its own note, the last one included.
  EXPECT_EQ(notes.notes, QStringList(3, kWrongPassword));
  ASSERT_EQ(didOpen.size(), 1u);
  // The same code as for a cancelled prompt, so callers tell the two cases apart only by the
  // notes.
  EXPECT_EQ(static_cast<uint32_t>(didOpen[0].error), 0x40030027u);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
}
