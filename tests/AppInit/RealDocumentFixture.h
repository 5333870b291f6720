// Documents opened on the real open path: the document model, its views
// and a shown frame installed for each test, everything closed after it.
#pragma once

#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppLaunchRequest.h"
#include "DVAPI/DVDocViewHost.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "UIDocView/YSDocViewController.h"
#include "UIDocView/YSDocViewHost.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app_test {

class RealDocumentFixture : public testing::Test {
protected:
  void SetUp() override
  {
    savedProcs_ = YSGetDocProcs();
    YSDocumentController::install();
    YSInstallDocViewControllerFactory([](YSFrameDocument* doc) -> DocViewControllerProtocol* {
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    YSInstallDocViewControllerFactory({});
    YSDocumentController::uninstall();
    DVInstallDocViewHost(previousHost_);
    YSSetDocProcs(savedProcs_);
  }
  // name: a path, or a name in dir.
  YSDoc* openFile(const QString& name)
  {
    delegate_.handleLaunchRequest(AppLaunchRequest::fromArguments({name}, dir.path()));
    QCoreApplication::processEvents();
    return YSDocumentController::shared().numDocs() == 1
               ? YSDocumentController::shared().document(0)
               : nullptr;
  }

  QTemporaryDir dir;
  AppDelegate delegate_;

private:
  YSDocProcs savedProcs_;
  DVDocViewHost* previousHost_ = nullptr;
  YSFrameController* frame_ = nullptr;
};

} // namespace app_test
