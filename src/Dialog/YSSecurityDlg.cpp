/*
 * Edits a document's password security through controls that mirror a set of properties. The first
 * loadWindow builds the controls, fills the properties from the caller's record and connects the
 * signals last. From then on a handler changes a property, adjusts what depends on it and, where
 * needed, calls showProperties to bring the controls into line. OK works on a copy of the record,
 * has newly typed passwords repeated in a second dialog and writes the settings back after the
 * last check. The compatibility level decides which choices exist and how passwords and
 * permissions are encoded.
 */
#include "Dialog/YSSecurityDlg.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/ModalRunner.h"
#include "DVAPI/YSDocPassword.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSDisabledTextField.h"
#include "Dialog/YSPermissionPasswordDlg.h"
#include "Dialog/YSPrivacyPasswordDlg.h"
#include "Dialog/YSSecureFieldHints.h"
#include "Dialog/YSSecurityLevels.h"
#include "Dialog/YSSecurityPassword.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <folvane/dd.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstring>
#include <string.h>

namespace {

// The values of nSelectComponents, one for each radio button. kAttachmentsOnly also switches the
// dialog into a mode without a permission password.
constexpr uint64_t kAllContents = 0;
constexpr uint64_t kAllButMetadata = 1;
constexpr uint64_t kAttachmentsOnly = 2;
constexpr int32_t kConfirmOpenPassword = 1;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// A record copy that may hold passwords, wiped when it goes.
struct WipedRecord {
  _t_StdSecurityDataV7 rec{};
  // The destructor runs on every early return. A plain memset on an object about to die may be
  // optimised away, which explicit_bzero rules out.
  ~WipedRecord() { explicit_bzero(&rec, sizeof rec); }
};

// From level 4 up okButtonClicked no longer holds passwords to the restricted character set, and
// compatibilityClicked treats a step to or from such a level as a change of password form.
bool isUnicodeLevel(int64_t level)
{
  return level >= 4;
}

// Refilling loses the current index, and the blocker keeps that from being signalled, so callers
// finish with showProperties, which selects the entry again.
void fill(KeyboardNavigationComboBox* combo, const std::vector<const char*>& keys)
{
  const QSignalBlocker block(combo);
  combo->clear();
  for (const char* key : keys)
    combo->addItem(localized(key));
}

void setFieldText(QLineEdit* field, const QString& text)
{
  // showProperties runs on many changes, and setting an equal text again would still move the
  // cursor and drop the undo history.
  if (field->text() == text)
    return;
  const QSignalBlocker block(field);
  field->setText(text);
}

// The record bytes of a typed password at the level.
bool recordBytes(const QString& typed, int64_t level, YSPasswordBytes* out)
{
  // A repeated password is compared as record bytes, so it has to take the same preparation and
  // level as the first entry. The prepared copy is wiped whether or not the conversion succeeds.
  QString prepared = YSPreparePassword(typed, static_cast<int>(level));
  const bool ok = YSPasswordToRecordBytes(prepared, static_cast<int>(level), out);
  YSWipeString(prepared);
  return ok;
}

} // namespace

YSSecurityDlg::YSSecurityDlg(_t_StdSecurityDataV7* securityData, DDDoc pdDoc)
    : mData(securityData), mPdDoc(pdDoc)
{}

YSSecurityDlg::~YSSecurityDlg()
{
  // The edit fields exist only once the window has been built. They are cleared while the window
  // is still alive, and the strings are wiped in either case.
  if (mWindow) {
    mWindow->removeEventFilter(this);
    mEditOpenPassword->clear();
    mEditPermissionPassword->clear();
  }
  YSWipeString(strOpenPassword);
  YSWipeString(strPermissionPassword);
  setWindow(nullptr);
}

QWidget* YSSecurityDlg::dialogWindow() const
{
  return mWindow.get();
}

// The order matters: initDialog, reached through windowDidLoad, writes to the controls and so
// needs them built, and the signals are connected last so that this first filling reaches no
// handler. A later call keeps the window and its state.
bool YSSecurityDlg::loadWindow()
{
  if (mWindow)
    return true;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QStringLiteral("YSSecurityDlg"));
  mWindow->setWindowTitle(localized("IDS_STDSECDLG_TITLE"));
  buildControls();
  setWindow(mWindow.get());
  mWindow->installEventFilter(this);
  windowDidLoad();
  connectControls();
  return true;
}

