// Inserting some pages of a linked file in the started program through
// "PageInsertFromFile": in the saved file, read by qpdf, every link that
// goes inside the document leads to a page of the document, and the links
// into the pages that came along lead to their new place.
#include "AppDelegate.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "MenuCommand.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using started_app::settle;

// Per page, the page positions (from 0) of its links that go inside the
// document, as qpdf reads the file; -1 for a target that is no page of it.
// Web links are counted in *external.
std::vector<std::vector<int>> linkTargets(const std::string& path, int* external)
{
  QProcess qpdf;
  qpdf.start(QStringLiteral("qpdf"),
             {QStringLiteral("--json"), QStringLiteral("--json-key=pages"),
              QStringLiteral("--json-key=qpdf"), QString::fromStdString(path)});
  std::vector<std::vector<int>> out;
  if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
    return out;
  const QJsonObject json = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
  const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
  auto value = [&](const QJsonValue& v) {
    return v.isString() && v.toString().endsWith(" R")
               ? objects.value("obj:" + v.toString()).toObject().value("value")
               : v;
  };
  QStringList pages;
  for (const QJsonValue& page : json.value("pages").toArray())
    pages << page.toObject().value("object").toString();
  for (const QString& page : pages) {
    out.emplace_back();
    const QJsonObject dict = value(page).toObject();
    for (const QJsonValue& ref : value(dict.value("/Annots")).toArray()) {
      const QJsonObject annot = value(ref).toObject();
      if (annot.value("/Subtype").toString() != "/Link")
        continue;
      QJsonValue dest = annot.value("/Dest");
      const QJsonObject action = value(annot.value("/A")).toObject();
      if (dest.isUndefined() && action.value("/S").toString() == "/GoTo")
        dest = action.value("/D");
      if (dest.isUndefined()) {
        ++*external;
        continue;
      }
      // Explicit destinations only: a name would have to be in this file.
      const QJsonArray explicitDest = value(dest).toArray();
      out.back().push_back(explicitDest.isEmpty()
                               ? -1
                               : static_cast<int>(pages.indexOf(explicitDest.at(0).toString())));
    }
  }
  return out;
}

} // namespace

TEST(InsertLinks, PagesInsertedFromALinkedFileKeepOnlyLinksThatLeadSomewhere)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string target =
        tessarin::test::makePdf(files.filePath("target.pdf").toStdString(), 2);
    const std::string source =
        tessarin::test::makeLinkedPdf(files.filePath("linked.pdf").toStdString());
    int external = 0;
    ASSERT_EQ(linkTargets(source, &external)[1], (std::vector<int>{0, 3, -1, 0, -1, -1}))
        << "named destinations are not explicit in the source";
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(target);
    ASSERT_NE(doc, nullptr);

    test_panels::gChosenPaths = {QString::fromStdString(source)};
    DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
    // Source pages 2-3 (numbered from 1) after the last page.
    runner.steps.push_back({"YSInsertPagesWindowController", [](QDialog& d) {
                              // The file's row, as the user picks it.
                              auto* table = d.findChild<QTableView*>("tableFiles");
                              ASSERT_NE(table, nullptr);
                              QTest::mouseClick(
                                  table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualRect(table->model()->index(0, 0)).center());
                              d.findChild<QAbstractButton*>("radioSrcRange")->click();
                              d.findChild<QLineEdit*>("editSrcFrom")->setText("2");
                              d.findChild<QLineEdit*>("editSrcTo")->setText("3");
                              d.findChild<QAbstractButton*>("radioDestLastPage")->click();
                              d.findChild<QAbstractButton*>("okButton")->click();
                            }});
    started_app::runCommand("PageInsertFromFile");
    DVSetFilePanelFactories(nullptr, nullptr);
    test_panels::gChosenPaths.clear();
    EXPECT_EQ(runner.ran, 2);
    EXPECT_TRUE(alerts.shown.empty());
    ASSERT_EQ(DDDocGetNumPages(doc->getPDDoc()), 4);
    ASSERT_TRUE(doc->save());
    YSDocumentController::shared().closeAll();
    settle();

    EXPECT_EQ(tessarin::test::runProgram({"qpdf", "--check", target}), 0);
    external = 0;
    // The source's page 1 is page 2 here: its links to pages 2 (named) and
    // 1 land on 3 and 2; those to pages 0 and 3, which did not come, are gone.
    EXPECT_EQ(linkTargets(target, &external),
              (std::vector<std::vector<int>>{{}, {}, {3, 2, 3}, {}}));
    EXPECT_EQ(external, 1) << "the web link stays";
  });
}
