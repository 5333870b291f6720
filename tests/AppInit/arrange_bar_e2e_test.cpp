// The arrange bar in the started program: two squares that the authoring
// probe's handler takes, selected as objects under the select tool, show
// the bar in the format column; its Align Left lines them up as one undo
// step. The bar goes when the selection ends, in full screen and under
// another tool. Ctrl+C and Ctrl+V in the page view copy a square and paste
// it in the middle of the visible part of the page, then a step further.
#include "StartedApp.h"

#include "PageViewMouse.h"

#include "AnnotFixture.h"
#include "ProbeLoading.h"

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "Format/OVFormatHandler.h"
#include "History/YSDocUndoList.h"
#include "UIToolbar/ArrangeToolView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The shown arrange bar of the window, or null.
ArrangeToolView* shownBar(QWidget* window)
{
  for (ArrangeToolView* bar : window->findChildren<ArrangeToolView*>())
    if (bar->isVisible())
      return bar;
  return nullptr;
}

std::vector<_t_DUFixedRect> rectsOf(DDDoc doc)
{
  std::vector<_t_DUFixedRect> rects;
  DDPage page = DDDocAcquirePage(doc, 0);
  for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i) {
    _t_DUFixedRect r{};
    DDAnnotGetRect(DDPageGetAnnot(page, i), &r);
    rects.push_back(r);
  }
  DDPageRelease(page);
  return rects;
}

std::vector<long> leftsOf(DDDoc doc)
{
  std::vector<long> lefts;
  for (const _t_DUFixedRect& r : rectsOf(doc))
    lefts.push_back(std::lround(DUFixedToFloat(r.left)));
  return lefts;
}

// Both squares of the page as the document's authoring selection, wrapped
// as the select tool wraps it.
bool selectBoth(DVDoc doc)
{
  DVPageView view = DVDocGetPageView(doc);
  const _t_DUFixedRect area{FloatToDUFixed(50), FloatToDUFixed(400), FloatToDUFixed(400),
                            FloatToDUFixed(750)};
  DVRect drag{};
  DVPageViewRectToDevice(view, &area, &drag);
  DVAuthSelect chain = DVAuthSelectCreateFromRect(view, &drag, DU_ATOM_NULL);
  if (!chain || DVAuthSelectGetNumAnnot(chain) != 2)
    return false;
  const bool set = DVDocSetSelection(doc, DUAtomFromString("General"),
                                     MakeGeneralSelData(kGeneralSelAuthoring, chain), 1);
  started_app::settle();
  return set;
}

// A square's format panel, as an annotation plug-in registers one: the bar
// stands below it in the format column.
void registerSquarePanel()
{
  _t_OVFormatHandler h{};
  h.GetType = [](_t_OVFormatHandler*) { return int32_t(DUAtomFromString("Square")); };
  h.CreateView = [](DVDoc) -> void* { return new QWidget; };
  OVAppRegisterFormatHandler(&h);
}

// The probe loaded and a page of two squares open in the shown frame, with
// the select tool and the page view focused.
struct Squares {
  QTemporaryDir dir;
  YSDoc* ysDoc = nullptr;
  QWidget* window = nullptr;
  DVDoc doc = nullptr;
  DDDoc pdDoc = nullptr;
  DVPageView view = nullptr;
  QAbstractScrollArea* pageView = nullptr;

  bool start()
  {
    void* probe = probe_test::LoadProbePlugin(dir, QStringLiteral("AuthoringProbe"));
    if (!probe)
      return false;
    ::dlclose(probe);
    registerSquarePanel();
    const std::string file = dir.filePath("squares.pdf").toStdString();
    DDDoc written = viewer_test::openAnnotDoc(
        file,
        {viewer_test::AnnotPage({"<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >>",
                                 "<< /Type /Annot /Subtype /Square /Rect [160 450 260 550] >>"})});
    if (!written)
      return false;
    DDDocClose(written);
    ysDoc = started_app::openDocument(file);
    window = ysDoc ? ysDoc->frameWindow() : nullptr;
    if (!window)
      return false;
    window->resize(1000, 800);
    window->show();
    QApplication::setActiveWindow(window);
    started_app::settle();
    doc = ysDoc->dvDoc();
    pdDoc = DVDocGetDDDoc(doc);
    view = DVDocGetPageView(doc);
    pageView = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view));
    if (!pageView)
      return false;
    pageView->setFocus();
    useSelectTool();
    return true;
  }
  void close()
  {
    DVDocClearSelection(doc, 1);
    YSDocumentController::shared().closeWithDocument(ysDoc, true);
  }

  static void useSelectTool()
  {
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    started_app::settle();
  }

  // A click at a point of the page, with these keys held.
  void click(double x, double y, Qt::KeyboardModifiers held = Qt::NoModifier)
  {
    PageViewMouse(view).click(ViewportOfPagePoint(view, x, y), held);
  }
  // The first square, then the second with Shift.
  void shiftClickBoth()
  {
    click(150, 650);
    click(210, 500, Qt::ShiftModifier);
  }
  int32_t selectedCount() const
  {
    DVAuthSelect chain = DVAuthDocSelection(doc);
    return chain ? DVAuthSelectGetNumAnnot(chain) : 0;
  }
};

