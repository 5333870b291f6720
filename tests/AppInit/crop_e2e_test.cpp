// Cropping in the started program: the crop tool button, a rectangle on a
// page and Return opening the crop dialog on its margins, OK cropping that
// page as one undo step that survives saving, and the Pages menu's command
// opening the same dialog.
#include "AppDelegate.h"
#include "BuildinTool/CropTool.h"
#include "Common/UnitConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSLayoutTypes.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using started_app::settle;

// Drives cropping in the running program, from the toolbar button or menu command to the saved
// file. The helpers read a page's crop box from the document and read or click the crop dialog's
// widgets by object name. The dialog is modal, so its answers are queued as steps in a runner
// before the key or command that opens it is sent, and the runner's count then shows that it came
// up. The tests run inside started_app::run and call settle() after actions so that queued events
// are handled before the next check.
_t_DUFixedRect cropBox(DDDoc pd, int32_t page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  _t_DUFixedRect crop{};
  DDPageGetCropBox(p, &crop);
  DDPageRelease(p);
  return crop;
}

double pts(DUFixed f)
{
  return DUFixedToFloat(f);
}

// A missing field gives an empty string, so a renamed widget shows up as a mismatch in the
// compared margins and not as a crash.
QString field(QDialog& d, const char* name)
{
  auto* edit = d.findChild<KeyboardNavigationTextField*>(QLatin1String(name));
  return edit ? edit->text() : QString();
}

// The assertion returns from this helper alone, so the calling step goes on after a missing button
// and the test is still marked as failed.
void clickNamed(QDialog& d, const char* name)
{
  auto* button = d.findChild<QWidget*>(QLatin1String(name));
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

} // namespace

TEST(CropEndToEnd, ToolRectangleReturnAndOkCropThePageForGood)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("crop.pdf").toStdString();
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(tessarin::test::makePdf(path, 3));
    ASSERT_NE(doc, nullptr);
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    DVPageViewSetLayoutMode(view, kYSLayoutSinglePage);
    // Page numbers start at 0, so this is the second of the three pages. Page 0 stays as the
    // control that must not change.
    DVPageViewGoTo(view, 1);
    settle();
    ASSERT_EQ(DVPageViewGetPageNum(view), 1);

    _t_DVToolButton button =
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("CropTool"));
    ASSERT_NE(button, nullptr);
    DVToolButtonExecute(button);
    settle();
    _t_DVTool* crop = DVAppGetToolByName(DUAtomFromString("Crop"));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(DVAppGetActiveTool(), crop);

    // The rectangle a drag leaves: 50 in from the left, 100 from the top,
    // 62 from the right and 92 from the bottom of the 612 x 792 page.
    const _t_DUFixedRect rect{FloatToDUFixed(50), FloatToDUFixed(692), FloatToDUFixed(550),
                              FloatToDUFixed(92)};
    // Page coordinates grow upwards, so the margin of 100 from the top is 792 - 100 = 692 and the
    // one of 62 from the right is 612 - 62 = 550.
    CropRect(view, 1, rect);
    settle();
    // The rectangle's corners carry white handles outlined in blue.
    auto* area = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view));
    ASSERT_NE(area, nullptr);
    const QImage shown = area->viewport()->grab().toImage();
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QColor c = shown.pixelColor(x, y);
        // The comparison adds 1 for a clearly blue pixel and 0 for any other, so the total is a
        // pixel count over the whole viewport.
        blue += c.blue() > 180 && c.red() < 90 && c.green() < 90;
      }
    EXPECT_GE(blue, 4 * 8) << "one outline per corner";
    // Both baselines are taken before the dialog runs: page 0's box to show that it stays as it
    // was, and the undo count to show that exactly one step is added.
    const _t_DUFixedRect untouched = cropBox(doc->getPDDoc(), 0);
    const int64_t undos = doc->undoList()->count();
    QStringList margins;
    {
      // The block ends this runner before the menu part below makes its own, so each count starts
      // fresh.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSCropPagesWindowController"), [&](QDialog& d) {
                                // The margins are read before any click, so they are the values
                                // the dialog opened with, in the order left, top, right, bottom.
                                margins << field(d, "editLeft") << field(d, "editTop")
                                        << field(d, "editRight") << field(d, "editBottom");
                                clickNamed(d, "radioCurPage");
                                clickNamed(d, "okButton");
                              }});
      // 13 is the character code of Return. The dialog opens and closes inside this call, which is
      // why the count can be checked right after it.
      EXPECT_EQ(crop->DoKeyDown(crop, 13, 0), 0) << "the page view still gets Return";
      EXPECT_EQ(runner.ran, 1);
    }
    settle();
    // Shown in the unit of the page-units preference.
    const int32_t unit =
        UnitTypeFromPageUnitsType(static_cast<int32_t>(DVAppGetPreference(kDVPrefPageUnits)));
    // Running the expected points through the same conversion keeps the test independent of the
    // preferred unit. With inches, for example, 50 points become 50 / 72 and show as "0.69".
    QStringList expected;
    for (const double points : {50.0, 100.0, 62.0, 92.0})
      expected << QString::number(ConvertDimensions(0, unit, points), 'f', 2);
    EXPECT_EQ(margins, expected);
    // The dialog's margins have to turn back into the rectangle's own edges. The tolerance of 0.01
    // allows for rounding on the way through text and fixed point.
    const _t_DUFixedRect cropped = cropBox(doc->getPDDoc(), 1);
    EXPECT_NEAR(pts(cropped.left), 50, 0.01);
    EXPECT_NEAR(pts(cropped.top), 692, 0.01);
    EXPECT_NEAR(pts(cropped.right), 550, 0.01);
    EXPECT_NEAR(pts(cropped.bottom), 92, 0.01);
    EXPECT_EQ(pts(cropBox(doc->getPDDoc(), 0).right), pts(untouched.right));
    EXPECT_EQ(doc->undoList()->count(), undos + 1);

    ASSERT_TRUE(doc->save());
    // The file is read again through a separate handle, so the box comes from disk and not from
    // the open document's memory. That handle has to be closed here.
    DDDoc reopened = tessarin::test::openDoc(path);
    ASSERT_NE(reopened, nullptr);
    const _t_DUFixedRect saved = cropBox(reopened, 1);
    EXPECT_NEAR(pts(saved.left), 50, 0.01);
    EXPECT_NEAR(pts(saved.bottom), 92, 0.01);
    DDDocClose(reopened);

    // The Pages menu's command opens the same dialog.
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSCropPagesWindowController"),
                              [](QDialog& d) { clickNamed(d, "cancelButton"); }});
      _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "PageCrop");
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(DVMenuItemIsEnabled(item));
      DVMenuItemExecute(item);
      // The acquired item is released as soon as it has been executed. The pointer must not be
      // used after this.
      DVMenuItemRelease(item);
      settle();
      EXPECT_EQ(runner.ran, 1);
    }
  });
}

