/*
 * Runs the modal update window from the check through to opening the downloaded package. The
 * controller registers itself with the manager as receiver, and the check and download answers
 * move mStage on: 1 checking, 2 check answered, 3 downloading, 4 download ended, 5 package handed
 * over, 6 cancelled. The stage decides what closing means, because in 1 and 3 a close request
 * becomes a cancellation and the window ends when that is reported back. One left button serves
 * for log, download and install through a stored member pointer. Modal execution, opening
 * addresses and the install question pass through a replaceable UpdateWindowOutside. Create must
 * be followed by runModal, which also schedules the controller and its window for deletion.
 */
#include "Update/UI/UpdateWindowController.h"

#include "KeyboardNavigation/KeyboardNavigationWindow.h"
#include "Update/Source/YUpdateManager.h"
#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YUpdateLog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize kMinimumSize(420, 260);
constexpr QSize kOpeningSize(520, 380);

QString text(const char* key)
{
  return UpdateUtility::LoadString(QString::fromLatin1(key));
}

// Shows only what it is given: no script, no image or style sheet loaded
// from anywhere, no navigation.
class InertBrowser : public QTextBrowser {
public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// With link opening switched off a click just emits anchorClicked. The controller connects that
// signal for textView and not for webView, so links inside a release note do nothing.
QTextBrowser* makeBrowser(const QString& name)
{
  auto* browser = new InertBrowser;
  browser->setObjectName(name);
  browser->setOpenLinks(false);
  browser->setOpenExternalLinks(false);
  return browser;
}

void openWithDesktop(const QUrl& url)
{
  UpdateWindowOutside::current().openUrl(url);
}

// Returns a reference to the static pointer so that setCurrent can assign through it; null means
// the standard object is in use.
UpdateWindowOutside*& installedOutside()
{
  static UpdateWindowOutside* outside = nullptr;
  return outside;
}

// Escape and the window's own close button act as the Close button: while
// checking or downloading they cancel, and the window closes when the
// cancellation comes back.
class UpdateWindow final : public KeyboardNavigationWindow {
public:
  QPointer<UpdateWindowController> controller;
  // QDialog routes both Escape and a close event here. While OnClickClose merely cancels, the
  // dialog stays visible and the close event is ignored. The QPointer turns null once the
  // controller is deleted, and the plain dialog behaviour takes over.
  void reject() override
  {
    if (controller)
      controller->OnClickClose();
    else
      KeyboardNavigationWindow::reject();
  }
};

// Plain text format matters because these labels show error messages, product names and package
// names, which would otherwise be interpreted as rich text if they looked like it.
QLabel* makeLabel(const QString& name)
{
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

} // namespace

void UpdateWindowOutside::runModal(QDialog& window)
{
  window.exec();
}

void UpdateWindowOutside::openUrl(const QUrl& url)
{
  QDesktopServices::openUrl(url);
}

// Shows just the file name, without its folder. Anything but Yes, including dismissing the box,
// counts as a refusal.
bool UpdateWindowOutside::confirmOpen(QWidget* parent, const QString& packagePath)
{
  return QMessageBox::question(
             parent, text("update_window_title"),
             text("IDS_MSG_CONFIRMOPEN").arg(QFileInfo(packagePath).fileName())) ==
         QMessageBox::Yes;
}

UpdateWindowOutside& UpdateWindowOutside::current()
{
  static UpdateWindowOutside standard;
  UpdateWindowOutside* installed = installedOutside();
  return installed ? *installed : standard;
}

// The object is not owned, so it must stay alive until another one is set; passing null brings the
// standard one back.
void UpdateWindowOutside::setCurrent(UpdateWindowOutside* outside)
{
  installedOutside() = outside;
}

// The widgets are created without a parent and become children of the window when added to its
// layout, so they die with it. The manager is kept by reference and must outlive the controller.
// Most texts and the visibility of the widgets are set later, from windowDidLoad on.
UpdateWindowController::UpdateWindowController(YUpdateManager& manager, QDialog* window)
    : KeyboardNavigationWindowController(window), manager_(manager)
{
  window->setObjectName(QStringLiteral("UpdateWindow"));
  auto* layout = new QVBoxLayout(window);
  labelTitle = makeLabel(QStringLiteral("labelTitle"));
  labelProcessing = makeLabel(QStringLiteral("labelProcessing"));
  progress = new QProgressBar;
  progress->setObjectName(QStringLiteral("progress"));
  textView = makeBrowser(QStringLiteral("textView"));
  labelUpgrade = makeLabel(QStringLiteral("labelUpgrade"));
  webView = makeBrowser(QStringLiteral("webView"));
  buttonLeft = new QPushButton;
  buttonLeft->setObjectName(QStringLiteral("buttonLeft"));
  buttonClose = new QPushButton;
  buttonClose->setObjectName(QStringLiteral("buttonClose"));
  for (QWidget* w : {static_cast<QWidget*>(labelTitle), static_cast<QWidget*>(labelProcessing),
                     static_cast<QWidget*>(progress), static_cast<QWidget*>(textView),
                     static_cast<QWidget*>(labelUpgrade), static_cast<QWidget*>(webView)})
    layout->addWidget(w);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonLeft);
  buttons->addStretch();
  buttons->addWidget(buttonClose);
  layout->addLayout(buttons);
  // Room for the release note and a two-line status without squeezing;
  // the window opens at that size and can grow.
  window->setMinimumSize(kMinimumSize);
  window->resize(kOpeningSize);
  connect(buttonClose, &QPushButton::clicked, this, [this] { OnClickClose(); });
  // The action is looked up at click time, so this one connection serves whatever setLeftButton
  // stored last.
  connect(buttonLeft, &QPushButton::clicked, this, [this] {
    if (leftAction_)
      (this->*leftAction_)();
  });
  connect(textView, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& link) { clickedOnLink(link); });
}

