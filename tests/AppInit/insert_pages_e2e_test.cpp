// Inserting pages in the started program: the document tool bar's Insert
// button and its drop-down, "PageInsertFromFile" through the open panel and
// the insert dialog with a file the conversion stand-in turns into a PDF,
// the thumbnail panel following, and a plug-in inserting a file through the
// served table.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/LocalizedString.h"
#include "ConversionProbe/ConversionProbeState.h"
#include "ConvertFileProbe/ConvertFileProbeState.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocView.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include "common/ChoosingSavePanel.h"
#include <QAbstractButton>
#include <QApplication>

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using started_app::settle;

using test_panels::choosingOpenPanel;
using test_panels::gChosenPaths;

// A missing child arrives here as null, and the cast also answers null for a widget that is no
// button, so either shows up as a test failure and not as a crash. The assertion leaves only this
// helper; the calling test goes on.
void click(QWidget* widget)
{
  auto* button = qobject_cast<QAbstractButton*>(widget);
  ASSERT_NE(button, nullptr);
  button->click();
}

// The converted ".txt": two pages 700 and 701 points wide.
DDDoc convertedText()
{
  // Sizes are 16.16 fixed point, so 700 points is 700 << 16. Each page goes in after page i - 1:
  // the first after -1, in front of everything, the second after page 0. The order is therefore
  // 700, 701, which the expected widths rely on. The page handed back by the creating call is
  // released at once; the document itself goes to the caller.
  DDDoc doc = DDDocCreate();
  for (int i = 0; i < 2; ++i) {
    const _t_DUFixedRect box{0, 792 << 16, (700 + i) << 16, 0};
    DDPageRelease(DDDocCreatePage(doc, i - 1, &box));
  }
  return doc;
}

// The pages' widths, in their order.
std::vector<int> widths(DDDoc pd)
{
  std::vector<int> out;
  // Adding 0.5 before the cut to int rounds to the nearest point, so a width read back as 499.99
  // still counts as 500.
  for (double width : tessarin::test::pageWidths(pd))
    out.push_back(static_cast<int>(width + 0.5));
  return out;
}

// The tests tell pages apart by width alone: every page is 792 high, and each gets a width that no
// other page in its test has. A list of widths then shows both which pages are there and their
// order.
std::string pagesOfWidth(const QTemporaryDir& dir, const char* name, std::vector<int> sizes)
{
  std::vector<tessarin::test::PageSpec> pages;
  for (int w : sizes)
    pages.push_back(tessarin::test::PageSpec{static_cast<double>(w), 792});
  return tessarin::test::makePdf(dir.filePath(name).toStdString(), pages);
}

// The frame is sized, shown and made the active window before the launch is finished, and only
// then is the file opened. The result can be null, so callers check it first.
YSDoc* openInFrame(AppDelegate& delegate, const std::string& file)
{
  YSFrameController* frame = YSFrameController::create();
  frame->window()->resize(1000, 800);
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());
  delegate.applicationDidFinishLaunching();
  return started_app::openDocument(file);
}

} // namespace

