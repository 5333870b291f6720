// Opening documents end to end through the viewer API, without windows:
// encrypted (password answered, prompt cancelled), not PDF (conversion),
// damaged, the open limit and one file under two spellings.
#include "DocumentTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace document_test;
using dialog_test::DialogRunner;
using tessarin::test::encryptWithQpdf;
using tessarin::test::makePdf;
using tessarin::test::writeFileBytes;

namespace {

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
  HFT table = DUGetHFTByNameAndVersion(DUAtomFromString("QuorelView"), 1);
  return table ? reinterpret_cast<PasswordEntry>(table[14])(doc) : nullptr;
}

const QString kWrongPassword = QStringLiteral("The password is incorrect. Please try again.");

class Opening : public DocumentTest {};

// The engine asks for passwords through the served viewer table.
struct ServedTables {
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
    DialogRunner runner;
    runner.steps.push_back(typePassword(QStringLiteral("wrong")));
    runner.steps.push_back(typePassword(QStringLiteral("user-pw")));
    doc = openPath(path);
  }
  ASSERT_NE(doc, nullptr);
  const DDDoc pdDoc = doc->getPDDoc();
  ASSERT_NE(passwordThroughTable(pdDoc), nullptr);
  EXPECT_STREQ(passwordThroughTable(pdDoc), "user-pw") << "only the accepted password is kept";
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("secret.pdf (SECURED)"));
  EXPECT_EQ(notes.notes, QStringList{kWrongPassword});

  ASSERT_TRUE(YSDocumentController::shared().closeWithDocument(doc));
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
  EXPECT_TRUE(notes.notes.isEmpty()) << notes.notes.join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(didOpen.size(), 1u);
  EXPECT_EQ(didOpen[0].doc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[0].error), 0x40030027u);
  EXPECT_TRUE(YSDoc::openErrorPassword());
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
  EXPECT_TRUE(recents.isEmpty());
}

TEST_F(Opening, ThreeWrongPasswordsRefuseTheOpen)
{
  ServedTables tables;
  const std::string plain = makePdf(folder() + "/plain.pdf", 1);
  const std::string path = folder() + "/secret.pdf";
  ASSERT_TRUE(encryptWithQpdf(plain, path, "user-pw", "owner-pw", 128, true));
  DialogRunner runner;
  for (const char* wrong : {"one", "two", "three"})
    runner.steps.push_back(typePassword(QString::fromLatin1(wrong)));

  EXPECT_EQ(openPath(path), nullptr);
  EXPECT_EQ(runner.ran, 3);
  EXPECT_EQ(notes.notes, QStringList(3, kWrongPassword));
  ASSERT_EQ(didOpen.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[0].error), 0x40030027u);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
}

TEST_F(Opening, FileThatIsNotPdfGoesThroughTheConversionHandlers)
{
  const std::string source = folder() + "/notes.txt";
  writeFileBytes(source, "plain text, not a PDF\n");
  const std::string convertedPath = folder() + "/notes.pdf";
  int conversions = 0;
  procs.convertToPDF = [&](uint32_t flags, DUPathName path, DUFileSys fileSys, DDDoc* out,
                           const _t_StatusMonitorProcs* monitor) -> int32_t {
    ++conversions;
    EXPECT_EQ(flags, 4u);
    EXPECT_NE(monitor, nullptr);
    EXPECT_EQ(NSStringFromASPath(fileSys, path).toStdString(), source);
    makePdf(convertedPath, 2);
    *out = tessarin::test::openDoc(convertedPath);
    return 1;
  };
  YSSetDocProcs(procs);

  YSDoc* doc = openPath(source);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(conversions, 1);
  EXPECT_TRUE(doc->isTemp());
  EXPECT_TRUE(doc->getFilePath().isEmpty());
  EXPECT_EQ(doc->getTitle(), QStringLiteral("notes.pdf"));
  EXPECT_EQ(doc->getSavePath(), QStringLiteral("notes.pdf"));
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("notes.pdf *"));
  EXPECT_TRUE(recents.isEmpty()) << "a converted document is no recent file";
  EXPECT_TRUE(notes.notes.isEmpty());
  ASSERT_EQ(didOpen.size(), 2u);
  EXPECT_EQ(didOpen[0].doc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[0].error), 0x20020001u);
  EXPECT_EQ(didOpen[1].doc, doc->dvDoc());
  EXPECT_EQ(didOpen[1].error, 0);
}

TEST_F(Opening, UnconvertibleAndDamagedFilesAreReported)
{
  const std::string text = folder() + "/notes.txt";
  writeFileBytes(text, "plain text\n");
  const std::string damaged = folder() + "/damaged.pdf";
  writeFileBytes(damaged, "%PDF-1.7\n" + std::string(200, '\x01'));

  EXPECT_EQ(openPath(text), nullptr);
  ASSERT_EQ(notes.notes.size(), 1);
  EXPECT_EQ(
      notes.notes[0],
      QStringLiteral("The file \"%1\" could not be opened.").arg(QString::fromStdString(text)));

  EXPECT_EQ(openPath(damaged), nullptr);
  ASSERT_EQ(notes.notes.size(), 2);
  EXPECT_EQ(notes.notes[1], QStringLiteral("The file is damaged and could not be repaired."));
  ASSERT_EQ(didOpen.size(), 2u);
  EXPECT_EQ(didOpen[1].doc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[1].error), 0x40010005u);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
}

TEST_F(Opening, FiftyDocumentsAtMost)
{
  const std::string first = makePdf(folder() + "/doc-0.pdf", 1);
  const std::string bytes = tessarin::test::readFileBytes(first);
  for (int i = 1; i <= 51; ++i)
    writeFileBytes(folder() + "/doc-" + std::to_string(i) + ".pdf", bytes);
  for (int i = 0; i < 50; ++i)
    ASSERT_NE(openPath(folder() + "/doc-" + std::to_string(i) + ".pdf"), nullptr) << i;
  EXPECT_TRUE(notes.notes.isEmpty());

  const size_t announced = didOpen.size();
  EXPECT_EQ(openPath(folder() + "/doc-50.pdf"), nullptr);
  EXPECT_EQ(notes.notes, QStringList{QStringLiteral(
                             "Too many documents are open. Close a document and try again.")});
  EXPECT_EQ(didOpen.size(), announced) << "the engine was asked after all";
  EXPECT_FALSE(YSDoc::CheckDocCount(false));

  ASSERT_TRUE(
      YSDocumentController::shared().closeWithDocument(YSDocumentController::shared().document(0)));
  EXPECT_NE(openPath(folder() + "/doc-51.pdf"), nullptr);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 50);
}

TEST_F(Opening, OneFileUnderTwoSpellingsIsOneDocument)
{
  const std::string path = makePdf(folder() + "/real.pdf", 1);
  const std::string link = folder() + "/link.pdf";
  std::filesystem::create_symlink(path, link);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);

  EXPECT_EQ(openPath(link), doc);
  EXPECT_EQ(openPath(folder() + "/./real.pdf"), doc);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_EQ(YSDocumentController::shared().documentWith(
                QUrl::fromLocalFile(QString::fromStdString(link))),
            doc);
}