UpdateWindowController::~UpdateWindowController()
{
  killTimer();
}

// The cast holds because the constructor accepts nothing but a QDialog.
QDialog* UpdateWindowController::dialog() const
{
  return static_cast<QDialog*>(window());
}

UpdateWindowController* UpdateWindowController::Create(YUpdateManager& manager)
{
  return CreateWithCheckUpdateResult(manager, nullptr);
}

// A null result makes the window start its own check when it loads; otherwise the result is copied
// and shown without asking again.
UpdateWindowController*
UpdateWindowController::CreateWithCheckUpdateResult(YUpdateManager& manager,
                                                    const UpdateError* result)
{
  auto* window = new UpdateWindow;
  auto* controller = new UpdateWindowController(manager, window);
  window->controller = controller;
  // The manager holds its receivers weakly through this owner.
  controller->self_ = std::shared_ptr<UpdateWindowController>(controller, [](auto*) {});
  if (result)
    controller->mCheckUpdateResult = *result;
  return controller;
}

std::shared_ptr<UpdateWindowController> UpdateWindowController::receiver()
{
  return self_;
}

// Blocks until the dialog is done. Dropping self_ afterwards expires the manager's weak reference,
// so no late answer reaches a window that is going away. Deletion is deferred to the event loop;
// callers must not use the controller after this returns.
qint64 UpdateWindowController::runModal()
{
  QDialog* window = dialog();
  window->setWindowModality(Qt::ApplicationModal);
  windowDidLoad();
  UpdateWindowOutside::current().runModal(*window);
  const qint64 ret = mRet;
  killTimer();
  self_.reset();
  window->deleteLater();
  deleteLater();
  return ret;
}

void UpdateWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  window()->setWindowTitle(text("update_window_title"));
  buttonClose->setText(text("IDS_BTN_CLOSE"));
  if (mCheckUpdateResult) {
    CheckUpdate(true);
    // Copied and cleared first, so the stored result is consumed once and the pointer passed on
    // refers to a local.
    const UpdateError result = *mCheckUpdateResult;
    mCheckUpdateResult.reset();
    onCheckResult(&result);
  } else {
    CheckUpdate(false);
  }
}

