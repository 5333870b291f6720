/*
 * Shows the window that waits for a browser sign-in, and the one shared processing window. A
 * sign-in stores its page through loadURL; the first showEvent builds the widgets and calls
 * beginLoad, which hands the page to openURL. Once the window has appeared, loadURL calls
 * beginLoad itself. openURL uses the replaceable procedure if one is set, else the desktop. The
 * processing window has no page, so its beginLoad stops early.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "Common/LocalizedString.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

QPointer<CloudDriveAuthViewController> CloudDriveAuthViewController::processing_;

namespace {

CloudDriveAuthViewController::BrowserProc& browserProc()
{
  static CloudDriveAuthViewController::BrowserProc proc;
  return proc;
}

} // namespace

CloudDriveAuthViewController::CloudDriveAuthViewController(QWidget* parent) : QDialog(parent)
{
  // A window made directly stays its owner's to delete; presentSignIn and showProcessing switch
  // deletion on for theirs.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

CloudDriveAuthViewController::~CloudDriveAuthViewController() = default;

// A visible height of 1040 gives 700 by 800, one of 600 gives 700 by 600.
QSize CloudDriveAuthViewController::signInSizeForVisibleHeight(int visibleHeight)
{
  return QSize(kWidth, std::min(visibleHeight, kMaxHeight));
}

// Runs once, from showEvent or an earlier beginLoad. asProcessingView_ is read here, so changing
// it afterwards has no effect, and in a processing view reopenLink_ stays null.
void CloudDriveAuthViewController::build()
{
  if (built_)
    return;
  built_ = true;
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  indicator_ = new QProgressBar(this);
  indicator_->setRange(0, 0); // spins
  indicator_->setTextVisible(false);
  indicator_->setFixedWidth(160);
  layout->addWidget(indicator_, 0, Qt::AlignCenter);
  if (asProcessingView_) {
    setFixedSize(kProcessingWidth, kProcessingHeight);
  } else {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int visible = screen ? screen->availableGeometry().height() : kMaxHeight;
    resize(signInSizeForVisibleHeight(visible));
    setWindowTitle(CloudDriveManager::sharedInstance().authViewTitle());
    indicator_->hide();
    reopenLink_ = new QLabel(this);
    reopenLink_->setAlignment(Qt::AlignCenter);
    reopenLink_->setWordWrap(true);
    reopenLink_->setTextFormat(Qt::RichText);
    // The href only makes the text a link: the handler ignores its value and opens whatever url_
    // holds at the click. The text is escaped because the label reads it as HTML.
    reopenLink_->setText(
        QStringLiteral("<a href=\"open\">%1</a>")
            .arg(LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_auth_open_browser"))
                     .toHtmlEscaped()));
    connect(reopenLink_, &QLabel::linkActivated, this, [this] {
      if (url_.isValid())
        openURL(url_);
    });
    layout->addWidget(reopenLink_, 0, Qt::AlignCenter);
  }
  layout->addStretch();
}

void CloudDriveAuthViewController::loadURL(const QUrl& url)
{
  url_ = url;
  if (firstAppear_)
    beginLoad();
}

void CloudDriveAuthViewController::beginLoad()
{
  if (!url_.isValid() || url_.isEmpty())
    return;
  build();
  // Spins until the provider's redirect ends the sign-in.
  indicator_->show();
  openURL(url_);
}

bool CloudDriveAuthViewController::shouldLoadForNavigation(const QUrl& url)
{
  (void)url;
  return true;
}

CloudDriveAuthViewController*
CloudDriveAuthViewController::presentSignIn(QWidget* parent, const QString& title, const QUrl& page,
                                            std::function<void()> closed)
{
  auto* window = new CloudDriveAuthViewController(parent ? parent->window() : nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(title);
  connect(window, &QDialog::rejected, window, [window, closed] {
    if (!window->closedByProvider_ && closed)
      closed();
  });
  window->loadURL(page);
  window->open();
  return window;
}

void CloudDriveAuthViewController::dismiss()
{
  // Set before close(), which emits rejected at once on a visible dialog; the handler in
  // presentSignIn must already find the flag.
  closedByProvider_ = true;
  close();
}

void CloudDriveAuthViewController::openURL(const QUrl& url)
{
  if (browserProc())
    browserProc()(url);
  else
    QDesktopServices::openUrl(url);
}

void CloudDriveAuthViewController::setBrowserProc(BrowserProc proc)
{
  browserProc() = std::move(proc);
}

void CloudDriveAuthViewController::showEvent(QShowEvent* event)
{
  build();
  QDialog::showEvent(event);
  if (firstAppear_)
    return;
  // Later shows, such as after hiding, return above and do not open the browser again.
  firstAppear_ = true;
  beginLoad();
}

void CloudDriveAuthViewController::closeEvent(QCloseEvent* event)
{
  // Comes before the base handler, which rejects the dialog, so the hook runs ahead of the closed
  // procedure.
  windowWillClose();
  QDialog::closeEvent(event);
}

void CloudDriveAuthViewController::showProcessing(QWidget* presenter)
{
  if (processing_)
    return;
  auto* window = new CloudDriveAuthViewController(presenter ? presenter->window() : nullptr);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setAsProcessingView(true);
  window->setWindowModality(presenter ? Qt::WindowModal : Qt::ApplicationModal);
  // A QPointer, so it turns null if the window is destroyed with its parent, and showProcessing
  // can then make a new one.
  processing_ = window;
  window->show();
}

void CloudDriveAuthViewController::hideProcessing()
{
  if (!processing_)
    return;
  CloudDriveAuthViewController* window = processing_;
  // Cleared before closing, because deletion on close is deferred: a showProcessing straight
  // afterwards would otherwise still find the old window and do nothing.
  processing_ = nullptr;
  window->close();
}

CloudDriveAuthViewController* CloudDriveAuthViewController::currentProcessing()
{
  return processing_;
}
