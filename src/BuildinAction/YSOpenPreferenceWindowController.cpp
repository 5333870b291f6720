/*
 * Runs a small modal window with three radio buttons and keeps the choice as a preference. The
 * window is built once and can be run repeatedly; runModal resets the result and the buttons and
 * then loads the stored mode. OK and Cancel do not end the run directly: they record retModal and
 * close the window, and windowWillClose, called through the event filter, passes that value to
 * done().
 */
#include "BuildinAction/YSOpenPreferenceWindowController.h"

#include "BuildinAction/YSActionDialogParts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QButtonGroup>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Read by initDialog and written by okClicked, so both must use this one key.
constexpr const char* kPrefKey = "Link.OpenPreference";

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

KeyboardNavigationButton* radio(const char* key, const char* name)
{
  auto* button =
      new KeyboardNavigationButton(localized(key), KeyboardNavigationButton::RadioButton);
  button->setObjectName(QLatin1String(name));
  button->setCheckable(true);
  return button;
}

} // namespace

YSOpenPreferenceWindowController::YSOpenPreferenceWindowController()
{
  initialize();
}

YSOpenPreferenceWindowController::~YSOpenPreferenceWindowController()
{
  // The filter comes off and the base class is handed null while the window still exists. window_
  // is destroyed only after this body, and its events must not reach an object that is half gone.
  if (window_)
    window_->removeEventFilter(this);
  setWindow(nullptr);
}

void YSOpenPreferenceWindowController::initialize()
{
  window_ = std::make_unique<KeyboardNavigationWindow>(nullptr, Qt::Dialog);
  window_->setObjectName(QStringLiteral("YSOpenPreferenceWindowController"));
  window_->setWindowTitle(localized("link_openpref_title"));

  radioUserPreference_ = radio("link_openpref_user", "radioUserPreference");
  radioNewWindow_ = radio("link_openpref_new", "radioNewWindow");
  radioExistingWindow_ = radio("link_openpref_existing", "radioExistingWindow");
  group_ = new QButtonGroup(this);
  for (KeyboardNavigationButton* button :
       {radioUserPreference_, radioNewWindow_, radioExistingWindow_}) {
    // The group makes the three buttons exclude each other; being checkable alone would let
    // several be on.
    group_->addButton(button);
    connect(button, &QAbstractButton::clicked, this,
            &YSOpenPreferenceWindowController::radioClicked);
  }

  okButton_ = YSActionDialogButton("generic_ok", "okButton");
  cancelButton_ = YSActionDialogButton("generic_cancel", "cancelButton");
  connect(okButton_, &QAbstractButton::clicked, this, &YSOpenPreferenceWindowController::okClicked);
  connect(cancelButton_, &QAbstractButton::clicked, this,
          &YSOpenPreferenceWindowController::cancelClicked);

  auto* layout = new QVBoxLayout(window_.get());
  layout->setSpacing(10);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->addWidget(new QLabel(localized("link_openpref_hint")));
  layout->addWidget(radioUserPreference_);
  layout->addWidget(radioNewWindow_);
  layout->addWidget(radioExistingWindow_);
  layout->addSpacing(10);
  layout->addLayout(YSActionDialogButtonRow(cancelButton_, okButton_));

  // The base class gets a plain pointer; window_ remains the owner.
  setWindow(window_.get());
  window_->installEventFilter(this);
  windowDidLoad();
  setKeyViewGroups({{radioUserPreference_, radioNewWindow_, radioExistingWindow_}});
}

void YSOpenPreferenceWindowController::clearRadios()
{
  // An exclusive group keeps one button on.
  group_->setExclusive(false);
  for (QAbstractButton* button : group_->buttons())
    button->setChecked(false);
  group_->setExclusive(true);
}

int64_t YSOpenPreferenceWindowController::runModal()
{
  window_->adjustSize();
  YSCenterWindow(window_.get());
  // Without this, an OK from an earlier run would still read as 1 when the window is next closed
  // by its close button.
  retModal = 0;
  clearRadios();
  initDialog();
  return DVRunModalDialog(*window_);
}

void YSOpenPreferenceWindowController::initDialog()
{
  // A preference that was never stored, or holds a value outside the enum, ends up on the user
  // preference button.
  switch (DVAppGetPrefInt(nullptr, kPrefKey, kFollowPreference)) {
  case kNewWindow:
    radioNewWindow_->setChecked(true);
    break;
  case kExistingWindow:
    radioExistingWindow_->setChecked(true);
    break;
  default:
    radioUserPreference_->setChecked(true);
    break;
  }
}

int32_t YSOpenPreferenceWindowController::getOpenMode() const
{
  if (radioUserPreference_->isChecked())
    return kFollowPreference;
  if (radioNewWindow_->isChecked())
    return kNewWindow;
  if (radioExistingWindow_->isChecked())
    return kExistingWindow;
  // With no button on, as right after clearRadios, the answer is the same as the default that
  // initDialog uses.
  return kFollowPreference;
}

void YSOpenPreferenceWindowController::okClicked()
{
  // The mode is stored here and nowhere else in the class, so Cancel and the close button leave
  // the preference as it was. retModal has to be set before close(), because closing leads to
  // windowWillClose, which reads it.
  DVAppSetPrefInt(nullptr, kPrefKey, getOpenMode());
  retModal = 1;
  window_->close();
}

void YSOpenPreferenceWindowController::cancelClicked()
{
  retModal = 0;
  window_->close();
}

void YSOpenPreferenceWindowController::windowWillClose()
{
  window_->done(int(retModal));
}

bool YSOpenPreferenceWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == window_.get()) {
    // An empty answer means the panel filter did not decide the event, which then goes on to the
    // base class. A present answer, true or false, is final.
    if (const auto answer = YSDialogFilterPanelEvent(event, window_.get(), okButton_, cancelButton_,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