TEST(CropEndToEnd, TheCropCommandByNameFollowsTheCropRightAndOnTheActiveToolOpensTheDialog)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    const std::string plain = tessarin::test::makePdf(files.filePath("plain.pdf").toStdString(), 2);
    const std::string locked = files.filePath("locked.pdf").toStdString();
    // qpdf's --modify=none withholds the right to change the document, which is what should turn
    // the command off.
    ASSERT_TRUE(
        tessarin::test::encryptWithQpdf(plain, locked, "", "owner", 128, true, {"--modify=none"}));
    // Each call acquires the item anew, so every result needs its own DVMenuItemRelease.
    const auto crop = [] { return DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Crop"); };

    // Pages may not be cropped: the command is off.
    YSDoc* lockedDoc = started_app::openDocument(locked);
    ASSERT_NE(lockedDoc, nullptr);
    // The locked document has to be the active one, or the disabled item below would say nothing
    // about its permissions.
    ASSERT_EQ(YSDoc::fromDVDoc(DVAppGetActiveDoc()), lockedDoc);
    _t_DVMenuItem item = crop();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(DVMenuItemIsEnabled(item));
    DVMenuItemRelease(item);
    EXPECT_TRUE(DVDocClose(lockedDoc->dvDoc(), 1));

    // The first run chooses the crop tool, the second opens the dialog.
    YSDoc* doc = started_app::openDocument(plain);
    ASSERT_NE(doc, nullptr);
    item = crop();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(DVMenuItemIsEnabled(item));
    DVMenuItemExecute(item);
    settle();
    EXPECT_EQ(DVAppGetActiveTool(), DVAppGetToolByName(DUAtomFromString("Crop")));
    {
      // The same item is executed again, now with the crop tool active. The runner is set up just
      // for this second run, which is the one expected to open a dialog.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YSCropPagesWindowController"),
                              [](QDialog& d) { clickNamed(d, "cancelButton"); }});
      DVMenuItemExecute(item);
      settle();
      EXPECT_EQ(runner.ran, 1);
    }
    DVMenuItemRelease(item);
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}
