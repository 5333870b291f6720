// The frame window's tool bar: File, Zoom, Page, Main and Fmat items acting
// on the document of the selected tab, and the custom strips that the Main
// item's segments show under the bar. A per-frame pump validates the items
// while the bar is shown; tab, document and selection changes validate
// them at once. Validators write to the views only what changed.
#pragma once

#include "Common/YSHookRegistry.h"

#include <QPointer>
#include <QStringList>
#include <QToolBar>

class QAction;
class QPushButton;
class QTimer;
class YSFrameController;
class YSPageNavigationControl;
class YSPageView;
class YSSegmentedControl;
class YSToolbarViewItem;
class YSZoomControl;

// Saving through the application's commands, which start-up installs.
// Missing: cannot save. Printing goes through the frame's hooks.
namespace YSFrameToolBarHooks {

inline YSHook<bool()> canSaveDocument{"FrameToolBar.canSaveDocument"};
inline YSHook<void()> saveDocument{"FrameToolBar.saveDocument"};

} // namespace YSFrameToolBarHooks

class YSFrameToolBar : public QToolBar {
  Q_OBJECT

public:
  static constexpr int kValidateIntervalMs = 300;

  // Installs the frame hooks that make, validate and hide: each frame
  // window then gets this tool bar.
  static void install();
  static void uninstall();
  static YSFrameToolBar* ofFrame(const YSFrameController* frame);

  explicit YSFrameToolBar(YSFrameController* frame);
  ~YSFrameToolBar() override;

  static QStringList toolbarAllowedItemIdentifiers();
  static QStringList toolbarDefaultItemIdentifiers();
  // A new item for an identifier, or null (unknown, or nothing to show).
  YSToolbarViewItem* itemForItemIdentifier(const QString& identifier);
  // The inserted item of that identifier, or null.
  YSToolbarViewItem* item(const QString& identifier) const;

  // The items, then the shown strip and the full-screen navigation bar.
  void validateVisibleItems();
  // Every item.
  void validateToolBar();
  // The File item alone, for a document whose saved state changed.
  void validateFileItem();
  void validateToolbarViewItem(YSToolbarViewItem* item);

  void showCustomToolbarForSegment(int position);
  void hideCustomToolbar();
  void validateCustomToolbar();
  void validateCustomToolbarForSegment(int position);
  void validateFullScreenNavBar();
  // The Main and Fmat menu forms: checked, titled and enabled as the
  // current document says.
  void validateMenuForms();

  // Item actions.
  void fileSegmentAction(int segment);
  void zoomAction(YSZoomControl* control);
  void gotoPageNumberAction();
  void gotoPageStringAction();
  void gotoPrevPage();
  void gotoNextPage();
  void mainSegmentAction(int segment);
  // checked: the entry's state before the click.
  void toolkitMenuItemAction(int position, bool checked);
  void formatAction(bool on);
  void formatMenuItemAction();

  YSSegmentedControl* fileControl() const;
  YSZoomControl* zoomControl() const;
  YSPageNavigationControl* pageControl() const;
  YSSegmentedControl* mainControl() const;
  QPushButton* fmatButton() const;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QWidget* makeFileView();
  QWidget* makeMainView(QAction** menuForm);
  void validateFile();
  void validateZoom();
  void validatePage();
  void validateMain();
  void validateFmat();
  YSPageView* currentPageView() const;

  QPointer<YSFrameController> frame_;
  QTimer* pump_ = nullptr;
  // A validation waits for a launch's page 1; one is queued at most.
  bool validationHeld_ = false;
  bool holdValidation();
  QPointer<YSSegmentedControl> fileControl_;
  QPointer<YSZoomControl> zoomControl_;
  QPointer<YSPageNavigationControl> pageControl_;
  QPointer<YSSegmentedControl> mainControl_;
  QPointer<QPushButton> fmatButton_;
  QPointer<QAction> toolkitMenu_;
  QPointer<QAction> formatMenuItem_;
};
