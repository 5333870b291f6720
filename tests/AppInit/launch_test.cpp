// What a launch with files shows, with the real document model: each file
// in a tab titled with its name, one document per file.
#include "AppDelegate.h"
#include "AppInit/AppLaunchRequest.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewController.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Installs the real document model and view factory around each test and takes them out again, so
// that no test inherits another's documents, windows or hooks.
class LaunchTest : public testing::Test {
protected:
  void SetUp() override
  {
    YSDocumentController::install();
    YSDocPresenter::install();
    YSTabContentHooks::docViewControllerFactory.install(
        [](YSFrameDocument* doc) -> DocViewControllerProtocol* {
          return new YSDocViewController(doc);
        });
  }
  void TearDown() override
  {
    // Documents close first, while their windows and the installed hooks still exist; the hooks go
    // last, in the reverse of the order SetUp put them in.
    YSDocumentController::shared().closeAll();
    for (YSFrameController* frame : YSFrameMgr::shared().windows())
      delete frame->window();
    // No event loop runs here, so objects handed to deleteLater() would linger past the uninstalls
    // below; this destroys them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    YSTabContentHooks::docViewControllerFactory.install({});
    YSDocPresenter::uninstall();
    YSDocumentController::uninstall();
  }

  // Reads the text each tab's label shows, in the order the tab bar returns its buttons.
  QStringList tabTitles(YSFrameController* frame) const
  {
    QStringList titles;
    YSClientViewController* client = frame->frameViewController()->clientViewController();
    for (YSTabButton* button : client->tabBar()->tabButtons())
      titles.append(button->label()->text());
    return titles;
  }

  // Outlives TearDown, so the PDFs are still on disk while their documents close.
  QTemporaryDir dir;
  AppDelegate delegate;
};

TEST_F(LaunchTest, EachFileOpensInATabTitledWithItsName)
{
  YSFrameController* frame = YSFrameController::create();
  frame->showWindow();
  tessarin::test::makePdf(dir.filePath("a.pdf").toStdString(), 2);
  tessarin::test::makePdf(dir.filePath("b.pdf").toStdString(), 1);

  // The names are relative and resolve against the folder given second: "a.pdf" means dir/a.pdf.
  delegate.handleLaunchRequest(AppLaunchRequest::fromArguments({"a.pdf", "b.pdf"}, dir.path()));
  QCoreApplication::processEvents();
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 2);
  EXPECT_EQ(tabTitles(frame), (QStringList{"Start", "a.pdf", "b.pdf"}));

  // The same file under another spelling is the same document.
  delegate.handleLaunchRequest(AppLaunchRequest::fromArguments({"./a.pdf"}, dir.path()));
  // A second document for a.pdf would make this 3.
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 2);
}

} // namespace
