// The tab's document view questions: forwarded to the document view shown
// in the content pane, with a neutral answer while none is shown.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Document/YSDoc.h"
#include <QSplitter>

#include <QWidget>

// Passes the tab's document view calls on to docViewController_, which may be null at any time a
// member is not shown as a document. Each forwarding method tests that pointer itself: commands
// then do nothing, and questions answer false, null or an empty string. Nothing is queued, so a
// command given without a document view is not repeated when one appears. Two methods do more than
// forward: the tab item is also stored in the tab, and the window comes from the tab's own view.
void YSDocPortfolioViewController::setTabViewItemWithItem(YSTabViewItem* item)
{
  tabViewItem_ = item;
  if (docViewController_)
    docViewController_->setTabViewItemWithItem(item);
}

// Gives null until the tab's view is loaded, so asking for the window does not touch the view too
// early. The const_cast is there because view() is called on a non-const tab.
QWidget* YSDocPortfolioViewController::getWindow() const
{
  // The tab item knows no window of its own: the view's window answers.
  return isViewLoaded() ? const_cast<YSDocPortfolioViewController*>(this)->view()->window()
                        : nullptr;
}

bool YSDocPortfolioViewController::isPanelShown() const
{
  return docViewController_ ? docViewController_->isPanelShown() : false;
}

void YSDocPortfolioViewController::setPanelShownWithShow(bool show)
{
  if (docViewController_)
    docViewController_->setPanelShownWithShow(show);
}

// False has two meanings here: the panel is hidden, or there is no document view that could have
// it.
bool YSDocPortfolioViewController::isPanelVisibleWithName(const QString& name) const
{
  return docViewController_ ? docViewController_->isPanelVisibleWithName(name) : false;
}

void YSDocPortfolioViewController::showPanelWithName(const QString& name, bool show)
{
  if (docViewController_)
    docViewController_->showPanelWithName(name, show);
}

// Callers have to expect null, even for a panel name that is valid in an ordinary document.
QWidget* YSDocPortfolioViewController::getPanelViewWithName(const QString& name)
{
  return docViewController_ ? docViewController_->getPanelViewWithName(name) : nullptr;
}

QWidget* YSDocPortfolioViewController::findPanelViewWithName(const QString& name) const
{
  return docViewController_ ? docViewController_->findPanelViewWithName(name) : nullptr;
}

void YSDocPortfolioViewController::hidePanels()
{
  if (docViewController_)
    docViewController_->hidePanels();
}

void YSDocPortfolioViewController::clearPanels()
{
  if (docViewController_)
    docViewController_->clearPanels();
}

void YSDocPortfolioViewController::clearPanelWithName(const QString& name)
{
  if (docViewController_)
    docViewController_->clearPanelWithName(name);
}

bool YSDocPortfolioViewController::isFormatPanelShown() const
{
  return docViewController_ ? docViewController_->isFormatPanelShown() : false;
}

void YSDocPortfolioViewController::showFormatPanel(QWidget* panel)
{
  if (docViewController_)
    docViewController_->showFormatPanel(panel);
}

void YSDocPortfolioViewController::hideFormatPanel()
{
  if (docViewController_)
    docViewController_->hideFormatPanel();
}

// All three arguments go on unchanged; the tab keeps no copy of the tool view's state.
void YSDocPortfolioViewController::showArrangeToolView(bool show, bool selected,
                                                       bool manualHideFormatBar)
{
  if (docViewController_)
    docViewController_->showArrangeToolView(show, selected, manualHideFormatBar);
}

bool YSDocPortfolioViewController::isRulesVisible() const
{
  return docViewController_ ? docViewController_->isRulesVisible() : false;
}

void YSDocPortfolioViewController::setRulesVisibleWithShow(bool show)
{
  if (docViewController_)
    docViewController_->setRulesVisibleWithShow(show);
}

// Null while no document view is shown, so the result must be tested before each use and not be
// kept across a change of member.
PanelHostProtocol* YSDocPortfolioViewController::getPanelViewController() const
{
  return docViewController_ ? docViewController_->getPanelViewController() : nullptr;
}

YSContentViewController* YSDocPortfolioViewController::getContentViewController() const
{
  return docViewController_ ? docViewController_->getContentViewController() : nullptr;
}

// The page view belongs to the opened member's document view, so it changes or goes away with that
// view.
YSPageView* YSDocPortfolioViewController::getPageView() const
{
  return docViewController_ ? docViewController_->getPageView() : nullptr;
}

QWidget* YSDocPortfolioViewController::getPanelView() const
{
  return docViewController_ ? docViewController_->getPanelView() : nullptr;
}

// An empty string stands for the case without a document view.
QString YSDocPortfolioViewController::getCurrentPanel() const
{
  return docViewController_ ? docViewController_->getCurrentPanel() : QString();
}

void YSDocPortfolioViewController::enterFullScreen()
{
  if (docViewController_)
    docViewController_->enterFullScreen();
}

void YSDocPortfolioViewController::exitFullScreen()
{
  if (docViewController_)
    docViewController_->exitFullScreen();
}

// This is the splitter inside the document view, not splitView_, which divides the navigator from
// the content.
QSplitter* YSDocPortfolioViewController::getSplitView() const
{
  return docViewController_ ? docViewController_->getSplitView() : nullptr;
}

void YSDocPortfolioViewController::showNoticeText(const QString& text)
{
  if (docViewController_)
    docViewController_->showNoticeText(text);
}

// Without a document view the button is handed to nobody, so the caller cannot count on it having
// been placed.
void YSDocPortfolioViewController::addNoticeButton(YSToolButton* button, bool small)
{
  if (docViewController_)
    docViewController_->addNoticeButton(button, small);
}

void YSDocPortfolioViewController::showNoticeBar(bool show)
{
  if (docViewController_)
    docViewController_->showNoticeBar(show);
}

void YSDocPortfolioViewController::clearNoticeButtons()
{
  if (docViewController_)
    docViewController_->clearNoticeButtons();
}

// The segment is passed through as it is; its meaning is left to the document view.
void YSDocPortfolioViewController::validateNoticeButtons(qint64 segment)
{
  if (docViewController_)
    docViewController_->validateNoticeButtons(segment);
}