void YSSecurityDlg::buildControls()
{
  // Returns the widget with its concrete type, so that creating, naming and storing it fit in one
  // statement without a cast.
  auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
  };
  mComboCompatibility = named(new KeyboardNavigationComboBox, "comboCompatibility");
  mStaticEncryptLevel = named(new QLabel, "staticEncryptLevel");
  mRadioAll = named(new QRadioButton(localized("IDS_STDSECDLG_ENCRYPT_ALL")), "radioAll");
  mRadioExceptMetadata = named(new QRadioButton(localized("IDS_STDSECDLG_ENCRYPT_EXCEPT_METADATA")),
                               "radioExceptMetadata");
  mRadioAttachments =
      named(new QRadioButton(localized("IDS_STDSECDLG_ENCRYPT_ATTACHMENTS")), "radioAttachments");
  mCheckOpenPassword = named(new QCheckBox, "checkOpenPassword");
  mStaticOpenPassword = named(new YSDisabledTextField(localized("IDS_STDSECDLG_OPEN_PASSWORD")),
                              "staticOpenPassword");
  mCheckOpenAttachmentPassword = named(new QCheckBox, "checkOpenAttachmentPassword");
  mStaticOpenAttachmentPassword =
      named(new YSDisabledTextField(localized("IDS_STDSECDLG_OPEN_ATTACHMENT_PASSWORD")),
            "staticOpenAttachmentPassword");
  mEditOpenPassword = named(new KeyboardNavigationSecureTextField, "editOpenPassword");
  mBoxPermission = named(new QGroupBox(localized("IDS_STDSECDLG_PERMISSIONS")), "boxPermission");
  mCheckPermissionPassword = named(new QCheckBox(localized("IDS_STDSECDLG_PERMISSION_PASSWORD")),
                                   "checkPermissionPassword");
  mEditPermissionPassword = named(new KeyboardNavigationSecureTextField, "editPermissionPassword");
  mStaticPrintAllowed = named(new YSDisabledTextField(localized("IDS_STDSECDLG_PRINT_ALLOWED")),
                              "staticPrintAllowed");
  mComboPrintAllowed = named(new KeyboardNavigationComboBox, "comboPrintAllowed");
  mStaticChangeAllowed = named(new YSDisabledTextField(localized("IDS_STDSECDLG_CHANGE_ALLOWED")),
                               "staticChangeAllowed");
  mComboChangeAllowed = named(new KeyboardNavigationComboBox, "comboChangeAllowed");
  // Has no caption yet, because the text depends on the level and is set by setCompatibility.
  mCheckEnableCopy = named(new QCheckBox, "checkEnableCopy");
  mCheckEnableTextAccess = named(new QCheckBox(localized("IDS_PASSWD_SECURITY_ENABLE_TEXT_ACCESS")),
                                 "checkEnableTextAccess");
  for (auto* field : {mEditOpenPassword, mEditPermissionPassword}) {
    YSMarkSecureField(field);
    field->setMinimumWidth(220);
  }

  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(new QLabel(localized("IDS_STDSECDLG_COMPATIBILITY")));
  levelRow->addWidget(mComboCompatibility, 1);
  levelRow->addWidget(mStaticEncryptLevel);

  auto* components = new QVBoxLayout;
  components->addWidget(mRadioAll);
  components->addWidget(mRadioExceptMetadata);
  components->addWidget(mRadioAttachments);

  // Both check box and label pairs sit in this row, but setAttachmentState shows only one of them
  // at a time. They share the single password field at the end.
  auto* openRow = new QHBoxLayout;
  openRow->addWidget(mCheckOpenPassword);
  openRow->addWidget(mStaticOpenPassword);
  openRow->addWidget(mCheckOpenAttachmentPassword);
  openRow->addWidget(mStaticOpenAttachmentPassword);
  openRow->addStretch(1);
  openRow->addWidget(mEditOpenPassword);

  auto* permissions = new QGridLayout(mBoxPermission);
  permissions->addWidget(mCheckPermissionPassword, 0, 0);
  permissions->addWidget(mEditPermissionPassword, 0, 1);
  permissions->addWidget(mStaticPrintAllowed, 1, 0);
  permissions->addWidget(mComboPrintAllowed, 1, 1);
  permissions->addWidget(mStaticChangeAllowed, 2, 0);
  permissions->addWidget(mComboChangeAllowed, 2, 1);
  permissions->addWidget(mCheckEnableCopy, 3, 0, 1, 2);
  permissions->addWidget(mCheckEnableTextAccess, 4, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  mCancelButton = named(new KeyboardNavigationButton(localized("generic_cancel")), "cancelButton");
  mOkButton = named(new KeyboardNavigationButton(localized("generic_ok")), "okButton");
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);

  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  column->addLayout(levelRow);
  column->addLayout(components);
  column->addLayout(openRow);
  column->addWidget(mBoxPermission);
  column->addLayout(buttons);
}

