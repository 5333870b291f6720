/*
 * Sets up and tears down page views over real engine documents. A suite starts the engine once,
 * takes a fresh file path for the document it writes, and opens a laid-out view on it. Closing
 * runs against the order of opening, because the view uses the document object, which in turn
 * wraps the engine document.
 */
#include "EngineViewHarness.h"

#include "Document/YSPageViewDoc.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "common/TestEnv.h"

#include <folvane/folvane.h>

#include <QApplication>

#include <filesystem>
#include <gtest/gtest.h>

namespace tessarin::test {

void StartEngine(const std::string& name)
{
  const std::string tmp = processTempRoot() + "/" + name + "-tmp";
  std::filesystem::create_directories(tmp);
  const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
  ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
}

std::string NewTestFile(const std::string& folder, const std::string& extension)
{
  // The counter is shared by the folders, so no path repeats within a process: file1 in one folder
  // is followed by file2 in another.
  static int serial = 0;
  const std::string dir = processTempRoot() + "/" + folder;
  std::filesystem::create_directories(dir);
  return dir + "/file" + std::to_string(++serial) + "." + extension;
}

std::unique_ptr<YSPageView> OpenEngineView(YSPageViewDoc* doc, YSLayoutPrefs* prefs, int width,
                                           int height)
{
  auto view = std::make_unique<YSPageView>(prefs);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->resize(width, height);
  view->show();
  view->viewDidLoad(doc, nullptr);
  YSPageLayout& l = *view->getPageLayout();
  l.layoutMode = 2;
  l.zoomType = 0;
  l.zoom = 1.0;
  l.calcLayout();
  view->setClientRect(QRectF(0, 0, 1, 1));
  l.recalcVisiblePage();
  QApplication::processEvents();
  return view;
}

void CloseEngineView(std::unique_ptr<YSPageView>& view, std::unique_ptr<YSPageViewDoc> doc,
                     DDDoc& pdDoc)
{
  // Clearing the caller's pdDoc at the end makes a second close harmless.
  if (view)
    view->willClose();
  view.reset();
  doc.reset();
  if (pdDoc)
    DDDocClose(pdDoc);
  pdDoc = nullptr;
}

} // namespace tessarin::test
