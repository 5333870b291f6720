// The content of a document tab: the notice strip over the document body.
// It forwards the panel and page operations to the body and keeps the
// notice strip itself, hiding it in full screen and bringing it back.
#pragma once

#include "UIFrame/DocViewControllerProtocol.h"

#include <cstdint>
#include <memory>

class KeyboardNavigationRootStackView;
class QLabel;
class YSDocBodyController;
class YSStackView;

class YSDocViewController : public DocViewControllerProtocol {
  Q_OBJECT

public:
  // noitceviewFullShow values.
  static constexpr uint8_t kNoticeUninitialised = 2;
  static constexpr uint8_t kNoticeNothingRemembered = 0;
  static constexpr uint8_t kNoticeBackAfterFullScreen = 1;

  // Without a document: no body.
  explicit YSDocViewController(QObject* parent = nullptr);
  // The document is borrowed; it owns this controller.
  explicit YSDocViewController(YSFrameDocument* doc, QObject* parent = nullptr);
  ~YSDocViewController() override;

  YSDocBodyController* bodyview() const { return bodyview_.get(); }
  KeyboardNavigationRootStackView* noitceview() const { return noitceview_; }
  uint8_t noitceviewFullShow() const { return noitceviewFullShow_; }
  QLabel* noitce_tip() const { return noitce_tip_; }
  YSStackView* noitce_btns() const { return noitce_btns_; }
  void setDocWithDoc(YSFrameDocument* doc);

  YSFrameDocument* getDoc() const override;
  YSFrameDocument* getActiveDoc() const override;
  YSTabViewItem* getTabViewItem() const override;
  void setTabViewItemWithItem(YSTabViewItem* item) override;
  QWidget* getWindow() const override;
  void onClose() override;

  bool isPanelShown() const override;
  void setPanelShownWithShow(bool show) override;
  bool isPanelVisibleWithName(const QString& name) const override;
  void showPanelWithName(const QString& name, bool show) override;
  QWidget* getPanelViewWithName(const QString& name) override;
  QWidget* findPanelViewWithName(const QString& name) const override;
  void hidePanels() override;
  void clearPanels() override;
  void clearPanelWithName(const QString& name) override;

  bool isFormatPanelShown() const override;
  void showFormatPanel(QWidget* view) override;
  void hideFormatPanel() override;
  void showArrangeToolView(bool show, bool selected, bool manualHideFormatBar) override;
  bool isRulesVisible() const override;
  void setRulesVisibleWithShow(bool show) override;

  PanelHostProtocol* getPanelViewController() const override;
  YSContentViewController* getContentViewController() const override;
  YSPageView* getPageView() const override;
  QWidget* getPanelView() const override;
  QString getCurrentPanel() const override;

  void enterFullScreen() override;
  void exitFullScreen() override;
  void setSelectedMainSegment(qint64 segment) override;
  qint64 getSelectedMainSegment() const override;
  QSplitter* getSplitView() const override;

  void showNoticeText(const QString& text) override;
  void addNoticeButton(YSToolButton* button, bool small) override;
  void showNoticeBar(bool show) override;
  void clearNoticeButtons() override;
  void validateNoticeButtons(qint64 segment) override;

protected:
  QWidget* loadView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void viewDidAppear();

  std::unique_ptr<YSDocBodyController> bodyview_;
  // Inside the view once it loaded.
  KeyboardNavigationRootStackView* noitceview_ = nullptr;
  uint8_t noitceviewFullShow_ = kNoticeUninitialised;
  // Made at construction, so notices can be set before the view loads;
  // owned here until the strip takes them.
  QLabel* noitce_tip_ = nullptr;
  YSStackView* noitce_btns_ = nullptr;
};
