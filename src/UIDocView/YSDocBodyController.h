// The body of a document tab: the navigation-panel host beside the page
// view pane. It answers the panel and page operations of the tab's view
// controller and remembers whether the sidebar is collapsed, whether the
// format panel comes back after full screen, and the main tool-bar
// segment chosen for this document.
#pragma once

#include "UIFrame/YSViewController.h"

#include <QString>

#include <memory>
#include <optional>

class PanelHostProtocol;
class YSContentViewController;
class YSFrameDocument;
class YSPageView;
class YSSplitView;
class YSTabViewItem;

class YSDocBodyController : public YSViewController {
  Q_OBJECT

public:
  explicit YSDocBodyController(QObject* parent = nullptr);
  explicit YSDocBodyController(YSFrameDocument* doc, QObject* parent = nullptr);
  ~YSDocBodyController() override;

  // Borrowed: the document owns its view controllers and clears this.
  YSFrameDocument* getDoc() const { return mDoc; }
  YSFrameDocument* getActiveDoc() const { return mDoc; }
  void setDocWithDoc(YSFrameDocument* doc) { mDoc = doc; }
  YSTabViewItem* getTabViewItem() const { return tabViewItem; }
  void setTabViewItemWithItem(YSTabViewItem* item) { tabViewItem = item; }
  QWidget* getWindow();
  void onClose();

  bool isPanelShown() const;
  void setPanelShownWithShow(bool show);
  bool isPanelVisibleWithName(const QString& name) const;
  void showPanelWithName(const QString& name, bool show);
  QWidget* getPanelViewWithName(const QString& name);
  QWidget* findPanelViewWithName(const QString& name) const;
  void hidePanels();
  void clearPanels();
  void clearPanelWithName(const QString& name);

  bool isFormatPanelShown() const;
  void showFormatPanel(QWidget* view);
  void hideFormatPanel();
  void showArrangeToolView(bool show, bool selected, bool manualHideFormatBar);
  bool isRulesVisible() const;
  void setRulesVisibleWithShow(bool show);

  PanelHostProtocol* getPanelViewController() const { return sidebar_.get(); }
  YSContentViewController* getContentViewController() const { return content_.get(); }
  YSPageView* getPageView() const;
  QWidget* getPanelView() const;
  QString getCurrentPanel() const;

  void enterFullScreen();
  void exitFullScreen();
  void setSelectedMainSegment(qint64 segment) { selectedMainSegment = segment; }
  qint64 getSelectedMainSegment() const { return selectedMainSegment; }
  void updateAttachmentPanelIcon();
  void splitViewDidResizeSubviews();

  YSSplitView* splitView() const { return split_; }
  // True only during full screen entered with the format panel open.
  std::optional<bool> isFormatShownSave() const { return isFormatShownSave_; }

protected:
  QWidget* loadView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool isSidebarCollapsed() const;
  void showPanel(bool animate);
  void hidePanel(bool animate);
  // The host's view is wider than its bar: its panel area is open.
  bool panelAreaOpen() const;

  std::unique_ptr<PanelHostProtocol> sidebar_;
  std::unique_ptr<YSContentViewController> content_;
  YSSplitView* split_ = nullptr;
  // The sidebar's width when it was last collapsed.
  int sidebarWidth_ = 0;
  std::optional<bool> isFormatShownSave_;
  YSFrameDocument* mDoc = nullptr;
  YSTabViewItem* tabViewItem = nullptr;
  qint64 selectedMainSegment = -1;
};
