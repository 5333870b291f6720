/*
 * Shows the progress of work that runs on the main thread and listens for a request to stop it.
 * The setters store their values at once and pass them to the controls when the window exists;
 * loading the window replays what was stored. startAnimation places the window over the active
 * frame and puts an event filter on the application, and stopAnimation undoes both. Between them
 * the work calls the setters, which let the controls repaint, and isCancelled, which lets queued
 * input reach the filter.
 */
#include "Dialog/YSProgressWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSProgressIndicator.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QWidget* visibleFrameWindow()
{
  DVFrame* frame = DVActiveFrame();
  QWidget* window = frame ? frame->window() : nullptr;
  return window && window->isVisible() ? window : nullptr;
}

} // namespace

YSProgressWindowController::YSProgressWindowController()
{
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          &YSProgressWindowController::applicationStateChanged);
}

YSProgressWindowController::~YSProgressWindowController()
{
  // The application must stop calling this filter before the object goes, and the base class lets
  // go of the window while mWindow still owns it.
  setInputFilter(false);
  if (mWindow)
    mWindow->hide();
  setWindow(nullptr);
}

std::unique_ptr<DVProgressWindow> YSProgressWindowController::create()
{
  return std::make_unique<YSProgressWindowController>();
}

QWidget* YSProgressWindowController::loadedWindow()
{
  if (mWindow)
    return mWindow.get();
  // With only the title hint set there is no close box, so the window cannot be closed from its
  // title bar.
  mWindow = std::make_unique<KeyboardNavigationWindow>(nullptr, Qt::Tool | Qt::CustomizeWindowHint |
                                                                    Qt::WindowTitleHint);
  mWindow->setObjectName(QStringLiteral("YSProgressWindowController"));

  mLabelText = new QLabel;
  mLabelText->setObjectName(QStringLiteral("labelText"));
  mLabelText->setTextFormat(Qt::PlainText);
  mProgressBar = new YSProgressIndicator;
  mProgressBar->setObjectName(QStringLiteral("progressBar"));
  mBtnCancel =
      new KeyboardNavigationButton(LocalizedString::Lookup(QStringLiteral("generic_cancel")));
  mBtnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(mBtnCancel, &QAbstractButton::clicked, this, &YSProgressWindowController::cancelClicked);

  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(15, 12, 15, 12);
  column->setSpacing(8);
  column->addWidget(mLabelText);
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  row->addWidget(mProgressBar, 1, Qt::AlignVCenter);
  row->addWidget(mBtnCancel);
  column->addLayout(row);
  mWindow->setFixedWidth(360);

  setWindow(mWindow.get());
  // Runs last because it writes to the controls made above and relies on mWindow being set.
  windowDidLoad();
  return mWindow.get();
}

void YSProgressWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  // The setters run again with their own stored values: calls made before the window existed kept
  // the value and returned early.
  setShowCancel(mShowCancel);
  setDuration(mDuration);
  // The bar gets the value directly, so the setCurrValue call that follows finds it unchanged and
  // gives events no extra turn.
  mProgressBar->setDoubleValue(mCurrValue);
  setCurrValue(mCurrValue);
  setText(mText);
}

void YSProgressWindowController::setShowCancel(bool show)
{
  mShowCancel = show;
  if (!mWindow)
    return;
  mBtnCancel->setHidden(!show);
  updateWindow();
}

void YSProgressWindowController::setDuration(int32_t duration)
{
  mDuration = duration;
  if (!mWindow)
    return;
  mProgressBar->setMinValue(0);
  mProgressBar->setMaxValue(duration);
  updateWindow();
}

void YSProgressWindowController::setCurrValue(int32_t value)
{
  mCurrValue = value;
  // A repeated value costs no turn of the event loop, so tight loops may report the same number
  // often.
  if (!mWindow || mProgressBar->doubleValue() == value)
    return;
  mProgressBar->setDoubleValue(value);
  updateWindow();
}

void YSProgressWindowController::setText(const QString& text)
{
  mText = text;
  if (!mWindow)
    return;
  mLabelText->setHidden(text.isEmpty());
  mLabelText->setText(text.isNull() ? QString() : text);
  updateWindow();
}

void YSProgressWindowController::cancelClicked()
{
  mCancelled = true;
}

// Although const, this runs the event loop, so other handlers may run before it returns. The flag
// is read again afterwards because the filter or the button may have set it meanwhile.
bool YSProgressWindowController::isCancelled() const
{
  if (mCancelled)
    return true;
  // Pending input goes through the filter, which keeps only Cancel and Escape.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return mCancelled;
}

