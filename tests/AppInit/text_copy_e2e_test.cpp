// Copying text in the started program: a text selection over two lines of
// a shown document and Ctrl+C put exactly that text on the clipboard.
#include "StartedApp.h"

#include "BuildinSelection/CYFloatingMgr.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/YSTextCopyHelper.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr const char* kTwoLines =
    "BT /F1 24 Tf 72 700 Td (first line here) Tj 0 -40 Td (second line there) Tj ET";

struct Started {
  QTemporaryDir files;
  QWidget* window = nullptr;
  // Has the keyboard focus, as after a click on the page.
  QWidget* pageView = nullptr;
  YSDoc* doc = nullptr;
};

// One two-line document open in the started program's shown, active frame.
void start(Started& s)
{
  const std::string file = s.files.filePath("lines.pdf").toStdString();
  tessarin::test::makePdf(file, {tessarin::test::PageSpec{612, 792, 0, "", kTwoLines}});
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  s.doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  s.window = s.doc ? s.doc->frameWindow() : nullptr;
  if (s.window) {
    s.window->resize(900, 700);
    s.window->show();
    QApplication::setActiveWindow(s.window);
    s.pageView = dynamic_cast<QWidget*>(DVPageViewToImpl(DVDocGetPageView(s.doc->dvDoc())));
    if (s.pageView)
      s.pageView->setFocus();
  }
  for (int i = 0; i < 10; ++i)
    QApplication::processEvents();
}

// What Ctrl+C in the page view puts on the clipboard.
std::string copiedByKey(QWidget* pageView)
{
  QApplication::clipboard()->clear();
  QTest::keyClick(pageView, Qt::Key_C, Qt::ControlModifier);
  return QApplication::clipboard()->text().toStdString();
}

// A point of page 0 in the viewport of the page view.
QPoint onViewport(DVPageView view, QAbstractScrollArea* area, double x, double y)
{
  const _t_DUFixedPoint point{FloatToDUFixed(float(x)), FloatToDUFixed(float(y))};
  float vx = 0, vy = 0;
  DVPageViewPointToView(view, &point, &vx, &vy);
  const QPointF screen = DVPageViewToImpl(view)->viewPointToScreen(QPointF(vx, vy));
  return area->viewport()->mapFromGlobal(screen.toPoint());
}

TEST(TextCopyEndToEnd, ASelectionOverTwoLinesAndCtrlCCopyExactlyTheirText)
{
  started_app::run([] {
    Started s;
    start(s);
    ASSERT_NE(s.pageView, nullptr);
    DVDoc doc = s.doc->dvDoc();
    // "line here" and "second line": words 1 to 4 of the page.
    DDPage page = DDDocAcquirePage(DVDocGetDDDoc(doc), 0);
    const _t_DDTextRange range{1, 4, 0, 2 * 4};
    DDTextSelect sel = DDTextSelectCreateRanges(page, &range, 1);
    DDPageRelease(page);
    ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("General"),
                                  MakeGeneralSelData(kGeneralSelText, sel), 1));
    EXPECT_EQ(copiedByKey(s.pageView), "line here\r\nsecond line");
    YSDocumentController::shared().closeAll();
  });
}

TEST(TextCopyEndToEnd, ADragOverTwoLinesShowsHighlightAndBarAndCtrlCCopiesIt)
{
  started_app::run([] {
    Started s;
    start(s);
    ASSERT_NE(s.window, nullptr);
    DVDoc doc = s.doc->dvDoc();
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    // The primary selection follows the selected text; the clipboard waits
    // for Copy.
    static QStringList primary;
    primary.clear();
    YSTextCopyHelper::setPrimarySelectionProc([](const QString& text) { primary << text; });
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    DVPageView view = DVDocGetPageView(doc);
    auto* area = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view));
    ASSERT_NE(area, nullptr);
    // From the start of "first" (baseline 700) to the end of "second"
    // (baseline 660), inside the glyphs.
    const QPoint from = onViewport(view, area, 73, 706);
    const QPoint to = onViewport(view, area, 72 + 24 * 3.15, 666);
    // The press tracks the text in a loop of its own until the release, so
    // the rest of the drag comes from a timer. Test events leave the pointer
    // where it was: put it where the drag ends, where the bar will show.
    QTimer::singleShot(0, area, [&] {
      QTest::mouseMove(area->viewport(), (from + to) / 2);
      QCursor::setPos(area->viewport()->mapToGlobal(to));
      QTest::mouseMove(area->viewport(), to);
      QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    });
    QTest::mousePress(area->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QApplication::processEvents();

    COVFloatingInfo* bar = TextFloatingMgr()->GetFloatingWnd(DVDocGetDVWindow(doc));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->window()->isVisible());
    const QImage grab = area->viewport()->grab().toImage();
    const QPoint inside = onViewport(view, area, 80, 704);
    EXPECT_NE(grab.pixelColor(inside), QColor(Qt::white)) << "the selection is highlighted";

    ASSERT_FALSE(primary.isEmpty());
    EXPECT_EQ(primary.last().toStdString(), "first line here\r\nsecond");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "kept");
    EXPECT_EQ(copiedByKey(s.pageView), "first line here\r\nsecond");
    YSTextCopyHelper::setPrimarySelectionProc(nullptr);
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
