/*
 * Builds and runs a modal window with one labelled text field, OK and Cancel. runModal shows the
 * panel and returns 1 after an accepted OK and 0 otherwise. Derived classes judge the text in
 * checkOnOK and can have it filtered during typing by calling filterTyping. The controller owns
 * the panel, and the panel owns the widgets in it.
 */
#include "UIPortfolio/PortfolioLineWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Items/PortfolioTextFilter.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PortfolioLineWindowController::PortfolioLineWindowController(const char* objectName,
                                                             const QString& title,
                                                             const QString& label,
                                                             const QString& input)
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QString::fromLatin1(objectName));
  mPanel->setWindowTitle(title);

  auto* line = new QHBoxLayout;
  line->setSpacing(10);
  mNameLabel = new QLabel(label);
  mNameLabel->setObjectName(QStringLiteral("nameLabel"));
  mNameValue = new KeyboardNavigationTextField;
  mNameValue->setObjectName(QStringLiteral("nameValue"));
  mNameValue->setMinimumWidth(240);
  // This happens before a derived class can call filterTyping, so the initial text is not
  // filtered.
  mNameValue->setText(input);
  line->addWidget(mNameLabel);
  line->addWidget(mNameValue, 1);

  // The box puts OK and Cancel in the desktop's order.
  auto* buttons = new QDialogButtonBox;
  mOkButton = new KeyboardNavigationButton(LocalizedString::Lookup(QStringLiteral("generic_ok")));
  mOkButton->setObjectName(QStringLiteral("okButton"));
  mCancelButton =
      new KeyboardNavigationButton(LocalizedString::Lookup(QStringLiteral("generic_cancel")));
  mCancelButton->setObjectName(QStringLiteral("cancelButton"));
  buttons->addButton(mOkButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(mCancelButton, QDialogButtonBox::RejectRole);
  connect(mOkButton, &QAbstractButton::clicked, this, &PortfolioLineWindowController::OnClickOK);
  connect(mCancelButton, &QAbstractButton::clicked, this,
          &PortfolioLineWindowController::OnClickCancel);

  // Installing the layout on the panel makes it the parent of the field, label and buttons. The
  // raw pointers to them are therefore valid only as long as the panel is.
  auto* content = new QVBoxLayout(mPanel.get());
  content->setSpacing(15);
  content->setContentsMargins(15, 15, 15, 15);
  content->addLayout(line);
  content->addWidget(buttons);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

PortfolioLineWindowController::~PortfolioLineWindowController()
{
  // The filter and the base's window pointer are dropped before the panel is destroyed, so events
  // sent during its destruction do not reach a controller that is itself going away.
  if (mPanel)
    mPanel->removeEventFilter(this);
  setWindow(nullptr);
}

QWidget* PortfolioLineWindowController::panel() const
{
  return mPanel.get();
}

void PortfolioLineWindowController::filterTyping()
{
  connect(mNameValue, &QLineEdit::textChanged, this,
          &PortfolioLineWindowController::controlTextDidChange);
}

void PortfolioLineWindowController::controlTextDidChange()
{
  const QString typed = mNameValue->text();
  const QString kept = PortfolioOneLine(typed, int(typingLimit()));
  // Setting the text raises textChanged and calls this method again, so it is done only when the
  // length differs. If a paste of 300 characters is cut to 255, the second call compares 255 with
  // 255 and stops.
  if (kept.size() != typed.size())
    mNameValue->setText(kept);
}

int64_t PortfolioLineWindowController::runModal()
{
  // Cleared on each run, so a window that is cancelled or closed does not return the 1 of an
  // earlier run. OnClickCancel can therefore leave it alone.
  ret = 0;
  mNameValue->selectAll();
  mNameValue->setFocus();
  mPanel->adjustSize();
  YSCenterWindow(mPanel.get());
  DVRunModalDialog(*mPanel);
  return ret;
}

void PortfolioLineWindowController::OnClickOK()
{
  // A refused text leaves the window open, with the focus back in the field.
  if (!checkOnOK(mNameValue->text())) {
    mNameValue->setFocus();
    return;
  }
  ret = 1;
  mPanel->done(1);
}

void PortfolioLineWindowController::OnClickCancel()
{
  mPanel->done(0);
}

bool PortfolioLineWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mPanel.get()) {
    // An answer of false is still an answer and is returned as it is; only an empty one lets the
    // event go on to the base class.
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), mOkButton, mCancelButton,
                                                     [this] { mPanel->done(0); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
