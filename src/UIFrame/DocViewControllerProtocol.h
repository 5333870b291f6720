// What the content of every document tab answers: the document view
// controller and the portfolio controller implement it. Every operation
// has a neutral answer, so an adopter implements only what it has.
#pragma once

#include "UIFrame/YSViewController.h"

#include <QString>

class PanelHostProtocol;
class QSplitter;
class YSContentViewController;
class YSFrameDocument;
class YSPageView;
class YSTabViewItem;
class YSToolButton;

class DocViewControllerProtocol : public YSViewController {
  Q_OBJECT

public:
  using YSViewController::YSViewController;

  // The document that owns the tab; null when it is gone.
  virtual YSFrameDocument* getDoc() const = 0;
  // The document being worked on; a portfolio tab's member document.
  virtual YSFrameDocument* getActiveDoc() const { return getDoc(); }
  virtual YSTabViewItem* getTabViewItem() const { return nullptr; }
  // The tab view item that shows this controller.
  virtual void setTabViewItemWithItem(YSTabViewItem*) {}
  virtual QWidget* getWindow() const { return nullptr; }
  // The tab is closing: release what it registered.
  virtual void onClose() {}

  virtual bool isPanelShown() const { return false; }
  virtual void setPanelShownWithShow(bool) {}
  virtual bool isPanelVisibleWithName(const QString&) const { return false; }
  virtual void showPanelWithName(const QString&, bool) {}
  virtual QWidget* getPanelViewWithName(const QString&) { return nullptr; }
  virtual QWidget* findPanelViewWithName(const QString&) const { return nullptr; }
  virtual void hidePanels() {}
  virtual void clearPanels() {}
  virtual void clearPanelWithName(const QString&) {}

  virtual bool isFormatPanelShown() const { return false; }
  virtual void showFormatPanel(QWidget*) {}
  virtual void hideFormatPanel() {}
  virtual void showArrangeToolView(bool, bool, bool) {}
  virtual bool isRulesVisible() const { return false; }
  virtual void setRulesVisibleWithShow(bool) {}

  virtual PanelHostProtocol* getPanelViewController() const { return nullptr; }
  virtual YSContentViewController* getContentViewController() const { return nullptr; }
  virtual YSPageView* getPageView() const { return nullptr; }
  virtual QWidget* getPanelView() const { return nullptr; }
  virtual QString getCurrentPanel() const { return QString(); }

  virtual void enterFullScreen() {}
  virtual void exitFullScreen() {}
  virtual void setSelectedMainSegment(qint64) {}
  virtual qint64 getSelectedMainSegment() const { return 0; }
  virtual QSplitter* getSplitView() const { return nullptr; }

  // The notice strip. A tool button gets its own view there (small: an
  // unlabelled 16-point view, else label only).
  virtual void showNoticeText(const QString&) {}
  virtual void addNoticeButton(YSToolButton*, bool) {}
  virtual void showNoticeBar(bool) {}
  virtual void clearNoticeButtons() {}
  virtual void validateNoticeButtons(qint64) {}
};
