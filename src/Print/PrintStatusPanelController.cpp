/*
 * Shows a print job's progress and passes a cancel request back through a flag the job owns.
 * SetProgress stores the new range, name and position, marks what changed, and has UpdateProgress
 * refresh the controls and repaint at once. Once the panel has been shown, each such update also
 * runs the waiting events through UpdateState, with the panel installed as an application-wide
 * filter for just that time. The cancel flag is only set here; stopping is up to the job that
 * reads it.
 */
#include "Print/PrintStatusPanelController.h"

#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sorts events for eventFilter: the listed types are swallowed during a poll, while paint, timer
// and other events still go through. Close is listed, so a window cannot be closed from inside a
// poll.
bool isUserInput(QEvent::Type type)
{
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::DragEnter:
  case QEvent::Drop:
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}

} // namespace

std::unique_ptr<PrintStatusPanelController>
PrintStatusPanelController::Create(void* job, bool supportBackPrint)
{
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<PrintStatusPanelController>(
      new PrintStatusPanelController(job, supportBackPrint));
}

PrintStatusPanelController::PrintStatusPanelController(void* job, bool supportBackPrint)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), mPdfPrint(job),
      mSupportBackPrint(supportBackPrint), progressView_(new QProgressBar(this)),
      labelDetail_(new QLabel(this)), btnCancel_(new QPushButton(this))
{
  setObjectName(QStringLiteral("PrintStatusPanelController"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progressView_);
  layout->addWidget(labelDetail_);
  layout->addWidget(btnCancel_, 0, Qt::AlignRight);
  progressView_->setRange(0, 100);
  progressView_->setValue(0);
  windowDidLoad();
}

PrintStatusPanelController::~PrintStatusPanelController() = default;

void PrintStatusPanelController::windowDidLoad()
{
  setWindowTitle(LocalizedString::Lookup(QStringLiteral("print_status_dialog_title")));
  btnCancel_->setText(LocalizedString::Lookup(QStringLiteral("generic_cancel")));
  // Serves clicks delivered outside a poll; during one, eventFilter calls OnClickCancel itself.
  connect(btnCancel_, &QPushButton::clicked, this, [this] { OnClickCancel(); });
  setMinimumWidth(360);
}

void PrintStatusPanelController::Show()
{
  DVFrame* frame = DVActiveFrame();
  // Without a visible frame window hasShown stays false, so later SetProgress calls update the
  // controls but do not poll for events.
  if (!frame || !frame->window() || !frame->window()->isVisible())
    return;
  // Keeps UpdateProgress from running events while the panel is still being placed.
  lockUpdate = true;
  adjustSize();
  const QRect area = frame->window()->geometry();
  // Needs the size set by adjustSize. With the frame's centre at (500, 400) and a panel of 360 x
  // 100, rect().center() is (179, 49) and the panel moves to (321, 351).
  move(area.center() - rect().center());
  DVWindowUpdateAppearance(DVWindowFromQWidget(this));
  show();
  raise();
  activateWindow();
  lockUpdate = false;
  // Marks everything as changed so that values set before the panel was shown appear now.
  m_updateStartEnd = m_updateCurrent = m_updateText = true;
  UpdateProgress(true);
  if (startLock_) {
    // hasShown changes under the waiter's mutex, so a thread that tests it under the same mutex
    // cannot miss the notification sent below.
    std::lock_guard<std::mutex> lock(*startLock_);
    hasShown = true;
  } else {
    hasShown = true;
  }
  if (mCondition)
    mCondition->notify_all();
}

void PrintStatusPanelController::SetProgress(int32_t current, const QString& text, int32_t start,
                                             int32_t end)
{
  m_updateStartEnd = m_updateCurrent = m_updateText = false;
  if (start >= 0 && end >= 0) {
    // The ends may come in either order: 100 and 0 give the range 0 to 100.
    m_nStart = static_cast<uint32_t>(std::min(start, end));
    m_nEnd = static_cast<uint32_t>(std::max(start, end));
    m_updateStartEnd = true;
  }
  if (!text.isEmpty()) {
    mText = text;
    m_updateText = true;
  }
  if (current >= 0) {
    // Clamps to the range stored just above, so the range must be taken first: with 0 to 5, a
    // current of 7 becomes 5.
    uint32_t c = std::min(static_cast<uint32_t>(current), m_nEnd);
    c = std::max(c, m_nStart);
    m_nCurrent = c;
    m_updateCurrent = true;
  }
  if (m_updateStartEnd || m_updateCurrent || m_updateText) {
    UpdateProgress(hasShown);
    emit progressChanged(m_nCurrent);
  }
}

void PrintStatusPanelController::UpdateProgress(bool poll)
{
  UpdateRange();
  UpdateCurrent();
  UpdateStaticText();
  // Comes last so that the cancelling text replaces the page text UpdateCurrent may just have set.
  UpdateCancel();
  if (isVisible())
    repaint();
  if (poll && !lockUpdate)
    UpdateState();
}

void PrintStatusPanelController::UpdateRange()
{
  if (m_updateStartEnd)
    progressView_->setRange(static_cast<int>(m_nStart), static_cast<int>(m_nEnd));
}

void PrintStatusPanelController::UpdateCurrent()
{
  if (!m_updateCurrent)
    return;
  // The position counts from 0 and the text from 1: in a range of 0 to 5, position 2 shows 3. At
  // the end the text stays, as it would name a sixth page.
  if (m_nCurrent < m_nEnd)
    labelDetail_->setText(
        YSLocalizedFormat("IDS_PRINT_STATUS_TEXT", {QString::number(m_nCurrent + 1)}));
  progressView_->setValue(static_cast<int>(m_nCurrent));
}

void PrintStatusPanelController::UpdateStaticText()
{
  if (!m_updateText)
    return;
  QString title = LocalizedString::Lookup(QStringLiteral("print_status_dialog_title"));
  if (!mText.isEmpty())
    title += QStringLiteral(" - ") + mText;
  setWindowTitle(title);
}

void PrintStatusPanelController::UpdateCancel()
{
  if (!mpbCancelPrinting || !*mpbCancelPrinting)
    return;
  btnCancel_->setEnabled(false);
  labelDetail_->setText(LocalizedString::Lookup(QStringLiteral("print_status_cancel")));
}

// Runs what is waiting, with user input filtered: a left click on Cancel
// cancels, every other input is swallowed. Rendering and idle work hold off
// while a job runs.
void PrintStatusPanelController::UpdateState()
{
  // An event handler run by processEvents may report progress and come back here; the flag stops a
  // nested poll.
  if (polling_ || !QCoreApplication::instance())
    return;
  polling_ = true;
  qApp->installEventFilter(this);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(this);
  polling_ = false;
}

bool PrintStatusPanelController::eventFilter(QObject* watched, QEvent* event)
{
  if (!polling_ || !isUserInput(event->type()))
    return false;
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    // Takes the click from the watched widget's coordinates through the screen to the button's, so
    // that rect() can test it.
    const QPoint at = btnCancel_->mapFromGlobal(widget->mapToGlobal(mouse->position().toPoint()));
    if (mouse->button() == Qt::LeftButton && btnCancel_->isEnabled() &&
        btnCancel_->rect().contains(at) && (widget == btnCancel_ || widget->window() == this))
      OnClickCancel();
  }
  return true;
}

void PrintStatusPanelController::OnClickCancel()
{
  // The flag belongs to whoever called SetCancelPrinting and must outlive its use here.
  if (mpbCancelPrinting)
    *mpbCancelPrinting = true;
  btnCancel_->setEnabled(false);
  labelDetail_->setText(LocalizedString::Lookup(QStringLiteral("print_status_cancel")));
}

void PrintStatusPanelController::Close()
{
  hide();
}

void PrintStatusPanelController::FileDidPrint(DVDoc doc)
{
  if (doc)
    Notify_DVDocDidPrint(doc);
}