// With onlyShowState the window is just put into its checking look, as the starting point for a
// result that is already known.
void UpdateWindowController::CheckUpdate(bool onlyShowState)
{
  labelProcessing->show();
  progress->show();
  textView->hide();
  labelUpgrade->hide();
  webView->hide();
  labelTitle->setText(text("IDS_TITLE_CHECKING"));
  labelProcessing->setText(text("IDS_STATUS_CHECKING"));
  buttonLeft->hide();
  mStage = 1;
  // An empty range makes the bar a busy indicator, as the length of a check is unknown; 0 to 100
  // ends that.
  progress->setRange(0, 0);
  if (!onlyShowState && !manager_.CheckUpdateASync(true, true, receiver())) {
    // Nothing will answer: the window must not wait for it.
    mStage = 2;
    progress->setRange(0, 100);
    showRefusal();
  }
}

// The manager's refusal is a bare false, so the cause is told apart by asking whether it is busy;
// if not, there was nothing to download.
void UpdateWindowController::showRefusal()
{
  showMessage(manager_.IsBusy()
                  ? text("IDS_ERROR_BUSY")
                  : UpdateError::initWithUpdateError(UpdateError::kNoValidPackage).errorMessage());
  setLeftButton("IDS_BTN_LOG", &UpdateWindowController::OnClickViewLog);
}

void UpdateWindowController::onCheckResult(const UpdateError* error)
{
  UpdateCheckResult(error);
}

void UpdateWindowController::showMessage(const QString& message)
{
  labelProcessing->setText(message);
  labelProcessing->show();
}

void UpdateWindowController::setLeftButton(const char* key,
                                           void (UpdateWindowController::*action)())
{
  buttonLeft->setText(text(key));
  leftAction_ = action;
  buttonLeft->show();
}

// A null error and one without hasError both mean success. The manager's two flags then pick the
// view: neither set reports no update, newest alone or with need shows a text with links, and need
// alone goes straight to the release note.
void UpdateWindowController::UpdateCheckResult(const UpdateError* error)
{
  mStage = 2;
  progress->setRange(0, 100);
  if (error && error->hasError()) {
    // A build without an update address has no update service; no address
    // is wrong there.
    const bool notSetUp = error->updateErr() == UpdateError::kInvalidUrl &&
                          manager_.GetUpdateContextURL().trimmed().isEmpty();
    showMessage(notSetUp ? text("IDS_ERROR_NOTSETUP") : error->errorMessage());
    setLeftButton("IDS_BTN_LOG", &UpdateWindowController::OnClickViewLog);
    return;
  }
  const bool newest = manager_.IsHasNewest();
  const bool need = manager_.IsNeedUpdate();
  if (!newest && !need) {
    showMessage(text("IDS_STATUS_NOUPDATE"));
    progress->hide();
    return;
  }
  labelTitle->setText(text("IDS_TITLE_CHECKED"));
  labelProcessing->hide();
  progress->hide();
  if (newest) {
    labelUpgrade->hide();
    webView->hide();
    textView->setHtml(makeLinkForString(
        text(need ? "IDS_OPTION_UPDATE_MAJOR_OR_MINON" : "IDS_OPTION_UPDATE_MAJOR")));
    textView->show();
  } else {
    OnClickUpdateMinor();
  }
}