void YSSecurityDlg::connectControls()
{
  // The signals used here, activated, clicked and textEdited, report user input only, so
  // showProperties can set the controls without running these handlers again. Each handler stores
  // the property first, because the method it calls reads the property and not the control.
  connect(mComboCompatibility, &QComboBox::activated, this, [this](int index) {
    nCompatibility = index;
    compatibilityClicked();
  });
  for (QRadioButton* radio : {mRadioAll, mRadioExceptMetadata, mRadioAttachments})
    connect(radio, &QAbstractButton::clicked, this, &YSSecurityDlg::encryptComponentClicked);
  connect(mCheckOpenPassword, &QAbstractButton::clicked, this, [this](bool on) {
    bOpenPassword = on;
    checkOpenPasswordClicked();
  });
  connect(mCheckOpenAttachmentPassword, &QAbstractButton::clicked, this,
          [this](bool on) { bOpenAttachmentPassword = on; });
  connect(mCheckPermissionPassword, &QAbstractButton::clicked, this, [this](bool on) {
    bPermissionPassword = on;
    checkPermissionPasswordClicked();
  });
  connect(mComboPrintAllowed, &QComboBox::activated, this,
          [this](int index) { nPrintingAllowed = index; });
  connect(mComboChangeAllowed, &QComboBox::activated, this,
          [this](int index) { nChangesAllowed = index; });
  connect(mCheckEnableCopy, &QAbstractButton::clicked, this, [this](bool on) {
    bEnableCopy = on;
    checkEnableCopyClicked();
  });
  connect(mCheckEnableTextAccess, &QAbstractButton::clicked, this,
          [this](bool on) { bEnableScreenRead = on; });
  // The change flag raised by controlTextDidChange is what tells okButtonClicked that the text was
  // typed. Without it the field may hold just the filler from initDialog, which must not be
  // written to the record.
  connect(mEditOpenPassword, &QLineEdit::textEdited, this, [this](const QString& text) {
    strOpenPassword = text;
    controlTextDidChange(mEditOpenPassword);
  });
  connect(mEditPermissionPassword, &QLineEdit::textEdited, this, [this](const QString& text) {
    strPermissionPassword = text;
    controlTextDidChange(mEditPermissionPassword);
  });
  connect(mOkButton, &QAbstractButton::clicked, this, &YSSecurityDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this, &YSSecurityDlg::cancelButtonClicked);
}

void YSSecurityDlg::windowDidLoad()
{
  initDialog();
  KeyboardNavigationWindowController::windowDidLoad();
  setKeyViewGroups({{mRadioAll, mRadioExceptMetadata, mRadioAttachments}});
}

// Pushes the properties into the controls (the controls write them back
// through their signals).
void YSSecurityDlg::showProperties()
{
  const QSignalBlocker b1(mComboCompatibility), b2(mComboPrintAllowed), b3(mComboChangeAllowed);
  mComboCompatibility->setCurrentIndex(static_cast<int>(nCompatibility));
  mComboPrintAllowed->setCurrentIndex(static_cast<int>(nPrintingAllowed));
  mComboChangeAllowed->setCurrentIndex(static_cast<int>(nChangesAllowed));
  // The three buttons share a parent, which makes them exclusive in Qt: checking the chosen one
  // clears the others. Going from all contents to attachments, the first call has no effect on its
  // own and the third one moves the mark.
  mRadioAll->setChecked(nSelectComponents == kAllContents);
  mRadioExceptMetadata->setChecked(nSelectComponents == kAllButMetadata);
  mRadioAttachments->setChecked(nSelectComponents == kAttachmentsOnly);
  mCheckOpenPassword->setChecked(bOpenPassword);
  mCheckOpenAttachmentPassword->setChecked(bOpenAttachmentPassword);
  mCheckPermissionPassword->setChecked(bPermissionPassword);
  mCheckEnableCopy->setChecked(bEnableCopy);
  mCheckEnableTextAccess->setChecked(bEnableScreenRead);
  setFieldText(mEditOpenPassword, strOpenPassword);
  setFieldText(mEditPermissionPassword, strPermissionPassword);
}

