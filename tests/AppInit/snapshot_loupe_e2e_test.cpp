// The snapshot and loupe tools in the started program: the snapshot
// button, a drag over a page and Ctrl+C leave a picture of the area on the
// clipboard; the loupe button and a press bring up the loupe window with
// the magnified spot, and the page view shows the marked area.
#include "AppDelegate.h"
#include "BuildinTool/YSLoupeView.h"
#include "BuildinTool/YSLoupeWindowController.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using started_app::settle;

QPointF viewportPoint(YSPageView* view, int32_t page, double x, double y)
{
  YSPageLayout* layout = view->getPageLayout();
  layout->setLogicalPageNum(page);
  int32_t dx = 0, dy = 0;
  layout->pointToDevice({FloatToDUFixed(x), FloatToDUFixed(y)}, &dx, &dy, page);
  return layout->devicePointToView(dx, dy) - view->clientRect().topLeft();
}

void post(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
  QCoreApplication::postEvent(
      target, new QMouseEvent(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier));
}

void runButton(const char* name)
{
  _t_DVToolButton button = DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
  ASSERT_NE(button, nullptr) << name;
  DVToolButtonExecute(button);
  settle();
}

int countColor(const QImage& image, const QColor& color)
{
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += QColor(image.pixel(x, y)).rgb() == color.rgb();
  return n;
}

// A black square at (100, 500)-(300, 600) on each page.
std::string squarePdf(const std::string& path)
{
  tessarin::test::PageSpec page;
  page.content = "0 0 0 rg 100 500 200 100 re f";
  return tessarin::test::makePdf(path, {page, page});
}

} // namespace

TEST(SnapshotEndToEnd, ADraggedAreaAndCtrlCPutItsPictureOnTheClipboard)
{
  started_app::run([] {
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(squarePdf(files.filePath("s.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    DVPageView handle = DVDocGetPageView(doc->dvDoc());
    YSPageView* view = YSPageView::fromHandle(handle);
    ASSERT_NE(view, nullptr);
    DVPageViewZoomTo(handle, 0, 0x10000);
    settle();
    runButton("Basic_SnapshotTool");
    EXPECT_EQ(DVToolGetType(DVAppGetActiveTool()), DUAtomFromString("Snapshot"));

    // The image menu comes up after the drag; it is dismissed.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    });
    dismiss.start(20);
    QWidget* vp = view->viewport();
    const QPointF from = viewportPoint(view, 0, 100, 600);
    const QPointF to = viewportPoint(view, 0, 300, 500);
    post(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    post(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    settle();
    dismiss.stop();
    ASSERT_EQ(DVDocGetSelectionType(doc->dvDoc()), DUAtomFromString("Bitmap"));

    QApplication::clipboard()->clear();
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : vp;
    QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
    settle();
    const QImage copied = QApplication::clipboard()->image();
    // The area's size as the view draws it: points at the view's scale
    // (100 per cent at the screen's resolution), in the window's pixels.
    const double perPoint = view->getPageLayout()->getPageDevRect(0).width() / 612.0;
    const double ratio = vp->devicePixelRatioF();
    EXPECT_NEAR(copied.width(), 200 * perPoint * ratio, 2);
    EXPECT_NEAR(copied.height(), 100 * perPoint * ratio, 2);
    EXPECT_LT(qGray(copied.pixel(copied.width() / 2, copied.height() / 2)), 64);
  });
}

TEST(LoupeEndToEnd, APressShowsTheSpotMagnifiedAndMarksItOnThePage)
{
  started_app::run([] {
    AppDelegate delegate;
    QTemporaryDir files;
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(squarePdf(files.filePath("l.pdf").toStdString()));
    ASSERT_NE(doc, nullptr);
    DVPageView handle = DVDocGetPageView(doc->dvDoc());
    YSPageView* view = YSPageView::fromHandle(handle);
    ASSERT_NE(view, nullptr);
    runButton("View_LoupeView");
    EXPECT_EQ(DVToolGetType(DVAppGetActiveTool()), DUAtomFromString("Loupe"));

    // A press on the square's left edge: the loupe shows black on its
    // right half and white on its left.
    QWidget* vp = view->viewport();
    const QPointF spot = viewportPoint(view, 0, 100, 550);
    post(vp, QEvent::MouseButtonRelease, spot, Qt::LeftButton, Qt::NoButton);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, spot.toPoint());
    settle();
    YSLoupeWindowController* window = existingLoupeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    YSLoupeView* loupe = window->loupeView();
    ASSERT_TRUE(started_app::waitFor([&] { return !loupe->isRendering() && loupe->hasImage(); }));
    const QImage magnified = loupe->grab().toImage();
    const int y = magnified.height() / 2;
    EXPECT_LT(qGray(magnified.pixel(magnified.width() * 3 / 4, y)), 64);
    EXPECT_GT(qGray(magnified.pixel(magnified.width() / 4, y)), 192);

    // The page view draws the marked area in the loupe colour.
    const QImage page = view->grab().toImage();
    EXPECT_GT(countColor(page, YSDVPrefs::shared().clrLoupeColor), 20);

    // Back to the hand tool: the window goes and so does the mark.
    runButton("Basic_HandTool");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(loupe->marks(handle));
  });
}