TEST(InsertPagesEndToEnd, InsertButtonDropsDownAndFromFileInsertsTheListedFiles)
{
  // The plug-in folder is declared outside the run and filled before it starts, so the probes are
  // in place for the program's start and the folder outlives the whole run.
  QTemporaryDir plugins;
  viewer_test::InstallTestPlugin(plugins.path(), "ConvertFileProbe");
  const QString conversion = viewer_test::InstallTestPlugin(plugins.path(), "ConversionProbe");
  AppSetPluginsFolder(plugins.path());
  started_app::run([&] {
    auto setOpener = reinterpret_cast<ConversionProbeSetOpenerProc>(
        viewer_test::MappedPluginSymbol(conversion, "ConversionProbeSetOpener"));
    ASSERT_TRUE(setOpener);
    // From here on the conversion is answered with the two pages of convertedText, whatever the
    // text file holds.
    setOpener(&convertedText);
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = openInFrame(delegate, pagesOfWidth(files, "target.pdf", {100, 101, 102}));
    ASSERT_NE(doc, nullptr);
    // The thumbnail panel's button is executed before anything is inserted, so the checks at the
    // end look at a panel that had to follow the change, not one built afterwards.
    DVToolButtonExecute(
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ThumbnailPanel")));
    settle();

    // The Insert button is enabled and drops down the three insert items.
    _t_DVToolButton insert =
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("Pages_Insert"));
    ASSERT_NE(insert, nullptr);
    EXPECT_TRUE(DVToolButtonIsEnabled(insert));
    _t_DVMenu menu = DVToolButtonGetMenu(insert);
    ASSERT_NE(menu, nullptr);
    QStringList names;
    // Each item acquired by index is released again once its name has been read.
    for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
      _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
      names << QString::fromLatin1(DUAtomGetString(DVMenuItemGetName(item)));
      DVMenuItemRelease(item);
    }
    EXPECT_EQ(names, QStringList({"PageInsertFromFile", "PageInsertBlank", "PageInsertClipboard"}));

    // The open panel chooses a PDF, the open document and a text file; the
    // open document is left out with one note.
    const QString a = QString::fromStdString(pagesOfWidth(files, "a.pdf", {500}));
    const QString text = files.filePath("b.txt");
    {
      // The block closes the file, and so writes its content out, before the path is handed to the
      // open panel.
      QFile file(text);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("text");
    }
    // The order matters: with the open document in the middle left out, a.pdf becomes row 0 of the
    // dialog and b.txt row 1.
    gChosenPaths = {a, QString::fromStdString(files.filePath("target.pdf").toStdString()), text};
    DVSetFilePanelFactories(&choosingOpenPanel, nullptr);
    tessarin::test::ScriptedModalRunner runner;
    // The open panel needs no handler, only the result Accepted; its answer is the list of chosen
    // paths set above.
    runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
    int rows = -1;
    QImage grab;
    // The handler runs while the dialog is up, so the row count and the picture are kept in outer
    // variables and checked after it has closed. A row count of -1 means that the table was not
    // found.
    runner.steps.push_back({"YSInsertPagesWindowController", [&](QDialog& d) {
                              auto* table = d.findChild<QTableView*>("tableFiles");
                              rows = table ? table->model()->rowCount() : -1;
                              grab = d.grab().toImage();
                              // Nothing starts selected, so OK waits for a row.
                              EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
                              EXPECT_FALSE(d.findChild<QWidget*>("okButton")->isEnabled());
                              // The text file goes first.
                              table->selectionModel()->select(table->model()->index(1, 0),
                                                              QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
                              // Row 1 moves up to row 0, which puts b.txt before a.pdf. The
                              // selection made just before is needed twice: it names the row to
                              // move, and it enables OK, since Qt ignores a click on a disabled
                              // button.
                              click(d.findChild<QWidget*>("btnUp"));
                              click(d.findChild<QWidget*>("radioDestLastPage"));
                              click(d.findChild<QWidget*>("okButton"));
                            }});
    // Index 0 is "PageInsertFromFile", as the list of names above shows.
    _t_DVMenuItem fromFile = DVMenuAcquireMenuItemByIndex(menu, 0);
    ASSERT_TRUE(DVMenuItemIsEnabled(fromFile));
    DVMenuItemExecute(fromFile);
    DVMenuItemRelease(fromFile);
    settle();
    // The factories belong to the whole process, so they are put back before another test can meet
    // this panel.
    DVSetFilePanelFactories(nullptr, nullptr);

    EXPECT_EQ(runner.ran, 2);
    // Three files were chosen and the open document was left out, which leaves two rows.
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(grab.isNull());
    grab.save(files.filePath("insert_dialog.png"));
    ASSERT_EQ(alerts.shown.size(), 1u);
    // The text is looked up by its key, so the check holds whatever wording the key has.
    EXPECT_EQ(alerts.shown[0].message,
              LocalizedString::Lookup("thumbnail_error_insertpages_insertself_multi"));
    // The three old pages come first, then 700 and 701 from b.txt, which was moved up, then 500
    // from a.pdf.
    EXPECT_EQ(widths(doc->pdDoc()), std::vector<int>({100, 101, 102, 700, 701, 500}));

    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->thumbnailView()->numPages(), 6);
    // Thumbnails count from 0 and their labels from 1, so the last of six pages has index 5 and
    // label "6".
    EXPECT_EQ(panel->thumbnailView()->labelText(5), QStringLiteral("6"));
  });
}

TEST(InsertPagesEndToEnd, APluginInsertsAFileAfterAPageThroughTheServedTable)
{
  QTemporaryDir plugins;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "ConvertFileProbe");
  AppSetPluginsFolder(plugins.path());
  started_app::run([&] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    // Four pages leave one behind the place of insertion, so pages merely added at the end would
    // give another list.
    YSDoc* doc = openInFrame(delegate, pagesOfWidth(files, "target.pdf", {100, 101, 102, 103}));
    ASSERT_NE(doc, nullptr);
    auto insertFile = reinterpret_cast<ConvertFileProbeInsertFileProc>(
        viewer_test::MappedPluginSymbol(probe, "ConvertFileProbeInsertFile"));
    ASSERT_TRUE(insertFile);
    const std::string source = pagesOfWidth(files, "two.pdf", {300, 301});
    insertFile(source.c_str(), 1, 2, 1);
    settle();
    // Both source pages stand together, in their own order, between 102 and 103.
    EXPECT_EQ(widths(doc->pdDoc()), std::vector<int>({100, 101, 102, 300, 301, 103}));
    // This way in shows no message, and with no modal runner set up the test expects no dialog
    // either.
    EXPECT_TRUE(alerts.shown.empty());
  });
}

TEST(InsertPagesEndToEnd, ClipboardPagesFromTheStandInGoWhereChosen)
{
  QTemporaryDir plugins;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "ConvertFileProbe");
  AppSetPluginsFolder(plugins.path());
  started_app::run([&] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = openInFrame(delegate, pagesOfWidth(files, "target.pdf", {100, 101, 102}));
    ASSERT_NE(doc, nullptr);
    // One step is enough: clipboard pages need no open panel, only the dialog that asks for the
    // place.
    tessarin::test::ScriptedModalRunner runner;
    runner.steps.push_back({"PageInsertWindowController", [](QDialog& d) {
                              click(d.findChild<QWidget*>("mFirstPageRadio"));
                              click(d.findChild<QWidget*>("okButton"));
                            }});
    // Here the item is taken from the menu bar by its name, not from the tool button's drop-down.
    _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "PageInsertClipboard");
    ASSERT_NE(item, nullptr);
    DVMenuItemExecute(item);
    DVMenuItemRelease(item);
    settle();
    // The state is read after the command has settled, so the count covers all that the command
    // asked of the plug-in.
    auto state = reinterpret_cast<ConvertFileProbeGetStateProc>(
        viewer_test::MappedPluginSymbol(probe, "ConvertFileProbeGetState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state()->clipboards, 1);
    EXPECT_EQ(runner.ran, 1);
    // The page 500 wide comes from the plug-in's side, as no file here has that width. Choosing
    // the first page puts it after that page, at index 1, not in front of it.
    EXPECT_EQ(widths(doc->pdDoc()), std::vector<int>({100, 500, 101, 102}));
  });
}