// Without a record this returns at once. Otherwise it settles the level first, then the passwords
// and permissions, and last the state of the controls, since each step reads what the earlier ones
// stored.
void YSSecurityDlg::initDialog()
{
  if (!mData)
    return;
  const int level = GetCompatibilityFromSecurityData(mData);
  // A negative level stands for no usable level in the record, so the dialog starts from the
  // fallback with everything encrypted.
  if (level < 0) {
    nCompatibility = kFallbackSecurityLevel;
    nSelectComponents = kAllContents;
  } else {
    nCompatibility = level;
    // The metadata flag is looked at first. At level 3, encryptMetadata 0 with attachmentsOnly 1
    // gives kAttachmentsOnly, while at level 2 the same two flags give kAllButMetadata, because
    // attachmentsOnly is not consulted there.
    if (level >= 3)
      nSelectComponents = mData->encryptMetadata   ? kAllContents
                          : mData->attachmentsOnly ? kAttachmentsOnly
                                                   : kAllButMetadata;
    else if (level == 2)
      nSelectComponents = mData->encryptMetadata ? kAllContents : kAllButMetadata;
    else
      nSelectComponents = kAllContents;
  }
  mAppliedLevel = nCompatibility;
  mStaticEncryptLevel->setText(localized(YSEncryptionLabelKey(static_cast<int>(nCompatibility))));

  // An existing password is represented by a filler and not by its own text. Where the flag says
  // there is none, the stored bytes are zeroed in the caller's record itself, already while
  // loading and so regardless of how the dialog ends.
  bOpenPassword = mData->hasOpenPassword != 0;
  if (bOpenPassword)
    strOpenPassword = QLatin1String(kOpenPasswordFiller);
  else
    explicit_bzero(mData->openPassword, sizeof mData->openPassword);
  bPermissionPassword = mData->hasPermissionPassword != 0;
  if (bPermissionPassword)
    strPermissionPassword = QLatin1String(kPermissionPasswordFiller);
  else
    explicit_bzero(mData->permissionPassword, sizeof mData->permissionPassword);

  // Decoding depends on nCompatibility, so the level has to be settled before this call.
  // initCombBox in turn needs the decoded printing index in order to fit it to the list.
  setPerms(mData->permissions);
  initCombBox();
  setCompatibility();
  setAttachmentState();
  setPermissionState();
  setOpenPWDState();
}

void YSSecurityDlg::initCombBox()
{
  std::vector<const char*> levels;
  for (int level = 0; level < kSecurityLevelCount; ++level)
    levels.push_back(YSSecurityLevelAt(level).itemKey);
  fill(mComboCompatibility, levels);
  const auto printing = YSPrintItemKeys(static_cast<int>(nCompatibility));
  fill(mComboPrintAllowed, printing);
  // The printing list differs by level, so an index just past its end moves back to the last
  // entry: with two entries, index 2 becomes 1.
  if (nPrintingAllowed >= static_cast<int64_t>(printing.size()))
    nPrintingAllowed -= 1;
  showProperties();
}

void YSSecurityDlg::updateChangeAllowed(int64_t level)
{
  // The title is read before fill clears the list, because the choice is carried over by its text:
  // the same entry may stand at another index at the new level, and one that is gone becomes entry
  // 0. On the first call the list is still empty, so the title is empty too and the index decoded
  // from the record is kept.
  const QString title = mComboChangeAllowed->currentText();
  fill(mComboChangeAllowed, YSChangeItemKeys(static_cast<int>(level)));
  if (!title.isEmpty()) {
    const int index = mComboChangeAllowed->findText(title);
    nChangesAllowed = index < 0 ? 0 : index;
  }
  showProperties();
}

