/*
 * Fills the hooks of the presenter and of the view-restore code, so that document-side calls reach
 * the window side. Restoring and saving apply the same test for which documents keep a last view.
 * The panel and full-screen hooks go from the document to its presenter and on to the active
 * controller; where a link is null they do nothing or answer a default.
 */
#include "AppInit/AppViewRestore.h"

#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSViewRestore.h"
#include "Notification/YuDocHelpers.h"
#include "UIDocView/PanelHostProtocol.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocPresenterProcs.h"
#include "UIFrame/DocViewControllerProtocol.h"

namespace {

DocViewControllerProtocol* activeController(YSDoc* doc)
{
  // A null document and one without a presenter both give null, so callers must test the result.
  YSDocPresenter* presenter = doc ? YSDocPresenter::of(doc) : nullptr;
  return presenter ? presenter->activeDocViewController() : nullptr;
}

PanelHostProtocol* panelHost(YSDoc* doc)
{
  DocViewControllerProtocol* controller = activeController(doc);
  return controller ? controller->getPanelViewController() : nullptr;
}

// The last view is kept for documents of their own, never for a
// portfolio's members, and only while the preference asks for it.
bool keepsLastView(YSDoc* doc)
{
  return YSDVPrefs::shared().bRestoreWhenReopen != 0 && !YSDocHooks::isInPackage(doc);
}

} // namespace

void AppInstallViewRestore()
{
  YSDocPresenterHooks::restoreView.install([](YSDoc* doc) {
    // This false leaves the panels untouched, whereas the one below comes after the page-mode
    // panel was asked for.
    if (!keepsLastView(doc))
      return false;
    YuReShowInitPanel(doc->dvDoc());
    if (YSViewRestore::restore(doc))
      return true;
    // A file without a last view opens with the panel it asks for.
    YuShowPageModePanel(doc->dvDoc());
    return false;
  });
  YSDocPresenterHooks::saveLastView.install([](YSDoc* doc) {
    if (keepsLastView(doc))
      YSViewRestore::save(doc);
  });
  YSDocPresenterHooks::fullScreen.install([](YSDoc* doc, QWidget* window) {
    DocViewControllerProtocol* controller = activeController(doc);
    if (!controller)
      return;
    QWidget* own = controller->getWindow();
    // The controller's own full screen is used only when the request names its window. A null or
    // different window sends the controller's window to the viewer layer instead.
    if (window && window == own)
      controller->enterFullScreen();
    else if (own)
      DVWindowBeginFullScreen(DVWindowFromQWidget(own));
  });

  YSViewRestoreHooks::currentPanel.install([](YSDoc* doc) {
    PanelHostProtocol* host = panelHost(doc);
    return host ? host->getCurrentPanel() : QString();
  });
  YSViewRestoreHooks::panelWidth.install([](YSDoc* doc) {
    PanelHostProtocol* host = panelHost(doc);
    // Without a host the default width stands in, so the caller still gets a number.
    return host ? host->getPanelWidth() : YSViewRestoreData::kDefaultPanelWidth;
  });
  YSViewRestoreHooks::showPanel.install([](YSDoc* doc, const QString& name, double width) {
    if (PanelHostProtocol* host = panelHost(doc)) {
      host->showPanelWithName(name);
      host->setPanelWidth(width);
    }
  });
}
