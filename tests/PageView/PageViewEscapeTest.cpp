// Escape on the page view: another tool gives way to the default tool
// first; only then does the viewer's full screen end, and only with the
// FullScreenEscape preference.
#include "PageViewFakes.h"

#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/YSAVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSGlobalData.h"
#include "OneDocument.h"
#include "Viewer/FakeFullScreenFrame.h"

#include <folvane/du.h>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Sends one Escape key press for each table row, then checks which tool is active and whether the
// frame is still full screen. The tools made here have no procedure but their type, since only
// their identity counts, and the active one is kept in the installed hosts. Preferences and
// registered tools are process-wide, so the test restores the former and resets the shared data at
// both ends.
_t_DVTool namedTool(DVToolGetTypeProc type)
{
  _t_DVTool tool{};
  tool.size = sizeof tool;
  tool.GetType = type;
  return tool;
}

TEST(PageViewEscape, TheToolGoesBackToTheDefaultBeforeFullScreenEnds)
{
  YSGlobalData::destroySharedForTesting();
  const uint16_t savedSelect = YSDVPrefs::shared().bUseSelectTool;
  const auto savedEscape = YSAVPrefs::shared().bFullScreenEscape;
  YSDVPrefs::shared().bUseSelectTool = 1;
  _t_DVTool select = namedTool([](_t_DVTool*) { return DUAtomFromString("SelectTool"); });
  DVAppRegisterTool(&select);
  // The registry's own pointer is needed, because the rows compare the active tool by address.
  _t_DVTool* standard = DVAppGetToolByName(DUAtomFromString("SelectTool"));
  ASSERT_NE(standard, nullptr);
  _t_DVTool other = namedTool([](_t_DVTool*) { return DUAtomFromString("EscapeTestTool"); });

  ViewHarness h(uniformPages(2));
  OneDocument registry(h.doc.dvDoc());
  FakeDocHosts hosts;
  viewer_test::FakeFullScreenFrame frame(h.host.get(), true);

  struct Case {
    const char* name;
    bool otherToolActive;
    bool escapePref;
    bool toolAfterIsDefault;
    bool fullScreenAfter;
  } cases[] = {
      {"another tool gives way first", true, true, true, true},
      {"then full screen ends", false, true, true, false},
      {"not without the preference", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row sets the tool, the preference and the frame afresh, so none depends on what the row
    // before it left.
    hosts.tool = c.otherToolActive ? &other : standard;
    YSAVPrefs::shared().bFullScreenEscape = c.escapePref ? 1 : 0;
    frame.fullScreen = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(h.view, &press);
    EXPECT_EQ(hosts.tool == standard, c.toolAfterIsDefault);
    EXPECT_EQ(frame.fullScreen, c.fullScreenAfter);
  }

  // The last row leaves the registered tool active, so the host lets go of it before the shared
  // data is destroyed.
  hosts.tool = nullptr;
  YSAVPrefs::shared().bFullScreenEscape = savedEscape;
  YSDVPrefs::shared().bUseSelectTool = savedSelect;
  YSGlobalData::destroySharedForTesting();
}

} // namespace
