#include "DocInfo/YDocPropShow.h"

#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/ModalRunner.h"
#include "DocInfo/YDocPropViewController.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <memory>

void ShowDocumentProperties(int32_t tab)
{
  auto* dialog = new YDocPropViewController;
  // The window owns the dialog from here; building it built the pages.
  std::unique_ptr<KeyboardNavigationWindow> window(
      KeyboardNavigationWindow::windowWithContentViewController(dialog));
  window->setObjectName(QStringLiteral("YDocPropViewController"));
  window->setWindowTitle(dialog->title());
  // A title bar and a close button; no minimising, no resizing by hand.
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  KeyboardNavigationWindowController controller(window.get());
  dialog->setCurPage(tab);
  // Every way of closing the window ends the modal run.
  controller.onWindowLoaded();
  DVWindowUpdateAppearance(DVWindowFromQWidget(window.get()));
  ModalRunner::current().run(*window);
}

void DVCryptShowDocumentProperty()
{
  ShowDocumentProperties(1);
}
