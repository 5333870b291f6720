/*
 * Makes the view controllers that fill tabs, using the installed hook or, without one, a
 * placeholder with a blank widget. The hook is looked up on each call, so installing one does not
 * change contents already made.
 */
#include "UIFrame/YSTabContentFactory.h"

#include "UIFrame/DocViewControllerProtocol.h"

#include <QWidget>

namespace {

class StartPlaceholder final : public YSViewController {
protected:
  QWidget* loadView() override { return new QWidget; }
};

class DocPlaceholder final : public DocViewControllerProtocol {
public:
  explicit DocPlaceholder(YSFrameDocument* doc) : doc_(doc) {}
  YSFrameDocument* getDoc() const override { return doc_; }

protected:
  QWidget* loadView() override { return new QWidget; }

private:
  // Not owned; the document must outlive any use of getDoc().
  YSFrameDocument* doc_;
};

} // namespace

// A tab's contents ask the hooks for their parts as they are made.
YSViewController* YSMakeStartViewController()
{
  YSHookRegistry::windowMade("tab content");
  using YSTabContentHooks::startViewFactory;
  return startViewFactory ? startViewFactory() : new StartPlaceholder;
}

DocViewControllerProtocol* YSMakeDocViewController(YSFrameDocument* doc)
{
  YSHookRegistry::windowMade("tab content");
  using YSTabContentHooks::docViewControllerFactory;
  return docViewControllerFactory ? docViewControllerFactory(doc) : new DocPlaceholder(doc);
}
