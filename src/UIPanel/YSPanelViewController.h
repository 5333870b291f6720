// The sidebar of one document view: a 44-point bar column (notice button,
// hand and select tools, the panel bar) beside the panel area, which is
// open while the body's divider stands past the bar.
#pragma once

#include "UIDocView/PanelHostProtocol.h"

#include <QPointer>

#include <optional>

class KeyboardNavigationMainWindow;
class KeyboardNavigationRootView;
class QStackedWidget;
class QTimer;
class YSDocBodyController;
class YSFrameDocument;
class YSPanelBar;
class YSPanelButton;
class YSPanelItemController;
class YSStackView;

class YSPanelViewController : public PanelHostProtocol {
  Q_OBJECT

public:
  YSPanelViewController();
  ~YSPanelViewController() override;

  void onClose() override;
  bool isPanelVisibleWithName(const QString& name) const override;
  void showPanelWithName(const QString& name) override;
  QWidget* getPanelViewWithName(const QString& name) override;
  QWidget* findPanelViewWithName(const QString& name) const override;
  void activatePanel(bool activate) override;
  void deselectPanelButton() override { hidePanels(); }
  QString getCurrentPanel() const override;
  double getPanelWidth() const override;
  void setPanelWidth(double width) override;
  void didResize() override;
  void setNoticeButtonHidden(bool hidden) override;
  bool isNoticeButtonHidden() const override;
  bool setPanelButtonImage(const QString& name, const QString& image) override;
  void updateAttachmentPanelIconWithHint(bool hint) override;

  void viewDidAppear();
  void viewDidDisappear();
  bool isPanelVisible() const;
  void hidePanels();
  YSPanelButton* findPanelButtonWithName(const QString& name) const;
  void panelButtonAction(YSPanelButton* button);
  // The notice button: the hidden notice bar comes back.
  void panelButtonNoticeAction();
  void validateToolbar();

  YSFrameDocument* doc() const;
  std::optional<double> dividerPosition() const { return dividerPosition_; }
  YSStackView* tabTop() const;
  YSPanelBar* tabBar() const;
  YSPanelButton* btnNotice() const;
  QTimer* timer() const { return timer_; }

protected:
  QWidget* loadView() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  YSDocBodyController* body() const;
  bool isPortfolio() const;
  // False once the window deleted the host's views.
  bool alive() const;
  void loadPanels();
  int indexOfPanel(const QString& name) const;
  YSPanelItemController* selectedPage() const;
  void loadPage(int index);
  void selectPage(int index);
  void showPanel();
  void hidePanel();
  void moveDivider(double position);
  void rebuildKeyLoop();

  std::optional<double> dividerPosition_;
  QPointer<KeyboardNavigationMainWindow> windowRef_;
  // The window may delete the views before the host goes.
  QPointer<KeyboardNavigationRootView> root_;
  QPointer<YSStackView> tabTop_;
  QPointer<YSPanelBar> tabBar_;
  QPointer<QStackedWidget> tabView_;
  QPointer<YSPanelButton> btnNotice_;
  QTimer* timer_ = nullptr;
  std::vector<std::unique_ptr<YSPanelItemController>> pages_;
};

// Makes the document bodies build this host.
void YSInstallPanelViewController();
