// Documents opened on the real open path into a shown frame window, for the
// suites that need real documents and page views.
#pragma once

#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "DVAPI/DVDocViewHost.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocPresenterProcs.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Swaps the process-wide document hooks, presenter, tab factory and view host for the real ones
// around each test, and shows a frame for documents to open into. SetUp stores a function for each
// set of hooks it withdraws, and TearDown runs them once the documents and windows are gone.
// Between the two, openFile sends a name through the delegate's launch handling and finds the
// result by comparing document counts.
class RealDocumentFixture : public testing::Test {
protected:
  void SetUp() override
  {
    // Withdrawn before the installs below, so that what is put back later is the state from before
    // the test.
    putBack_.push_back(YSHookRegistry::withdrawAll("Doc."));
    for (YSHookSlot* hook : {static_cast<YSHookSlot*>(&YSDocPresenterHooks::restoreView),
                             static_cast<YSHookSlot*>(&YSDocPresenterHooks::saveLastView),
                             static_cast<YSHookSlot*>(&YSDocPresenterHooks::fullScreen)})
      putBack_.push_back(hook->withdraw());
    YSDocumentController::install();
    YSDocPresenter::install();
    YSTabContentHooks::docViewControllerFactory.install(
        [](YSFrameDocument* doc) -> DocViewControllerProtocol* {
          return new YSDocViewController(doc);
        });
    previousHost_ = DVInstallDocViewHost(&YSDocViewHost::shared());
    AppInstallDocumentProcs();
    frame_ = YSFrameController::create();
    frame_->showWindow();
  }
  void TearDown() override
  {
    YSDocumentController::shared().closeAll();
    for (YSFrameController* window : YSFrameMgr::shared().windows())
      delete window->window();
    // Plain event processing can leave deleteLater objects waiting, so they are destroyed here,
    // while the presenter and controller are still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    YSTabContentHooks::docViewControllerFactory.install({});
    YSDocPresenter::uninstall();
    YSDocumentController::uninstall();
    DVInstallDocViewHost(previousHost_);
    // Drops what the test left under this prefix; the returned function is ignored, as only the
    // earlier hooks are to come back.
    YSHookRegistry::withdrawAll("Doc.");
    for (const std::function<void()>& putBack : putBack_)
      putBack();
    putBack_.clear();
  }
  // Opens name (relative to dir) as the launch arguments would; answers the
  // newest open document, or null when the count did not grow.
  YSDoc* openFile(const QString& name)
  {
    const int64_t before = YSDocumentController::shared().numDocs();
    delegate_.handleLaunchRequest(AppLaunchRequest::fromArguments({name}, dir.path()));
    QCoreApplication::processEvents();
    const int64_t after = YSDocumentController::shared().numDocs();
    // With two documents open before and three after, this answers document(2); growth by more
    // than one also gives null.
    return after == before + 1 ? YSDocumentController::shared().document(after - 1) : nullptr;
  }

  QTemporaryDir dir;
  AppDelegate delegate_;

private:
  std::vector<std::function<void()>> putBack_;
  DVDocViewHost* previousHost_ = nullptr;
  YSFrameController* frame_ = nullptr;
};

// The name the recent-documents tests use.
namespace app_test {
using ::RealDocumentFixture;
}