void YSSecurityDlg::setCompatibility()
{
  const int64_t level = nCompatibility;
  uint64_t components = nSelectComponents;
  // Levels 0 and 1 encrypt everything, level 2 can leave out the metadata, and attachments alone
  // need level 3. Going from level 3 with attachments only to level 2 therefore turns 2 into 1,
  // and setAttachmentState must run to bring back the ordinary password controls.
  if (level <= 1)
    components = kAllContents;
  else if (level == 2 && components == kAttachmentsOnly)
    components = kAllButMetadata;
  if (components != nSelectComponents) {
    setNSelectComponents(components);
    setAttachmentState();
  }
  mRadioExceptMetadata->setEnabled(level >= 2);
  mRadioAttachments->setEnabled(level >= 3);
  // Level 0 offers no separate choice for text access, so its box is hidden and the copy box gets
  // a different caption.
  mCheckEnableTextAccess->setVisible(level != 0);
  mCheckEnableCopy->setText(localized(level == 0 ? "IDS_PASSWD_SECURITY_ENABLE_COPY_AND_VISUALLY"
                                                 : "IDS_PASSWD_SECURITY_ENABLE_COPY"));
  initCombBox();
  updateChangeAllowed(level);
  mStaticEncryptLevel->setText(localized(YSEncryptionLabelKey(static_cast<int>(level))));
  mAppliedLevel = level;
}

void YSSecurityDlg::compatibilityClicked()
{
  // nCompatibility already holds the new index here. The old level survives only in mAppliedLevel,
  // which setCompatibility overwrites, so it has to be saved first.
  const int64_t previous = mAppliedLevel;
  setCompatibility();
  // One side at level 4 or above is enough: 3 to 4 and 4 to 3 both count, 2 to 3 does not. Only
  // the text of passwords the record came with is wiped, and an emptied field then stops
  // okButtonClicked until it is filled, as long as that password stays switched on.
  const bool formChanges = isUnicodeLevel(previous) || isUnicodeLevel(nCompatibility);
  if (previous != nCompatibility && formChanges && mData) {
    // The other password form: the passwords must be typed again.
    if (mData->hasOpenPassword)
      YSWipeString(strOpenPassword);
    if (mData->hasPermissionPassword)
      YSWipeString(strPermissionPassword);
    showProperties();
  }
}

void YSSecurityDlg::setNSelectComponents(uint64_t components)
{
  nSelectComponents = components;
  // The controls exist only after loadWindow; before that, just the property is set.
  if (mWindow)
    showProperties();
}

void YSSecurityDlg::encryptComponentClicked()
{
  // The state is read from the buttons and not from the sender, so one slot serves all three. If
  // neither of the first two is checked, it must be the third.
  nSelectComponents = mRadioAll->isChecked()              ? kAllContents
                      : mRadioExceptMetadata->isChecked() ? kAllButMetadata
                                                          : kAttachmentsOnly;
  setAttachmentState();
}

// Attachments only mode shows the attachment pair in place of the ordinary open password pair,
// drops the permission password and turns copying and text access on. Leaving the mode does not
// restore the permission password, which stays off until its box is ticked again. The properties
// are changed before the final showProperties, which makes the boxes follow.
void YSSecurityDlg::setAttachmentState()
{
  const bool a = nSelectComponents == kAttachmentsOnly;
  mCheckOpenPassword->setVisible(!a);
  mStaticOpenPassword->setVisible(!a);
  mCheckOpenAttachmentPassword->setVisible(a);
  mStaticOpenAttachmentPassword->setVisible(a);
  mCheckOpenAttachmentPassword->setEnabled(!a);
  mCheckPermissionPassword->setEnabled(!a);
  bool openEnabled = bOpenPassword;
  if (a) {
    bEnableScreenRead = true;
    bEnableCopy = true;
    bPermissionPassword = false;
    openEnabled = true;
  }
  mEditOpenPassword->setEnabled(openEnabled);
  if (openEnabled)
    mEditOpenPassword->setFocus();
  const bool guarded = bPermissionPassword;
  mEditPermissionPassword->setEnabled(guarded);
  mStaticPrintAllowed->setEnabled(guarded);
  mComboPrintAllowed->setEnabled(guarded);
  mStaticChangeAllowed->setEnabled(guarded);
  mComboChangeAllowed->setEnabled(guarded);
  mCheckEnableCopy->setEnabled(guarded);
  mCheckEnableTextAccess->setEnabled(guarded);
  showProperties();
}