void YSProgressWindowController::updateWindow()
{
  if (mLockUpdate)
    return;
  // User input waits for the next cancel check.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void YSProgressWindowController::startAnimation(bool modal)
{
  // Without a visible frame nothing is shown and no input is filtered; a modal call then returns
  // at once.
  QWidget* frame = visibleFrameWindow();
  if (!frame)
    return;
  loadedWindow();
  // While this is set updateWindow returns early, so it handles no events between sizing and
  // placing.
  mLockUpdate = true;
  mWindow->adjustSize();
  YSPlaceBottomRight(mWindow.get(), frame);
  mLockUpdate = false;
  if (needCenter())
    YSCenterWindow(mWindow.get());
  DVWindowUpdateAppearance(DVWindowFromQWidget(mWindow.get()));
  // Must come before the modal run, which does not return until the window is done.
  setInputFilter(true);
  if (modal) {
    // Set before the run starts, since stopAnimation is called from inside it and reads this flag
    // to know that it has to end the run.
    mIsModal = true;
    mWindow->raise();
    DVRunModalDialog(*mWindow);
    return;
  }
  mIsModal = false;
  mWindow->show();
  mWindow->raise();
  mWindow->activateWindow();
}

void YSProgressWindowController::stopAnimation()
{
  setInputFilter(false);
  // Kept because the flag is cleared before the run is ended, while the choice about the frame's
  // focus below still needs the old value.
  const bool wasModal = mIsModal;
  if (mIsModal) {
    mIsModal = false;
    if (mWindow)
      mWindow->done(0);
  }
  if (mWindow)
    mWindow->hide();
  // Otherwise the next activation of the application would bring back a window that was already
  // stopped.
  mHiddenWhileInactive = false;
  if (!wasModal) {
    // The frame gets the focus back.
    if (QWidget* frame = visibleFrameWindow()) {
      frame->raise();
      frame->activateWindow();
    }
  }
}

void YSProgressWindowController::setInputFilter(bool on)
{
  // Comparing with the current state keeps installs and removals paired, so repeated calls do
  // nothing. The qApp test covers destruction after the application object is gone.
  if (on == mFiltering || !qApp)
    return;
  mFiltering = on;
  if (on)
    qApp->installEventFilter(this);
  else
    qApp->removeEventFilter(this);
}

// Returns true for input to be swallowed. The button itself gets no mouse events while the filter
// is on, so a left press is compared with its rectangle in global coordinates and cancels on the
// press, without waiting for a release.
bool YSProgressWindowController::takeInput(QEvent* event)
{
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick: {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && mBtnCancel && mBtnCancel->isVisible() &&
        mBtnCancel->rect().contains(mBtnCancel->mapFromGlobal(mouse->globalPosition().toPoint())))
      mCancelled = true;
    return true;
  }
  case QEvent::KeyPress: {
    auto* key = static_cast<QKeyEvent*>(event);
    // The text test also catches a key or combination that produces the escape character under
    // another key code.
    if (key->key() == Qt::Key_Escape || key->text() == QStringLiteral("\x1b"))
      mCancelled = true;
    return true;
  }
  case QEvent::MouseButtonRelease:
  case QEvent::MouseMove:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
  case QEvent::TabletRelease:
  case QEvent::NativeGesture:
  case QEvent::InputMethod:
    return true;
  default:
    return false;
  }
}

bool YSProgressWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (mFiltering) {
    // A modal dialog opened over the work still takes its own input; input
    // reaches its platform window first, then its widgets.
    QWidget* modal = QApplication::activeModalWidget();
    bool otherModal = false;
    // Our own window does not count as another modal one, so its input is filtered even during a
    // modal run.
    if (modal && modal != mWindow.get()) {
      auto* widget = qobject_cast<QWidget*>(watched);
      otherModal =
          (widget && widget->window() == modal) ||
          (watched->isWindowType() && watched == static_cast<QObject*>(modal->windowHandle()));
    }
    if (!otherModal && takeInput(event))
      return true;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}

void YSProgressWindowController::applicationStateChanged(Qt::ApplicationState state)
{
  // Hiding a modal window would end its run.
  if (!mWindow || mIsModal)
    return;
  if (state != Qt::ApplicationActive && mWindow->isVisible()) {
    mWindow->hide();
    // Records that the hiding was done here, so activation shows the window again only in that
    // case and not when it was stopped or not yet started.
    mHiddenWhileInactive = true;
  } else if (state == Qt::ApplicationActive && mHiddenWhileInactive) {
    mHiddenWhileInactive = false;
    mWindow->show();
  }
}
