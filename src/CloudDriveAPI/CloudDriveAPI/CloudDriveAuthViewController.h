// The window that waits while a provider's sign-in runs in the user's
// browser: the start page opens there on first appearance, a link opens it
// again, and a spinner turns until the provider's redirect arrives. The
// same class, without a page, is the small "processing" window a provider
// shows while it finishes a sign-in.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;

class CloudDriveAuthViewController : public QDialog {
  Q_OBJECT
public:
  static constexpr int kWidth = 700;
  static constexpr int kMaxHeight = 800;
  static constexpr int kProcessingWidth = 300;
  static constexpr int kProcessingHeight = 200;

  explicit CloudDriveAuthViewController(QWidget* parent = nullptr);
  ~CloudDriveAuthViewController() override;

  const QUrl& url() const { return url_; }
  // Opens the page in the browser now when the window is showing, else when
  // it first appears.
  void loadURL(const QUrl& url);
  void beginLoad();
  // Whether a URL the sign-in was sent to should go on loading: false once
  // a provider took it as its own redirect. The base class takes none.
  virtual bool shouldLoadForNavigation(const QUrl& url);
  // In the user's default browser.
  static void openURL(const QUrl& url);
  // A sign-in window over parent's window, titled title, that opens page
  // in the browser when it appears and deletes itself when closed; closed
  // runs when the user closes it (not when a provider does).
  static CloudDriveAuthViewController* presentSignIn(QWidget* parent, const QString& title,
                                                     const QUrl& page,
                                                     std::function<void()> closed);

  // Closes the window for the provider, which the closed procedure of
  // presentSignIn does not hear.
  void dismiss();

  bool asProcessingView() const { return asProcessingView_; }
  // Before the window is first shown.
  void setAsProcessingView(bool processing) { asProcessingView_ = processing; }
  bool firstAppear() const { return firstAppear_; }
  QProgressBar* indicator() const { return indicator_; }
  QLabel* reopenLink() const { return reopenLink_; }

  // One processing window at a time, window-modal on the presenter's window.
  static void showProcessing(QWidget* presenter);
  static void hideProcessing();
  static CloudDriveAuthViewController* currentProcessing();

  // 700 wide, as high as the screen's visible area but at most 800.
  static QSize signInSizeForVisibleHeight(int visibleHeight);

  // Where openURL sends a URL: the desktop's browser unless replaced
  // (tests; empty restores it).
  using BrowserProc = std::function<bool(const QUrl& url)>;
  static void setBrowserProc(BrowserProc proc);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  virtual void windowWillClose() {}

private:
  void build();

  QUrl url_;
  bool asProcessingView_ = false;
  bool closedByProvider_ = false;
  bool firstAppear_ = false;
  bool built_ = false;
  QProgressBar* indicator_ = nullptr;
  QLabel* reopenLink_ = nullptr;
  static QPointer<CloudDriveAuthViewController> processing_;
};