void YSSecurityDlg::setPermissionState()
{
  const bool guarded = bPermissionPassword;
  mEditPermissionPassword->setEnabled(guarded);
  if (guarded)
    mEditPermissionPassword->setFocus();
  mStaticPrintAllowed->setEnabled(guarded);
  mComboPrintAllowed->setEnabled(guarded);
  mStaticChangeAllowed->setEnabled(guarded);
  mComboChangeAllowed->setEnabled(guarded);
  mCheckEnableCopy->setEnabled(guarded);
  // Copying brings text access with it, so the box can be changed only while copying is off;
  // checkEnableCopyClicked keeps the two values in step.
  mCheckEnableTextAccess->setEnabled(guarded && !bEnableCopy);
}

void YSSecurityDlg::setOpenPWDState()
{
  mEditOpenPassword->setEnabled(bOpenPassword);
  if (bOpenPassword)
    mEditOpenPassword->setFocus();
}

// Takes the keyboard focus away from a field before its state changes, so that a field about to be
// disabled does not keep it. If the password was switched on, the state method called next gives
// the focus back.
void YSSecurityDlg::endFieldEdit(QWidget* field)
{
  if (mWindow && field->hasFocus())
    mWindow->setFocus();
}

void YSSecurityDlg::checkOpenPasswordClicked()
{
  endFieldEdit(mEditOpenPassword);
  setOpenPWDState();
}

void YSSecurityDlg::checkPermissionPasswordClicked()
{
  endFieldEdit(mEditPermissionPassword);
  setPermissionState();
}

void YSSecurityDlg::checkEnableCopyClicked()
{
  // Ticking copy also ticks text access and locks it. Clearing copy clears text access as well,
  // but frees its box for a separate choice if a permission password is set.
  bEnableScreenRead = bEnableCopy;
  mCheckEnableTextAccess->setEnabled(!bEnableCopy && bPermissionPassword);
  showProperties();
}

void YSSecurityDlg::controlTextDidChange(QObject* field)
{
  if (field == mEditOpenPassword)
    bOpenPwdChange = true;
  else if (field == mEditPermissionPassword)
    bPermissionPwdChange = true;
}

// The counterpart of setPerms. The same choices can give another mask at another level, so this is
// called at OK, when the level is final.
uint32_t YSSecurityDlg::getPerms() const
{
  return YSComposePermissions(static_cast<int>(nCompatibility), bPermissionPassword,
                              {nPrintingAllowed, nChangesAllowed, bEnableCopy, bEnableScreenRead});
}

void YSSecurityDlg::setPerms(uint32_t p)
{
  const YSPermChoices choices = YSDecodePermissions(static_cast<int>(nCompatibility), p);
  nPrintingAllowed = choices.printing;
  nChangesAllowed = choices.changes;
  bEnableCopy = choices.enableCopy;
  bEnableScreenRead = choices.enableScreenRead;
}

// True stops OK with a message. If the caller's record had no password, w is compared as it
// stands. Otherwise the changed passwords are laid over a copy of the old record, so that a new
// password is also compared with an old one that stays.
bool YSSecurityDlg::securityCheckSamePW(const _t_StdSecurityDataV7& w, bool h) const
{
  WipedRecord caller;
  if (mData)
    caller.rec = *mData;
  if (!caller.rec.hasOpenPassword && !caller.rec.hasPermissionPassword)
    return StdSecurityCheckSamePW(&w) != 0;
  // With no new password there is nothing to check, and a new open password without a permission
  // password has no counterpart.
  if (!w.openPasswordChanged && !w.permissionPasswordChanged)
    return false;
  if (w.openPasswordChanged && !w.permissionPasswordChanged && !w.hasPermissionPassword)
    return false;
  // The changed passwords go into a copy of the caller's record, never into
  // the record itself: a stopped OK must leave it as it was.
  if (w.openPasswordChanged) {
    std::memcpy(caller.rec.openPassword, w.openPassword, sizeof caller.rec.openPassword);
    caller.rec.openPasswordChanged = caller.rec.hasOpenPassword = 1;
  }
  if (w.permissionPasswordChanged) {
    std::memcpy(caller.rec.permissionPassword, w.permissionPassword,
                sizeof caller.rec.permissionPassword);
    caller.rec.permissionPasswordChanged = caller.rec.hasPermissionPassword = 1;
    // When only the permission password is new, the old open password counts only if it stays
    // switched on. With h false it is being removed, so it must not block the new one.
    if (!w.openPasswordChanged && caller.rec.hasOpenPassword)
      caller.rec.hasOpenPassword = h ? 1 : 0;
  }
  // A password that fills its array would have no terminator, so the last byte is forced to zero
  // before the comparison.
  caller.rec.openPassword[DD_STD_SECURITY_PASSWORD_SIZE - 1] = 0;
  caller.rec.permissionPassword[DD_STD_SECURITY_PASSWORD_SIZE - 1] = 0;
  return StdSecurityCheckSamePW(&caller.rec) != 0;
}

