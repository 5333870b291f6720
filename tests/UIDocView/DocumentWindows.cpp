// The presenter's suite shows documents in frame windows: each document
// gets its presenter, and each tab hosts the document's page area, as the
// document view will.
#include "DocumentTestSupport.h"

#include "Document/YSFrameDocument.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSContentViewController.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocPresenterProcs.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSTabContentFactory.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace document_test {

namespace {

// Lets the presenter's tests show documents in frame windows. An installed factory makes one of
// these controllers for the document it is given, and a hook counts full-screen requests through
// the caller's pointer. The page area is built when the view is loaded, not when the controller is
// constructed.
class PageAreaController final : public DocViewControllerProtocol {
public:
  explicit PageAreaController(YSFrameDocument* doc) : doc_(doc) {}
  YSFrameDocument* getDoc() const override { return doc_; }

protected:
  QWidget* loadView() override
  {
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cast gives null for a document that is not a YSPageViewDoc, and that null is passed on.
    content_ = std::make_unique<YSContentViewController>(dynamic_cast<YSPageViewDoc*>(doc_));
    layout->addWidget(content_->view());
    return container;
  }

private:
  YSFrameDocument* doc_;
  std::unique_ptr<YSContentViewController> content_;
};

} // namespace

// The hook keeps the pointer, so the counter must stay valid until removeWindowSide takes the hook
// out.
void installWindowSide(int* fullScreenRequests)
{
  YSDocPresenter::install();
  YSDocPresenterHooks::fullScreen.install(
      [fullScreenRequests](YSDoc*, QWidget*) { ++*fullScreenRequests; });
  YSTabContentHooks::docViewControllerFactory.install(
      [](YSFrameDocument* doc) -> DocViewControllerProtocol* {
        return new PageAreaController(doc);
      });
}

void removeWindows()
{
  for (YSFrameController* frame : YSFrameMgr::shared().windows())
    delete frame->window();
}

void removeWindowSide()
{
  // Installing an empty function takes the factory out.
  YSTabContentHooks::docViewControllerFactory.install({});
  YSDocPresenter::uninstall();
  YSDocPresenterHooks::fullScreen.take();
}

} // namespace document_test
