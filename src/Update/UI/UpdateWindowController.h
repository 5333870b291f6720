// The modal update window: the progress of a check, its result with links,
// the release note, the package download and the package opening.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"
#include "Update/Source/UpdateError.h"
#include "Update/Source/UpdateEvents.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QTimer;
class QWidget;
class YUpdateManager;

// What the window does outside itself: its modal run, the desktop's
// handler for links and the package, and the question asked before the
// package opens. Tests put their own in place.
class UpdateWindowOutside {
public:
  virtual ~UpdateWindowOutside() = default;
  virtual void runModal(QDialog& window); // exec()
  virtual void openUrl(const QUrl& url);
  // Whether the user lets the package open.
  virtual bool confirmOpen(QWidget* parent, const QString& packagePath);

  static UpdateWindowOutside& current();
  // Not owned; null restores the default.
  static void setCurrent(UpdateWindowOutside* outside);
};

class UpdateWindowController : public KeyboardNavigationWindowController,
                               public CheckUpdateEvent,
                               public DownloadEvent {
  Q_OBJECT
public:
  static UpdateWindowController* Create(YUpdateManager& manager);
  static UpdateWindowController* CreateWithCheckUpdateResult(YUpdateManager& manager,
                                                             const UpdateError* result);
  ~UpdateWindowController() override;

  // Runs the window modally; the controller deletes itself afterwards.
  qint64 runModal();

  void windowDidLoad() override;
  void CheckUpdate(bool onlyShowState);
  void UpdateCheckResult(const UpdateError* error);
  void Download();
  void OnClickUpdateMajor();
  void OnClickUpdateMinor();
  void OnClickDownload();
  void OnClickInstall();
  void OnClickViewLog();
  void OnClickClose();
  // Removes the markers and links each marked range to its index.
  QString makeLinkForString(const QString& text);
  void clickedOnLink(const QUrl& link);
  void startTimer();
  void killTimer();
  void onTimer();

  void onCheckResult(const UpdateError* error) override;
  void onCheckCanceled() override;
  void onDownloadProgress(quint64 received, quint64 expected) override;
  void onDownloadResult(const UpdateError* error) override;
  void onDownloadCanceled() override;

  int stage() const { return mStage; }
  QDialog* dialog() const;

  QList<QPair<int, int>> archs;
  QLabel* labelTitle = nullptr;
  QLabel* labelProcessing = nullptr;
  QProgressBar* progress = nullptr;
  QTextBrowser* textView = nullptr;
  QLabel* labelUpgrade = nullptr;
  QTextBrowser* webView = nullptr;
  QPushButton* buttonLeft = nullptr;
  QPushButton* buttonClose = nullptr;

private:
  UpdateWindowController(YUpdateManager& manager, QDialog* window);
  void setLeftButton(const char* key, void (UpdateWindowController::*action)());
  void showMessage(const QString& text);
  // The manager started nothing: say why, and let Close close.
  void showRefusal();
  std::shared_ptr<UpdateWindowController> receiver();

  YUpdateManager& manager_;
  qint64 mRet = 0;
  int mStage = 0;
  std::optional<UpdateError> mCheckUpdateResult;
  QTimer* mTimer = nullptr;
  void (UpdateWindowController::*leftAction_)() = nullptr;
  std::shared_ptr<UpdateWindowController> self_;
};
