// Authoring over a real document in a shown frame: the authoring probe's
// handler takes the square annotations, a rectangle over the page selects
// them, the Authoring menu aligns them, the save keeps the moves and one
// Undo takes them back; select all collects the squares page by page.
#include "AnnotFixture.h"
#include "Fixtures.h"
#include "MenuItemNamed.h"
#include "ProbeLoading.h"
#include "RealDocumentFixture.h"

#include "BuildinSelection/YSAuthMenu.h"
#include "Common/DeviceGeometry.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVToolDocHost.h"
#include "DVAPI/YSAuthSelect.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDocHosts.h"
#include "HFT/HFTInit.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Plugin/PluginHost.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Page 0: two squares and a circle the handler does not take; page 1: one
// more square.
const std::vector<std::string> kPage0 = {
    "<< /Type /Annot /Subtype /Square /Rect [100 600 200 700] >>",
    "<< /Type /Annot /Subtype /Circle /Rect [120 480 170 530] >>",
    "<< /Type /Annot /Subtype /Square /Rect [160 450 260 550] >>",
};
const std::vector<std::string> kPage1 = {
    "<< /Type /Annot /Subtype /Square /Rect [300 300 350 350] >>",
};

_t_DUFixedRect rectOf(DDDoc doc, int32_t page, int32_t index)
{
  DDPage p = DDDocAcquirePage(doc, page);
  _t_DUFixedRect r{};
  DDAnnotGetRect(DDPageGetAnnot(p, index), &r);
  DDPageRelease(p);
  return r;
}

// Left and right edges in whole points (device rounding stays below one).
std::pair<long, long> edgesOf(const _t_DUFixedRect& r)
{
  return {std::lround(DUFixedToFloat(r.left)), std::lround(DUFixedToFloat(r.right))};
}

using Edges = std::vector<std::pair<long, long>>;

Edges page0Edges(DDDoc doc)
{
  return {edgesOf(rectOf(doc, 0, 0)), edgesOf(rectOf(doc, 0, 1)), edgesOf(rectOf(doc, 0, 2))};
}

// Runs the item of the Authoring menu's submenu; false when it is missing
// or disabled.
bool runAuthoringItem(const char* submenuName, const char* itemName)
{
  _t_DVMenu menu = DVAuthGetMenu(nullptr);
  _t_DVMenuItem parent = viewer_test::itemNamed(menu, submenuName);
  _t_DVMenu submenu = parent ? DVMenuItemAcquireSubmenu(parent) : nullptr;
  _t_DVMenuItem item = submenu ? viewer_test::itemNamed(submenu, itemName) : nullptr;
  const bool run = item && DVMenuItemIsEnabled(item);
  if (run)
    DVMenuItemExecute(item);
  if (item)
    DVMenuItemRelease(item);
  if (submenu)
    DVMenuRelease(submenu);
  if (parent)
    DVMenuItemRelease(parent);
  DVMenuRelease(menu);
  return run;
}

class AuthoringE2E : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    YSGlobalData::destroySharedForTesting();
    HFTInit();
    previousSelectionHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    previousToolHost_ = DVInstallToolDocHost(&YSDocHosts::shared());
    DVAuthInstallUndoHooks({&DVDocBeginUndoOperation, &DVDocEndUndoOperation});
    void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("AuthoringProbe"));
    ASSERT_NE(handle, nullptr);
    ::dlclose(handle);
    ASSERT_NE(DVAppGetAuthHandlerByType(DUAtomFromString("AuthoringProbe")), nullptr);

    DDDoc written =
        viewer_test::openAnnotDoc(dir.filePath("shapes.pdf").toStdString(),
                                  {viewer_test::AnnotPage(kPage0), viewer_test::AnnotPage(kPage1)});
    ASSERT_NE(written, nullptr);
    DDDocClose(written);
    doc_ = openFile("shapes.pdf");
    ASSERT_NE(doc_, nullptr);
    view_ = DVDocGetPageView(doc_->dvDoc());
    auto* widget = dynamic_cast<QAbstractScrollArea*>(DVPageViewToImpl(view_));
    ASSERT_NE(widget, nullptr);
    widget->resize(700, 900);
    QCoreApplication::processEvents();
    DVPageViewZoomTo(view_, 0, FloatToDUFixed(1.0));
    DVPageViewGoTo(view_, 0);
    QCoreApplication::processEvents();
  }
  void TearDown() override
  {
    if (doc_) {
      DVAuthSelect chain = DVAuthDocSelection(doc_->dvDoc());
      DVDocClearSelection(doc_->dvDoc(), 0);
      DVAuthSelectDestroy(chain);
      // Undone or not, the changes are not kept; the undo records go while
      // the plug-in that made them is still loaded.
      YSDocumentController::shared().closeWithDocument(doc_, true);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    UnloadPlugins();
    HFTUnInit();
    DVAuthInstallUndoHooks({});
    DVInstallToolDocHost(previousToolHost_);
    DVInstallSelectionDocHost(previousSelectionHost_);
    YSGlobalData::destroySharedForTesting();
    RealDocumentFixture::TearDown();
  }

  YSDoc* doc_ = nullptr;
  DVPageView view_ = nullptr;

private:
  DVSelectionDocHost* previousSelectionHost_ = nullptr;
  DVToolDocHost* previousToolHost_ = nullptr;
};

