// The small window of a long operation: a bar, a line of text and Cancel.
// Work on the main thread keeps it drawn and hears Cancel through
// updateWindow and isCancelled; while the work runs, user input elsewhere
// is dropped and only Cancel clicks and Escape reach it.
#pragma once

#include "DVAPI/DVProgressWindow.h"
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;
class QLabel;
class YSProgressIndicator;

class YSProgressWindowController : public KeyboardNavigationWindowController,
                                   public DVProgressWindow {
  Q_OBJECT

public:
  YSProgressWindowController();
  ~YSProgressWindowController() override;

  // The window of the progress monitor, with Cancel shown.
  static std::unique_ptr<DVProgressWindow> create();

  // Loads the window when it is not loaded yet.
  QWidget* loadedWindow();
  void windowDidLoad() override;

  // Only when the active frame window is visible: placed at its bottom-right
  // corner (or centred) and shown; modal returns once stopAnimation ran.
  void startAnimation(bool modal) override;
  void stopAnimation() override;

  void setShowCancel(bool show) override;
  bool showCancel() const override { return mShowCancel; }
  void setDuration(int32_t duration) override;
  int32_t duration() const override { return mDuration; }
  void setCurrValue(int32_t value) override;
  int32_t currValue() const override { return mCurrValue; }
  void setText(const QString& text) override;
  QString text() const { return mText; }

  // Lets pending events through the input filter; true once Cancel was
  // clicked or Escape pressed, and from then on.
  bool isCancelled() const override;
  bool cancelled() const { return mCancelled; }
  bool lockUpdate() const { return mLockUpdate; }
  bool isModal() const { return mIsModal; }

  void cancelClicked();
  // Gives pending events other than user input a turn, so that the changed
  // controls are drawn.
  virtual void updateWindow();
  virtual bool needCenter() const { return false; }

  YSProgressIndicator* progressBar() const { return mProgressBar; }
  KeyboardNavigationButton* btnCancel() const { return mBtnCancel; }
  QLabel* labelText() const { return mLabelText; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void setInputFilter(bool on);
  bool takeInput(QEvent* event);
  void applicationStateChanged(Qt::ApplicationState state);

  bool mShowCancel = false;
  mutable bool mCancelled = false;
  bool mLockUpdate = false;
  bool mIsModal = false;
  int32_t mDuration = 100;
  int32_t mCurrValue = 0;
  QString mText;
  bool mFiltering = false;
  bool mHiddenWhileInactive = false;

  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  YSProgressIndicator* mProgressBar = nullptr;
  KeyboardNavigationButton* mBtnCancel = nullptr;
  QLabel* mLabelText = nullptr;
};