// Turns marked ranges into numbered links and escapes the text around them. For a text with A
// marked at position 4 and B at 16, archs holds {4, 8} and {16, 20}, the positions of the opening
// and closing markers, and the links get the targets 0 and 1. The list is kept because
// clickedOnLink needs its size.
QString UpdateWindowController::makeLinkForString(const QString& marked)
{
  static const QString open = QStringLiteral("<a>");
  static const QString close = QStringLiteral("</a>");
  archs.clear();
  qsizetype from = 0;
  while (true) {
    const qsizetype start = marked.indexOf(open, from);
    if (start < 0)
      break;
    const qsizetype end = marked.indexOf(close, start + open.size());
    if (end < 0)
      break;
    archs.append({int(start), int(end)});
    from = start + 4;
  }
  if (archs.isEmpty())
    return marked.toHtmlEscaped();
  // Each marked range links to its index; the click is routed by it.
  QString html = QStringLiteral("<span style=\"font-size:13px\">");
  qsizetype at = 0;
  for (int i = 0; i < archs.size(); ++i) {
    const auto [start, end] = archs.at(i);
    // An opening marker inside an earlier range shares that range's closing marker; it starts
    // before the text already written and would repeat it.
    if (start < at)
      continue;
    html += marked.mid(at, start - at).toHtmlEscaped();
    html += QStringLiteral("<a href=\"%1\">").arg(i) +
            marked.mid(start + open.size(), end - start - open.size()).toHtmlEscaped() +
            QStringLiteral("</a>");
    at = end + close.size();
  }
  html += marked.mid(at).toHtmlEscaped();
  html.remove(open).remove(close); // stray markers
  // Unpaired markers were escaped along with the surrounding text, so they have to be removed in
  // their escaped form.
  html.replace(QStringLiteral("&lt;a&gt;"), QString())
      .replace(QStringLiteral("&lt;/a&gt;"), QString());
  return html + QStringLiteral("</span>");
}

// Two ranges mean both choices were offered, and the first one is the minor update. A single link,
// or the second of two, leads to the newest product's address.
void UpdateWindowController::clickedOnLink(const QUrl& link)
{
  if (archs.size() == 2 && link.toString() == QLatin1String("0"))
    OnClickUpdateMinor();
  else
    OnClickUpdateMajor();
}

void UpdateWindowController::OnClickUpdateMajor()
{
  const QUrl url(manager_.GetNewestURL());
  if (url.isEmpty() || !url.isValid())
    return;
  openWithDesktop(url);
}

// Reached by a link or directly from the check result, hence the hiding of textView first.
void UpdateWindowController::OnClickUpdateMinor()
{
  textView->hide();
  const YUpdateSetting& setting = manager_.setting();
  // The three values are filled in by one arg call, so a percent sign in a name is not taken for a
  // placeholder.
  labelUpgrade->setText(text("IDS_MSG_RELEASENOTE")
                            .arg(manager_.product().m_sName, setting.m_cPackage.cVersion.m_version,
                                 manager_.product().m_curVersion.m_version));
  labelUpgrade->show();
  QFile note(manager_.GetReleaseNotePath());
  // A release note that cannot be opened leaves the view blank and does not stop the update.
  webView->setHtml(note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString());
  webView->show();
  // The note stays readable, but without a key the manager downloads nothing, so no download is
  // offered.
  if (!manager_.HasReleaseKey()) {
    showMessage(text("IDS_MSG_NORELEASEKEY"));
    buttonLeft->hide();
    return;
  }
  setLeftButton("IDS_BTN_DOWNLOAD", &UpdateWindowController::OnClickDownload);
}

void UpdateWindowController::OnClickDownload()
{
  Download();
}

void UpdateWindowController::Download()
{
  labelProcessing->show();
  progress->show();
  textView->hide();
  labelUpgrade->hide();
  webView->hide();
  buttonLeft->hide();
  const YUpdateSetting::stPackage& package = manager_.setting().m_cPackage;
  labelTitle->setText(text("IDS_TITLE_DOWNLOADING"));
  // Sizes are divided by 1048576 and shown with two decimals: 5242880 bytes appear as 5.00.
  labelProcessing->setText(text("IDS_STATUS_DOWNLOADING")
                               .arg(package.sName)
                               .arg(0)
                               .arg(0.0, 0, 'f', 2)
                               .arg(double(package.dwSize) / 1048576.0, 0, 'f', 2));
  progress->setRange(0, 100);
  progress->setValue(0);
  // Stage and timer are set before the request, so an answer arriving during the call is not
  // overwritten. On refusal stage 4 lets Close end the window instead of cancelling a download
  // that does not exist.
  mStage = 3;
  startTimer();
  if (!manager_.Download(receiver())) {
    mStage = 4;
    killTimer();
    showRefusal();
  }
}

