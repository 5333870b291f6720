/*
 * Builds an alert from the public fields, runs it modally and turns the result into a button
 * number. The window exists only during runModal: buildWindow makes it from the fields as they are
 * at that moment, so they must be set before, and it is destroyed before the call returns. The
 * check box state is copied back into isChecked in between. The same object can therefore be
 * filled in again and run again.
 */
#include "Dialog/YSAlertDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogIcons.h"
#include "Dialog/YSDialogKeys.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

YSAlertDlg::YSAlertDlg() = default;

YSAlertDlg::~YSAlertDlg()
{
  setWindow(nullptr);
}

// The new widgets end up as children of the alert window through its layouts. The button pointers
// kept in members are thus valid only until runModal destroys that window.
void YSAlertDlg::buildWindow()
{
  mAlert = std::make_unique<KeyboardNavigationWindow>();
  mAlert->setObjectName(QStringLiteral("YSAlertDlg"));
  mAlert->setWindowTitle(title.isEmpty() ? LocalizedString::Lookup(QStringLiteral("product_name"))
                                         : title);

  auto* row = new QHBoxLayout(mAlert.get());
  row->setContentsMargins(20, 15, 20, 15);
  row->setSpacing(15);
  auto* iconLabel = new QLabel;
  iconLabel->setObjectName(QStringLiteral("icon"));
  iconLabel->setPixmap(YSAlertIconPixmap(icon, 64));
  iconLabel->setAlignment(Qt::AlignTop);
  row->addWidget(iconLabel, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  row->addLayout(column, 1);
  auto* text = new QLabel(message);
  text->setObjectName(QStringLiteral("message"));
  // Markup characters in a message are shown as they are and not interpreted.
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setMinimumWidth(300);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(text);

  mCheck = nullptr;
  if (showCheck) {
    mCheck = new KeyboardNavigationButton(checkTitle, KeyboardNavigationButton::SwitchButton);
    mCheck->setObjectName(QStringLiteral("suppression"));
    mCheck->setChecked(isChecked);
    column->addWidget(mCheck);
  }

  QStringList captions;
  // The tests are for null, not for empty, so an empty caption still makes a button. The nesting
  // stops at the first gap: with the first and third captions set but not the second, one button
  // is shown.
  if (btnCaption1.isNull()) {
    captions << LocalizedString::Lookup(QStringLiteral("generic_ok"));
  } else {
    captions << btnCaption1;
    if (!btnCaption2.isNull()) {
      captions << btnCaption2;
      if (!btnCaption3.isNull())
        captions << btnCaption3;
    }
  }

  // The first button sits at the trailing end, as the platform's alerts place it.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QList<KeyboardNavigationButton*> made;
  for (qsizetype i = 0; i < captions.size(); ++i) {
    auto* button = new KeyboardNavigationButton(captions.at(i));
    button->setObjectName(QStringLiteral("button%1").arg(i + 1));
    button->setMinimumWidth(80);
    // The second button, at index 1, ends the run with 1001, which runModal returns as 2. The
    // window is also the connection's context, so the connection ends with the window whose
    // pointer it captured.
    const int response = kFirstButtonResponse + static_cast<int>(i);
    KeyboardNavigationWindow* window = mAlert.get();
    connect(button, &QAbstractButton::clicked, window,
            [window, response] { window->done(response); });
    made << button;
  }
  // Added backwards after the stretch: captions A, B, C appear as C, B, A from left to right, with
  // A at the end.
  for (qsizetype i = made.size() - 1; i >= 0; --i)
    buttons->addWidget(made.at(i));
  column->addLayout(buttons);

  // Return presses the first button. With a single button both pointers are the same, so Return
  // and Escape give the same answer.
  mReturnButton = made.first();
  // The last button answers Escape; an alert that only informs closes with
  // it too.
  mEscapeButton = made.last();
  mReturnButton->setFocus();

  setWindow(mAlert.get());
  mAlert->installEventFilter(this);
  onWindowLoaded();
}

// Only key presses that reach the alert window itself are offered to the two buttons; a key the
// helper does not take goes on to the base class.
bool YSAlertDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mAlert.get() && event->type() == QEvent::KeyPress) {
    if (YSDialogHandleKey(event, mReturnButton, mEscapeButton))
      return true;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}

uint32_t YSAlertDlg::runModal()
{
  buildWindow();
  DVWindowUpdateAppearance(DVWindowFromQWidget(mAlert.get()));
  const int code = ModalRunner::current().run(*mAlert);
  // Read before the window is destroyed, since the box is its child. The state is kept whichever
  // way the alert ended, not only after a button.
  if (mCheck)
    isChecked = mCheck->isChecked();
  // Filter and controller let go of the window before it is deleted. The child pointers are
  // cleared because their widgets were deleted with it.
  mAlert->removeEventFilter(this);
  setWindow(nullptr);
  mAlert.reset();
  mCheck = mReturnButton = mEscapeButton = nullptr;
  // Results 1000 to 1002 become 1 to 3. Other codes, such as those of a window closed without a
  // button, give 0.
  if (code >= kFirstButtonResponse && code < kFirstButtonResponse + 3)
    return static_cast<uint32_t>(code - kFirstButtonResponse + 1);
  return 0;
}
