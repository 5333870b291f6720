// Deleting the first pages in the started program through the Pages menu's
// delete dialog: the page that comes first keeps its label in the page view
// and the thumbnails, and in the file saved.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "MenuCommand.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using started_app::settle;

// Each page's label as qpdf reads the file: style and number, "D1".
QStringList qpdfLabels(const std::string& path)
{
  // Gives an empty list if qpdf cannot be started, takes over 30 seconds or returns a nonzero
  // code, so the comparison with the expected labels fails.
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=pages"),
                                      QString::fromStdString(path)});
  QStringList out;
  if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
    return out;
  const QJsonArray pages =
      QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object().value("pages").toArray();
  for (const QJsonValue& page : pages) {
    const QJsonObject label = page.toObject().value("label").toObject();
    // qpdf writes the style as a name with its slash: "/D" loses the slash and, with a /St of 1,
    // becomes "D1".
    out << label.value("/S").toString().mid(1) + QString::number(label.value("/St").toInt());
  }
  return out;
}

QString shownLabel(YSDoc* doc)
{
  // If the document has no such page view the result is an empty string, which matches none of the
  // labels the test expects.
  auto* view = dynamic_cast<YSPageView*>(DVPageViewToImpl(DVDocGetPageView(doc->dvDoc())));
  return view ? view->getPageNumberString() : QString();
}

} // namespace

// The label ranges start at page 0 in lower-case roman and at page 2 in decimal, so the six pages
// read i, ii, 1, 2, 3, 4. Deleting the first two must leave 1 to 4 and not renumber the preface as
// i.
TEST(PageLabelsDelete, DeletingTheFrontMatterKeepsTheLabelsOfThePagesLeft)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    // i, ii, then the preface at 1.
    const std::string path = tessarin::test::makePdf(
        files.filePath("book.pdf").toStdString(), std::vector<tessarin::test::PageSpec>(6),
        "/PageLabels << /Nums [0 << /S /r >> 2 << /S /D >>] >>");
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(shownLabel(doc), QStringLiteral("i"));
    // The thumbnails are opened before the deletion, so the checks below cover a panel that had to
    // follow the edit.
    DVToolButtonExecute(
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ThumbnailPanel")));
    settle();

    // The dialog step and the alert's answer are both queued before the command, which does not
    // return until its modal dialog is done. The range is typed as labels, so "i" to "ii" means
    // pages 0 and 1.
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back({"YSDeletePagesWindowController", [](QDialog& d) {
                              d.findChild<QAbstractButton*>("radioRange")->click();
                              d.findChild<QLineEdit*>("editFrom")->setText("i");
                              d.findChild<QLineEdit*>("editTo")->setText("ii");
                              d.findChild<QAbstractButton*>("okButton")->click();
                            }});
    alerts.answers.push_back(1); // yes to the confirmation
    started_app::runCommand("PageDelete");
    settle();
    // Exactly one dialog and one alert: a second question or an error note would raise the count.
    EXPECT_EQ(runner.ran, 1);
    EXPECT_EQ(alerts.shown.size(), 1u);
    // Stops the test if the count is wrong, since the checks that follow read the label at index
    // 3, the last of four pages.
    ASSERT_EQ(DDDocGetNumPages(doc->getPDDoc()), 4);
    EXPECT_EQ(shownLabel(doc), QStringLiteral("1")) << "the preface comes first";
    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->thumbnailView()->labelText(0), QStringLiteral("1"));
    EXPECT_EQ(panel->thumbnailView()->labelText(3), QStringLiteral("4"));

    // The file is saved and every document closed before qpdf reads it. The document opened again
    // afterwards therefore takes its labels from the saved file, not from the edited one in
    // memory.
    ASSERT_TRUE(doc->save());
    YSDocumentController::shared().closeAll();
    settle();
    EXPECT_EQ(tessarin::test::runProgram({"qpdf", "--check", path}), 0);
    // One entry for each page left, so this checks the page count in the file as well as the style
    // and number of every label.
    EXPECT_EQ(qpdfLabels(path), QStringList({"D1", "D2", "D3", "D4"}));
    YSDoc* reopened = started_app::openDocument(path);
    ASSERT_NE(reopened, nullptr);
    // Read straight from the reopened document, without a page view or panel in between.
    const YSPageLabels labels(reopened->getPDDoc());
    EXPECT_EQ(labels.getLabelText(0), QStringLiteral("1"));
    EXPECT_EQ(labels.getLabelText(3), QStringLiteral("4"));
  });
}