// Any earlier timer is dropped first, so at most one polls the manager, once a second.
void UpdateWindowController::startTimer()
{
  killTimer();
  mTimer = new QTimer(this);
  mTimer->setInterval(1000);
  connect(mTimer, &QTimer::timeout, this, [this] { onTimer(); });
  mTimer->start();
}

// Does nothing when no timer runs, so the several ending paths can each call it. The deletion is
// deferred because the call may come from within the timer's own signal.
void UpdateWindowController::killTimer()
{
  if (mTimer) {
    mTimer->stop();
    mTimer->deleteLater();
    mTimer = nullptr;
  }
}

void UpdateWindowController::onTimer()
{
  manager_.GetDownloadProgress();
}

// An expected size of 0 gives 0 percent rather than a division by zero. Otherwise 1572864 of
// 6291456 bytes gives 25 percent, 1.50 and 6.00; fractions of a percent are cut off, not rounded.
void UpdateWindowController::onDownloadProgress(quint64 received, quint64 expected)
{
  const double percent = expected ? double(received) / double(expected) * 100.0 : 0.0;
  labelProcessing->setText(text("IDS_STATUS_DOWNLOADING")
                               .arg(manager_.setting().m_cPackage.sName)
                               .arg(int(percent))
                               .arg(double(received) / 1048576.0, 0, 'f', 2)
                               .arg(double(expected) / 1048576.0, 0, 'f', 2));
  progress->setValue(int(percent));
}

// The stage leaves 3 before anything is shown, so Close ends the window from here on, whether the
// download failed or not.
void UpdateWindowController::onDownloadResult(const UpdateError* error)
{
  mStage = 4;
  killTimer();
  if (error && error->hasError()) {
    // A build without an update address has no update service; no address
    // is wrong there.
    const bool notSetUp = error->updateErr() == UpdateError::kInvalidUrl &&
                          manager_.GetUpdateContextURL().trimmed().isEmpty();
    showMessage(notSetUp ? text("IDS_ERROR_NOTSETUP") : error->errorMessage());
    setLeftButton("IDS_BTN_LOG", &UpdateWindowController::OnClickViewLog);
    return;
  }
  labelTitle->setText(text("IDS_TITLE_DOWNLOADED"));
  setLeftButton("IDS_BTN_INSTALL", &UpdateWindowController::OnClickInstall);
}

void UpdateWindowController::OnClickInstall()
{
  const QString path = manager_.GetUpdatePackagePath();
  // Nothing vouches for the file but its checks: run them again right
  // before handing it to the desktop.
  if (path.isEmpty() || !manager_.VerifyDownloadedPackage()) {
    showMessage(UpdateError::initWithUpdateError(UpdateError::kNoValidPackage).errorMessage());
    return;
  }
  // Declining keeps stage 4 and the install button, so the user can try again.
  if (!UpdateWindowOutside::current().confirmOpen(window(), path))
    return;
  openWithDesktop(QUrl::fromLocalFile(path));
  // Any stage other than 1 and 3 makes OnClickClose end the dialog at once.
  mStage = 5;
  OnClickClose();
}

void UpdateWindowController::OnClickViewLog()
{
  const QString path = YUpdateLog::Instance().Path();
  if (path.isEmpty())
    return;
  openWithDesktop(QUrl::fromLocalFile(path));
}

// In stages 1 and 3 this returns with the window still open; the cancellation callback sets stage
// 6 and calls it again, which then reaches done. That call does not pass through reject, so there
// is no recursion.
void UpdateWindowController::OnClickClose()
{
  YUpdateLog::Instance().Log("OnClickClose stage=%d", mStage);
  if (mStage == 1) {
    manager_.CancelCheckUpdate();
    return;
  }
  if (mStage == 3) {
    manager_.CancelDownload();
    return;
  }
  dialog()->done(0);
}

void UpdateWindowController::onCheckCanceled()
{
  mStage = 6;
  OnClickClose();
}

// The progress timer may still be running here; runModal stops it once the dialog has ended.
void UpdateWindowController::onDownloadCanceled()
{
  mStage = 6;
  OnClickClose();
}
