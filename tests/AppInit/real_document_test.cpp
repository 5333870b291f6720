// The document API over documents opened on the real open path: the open
// action runs through a plug-in's action handler, and the view definition
// reaches a real page view.
#include "ActionProbe/ActionProbeState.h"
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "HFT/HFTInit.h"
#include "Plugin/PluginHost.h"
#include "ProbeLoading.h"
#include "RealDocumentFixture.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

class RealDocumentTest : public app_test::RealDocumentFixture {};

TEST_F(RealDocumentTest, OpenActionRunsItsChainOnceEachThroughAPlugInHandler)
{
  YSGlobalData::destroySharedForTesting();
  HFTInit();
  void* handle = probe_test::LoadProbePlugin(dir, QStringLiteral("ActionProbe"));
  ASSERT_NE(handle, nullptr);
  auto state = reinterpret_cast<ActionProbeGetStateProc>(::dlsym(handle, "ActionProbeGetState"));
  auto reset = reinterpret_cast<ActionProbeResetProc>(::dlsym(handle, "ActionProbeReset"));
  ::dlclose(handle);
  ASSERT_TRUE(state && reset);
  ASSERT_TRUE(state()->tablesFound);
  EXPECT_FALSE(state()->registeredSecond);
  reset();

  // A -> [B -> D, C]
  tessarin::test::makePdf(
      dir.filePath("open.pdf").toStdString(), {tessarin::test::PageSpec{}},
      "/OpenAction << /S /Named /N /A /Next [ << /S /Named /N /B /Next << /S /Named /N /D >> >> "
      "<< /S /Named /N /C >> ] >>");
  YSDoc* doc = openFile("open.pdf");
  ASSERT_NE(doc, nullptr);

  std::vector<std::string> names;
  const int performed = state()->performed;
  for (int i = 0; i < performed && i < 64; ++i) {
    const DabObj n = DabDictGet(DDActionGetDabObj(state()->actions[i]), DUAtomFromString("N"));
    names.push_back(DUAtomGetString(DabNameValue(n)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "D", "C"}));
  EXPECT_EQ(state()->docs[0], doc->dvDoc());

  UnloadPlugins();
  HFTUnInit();
  YSGlobalData::destroySharedForTesting();
}

TEST_F(RealDocumentTest, ViewDefinitionReachesThePageView)
{
  tessarin::test::makePdf(dir.filePath("six.pdf").toStdString(), 6);
  YSDoc* doc = openFile("six.pdf");
  ASSERT_NE(doc, nullptr);
  DVDoc handle = doc->dvDoc();
  ASSERT_NE(DVDocGetPageView(handle), nullptr);
  EXPECT_EQ(DVDocGetNumPageViews(handle), 1);
  EXPECT_EQ(DVDocGetNthPageView(handle, 0), DVDocGetPageView(handle));
  EXPECT_EQ(DVDocGetNthPageView(handle, 1), nullptr);

  _t_DVDocViewDef def{};
  DVDocGetViewDef(handle, &def);
  ASSERT_EQ(def.usePageViewInfo, 1);
  def.pageViewPageNum = 2;
  def.pageViewZoomType = 2; // fit width
  def.pageViewLayoutMode = 2;
  def.useOverViewInfo = 0;
  def.bringToFront = 0;
  DVDocSetViewDef(handle, &def);

  _t_DVDocViewDef back{};
  DVDocGetViewDef(handle, &back);
  EXPECT_EQ(back.size, 104u);
  EXPECT_EQ(back.usePageViewInfo, 1);
  EXPECT_EQ(back.pageViewPageNum, 2);
  EXPECT_EQ(back.pageViewZoomType, 2);
  EXPECT_EQ(back.pageViewLayoutMode, 2);
  EXPECT_EQ(back.useOverViewInfo, 1);
  EXPECT_EQ(back.overViewMode, 0);
  EXPECT_EQ(back.useWindowInfo, 1);
  EXPECT_GT(back.windowFrame.right, back.windowFrame.left);
}

} // namespace
