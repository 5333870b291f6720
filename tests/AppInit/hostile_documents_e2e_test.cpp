// Hostile and damaged documents on the real open path: the page view shows
// the pages the file has, and a document with unreadable pages keeps the
// count other readers give through a delete and a Save As.
#include "DVAPI/DVDocView.h"
#include "DVAPI/YSGlobalData.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSSavePanel.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "Fixtures.h"
#include "HostileFixtures.h"
#include "ModalScript.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "RealDocumentFixture.h"

#include <folvane/dd.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using HostileDocuments = RealDocumentFixture;

// Gives -1 when the document has no page view of this type or no layout, so a missing view can't
// pass for a document with 0 pages.
int64_t shownPages(YSDoc* doc)
{
  auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
  return view && view->getPageLayout() ? view->getPageLayout()->numPages() : -1;
}

TEST_F(HostileDocuments, OpenWithThePagesTheyHave)
{
  for (const tessarin::test::HostileFixture& f : tessarin::test::hostileFixtures()) {
    SCOPED_TRACE(f.name);
    const QString name = QString::fromStdString(f.name) + QStringLiteral(".pdf");
    tessarin::test::writeFileBytes(dir.filePath(name).toStdString(), f.bytes);
    YSDoc* doc = openFile(name);
    ASSERT_NE(doc, nullptr);
    // The document's own count and the layout's count are checked apart: the first can be right
    // while the view lays out fewer or more pages.
    EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), f.pages);
    EXPECT_EQ(shownPages(doc), f.pages);
    YSDocumentController::shared().closeAll();
  }
}

TEST_F(HostileDocuments, UnreadablePagesSurviveDeleteAndSaveAs)
{
  // The shared data is dropped here and again at the end, so nothing it holds passes between this
  // test and others.
  YSGlobalData::destroySharedForTesting();
  // The real save panel is needed, as the scripted step below waits for it by its class name. The
  // factories go back to null at the end.
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
  tessarin::test::writeFileBytes(dir.filePath("damaged.pdf").toStdString(),
                                 tessarin::test::damagedPagesPdf());
  // qpdf serves as the other reader. Its count is pinned to 4, so an empty output, which reads as
  // 0, stops the test here.
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--show-npages"), dir.filePath("damaged.pdf")});
  ASSERT_TRUE(qpdf.waitForFinished());
  const int others = QString::fromLatin1(qpdf.readAllStandardOutput()).trimmed().toInt();
  ASSERT_EQ(others, 4);

  YSDoc* doc = openFile("damaged.pdf");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(shownPages(doc), others);
  // First and last page are both 0, so one page goes and 4 becomes 3. The pending events then let
  // the view catch up before it is counted.
  DDDocDeletePages(doc->pdDoc(), 0, 0, nullptr, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(shownPages(doc), others - 1);
  {
    viewer_test::ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("YSSavePanel"), [](QDialog& d) {
                              static_cast<QFileDialog&>(d).selectFile(QStringLiteral("saved.pdf"));
                              d.accept();
                            }});
    EXPECT_EQ(doc->saveAs(false, nullptr, false, false), 1);
  }
  const QString written = dir.filePath("saved.pdf");
  ASSERT_TRUE(QFileInfo::exists(written));
  EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), written}), 0);
  EXPECT_EQ(shownPages(doc), others - 1);
  // Counts the pages from the written file, not from the document still open in memory.
  DDDoc result = tessarin::test::openDoc(written.toStdString());
  EXPECT_EQ(DDDocGetNumPages(result), others - 1);
  DDDocClose(result);
  YSDocumentController::shared().closeAll();
  setOpenOtherWithoutSave(0);
  DVSetFilePanelFactories(nullptr, nullptr);
  YSGlobalData::destroySharedForTesting();
}

} // namespace