TEST(ArrangeBarEndToEnd, TwoSquaresUnderTheSelectToolShowTheBarThatAlignsThem)
{
  started_app::run([] {
    Squares s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(selectBoth(s.doc));
    ArrangeToolView* bar = shownBar(s.window);
    ASSERT_NE(bar, nullptr);
    started_app::keepGrab(s.window, "arrange_bar.png");

    // Two objects: aligning is on, distributing is not.
    bar->updateTimerMethod();
    EXPECT_FALSE(bar->buttonNamed("btnDistrVert")->isEnabled());
    ASSERT_TRUE(bar->buttonNamed("btnAlignLeft")->isEnabled());
    bar->buttonNamed("btnAlignLeft")->click();
    const std::vector<long> aligned = leftsOf(s.pdDoc);
    ASSERT_EQ(aligned.size(), 2u);
    EXPECT_EQ(aligned[0], aligned[1]);
    EXPECT_EQ(s.ysDoc->undoList()->undo(1), 1);
    EXPECT_EQ(leftsOf(s.pdDoc), (std::vector<long>{100, 160}));
    s.close();
  });
}

TEST(ArrangeBarEndToEnd, TheBarGoesWithTheSelectionInFullScreenAndUnderAnotherTool)
{
  started_app::run([] {
    Squares s;
    ASSERT_TRUE(s.start());
    // Shift-clicking the second square adds it.
    s.shiftClickBoth();
    ASSERT_EQ(s.selectedCount(), 2);
    ASSERT_NE(shownBar(s.window), nullptr);
    started_app::keepGrab(s.window, "arrange_bar_shift_click.png");
    DVDocClearSelection(s.doc, 1);
    started_app::settle();
    EXPECT_EQ(shownBar(s.window), nullptr) << "cleared";

    // Another tool ends the selection and the bar; a selection made under
    // it shows none.
    s.shiftClickBoth();
    ASSERT_NE(shownBar(s.window), nullptr);
    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("Hand")), 1);
    started_app::settle();
    EXPECT_EQ(s.selectedCount(), 0);
    EXPECT_EQ(shownBar(s.window), nullptr) << "hand tool";
    ASSERT_TRUE(selectBoth(s.doc));
    EXPECT_EQ(shownBar(s.window), nullptr) << "selected under the hand tool";
    DVDocClearSelection(s.doc, 1);

    // Full screen ends it too, and shows none while it lasts.
    Squares::useSelectTool();
    s.shiftClickBoth();
    ASSERT_NE(shownBar(s.window), nullptr);
    ASSERT_TRUE(DVAppBeginFullScreen(nullptr));
    started_app::settle();
    EXPECT_EQ(shownBar(s.window), nullptr) << "full screen";
    Squares::useSelectTool();
    ASSERT_TRUE(selectBoth(s.doc));
    EXPECT_EQ(shownBar(s.window), nullptr) << "selected in full screen";
    DVAppEndFullScreen();
    started_app::settle();
    s.close();
  });
}

// The middle of a page rectangle in points.
std::pair<double, double> middleOf(const _t_DUFixedRect& r)
{
  return {(DUFixedToFloat(r.left) + DUFixedToFloat(r.right)) / 2,
          (DUFixedToFloat(r.top) + DUFixedToFloat(r.bottom)) / 2};
}

TEST(ObjectClipboardEndToEnd, CtrlCAndCtrlVPasteACopyInTheMiddleOfTheVisiblePageThenAStepOn)
{
  started_app::run([] {
    Squares s;
    ASSERT_TRUE(s.start());
    s.click(150, 650);
    ASSERT_EQ(s.selectedCount(), 1);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);

    // The visible part of the page.
    DVRect aperture{};
    DVPageViewGetAperture(s.view, &aperture);
    _t_DUFixedRect shown{};
    DVPageViewDeviceRectToPage(s.view, &aperture, &shown);
    DDPage page = DDDocAcquirePage(s.pdDoc, 0);
    _t_DUFixedRect crop{};
    DDPageGetCropBox(page, &crop);
    DDPageRelease(page);
    const _t_DUFixedRect visible{std::max(std::min(shown.left, shown.right), crop.left),
                                 std::min(std::max(shown.top, shown.bottom), crop.top),
                                 std::min(std::max(shown.left, shown.right), crop.right),
                                 std::max(std::min(shown.top, shown.bottom), crop.bottom)};
    const auto [midX, midY] = middleOf(visible);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    started_app::settle();
    std::vector<_t_DUFixedRect> rects = rectsOf(s.pdDoc);
    ASSERT_EQ(rects.size(), 3u);
    const auto [x1, y1] = middleOf(rects[2]);
    EXPECT_NEAR(x1, midX, 0.5);
    EXPECT_NEAR(y1, midY, 0.5);
    EXPECT_NEAR(DUFixedToFloat(rects[2].right) - DUFixedToFloat(rects[2].left), 100, 0.01);
    // The copy is now the selection.
    ASSERT_EQ(s.selectedCount(), 1);
    _t_DUFixedRect selected{};
    DDAnnotGetRect(DVAuthSelectGetCurObj(DVAuthDocSelection(s.doc))->annot, &selected);
    EXPECT_EQ(middleOf(selected), middleOf(rects[2]));

    // One 10-point step down and to the right.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    started_app::settle();
    rects = rectsOf(s.pdDoc);
    ASSERT_EQ(rects.size(), 4u);
    const auto [x2, y2] = middleOf(rects[3]);
    EXPECT_NEAR(x2 - x1, 10, 0.01);
    EXPECT_NEAR(y2 - y1, -10, 0.01);
    s.close();
  });
}

} // namespace
