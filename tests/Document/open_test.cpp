// Opening documents end to end through the viewer API, without windows:
// not PDF (conversion), damaged, the open limit and one file under two
// spellings. Encrypted files, which prompt, are opened in the presenter's
// suite.
#include "DocumentTestSupport.h"

#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"

#include <folvane/folvane.h>

#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

using namespace document_test;
using tessarin::test::makePdf;
using tessarin::test::writeFileBytes;

namespace {

// Adds nothing to the shared fixture; it only gives these tests their own suite name.
class Opening : public DocumentTest {};

} // namespace

// The text file is first refused as a PDF, then offered to the conversion hook, which writes a
// two-page PDF and hands it back opened. The document the caller receives is the converted one.
TEST_F(Opening, FileThatIsNotPdfGoesThroughTheConversionHandlers)
{
  const std::string source = folder() + "/notes.txt";
  writeFileBytes(source, "plain text, not a PDF\n");
  const std::string convertedPath = folder() + "/notes.pdf";
  int conversions = 0;
  // The hook refers to locals of this test, so it must not run once the body has ended; tear-down
  // withdraws the hooks before it closes the documents.
  YSDocHooks::convertToPDF.install([&](uint32_t flags, DUPathName path, DUFileSys fileSys,
                                       DDDoc* out,
                                       const _t_StatusMonitorProcs* monitor) -> int32_t {
    ++conversions;
    EXPECT_EQ(flags, 4u);
    EXPECT_NE(monitor, nullptr);
    EXPECT_EQ(NSStringFromASPath(fileSys, path).toStdString(), source);
    makePdf(convertedPath, 2);
    *out = tessarin::test::openDoc(convertedPath);
    // Answering 1 with the output document set reports a finished conversion.
    return 1;
  });

  YSDoc* doc = openPath(source);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(conversions, 1);
  // The result belongs to no file the user chose: it has no file path, takes its title and save
  // path from the converted file's name, and counts as modified from the start, hence the star in
  // the tab title.
  EXPECT_TRUE(doc->isTemp());
  EXPECT_TRUE(doc->getFilePath().isEmpty());
  EXPECT_EQ(doc->getTitle(), QStringLiteral("notes.pdf"));
  EXPECT_EQ(doc->getSavePath(), QStringLiteral("notes.pdf"));
  EXPECT_TRUE(doc->isModified());
  EXPECT_EQ(doc->getTabTitle(), QStringLiteral("notes.pdf *"));
  EXPECT_TRUE(recents.isEmpty()) << "a converted document is no recent file";
  EXPECT_TRUE(notes.notes.isEmpty());
  // One opening gives two notifications: the refusal, with a null document and an error code, and
  // then the converted document with error 0.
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
  // The header marks the file as a PDF, but the 200 bytes after it hold no objects, so it ends in
  // the damage message rather than the one for the text file above.
  writeFileBytes(damaged, "%PDF-1.7\n" + std::string(200, '\x01'));

  // No conversion hook is installed in this test, so a text file can only fail.
  EXPECT_EQ(openPath(text), nullptr);
  ASSERT_EQ(notes.notes.size(), 1);
  EXPECT_EQ(
      notes.notes[0],
      QStringLiteral("The file \"%1\" could not be opened.").arg(QString::fromStdString(text)));

  EXPECT_EQ(openPath(damaged), nullptr);
  ASSERT_EQ(notes.notes.size(), 2);
  EXPECT_EQ(notes.notes[1], QStringLiteral("The file is damaged and could not be repaired."));
  // Each failed opening sends one notification, so index 1 belongs to the damaged file.
  ASSERT_EQ(didOpen.size(), 2u);
  EXPECT_EQ(didOpen[1].doc, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(didOpen[1].error), 0x40010005u);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 0);
}

TEST_F(Opening, FiftyDocumentsAtMost)
{
  const std::string first = makePdf(folder() + "/doc-0.pdf", 1);
  // One generated PDF is copied under the other names, making 52 files: doc-0 to doc-49 fill the
  // limit, doc-50 is refused, and doc-51 is opened once a place is free.
  const std::string bytes = tessarin::test::readFileBytes(first);
  for (int i = 1; i <= 51; ++i)
    writeFileBytes(folder() + "/doc-" + std::to_string(i) + ".pdf", bytes);
  for (int i = 0; i < 50; ++i)
    ASSERT_NE(openPath(folder() + "/doc-" + std::to_string(i) + ".pdf"), nullptr) << i;
  EXPECT_TRUE(notes.notes.isEmpty());

  // Remembered so that the refusal can be shown to happen before the engine is called: an attempt
  // that reached it would add a notification.
  const size_t announced = didOpen.size();
  EXPECT_EQ(openPath(folder() + "/doc-50.pdf"), nullptr);
  EXPECT_EQ(notes.notes, QStringList{QStringLiteral(
                             "Too many documents are open. Close a document and try again.")});
  EXPECT_EQ(didOpen.size(), announced) << "the engine was asked after all";
  EXPECT_FALSE(YSDoc::CheckDocCount(false));

  // Closing one document brings the count to 49, so the next opening succeeds and brings it back
  // to 50.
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

  // The symbolic link and the "/./" path differ from the first path as text, so comparing strings
  // would open the file again. Both must return the very same document, and the count stays 1.
  EXPECT_EQ(openPath(link), doc);
  EXPECT_EQ(openPath(folder() + "/./real.pdf"), doc);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  // The lookup by URL has to see through the link as well, not only the opening.
  EXPECT_EQ(YSDocumentController::shared().documentWith(
                QUrl::fromLocalFile(QString::fromStdString(link))),
            doc);
}
