// A document's life in the started program as a user meets it: the first
// page's open action when the document shows, Line Weights redrawing the
// pages, Create PDF from File offering the converters' file types, a recent
// entry whose password was refused, and closing the last document keeping
// the panel bar's buttons.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppRecentSource.h"
#include "AppInit/YSDocCommands.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/YSPrefStore.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "Panel/YSPanelRegistry.h"
#include "StartedApp.h"
#include "UIPanel/YSPanelBarMenu.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using started_app::pressCtrlW;
using started_app::settle;
using tessarin::test::PdfWriter;

// An indirect reference with generation 0: ref(3) gives "3 0 R".
std::string ref(int n)
{
  return std::to_string(n) + " 0 R";
}

// Three pages; page 1's open action goes to page 3.
std::string openActionPdf(const std::string& path)
{
  // Object numbers are reserved up front because the references run both ways: pages name the
  // tree, the tree lists the pages, and page 1 names page 3 before page 3 is written.
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  int pages[3];
  for (int& p : pages)
    p = w.reserve();
  std::string kids;
  for (int i = 0; i < 3; ++i) {
    // /AA with /O is the action run when a page is opened. Page 1 gets one, and the other pages
    // get an empty string in its place.
    const std::string action =
        i == 0 ? " /AA << /O << /S /GoTo /D [" + ref(pages[2]) + " /Fit] >> >>" : std::string();
    w.set(pages[i],
          "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 612 792]" + action + " >>");
    kids += ref(pages[i]) + " ";
  }
  w.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + ref(tree) + " >>");
  tessarin::test::writeFileBytes(path, w.finish(catalog));
  return path;
}

// Answers null when the document has no page view or the view isn't a scroll area, so callers
// check before they grab or focus it.
QWidget* viewportOf(YSDoc* doc)
{
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  auto* area = view ? dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view)) : nullptr;
  return area ? area->viewport() : nullptr;
}

// Dark pixels down the middle column of the shown page area.
int darkPixelsDownTheMiddle(QWidget* viewport)
{
  // Takes a fresh picture on each call, so it can be polled while the page is still being drawn.
  // Gray values below 64 of 255 count as dark: a black line does, while white paper and the pale
  // edge pixels of smoothing don't.
  const QImage shot = viewport->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    if (qGray(shot.pixel(shot.width() / 2, y)) < 64)
      ++dark;
  return dark;
}

// What the open panel was asked to offer.
struct AskedPanel {
  uint32_t flags = 0;
  QStringList extensions;
  // -1 stands for "no panel was asked for" and can't be mistaken for filter index 0.
  int16_t chosen = -1;
};
// The factory is installed as a plain function pointer and can't carry state of its own, so what
// it saw is left here. The test clears it before use.
AskedPanel gAskedPanel;