void YSSecurityDlg::note(const char* key) const
{
  AVAlertNoteString(localized(key));
}

// An early return leaves the window open for another try. The checks run from the cheap ones to
// the confirmation dialogs, so the user is asked to repeat a password only after it has passed the
// others.
void YSSecurityDlg::okButtonClicked()
{
  const int64_t level = nCompatibility;
  const bool attachments = nSelectComponents == kAttachmentsOnly;
  // In attachments mode the attachment box speaks for the open password, otherwise the ordinary
  // box does.
  const bool h = attachments ? bOpenAttachmentPassword : bOpenPassword;
  if (!h) {
    if (!bPermissionPassword) {
      note("IDS_SECDLG_ERROR2");
      return;
    }
    // Just a notice: with a permission password alone, OK carries on.
    note("IDS_SECDLG_PERMISSION_ERR");
  }

  // Everything is worked out on W; the caller's record is written once,
  // when every check has passed.
  WipedRecord work;
  _t_StdSecurityDataV7& w = work.rec;
  if (mData)
    w = *mData;
  w.size = sizeof(_t_StdSecurityDataV7);
  w.hasOpenPassword = h ? 1 : 0;
  w.openPasswordChanged = bOpenPwdChange ? 1 : 0;
  YSPasswordBytes openBytes;
  QString openPrepared;
  // Wipes the prepared text on whichever return is taken. It is bound to the string before the
  // conversion, so a failed conversion is covered too.
  struct Wipe {
    QString& text;
    ~Wipe() { YSWipeString(text); }
  } wipeOpen{openPrepared};
  // An untouched password keeps the bytes that came with the copy of the record, as the field may
  // show only the filler.
  if (bOpenPwdChange) {
    openPrepared = YSPreparePassword(strOpenPassword, static_cast<int>(level));
    if (!YSPasswordToRecordBytes(openPrepared, static_cast<int>(level), &openBytes))
      return;
    YSCopyPasswordField(w.openPassword, openBytes);
  }
  YSPasswordBytes permissionBytes;
  QString permissionPrepared;
  Wipe wipePermission{permissionPrepared};
  if (attachments) {
    w.permissionPasswordChanged = 0;
    w.hasPermissionPassword = 0;
  } else {
    w.permissionPasswordChanged = bPermissionPwdChange ? 1 : 0;
    w.hasPermissionPassword = bPermissionPassword ? 1 : 0;
    if (bPermissionPwdChange) {
      permissionPrepared = YSPreparePassword(strPermissionPassword, static_cast<int>(level));
      if (!YSPasswordToRecordBytes(permissionPrepared, static_cast<int>(level), &permissionBytes))
        return;
      YSCopyPasswordField(w.permissionPassword, permissionBytes);
    }
  }
  if (securityCheckSamePW(w, h)) {
    note("IDS_SECDLG_ERROR1");
    return;
  }

  const YSSecurityLevel& params = YSSecurityLevelAt(static_cast<int>(level));
  w.keyLength = params.keyLength;
  w.revision = params.revision;
  w.cryptMethod = params.cryptMethod;
  // The reverse of the mapping in initDialog. At level 3, all but metadata gives encryptMetadata 0
  // and attachmentsOnly 0, while attachments only gives 0 and 1.
  if (level <= 1) {
    w.encryptMetadata = 1;
    w.attachmentsOnly = 0;
  } else if (level == 2) {
    w.encryptMetadata = nSelectComponents == kAllContents ? 1 : 0;
    w.attachmentsOnly = 0;
  } else {
    w.encryptMetadata = nSelectComponents == kAllContents ? 1 : 0;
    w.attachmentsOnly = attachments ? 1 : 0;
  }
  // Attachments only mode ignores the permission controls and stores a mask with every bit set but
  // the lowest two.
  w.permissions = w.attachmentsOnly ? 0xFFFFFFFCu : getPerms();

  const bool restricted = !isUnicodeLevel(level);
  if (h) {
    // A typed password is tested in its prepared form, the one that gets stored; an untouched one
    // by the text in the property.
    const QString& open = bOpenPwdChange ? openPrepared : strOpenPassword;
    if (open.isEmpty()) {
      note("IDS_SECDLG_OPEN_PWD_EMPTY");
      return;
    }
    if (restricted && !YSPasswordIsRestricted(open)) {
      note("IDS_SECDLG_PWD_ASCII");
      return;
    }
  }
  bool storeOpenPassword = false;
  if (h && bOpenPwdChange) {
    YSPrivacyPasswordDlg confirm;
    confirm.setPerms(attachments ? YSPrivacyPasswordDlg::kAttachmentPassword
                                 : kConfirmOpenPassword);
    // The modal bracket is closed before the answer is looked at, so a cancelled confirmation
    // leaves it balanced.
    DVAppBeginModal(nullptr);
    const int64_t answer = confirm.runModal();
    DVAppEndModal();
    if (answer != 1)
      return;
    YSPasswordBytes again;
    if (!recordBytes(confirm.strPassword, level, &again))
      return;
    if (!(again == openBytes)) {
      note("IDS_SECDLG_PASSWORD_NOT_MATCH");
      return;
    }
    // Kept only once the whole OK has gone through.
    storeOpenPassword = true;
  }
  if (bPermissionPassword && !attachments) {
    const QString& permission = bPermissionPwdChange ? permissionPrepared : strPermissionPassword;
    if (permission.isEmpty()) {
      note("IDS_SECDLG_PERMISSION_PWD_EMPTY");
      return;
    }
    if (restricted && !YSPasswordIsRestricted(permission)) {
      note("IDS_SECDLG_PWD_ASCII");
      return;
    }
    // An untouched password shows only the filler, so the text test above cannot tell that the
    // stored bytes are empty; this one looks at the bytes.
    if (w.permissionPassword[0] == 0) {
      note("IDS_SECDLG_PERMISSION_PWD_EMPTY");
      return;
    }
    if (bPermissionPwdChange) {
      YSPermissionPasswordDlg confirm;
      confirm.setSecurityData(&w);
      if (confirm.runModal() != 1)
        return;
      YSPasswordBytes again;
      if (!recordBytes(confirm.strPassword, level, &again))
        return;
      if (!(again == permissionBytes)) {
        note("IDS_SECDLG_PASSWORD_NOT_MATCH");
        return;
      }
    }
  }

  // Fields are copied singly, so that the rest of the caller's record stays as it was, and
  // password bytes are replaced only where a new password was typed.
  if (mData) {
    mData->size = w.size;
    mData->openPasswordChanged = w.openPasswordChanged;
    mData->hasOpenPassword = w.hasOpenPassword;
    mData->permissionPasswordChanged = w.permissionPasswordChanged;
    mData->hasPermissionPassword = w.hasPermissionPassword;
    mData->permissions = w.permissions;
    mData->keyLength = w.keyLength;
    mData->revision = w.revision;
    mData->encryptMetadata = w.encryptMetadata;
    mData->cryptMethod = w.cryptMethod;
    mData->attachmentsOnly = w.attachmentsOnly;
    if (w.openPasswordChanged)
      YSCopyPasswordField(mData->openPassword, openBytes);
    if (w.permissionPasswordChanged)
      YSCopyPasswordField(mData->permissionPassword, permissionBytes);
  }
  // Only a typed and confirmed open password is registered, and only if the dialog was given a
  // document.
  if (storeOpenPassword && mPdDoc)
    YSDocPassword::shared().addPassword(mPdDoc, openBytes.data());
  // Has to be set before close, because windowWillClose passes it to done.
  retModal = 1;
  mWindow->close();
}

void YSSecurityDlg::cancelButtonClicked()
{
  retModal = 0;
  mWindow->close();
}

int64_t YSSecurityDlg::runModal()
{
  if (!loadWindow())
    return 0;
  mWindow->adjustSize();
  YSCenterWindow(mWindow.get());
  DVRunModalDialog(*mWindow);
  // The answer comes from retModal and not from the modal run; it is 1 only after an OK that
  // passed every check.
  return retModal;
}

void YSSecurityDlg::windowWillClose()
{
  mWindow->done(static_cast<int>(retModal));
}

bool YSSecurityDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mWindow.get()) {
    // An empty result means that the event was not dealt with here and goes on to the base class;
    // otherwise the value is the filter's answer.
    if (const auto answer = YSDialogFilterPanelEvent(event, mWindow.get(), mOkButton, mCancelButton,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
