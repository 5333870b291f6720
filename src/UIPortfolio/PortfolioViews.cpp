/*
 * Holds the one set of view makers that portfolio tabs use, and fills each empty maker with a
 * plain default. Both the setter and the first read go through the same filling step, so callers
 * can invoke the four makers without testing them.
 */
#include "UIPortfolio/PortfolioViews.h"

#include "Package/PackageData.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "UIPortfolio/YSPortfolioFolderViewController.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"
#include "UIPortfolio/YSPortfolioSplitViewDelegate15.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget* plainPreview(const PackageNode::Ptr& node)
{
  // Made without a parent, so whoever asks for the preview has to place it. A null node gives a
  // view with no icon and an empty name.
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("PortfolioPreview"));
  auto* layout = new QVBoxLayout(view);
  auto* icon = new QLabel(view);
  if (node)
    icon->setPixmap(node->GetTypeIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);
  auto* name = new QLabel(node ? node->GetName() : QString(), view);
  name->setObjectName(QStringLiteral("PortfolioPreviewName"));
  name->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(icon);
  layout->addWidget(name);
  layout->addStretch();
  return view;
}

PortfolioViewFactory& factory()
{
  static PortfolioViewFactory views;
  return views;
}

PortfolioViewFactory withPlainViews(PortfolioViewFactory views)
{
  // Each maker is tested alone, so a factory that sets only makePreview still gets the three other
  // defaults.
  if (!views.makeNavigator)
    views.makeNavigator = [](YSDoc* doc, YSDocPortfolioViewController* controller) {
      return std::unique_ptr<PortfolioNavigator>(
          YSPortfolioNavViewController::createWithDocument(doc, controller));
    };
  if (!views.makeFolderView)
    views.makeFolderView = [] { return YSPortfolioFolderViewController::create(); };
  if (!views.makePreview)
    views.makePreview = [](YSDoc*, const PackageNode::Ptr& node, bool,
                           YSDocPortfolioViewController*) { return plainPreview(node); };
  if (!views.makeSplitDelegate)
    views.makeSplitDelegate = [](YSDocPortfolioViewController* controller) {
      // The navigator is read when the delegate is made, so it should exist by then; without one
      // the delegate gets null for both arguments.
      PortfolioNavigator* navigator = controller->navigator();
      return std::unique_ptr<PortfolioSplitDelegate>(
          new YSPortfolioSplitViewDelegate15(navigator, navigator ? navigator->view() : nullptr));
    };
  return views;
}

} // namespace

void SetPortfolioViewFactory(PortfolioViewFactory views)
{
  factory() = withPlainViews(std::move(views));
}

const PortfolioViewFactory& GetPortfolioViewFactory()
{
  PortfolioViewFactory& views = factory();
  // Filling always sets makeNavigator, so an empty one means that no factory was set yet.
  if (!views.makeNavigator)
    views = withPlainViews({});
  return views;
}