// Stands in for the file dialog and gives back no paths. Its object name is what the modal
// runner's step looks for.
class RecordingPanel final : public DVFilePanel {
public:
  RecordingPanel() { dialog_.setObjectName(QStringLiteral("recordingPanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

std::unique_ptr<DVFilePanel> recordingOpenPanel(const _t_DVOpenSaveDialogParams* params,
                                                int16_t filterIndex)
{
  // The flags, extensions and index are copied out during the call, so nothing here refers to the
  // parameters once the panel is closed.
  gAskedPanel.flags = params->flags;
  // The extensions of the filters are appended to one flat list in the order offered. They add up
  // over calls, which is another reason for clearing the record first.
  for (uint16_t i = 0; i < params->numFileFilters; ++i) {
    const _t_DVFileFilterRec* filter = params->fileFilters[i];
    for (uint16_t d = 0; d < filter->numFileDescs; ++d)
      gAskedPanel.extensions << QString::fromUtf8(filter->fileDescs[d].extension);
  }
  gAskedPanel.chosen = filterIndex;
  return std::make_unique<RecordingPanel>();
}

} // namespace

TEST(DocumentLifecycle, TheFirstPagesOpenActionRunsWhenTheDocumentShows)
{
  started_app::run([] {
    AppDelegate delegate;
    started_app::showFrame(delegate);
    QTemporaryDir dir;
    YSDoc* doc = started_app::openDocument(openActionPdf(dir.filePath("open.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    // The action may run some time after the open returns, so the page is polled for up to three
    // seconds. Index 2 is page 3; the message adds 1 to give the number a user would see.
    EXPECT_TRUE(started_app::waitFor([&] { return DVPageViewGetCurPageNo(view) == 2; }, 3000))
        << "page 1's open action went nowhere; the view shows page "
        << DVPageViewGetCurPageNo(view) + 1;
  });
}

TEST(DocumentLifecycle, LineWeightsRedrawsThePagesWithoutTheirWidths)
{
  started_app::run([] {
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    QTemporaryDir dir;
    // A horizontal line 40 points wide across the middle of the page.
    tessarin::test::PageSpec page;
    page.width = 400;
    page.height = 400;
    // The line is 40 of the page's 400 points, a tenth of its height. With the whole page shown
    // 500 pixels tall, about 50 dark pixels cross the middle column, well over the limit of 20.
    page.content = "0 g 40 w 0 200 m 400 200 l S";
    YSDoc* doc = started_app::openDocument(
        tessarin::test::makePdf(dir.filePath("line.pdf").toStdString(), {page}));
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    DVPageViewZoomTo(view, 1, 0); // the whole page
    QWidget* viewport = viewportOf(doc);
    ASSERT_NE(viewport, nullptr);
    // The wide line has to be seen first; on a page not yet drawn, the later check for few dark
    // pixels would pass at once.
    ASSERT_TRUE(started_app::waitFor([&] { return darkPixelsDownTheMiddle(viewport) > 20; }, 5000))
        << "the wide line never showed";

    YSMainMenu* bar = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(bar, nullptr);
    QAction* lineWeights = bar->actionNamed(QStringLiteral("lineWeights:"));
    ASSERT_NE(lineWeights, nullptr);
    // The first trigger turns the weights off. The line is then a hairline whatever its width, and
    // up to 4 dark pixels leave room for smoothing.
    lineWeights->trigger();
    EXPECT_FALSE(doc->isShowLineWeights());
    EXPECT_TRUE(started_app::waitFor([&] { return darkPixelsDownTheMiddle(viewport) <= 4; }, 5000))
        << "still drawn " << darkPixelsDownTheMiddle(viewport) << " pixels wide";

    // The same command turns the weights on again, and the count has to climb back over 20 without
    // reopening the document.
    lineWeights->trigger();
    EXPECT_TRUE(started_app::waitFor([&] { return darkPixelsDownTheMiddle(viewport) > 20; }, 5000))
        << "the width did not come back";
  });
}

TEST(DocumentLifecycle, CreateFromFileOffersTheConvertersTypesWithAllFilesChosen)
{
  // The folder is made outside the started program because the plug-in must be in place, and its
  // path set, before start-up looks for it. It also outlives the run.
  QTemporaryDir plugins;
  viewer_test::InstallTestPlugin(plugins.path(), "ConversionProbe");
  AppSetPluginsFolder(plugins.path());
  started_app::run([] {
    AppDelegate delegate;
    started_app::showFrame(delegate);
    gAskedPanel = {};
    // The recording factory serves the open panel; null is passed for the save panel, which this
    // test doesn't use.
    DVSetFilePanelFactories(&recordingOpenPanel, nullptr);
    {
      tessarin::test::ScriptedModalRunner runner;
      // The step has no callback: it just ends the dialog as cancelled.
      runner.steps.push_back({"recordingPanel", nullptr, QDialog::Rejected});
      delegate.doNewDocumentFromFile();
    }
    // The factories are global, so they are put back to null for the tests that run later in the
    // same process.
    DVSetFilePanelFactories(nullptr, nullptr);
    // The stand-in converts text files and pictures.
    EXPECT_EQ(gAskedPanel.extensions, QStringList({"txt", "png"}));
    // The whole value is compared and not one bit, so an additional flag, such as one for choosing
    // several files, would fail here.
    EXPECT_EQ(gAskedPanel.flags, uint32_t(kDVOpenSaveAllowAllFlag)) << "one file, all files too";
    // The filters count from 0. With one filter offered, index 1 is the all-files entry behind it.
    EXPECT_EQ(gAskedPanel.chosen, 1) << "the all-files entry after the one filter is not chosen";
    EXPECT_EQ(DVAppGetNumDocs(), 0) << "a cancelled dialog opened something";
  });
}

TEST(DocumentLifecycle, ARecentEntryWhosePasswordWasRefusedStaysAndTheRefusalIsForgotten)
{
  started_app::run([] {
    AppDelegate delegate;
    started_app::showFrame(delegate);
    QTemporaryDir dir;
    const std::string plain = tessarin::test::makePdf(dir.filePath("plain.pdf").toStdString(), 1);
    const std::string locked = dir.filePath("locked.pdf").toStdString();
    // The locked copy is made from the plain file with a user password, so opening it has to ask.
    ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, locked, "user-pw", "owner-pw", 256, true));
    AppRecentItem item;
    item.url = QUrl::fromLocalFile(QString::fromStdString(locked));
    {
      tessarin::test::ScriptedModalRunner runner;
      // The password dialog is dismissed without an answer, which makes the open below report
      // false.
      runner.steps.push_back({"YSPasswordDlg", [](QDialog& d) { d.reject(); }, QDialog::Rejected});
      EXPECT_FALSE(YSDocCommands::openRecentDocument(item));
    }
    // The flag is asked of the class and not of a document, so a refusal left standing would still
    // be there when the next file is opened.
    EXPECT_FALSE(YSDoc::openErrorPassword()) << "the refusal outlives the recent entry's open";
  });
}

TEST(DocumentLifecycle, ClosingTheLastDocumentKeepsThePanelBarButtonsTheUserChose)
{
  started_app::run([] {
    AppDelegate delegate;
    started_app::showFrame(delegate);
    QTemporaryDir dir;
    YSDoc* doc =
        started_app::openDocument(tessarin::test::makePdf(dir.filePath("a.pdf").toStdString(), 2));
    ASSERT_NE(doc, nullptr);
    // The user unticks Bookmarks in the panel bar's context menu.
    _t_DVMenu menu = createPanelBarContextMenu();
    _t_DVMenuItem bookmarks = menu->getMenuItemByName(DUAtomFromString("Panel_MenuItem_Bookmark"));
    ASSERT_NE(bookmarks, nullptr);
    // The button has to be shown at first, or executing the item would turn it on instead of off.
    ASSERT_TRUE(DVMenuItemIsMarked(bookmarks));
    DVMenuItemExecute(bookmarks);
    EXPECT_FALSE(DVMenuItemIsMarked(bookmarks));
    // The item was obtained from the menu, so the menu is released after the last look at the
    // item.
    DVMenuRelease(menu);
    settle();

    // Focus goes to the page area before the shortcut is pressed, so Ctrl+W is meant for the
    // document.
    if (QWidget* viewport = viewportOf(doc))
      viewport->parentWidget()->setFocus();
    settle();
    pressCtrlW();
    ASSERT_EQ(DVAppGetNumDocs(), 0);
    // The list is read from the stored preferences, as the next start would find it. It is absent
    // when nothing was written, which the assert tells apart from an empty list.
    const std::optional<QJsonArray> stored =
        YSPrefStore::application().getArray(QString::fromLatin1(kVisiblePanelBarButtonsKey));
    ASSERT_TRUE(stored.has_value()) << "nothing remembered when the last document closed";
    QStringList names;
    for (const QJsonValue& value : *stored)
      names << value.toString();
    EXPECT_FALSE(names.contains(QStringLiteral("Bookmark"))) << names.join(' ').toStdString();
    // Finding Thumbnail shows that the list holds the remaining buttons; an empty list would
    // satisfy the Bookmark check too.
    EXPECT_TRUE(names.contains(QStringLiteral("Thumbnail"))) << names.join(' ').toStdString();
  });
}

TEST(DocumentLifecycle, ANewPortfolioIsNewLikeABlankPageMarkedAndSavable)
{
  started_app::run([] {
    AppDelegate delegate;
    started_app::showFrame(delegate);
    // Making a portfolio depends on a maker having been registered, so that is asserted before one
    // is asked for.
    ASSERT_TRUE(YSDocCommands::hasPortfolioMaker());
    YSDoc* portfolio = YSDoc::fromDVDoc(YSDocCommands::newPortfolio());
    ASSERT_NE(portfolio, nullptr);
    settle();
    EXPECT_TRUE(portfolio->isBlankDoc());
    // The star at the end of the tab title marks unsaved changes, so a new portfolio shows it
    // before the user has edited anything.
    EXPECT_TRUE(portfolio->getTabTitle().endsWith(QStringLiteral(" *")))
        << portfolio->getTabTitle().toStdString();
  });
}
