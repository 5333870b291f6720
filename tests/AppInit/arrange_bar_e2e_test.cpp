// The arrange bar in the started program: two squares that the authoring
// probe's handler takes, selected as objects under the select tool, show
// the bar in the format column; its Align Left lines them up as one undo
// step.
#include "StartedApp.h"

#include "AnnotFixture.h"
#include "ProbeLoading.h"

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "History/YSDocUndoList.h"
#include "UIToolbar/ArrangeToolView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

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

std::vector<long> leftsOf(DDDoc doc)
{
  std::vector<long> lefts;
  DDPage page = DDDocAcquirePage(doc, 0);
  for (int32_t i = 0; i < DDPageGetNumAnnots(page); ++i) {
    _t_DUFixedRect r{};
    DDAnnotGetRect(DDPageGetAnnot(page, i), &r);
    lefts.push_back(std::lround(DUFixedToFloat(r.left)));
  }
  DDPageRelease(page);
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

TEST(ArrangeBarEndToEnd, TwoSquaresUnderTheSelectToolShowTheBarThatAlignsThem)
{
  started_app::run([] {
    QTemporaryDir dir;
    void* probe = probe_test::LoadProbePlugin(dir, QStringLiteral("AuthoringProbe"));
    ASSERT_NE(probe, nullptr);
    ::dlclose(probe);
    const std::string file = dir.filePath("squares.pdf").toStdString();
    DDDoc written = viewer_test::openAnnotDoc(
        file,
        {viewer_test::AnnotPage({"<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >>",
                                 "<< /Type /Annot /Subtype /Square /Rect [160 450 260 550] >>"})});
    ASSERT_NE(written, nullptr);
    DDDocClose(written);
    YSDoc* ysDoc = started_app::openDocument(file);
    ASSERT_NE(ysDoc, nullptr);
    QWidget* window = ysDoc->frameWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1000, 800);
    window->show();
    QApplication::setActiveWindow(window);
    started_app::settle();
    DVDoc doc = ysDoc->dvDoc();
    const DDDoc pdDoc = DVDocGetDDDoc(doc);

    DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
    ASSERT_TRUE(selectBoth(doc));
    ArrangeToolView* bar = shownBar(window);
    ASSERT_NE(bar, nullptr);
    started_app::keepGrab(window, "arrange_bar.png");

    // Two objects: aligning is on, distributing is not.
    bar->updateTimerMethod();
    EXPECT_FALSE(bar->buttonNamed("btnDistrVert")->isEnabled());
    ASSERT_TRUE(bar->buttonNamed("btnAlignLeft")->isEnabled());
    bar->buttonNamed("btnAlignLeft")->click();
    const std::vector<long> aligned = leftsOf(pdDoc);
    ASSERT_EQ(aligned.size(), 2u);
    EXPECT_EQ(aligned[0], aligned[1]);
    EXPECT_EQ(ysDoc->undoList()->undo(1), 1);
    EXPECT_EQ(leftsOf(pdDoc), (std::vector<long>{100, 160}));

    DVDocClearSelection(doc, 1);
    YSDocumentController::shared().closeWithDocument(ysDoc, true);
  });
}

} // namespace
