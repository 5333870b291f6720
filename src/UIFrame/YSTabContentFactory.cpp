#include "UIFrame/YSTabContentFactory.h"

#include "Common/YSHookRegistry.h"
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
  YSFrameDocument* doc_;
};

YSHook<YSViewController*()> gStartFactory("StartViewFactory");
YSHook<DocViewControllerProtocol*(YSFrameDocument*)> gDocFactory("DocViewControllerFactory");

} // namespace

void YSInstallStartViewFactory(YSStartViewFactory factory)
{
  gStartFactory.install(std::move(factory));
}

void YSInstallDocViewControllerFactory(YSDocViewControllerFactory factory)
{
  gDocFactory.install(std::move(factory));
}

// A tab's contents ask the hooks for their parts as they are made.
YSViewController* YSMakeStartViewController()
{
  YSHookRegistry::windowMade("tab content");
  return gStartFactory ? gStartFactory() : new StartPlaceholder;
}

DocViewControllerProtocol* YSMakeDocViewController(YSFrameDocument* doc)
{
  YSHookRegistry::windowMade("tab content");
  return gDocFactory ? gDocFactory(doc) : new DocPlaceholder(doc);
}
