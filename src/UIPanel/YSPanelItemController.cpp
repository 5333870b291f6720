/*
 * Assembles one panel page from the record registered under the panel's name. The first request
 * for the view runs loadView, which finds the record, then builds the title row, the tool strip
 * and the panel itself from it. The title and tool bar getters read that record, so they have
 * nothing to give until the page has loaded. Afterwards the host calls validateToolbar and
 * resetTooltipInToolbar to keep the strip current.
 */
#include "UIPanel/YSPanelItemController.h"

#include "Common/StringConv.h"
#include "Common/YSStackView.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSFrameDocument.h"
#include "ToolBar/YSToolBar.h"
#include "UIPanel/YSPanelViewController.h"
#include "UITabbar/YSCloseButton.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSElidedLabel.h"
#include "UIUtil/YSLayout.h"

#include <folvane/du.h>

#include "Common/LocalizedString.h"

#include <QLabel>

namespace {

// A null strip gives an empty list, so callers need no check for a page without tools.
QList<YSToolButtonView*> toolViews(const YSStackView* strip)
{
  QList<YSToolButtonView*> views;
  if (strip)
    for (QWidget* view : strip->views())
      if (auto* tool = qobject_cast<YSToolButtonView*>(view))
        views << tool;
  return views;
}

} // namespace

YSPanelItemController::YSPanelItemController(const QString& name, YSFrameDocument* doc)
    : name_(name), doc_(doc)
{}

// Empty before loadView has run, and also when neither registry knows the name.
QString YSPanelItemController::getPanelTitle() const
{
  if (navigationPanel_)
    return NSStringFromASText(navigationPanel_->title);
  if (organizerPanel_)
    return NSStringFromASText(organizerPanel_->title);
  return QString(QLatin1String(""));
}

YSToolBar* YSPanelItemController::getPanelToolBar() const
{
  if (navigationPanel_)
    return navigationPanel_->toolBar;
  return organizerPanel_ ? organizerPanel_->toolBar : nullptr;
}

// Calling view() is what loads the page; panelView_ is set during that call.
QWidget* YSPanelItemController::getPanelView()
{
  view();
  return panelView_;
}

QWidget* YSPanelItemController::findPanelView() const
{
  return isViewLoaded() ? panelView_.data() : nullptr;
}

void YSPanelItemController::validateToolbar()
{
  for (YSToolButtonView* tool : toolViews(toolbar_))
    tool->validate();
}

void YSPanelItemController::resetTooltipInToolbar()
{
  // A hidden strip is skipped.
  if (toolbar_ && !toolbar_->isHidden())
    for (YSToolButtonView* tool : toolViews(toolbar_))
      tool->resetTooltip();
}

QWidget* YSPanelItemController::loadView()
{
  auto* page = new YSStackView(YSColor::panelBackgroundColor());
  page->setOrientation(Qt::Vertical);
  page->setSpacing(0);

  const DUAtom atom = DUAtomFromString(name_.toUtf8().constData());
  // The navigation registry is asked first and the organizer registry only when it has no match,
  // so at most one of the two pointers is set. This must precede the title and tool strip below,
  // which read the record.
  navigationPanel_ = DVFindNavigationPanelByName(atom);
  if (!navigationPanel_)
    organizerPanel_ = DVFindOrganizerPanelByName(atom);

  auto* title = new YSStackView;
  title->setSpacing(0);
  title->setEdgeInsets(QMargins(7, 0, 7, 0));
  title->setFixedHeight(qRound(YSLayout::panelTitleHeight()));
  auto* label = new YSElidedLabel(getPanelTitle(), Qt::ElideRight);
  title->addView(label, YSStackView::Leading);
  auto* close = new YSCloseButton(QSizeF(16, 16));
  close->setToolTip(LocalizedString::Lookup(QStringLiteral("generic_close")));
  // Goes through the host, which also switches off the bar button; the page itself is kept for the
  // next time.
  connect(close, &QAbstractButton::clicked, this, [this] {
    if (host_)
      host_->hidePanels();
  });
  title->addView(close, YSStackView::Trailing);
  page->addView(title, YSStackView::Top);

  // A panel without a tool bar gets no strip, and toolbar_ stays null.
  if (YSToolBar* tools = getPanelToolBar()) {
    toolbar_ = new YSStackView(YSColor::panelBackgroundColor());
    toolbar_->setSpacing(YSLayout::panelToolbarSpacing());
    toolbar_->setFixedHeight(qRound(YSLayout::panelToolbarHeight()));
    for (int i = 0; i < tools->getNumButtons(); ++i)
      toolbar_->addView(new YSToolButtonView(YSToolButtonView::Small, tools->getButtonByIndex(i)),
                        YSStackView::Leading);
    page->addView(toolbar_, YSStackView::Center);
  }

  QWidget* panel = nullptr;
  const DVDoc doc = doc_ ? doc_->dvDoc() : nullptr;
  // A navigation panel is created for the document; an organizer panel gets no document.
  if (navigationPanel_ && navigationPanel_->procs.Create)
    panel = static_cast<QWidget*>(navigationPanel_->procs.Create(doc, nullptr, nullptr));
  else if (organizerPanel_ && organizerPanel_->procs.Create)
    panel = static_cast<QWidget*>(organizerPanel_->procs.Create(nullptr, nullptr));
  // With no record, no Create procedure or a null result, a blank view takes the panel's place, so
  // the page is still complete.
  if (!panel)
    panel = new YSStackView(YSColor::panelBackgroundColor());
  panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The pointer is guarded: it turns null if the panel is destroyed elsewhere.
  panelView_ = panel;
  page->addView(panel, YSStackView::Bottom);
  // Gives the tools their right state now, before the host's next timed pass.
  validateToolbar();
  return page;
}