TEST_F(AuthoringE2E, RectangleSelectionAlignsLeftSavesAndUndoes)
{
  // The drag's rectangle over both squares (and the circle between them).
  const _t_DUFixedRect area{FloatToDUFixed(90), FloatToDUFixed(440), FloatToDUFixed(270),
                            FloatToDUFixed(710)};
  DVRect drag{};
  DVPageViewRectToDevice(view_, &area, &drag);
  DVAuthSelect chain = DVAuthSelectCreateFromRect(view_, &drag, DU_ATOM_NULL);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(DVAuthSelectGetNumAnnot(chain), 2);
  EXPECT_EQ(DVAuthSelectGetType(chain), DUAtomFromString("AuthoringProbe"));
  ASSERT_TRUE(DVDocSetSelection(doc_->dvDoc(), DUAtomFromString("Authoring"), chain, 1));

  const DDDoc pdDoc = DVDocGetDDDoc(doc_->dvDoc());
  const Edges before = page0Edges(pdDoc);
  ASSERT_TRUE(runAuthoringItem("Authoring_Align", "Authoring_AlignLeft"));
  // The last selected square is the reference: the other takes its left
  // edge and keeps its width; the circle stays.
  const Edges aligned = {{160, 260}, {120, 170}, {160, 260}};
  EXPECT_EQ(page0Edges(pdDoc), aligned);

  ASSERT_TRUE(doc_->save());
  DDDoc saved = tessarin::test::openDoc(dir.filePath("shapes.pdf").toStdString());
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(page0Edges(saved), aligned);
  DDDocClose(saved);

  // The whole arrange is one undo step.
  EXPECT_EQ(doc_->undoList()->undo(1), 1);
  EXPECT_EQ(page0Edges(pdDoc), before);
  EXPECT_EQ(before, (Edges{{100, 200}, {120, 170}, {160, 260}}));
}

TEST_F(AuthoringE2E, SelectAllCollectsTheHandlersObjectsOfTheShownPages)
{
  struct Case {
    int16_t layoutMode;
    std::vector<std::pair<int32_t, int32_t>> pagesAndCounts;
  };
  // Single page mode keeps to the shown page; continuous takes every page.
  const Case cases[] = {{1, {{0, 2}}}, {2, {{0, 2}, {1, 1}}}};
  for (const Case& c : cases) {
    DVPageViewSetLayoutMode(view_, c.layoutMode);
    DVPageViewGoTo(view_, 0);
    QCoreApplication::processEvents();
    DVAuthSelect chain = DVAuthSelectAll(doc_->dvDoc());
    std::vector<std::pair<int32_t, int32_t>> got;
    for (DVAuthSelect n = chain; n; n = DVAuthSelectGetNext(n))
      got.emplace_back(DVAuthSelectGetPageNo(n), DVAuthSelectGetNumAnnot(n));
    EXPECT_EQ(got, c.pagesAndCounts) << c.layoutMode;
    // The first object of the first page is current.
    ASSERT_NE(DVAuthSelectGetCurObj(chain), nullptr);
    _t_DUFixedRect r{};
    DDAnnotGetRect(DVAuthSelectGetCurObj(chain)->annot, &r);
    EXPECT_EQ(DUFixedToFloat(r.left), 100) << c.layoutMode;
    while (chain) {
      DVAuthSelect next = DVAuthSelectGetNext(chain);
      DVAuthSelectDestroy(chain);
      chain = next;
    }
  }
}

} // namespace
