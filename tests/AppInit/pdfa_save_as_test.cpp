// Save As with the "PDF/A" type chosen in the save panel writes the file
// through the built-in handler and the real OCR runtime.
#include "BuildinConversion/PDFAConversion.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/YSGlobalData.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSSavePanel.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "RealDocumentFixture.h"

#include <folvane/dd.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using PDFASaveAs = RealDocumentFixture;

TEST_F(PDFASaveAs, SavePanelsPDFATypeWritesAValidFile)
{
  YSGlobalData::destroySharedForTesting();
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
  InitToPDFAHandler();
  tessarin::test::makePdf(dir.filePath("report.pdf").toStdString(),
                          {tessarin::test::PageSpec{}, tessarin::test::PageSpec{}}, "",
                          "/Title (Report)");
  YSDoc* doc = openFile("report.pdf");
  ASSERT_NE(doc, nullptr);
  {
    viewer_test::ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("YSSavePanel"), [](QDialog& d) {
                              static_cast<QFileDialog&>(d).selectFile(
                                  QStringLiteral("report-a.pdf"));
                              d.accept();
                            }});
    EXPECT_EQ(doc->saveAs(true, "com.ynok.quarnel.pdfa", false, false), 1);
  }
  const QString written = dir.filePath("report-a.pdf");
  ASSERT_TRUE(QFileInfo::exists(written));
  EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), written}), 0);
  DDDoc result = tessarin::test::openDoc(written.toStdString());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(DDDocGetNumPages(result), 2);
  DDDocClose(result);
  YSDocumentController::shared().closeAll();
  setOpenOtherWithoutSave(0);
  DVSetFilePanelFactories(nullptr, nullptr);
  YSGlobalData::destroySharedForTesting();
}

} // namespace
