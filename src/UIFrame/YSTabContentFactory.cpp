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
  YSFrameDocument* doc_;
};

YSStartViewFactory& startFactory()
{
  static YSStartViewFactory factory;
  return factory;
}

YSDocViewControllerFactory& docFactory()
{
  static YSDocViewControllerFactory factory;
  return factory;
}

} // namespace

void YSInstallStartViewFactory(YSStartViewFactory factory)
{
  startFactory() = std::move(factory);
}

void YSInstallDocViewControllerFactory(YSDocViewControllerFactory factory)
{
  docFactory() = std::move(factory);
}

YSViewController* YSMakeStartViewController()
{
  return startFactory() ? startFactory()() : new StartPlaceholder;
}

DocViewControllerProtocol* YSMakeDocViewController(YSFrameDocument* doc)
{
  return docFactory() ? docFactory()(doc) : new DocPlaceholder(doc);
}
