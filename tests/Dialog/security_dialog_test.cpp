// The password security dialog: how it opens on a record, how the level
// and the components depend on each other, and OK with its checks, the
// scripted confirmation prompts, the record it writes and the password
// store; the labels that grey out with their controls.
#include "DialogTestSupport.h"

#include "Common/LocalizedString.h"
#include "DVAPI/YSDocPassword.h"
#include "Dialog/YSDisabledTextField.h"
#include "Dialog/YSPrivacyPasswordDlg.h"
#include "Dialog/YSSecurityDlg.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include <folvane/types.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace dialog_test;

namespace {

// This is a made-up handle, not an opened document. The tests only hand it to the dialog and use
// it as the key under which the password store keeps the open password.
const DDDoc kDoc = reinterpret_cast<DDDoc>(static_cast<uintptr_t>(0x5ec0));

QString text(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// What the engine offers for a document without security: level 5.
_t_StdSecurityDataV7 unsecured()
{
  // Value initialisation leaves every flag and password that is not set below at zero, so a test
  // can switch on single flags and trust the rest.
  _t_StdSecurityDataV7 rec{};
  rec.size = sizeof rec;
  // This value sets all bits but the lowest two. It is also what the dialog is expected to write
  // when nothing is restricted.
  rec.permissions = 0xFFFFFFFCu;
  rec.keyLength = 32;
  rec.revision = 6;
  rec.encryptMetadata = 1;
  rec.cryptMethod = 7;
  return rec;
}

// Key length 16, revision 4 and method 6 together select level 3. The two flags say that passwords
// exist, but their text stays empty, so the dialog has only the flags to go by. The permission
// bits stand for print choice 1, change choice 2, copying off and text access on.
_t_StdSecurityDataV7 level3WithBothPasswords()
{
  _t_StdSecurityDataV7 rec = unsecured();
  rec.keyLength = 16;
  rec.revision = 4;
  rec.cryptMethod = 6;
  rec.hasOpenPassword = rec.hasPermissionPassword = 1;
  rec.permissions = 0xFFFFF3C4u;
  return rec;
}

// Qt emits activated only when a user picks an item; setCurrentIndex alone does not. The helper
// therefore sets the index first and then emits the signal by hand, so that slots connected to it
// run with the new index in place. The level number is the index in the pop-up.
void pickLevel(YSSecurityDlg& dlg, int level)
{
  dlg.comboCompatibility()->setCurrentIndex(level);
  emit dlg.comboCompatibility()->activated(level);
}

// Focus goes to the field before the keys are sent, as it would with a user typing.
void type(QLineEdit* field, const QString& password)
{
  field->setFocus();
  typeText(field, password);
}

// Types the confirmation into whichever prompt comes and presses OK.
DialogRunner::Step confirm(const char* dialog, const QString& password,
                           QString* upperLabel = nullptr)
{
  // The step runs later, when the prompt opens, so the password is captured by value. The
  // upperLabel pointer is only copied, and the caller's string must still exist when the prompt
  // comes.
  return {dialog, [password, upperLabel](QDialog& d) {
            auto* field = d.findChild<KeyboardNavigationSecureTextField*>();
            // The label is read before Return is pressed, while the prompt is still open.
            if (upperLabel)
              *upperLabel = d.findChild<QLabel*>(QStringLiteral("staticEnterPassword"))->text();
            typeText(field, password);
            pressKey(&d, Qt::Key_Return);
          }};
}

// Opens the dialog over rec, lets act set it up and presses OK; a dialog
// still open after OK is cancelled. Answers the dialog's answer.
int64_t runOk(_t_StdSecurityDataV7& rec, const std::function<void(YSSecurityDlg&)>& act,
              std::vector<DialogRunner::Step> prompts, DialogRunner& runner)
{
  // The dialog works on the caller's record through the pointer, so the caller can inspect rec
  // after this function has returned.
  YSSecurityDlg dlg(&rec, kDoc);
  // The step captures dlg and act by reference. That holds because runModal, which runs the step,
  // returns before either goes out of scope.
  runner.steps.push_back({"YSSecurityDlg", [&](QDialog& d) {
                            act(dlg);
                            dlg.okButtonClicked();
                            // A check that fails in okButtonClicked leaves the dialog open, and
                            // runModal would then wait for ever. Cancelling ends it with the
                            // answer 0, while an accepted OK has already closed it with 1.
                            if (d.isVisible())
                              dlg.cancelButtonClicked();
                          }});
  // The prompts are queued behind the main step but before runModal, because they open from inside
  // okButtonClicked while that first step is still running. Their order must be the order in which
  // the dialog asks.
  for (auto& step : prompts)
    runner.steps.push_back(std::move(step));
  return dlg.runModal();
}

// The password store is a shared object that outlives each test, so the fixture removes the entry
// for kDoc afterwards. Without that, a password accepted in one test would still be there when the
// next one looks.
class SecurityDlgTest : public testing::Test {
protected:
  void TearDown() override { YSDocPassword::shared().removePassword(kDoc); }
  // Null means that the store has no password for the document.
  const char* stored() const { return YSDocPassword::shared().getPassword(kDoc); }
};

// Each record is opened, checked while the dialog is up, and dismissed with Escape. The checks
// after runModal then look at the public fields of the dialog, which remain readable once it has
// closed.
TEST_F(SecurityDlgTest, OpensOnTheRecordsLevelWithFillersForKeptPasswords)
{
  struct Case {
    _t_StdSecurityDataV7 rec;
    int64_t level;
    uint64_t components;
  } cases[] = {
      {unsecured(), 5, 0},
      {level3WithBothPasswords(), 3, 0},
      {[] {
         // With metadata left unencrypted and attachmentsOnly set, the dialog must open on
         // component choice 2, attachments only, and not on choice 1, which leaves out just the
         // metadata.
         auto r = level3WithBothPasswords();
         r.encryptMetadata = 0;
         r.attachmentsOnly = 1;
         return r;
       }(),
       3, 2},
      {[] {
         auto r = level3WithBothPasswords();
         r.cryptMethod = 7; // no level has 16 bytes, revision 4 and AES-256
         return r;
       }(),
       2, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.level);
    YSSecurityDlg dlg(&c.rec, kDoc);
    DialogRunner runner;
    runner.steps.push_back({"YSSecurityDlg", [&](QDialog& d) {
                              EXPECT_EQ(dlg.comboCompatibility()->currentIndex(), c.level);
                              // The record holds flags but no password text, so the fields show
                              // fixed fillers of eight characters, a different one for each
                              // password. Print index 1 and the ticked text access come from the
                              // permission bits of the record.
                              if (c.rec.hasOpenPassword) {
                                EXPECT_EQ(dlg.editOpenPassword()->text(), "11111111");
                                EXPECT_EQ(dlg.editPermissionPassword()->text(), "22222222");
                                EXPECT_EQ(dlg.comboPrintAllowed()->currentIndex(), 1);
                                EXPECT_TRUE(dlg.checkEnableTextAccess()->isChecked());
                              }
                              if (c.level == 3 && c.components == 0)
                                saveScreenshot(&d, QStringLiteral("security"));
                              // Escape answers the dialog with 0, which the check on runModal
                              // below expects.
                              pressKey(&d, Qt::Key_Escape);
                            }});
    EXPECT_EQ(dlg.runModal(), 0);
    EXPECT_EQ(dlg.nCompatibility, c.level);
    EXPECT_EQ(dlg.nSelectComponents, c.components);
    // Putting the fillers into the fields must not count as the user changing the open password.
    EXPECT_FALSE(dlg.bOpenPwdChange);
  }
}

// One dialog is walked from level 3 down to 2 and 0 and then up to 4. The steps build on each
// other, so moving one changes what the later ones start from.
TEST_F(SecurityDlgTest, LevelsForceTheComponentsAndRebuildThePopUps)
{
  _t_StdSecurityDataV7 rec = level3WithBothPasswords();
  YSSecurityDlg dlg(&rec, kDoc);
  DialogRunner runner;
  runner.steps.push_back({"YSSecurityDlg", [&](QDialog& d) {
                            // Choosing attachments swaps the open-password check box for the
                            // attachment one. It also turns copying on, although the record
                            // forbids it, since permissions do not restrict a document whose
                            // attachments alone are encrypted.
                            dlg.radioAttachments()->click();
                            EXPECT_EQ(dlg.nSelectComponents, 2u);
                            EXPECT_TRUE(dlg.checkOpenAttachmentPassword()->isVisible());
                            EXPECT_FALSE(dlg.checkOpenPassword()->isVisible());
                            EXPECT_TRUE(dlg.bEnableCopy);
                            // Level 2 cannot encrypt attachments alone, so the choice falls from 2
                            // to 1, everything except metadata, and the attachments button is
                            // disabled.
                            pickLevel(dlg, 2);
                            EXPECT_EQ(dlg.nSelectComponents, 1u);
                            EXPECT_TRUE(dlg.radioExceptMetadata()->isChecked());
                            EXPECT_FALSE(dlg.radioAttachments()->isEnabled());
                            // Changes keep their choice by title across levels.
                            dlg.comboChangeAllowed()->setCurrentIndex(4);
                            // As with the levels, the signal has to be emitted by hand for the
                            // dialog to take note of the new choice.
                            emit dlg.comboChangeAllowed()->activated(4);
                            // Level 0 forces component choice 0 and offers four changes instead of
                            // five. The title chosen at index 4 now stands at index 3, so keeping
                            // the bare index would point past the end of the list.
                            pickLevel(dlg, 0);
                            EXPECT_EQ(dlg.nSelectComponents, 0u);
                            EXPECT_EQ(dlg.comboChangeAllowed()->count(), 4);
                            EXPECT_EQ(dlg.nChangesAllowed, 3);
                            EXPECT_EQ(dlg.comboPrintAllowed()->count(), 2);
                            // Level 0 has one bit for copying and text access together. The
                            // separate box is therefore hidden and the copy box takes a label that
                            // covers both.
                            EXPECT_FALSE(dlg.checkEnableTextAccess()->isVisibleTo(&d));
                            EXPECT_EQ(dlg.checkEnableCopy()->text(),
                                      text("IDS_PASSWD_SECURITY_ENABLE_COPY_AND_VISUALLY"));
                            // Kept passwords stay across levels 0 to 3 only.
                            EXPECT_EQ(dlg.editOpenPassword()->text(), "11111111");
                            // Going from level 0 to 4 crosses the border between the two password
                            // forms. The fillers stand for passwords that cannot be carried over,
                            // so both fields are emptied and the user has to type new ones.
                            pickLevel(dlg, 4);
                            EXPECT_TRUE(dlg.editOpenPassword()->text().isEmpty());
                            EXPECT_TRUE(dlg.editPermissionPassword()->text().isEmpty());
                            pressKey(&d, Qt::Key_Escape);
                          }});
  dlg.runModal();
}

// Copying includes text access, so ticking the first forces the second and locks its box.
TEST_F(SecurityDlgTest, CopyDecidesTextAccess)
{
  _t_StdSecurityDataV7 rec = level3WithBothPasswords();
  YSSecurityDlg dlg(&rec, kDoc);
  DialogRunner runner;
  runner.steps.push_back({"YSSecurityDlg", [&](QDialog& d) {
                            // The record starts with copying off and text access on, so this click
                            // turns copying on.
                            dlg.checkEnableCopy()->click();
                            EXPECT_TRUE(dlg.bEnableScreenRead);
                            EXPECT_FALSE(dlg.checkEnableTextAccess()->isEnabled());
                            // Bit 0x10 is copying and bit 0x200 is text access; the mask 0x210
                            // checks that both are set.
                            EXPECT_EQ(dlg.getPerms() & 0x210u, 0x210u);
                            // The permission password was on, so this click turns it off. Without
                            // it no restriction can be enforced: the choices are disabled and
                            // getPerms gives the unrestricted value whatever they still show.
                            dlg.checkPermissionPassword()->click();
                            EXPECT_FALSE(dlg.comboPrintAllowed()->isEnabled());
                            EXPECT_EQ(dlg.getPerms(), 0xFFFFFFFCu);
                            pressKey(&d, Qt::Key_Escape);
                          }});
  dlg.runModal();
}

// One run of OK: the record to start from, what the user does, the prompts answered on the way and
// the outcome. The expected passwords and permissions are compared only when accepted is true;
// otherwise the record must be unchanged.
struct OkCase {
  const char* name;
  _t_StdSecurityDataV7 rec;
  std::function<void(YSSecurityDlg&)> act;
  std::vector<DialogRunner::Step> prompts;
  // Keys of the messages expected, in the order they appear. A message does not always mean a
  // refusal, as the permission-only case shows.
  QStringList notes;
  bool accepted = false;
  const char* open = nullptr;       // the open password written, or null when none
  const char* permission = nullptr; // likewise
  uint32_t permissions = 0;
};

// The cases cover the order of the work in OK: checks first, then a confirmation for each
// password, and the record and the store written only once everything has passed.
TEST_F(SecurityDlgTest, OkChecksConfirmsAndWritesTheRecordOnce)
{
  // The two long passwords differ only in character 128. Level 4 uses no more than 127, so they
  // count as equal and 127 characters are written.
  const QString long128(128, QLatin1Char('x'));
  const QString other128 = QString(127, QLatin1Char('x')) + QLatin1Char('y');
  // The case below keeps a bare pointer into this string, so it must live until the loop has
  // finished.
  const std::string stored127(127, 'x');
  // This builds an action that ticks the open-password box and then types. The password is
  // captured by value because the action runs long after this call.
  auto openPw = [](const QString& pw) {
    return [pw](YSSecurityDlg& d) {
      d.checkOpenPassword()->click();
      type(d.editOpenPassword(), pw);
    };
  };
  // The level is picked before anything is typed, so the password is entered in the form that
  // level 3 uses.
  auto atLevel3 = [](std::function<void(YSSecurityDlg&)> then) {
    return [then](YSSecurityDlg& d) {
      pickLevel(d, 3);
      then(d);
    };
  };
  std::vector<OkCase> cases;
  cases.push_back({"no password", unsecured(), [](YSSecurityDlg&) {}, {}, {"IDS_SECDLG_ERROR2"}});
  // The message here is a notice, not a refusal: OK goes on, asks for confirmation and writes the
  // record. With no open password the store stays empty.
  cases.push_back({"permission only",
                   unsecured(),
                   [](YSSecurityDlg& d) {
                     d.checkPermissionPassword()->click();
                     type(d.editPermissionPassword(), QStringLiteral("owner pw"));
                   },
                   {confirm("YSPermissionPasswordDlg", QStringLiteral("owner pw"))},
                   {"IDS_SECDLG_PERMISSION_ERR"},
                   true,
                   nullptr,
                   "owner pw",
                   0xFFFFFFFCu});
  // Equal passwords are refused before any confirmation, which is why no prompt is scripted.
  cases.push_back({"same passwords",
                   unsecured(),
                   [&](YSSecurityDlg& d) {
                     openPw(QStringLiteral("same"))(d);
                     d.checkPermissionPassword()->click();
                     type(d.editPermissionPassword(), QStringLiteral("same"));
                   },
                   {},
                   {"IDS_SECDLG_ERROR1"}});
  cases.push_back({"accented letter at level 3",
                   unsecured(),
                   atLevel3(openPw(QString::fromUtf16(u"caf\u00E9"))),
                   {},
                   {"IDS_SECDLG_PWD_ASCII"}});
  // The underscore is refused at level 3 even though it is an ASCII character, while the space in
  // the next case is allowed.
  cases.push_back({"low line at level 3",
                   unsecured(),
                   atLevel3(openPw(QStringLiteral("a_b"))),
                   {},
                   {"IDS_SECDLG_PWD_ASCII"}});
  cases.push_back({"space at level 3",
                   unsecured(),
                   atLevel3(openPw(QStringLiteral("a b"))),
                   {confirm("YSPrivacyPasswordDlg", QStringLiteral("a b"))},
                   {},
                   true,
                   "a b",
                   nullptr,
                   0xFFFFFFFCu});
  cases.push_back({"re-entered differently",
                   unsecured(),
                   openPw(QStringLiteral("abc")),
                   {confirm("YSPrivacyPasswordDlg", QStringLiteral("abd"))},
                   {"IDS_SECDLG_PASSWORD_NOT_MATCH"}});
  // The open password is checked and confirmed before the permission password is looked at. The
  // refusal therefore comes after one prompt was answered correctly, and even then nothing may
  // have been written.
  cases.push_back({"a later check stops after the confirmation",
                   unsecured(),
                   atLevel3([&](YSSecurityDlg& d) {
                     openPw(QStringLiteral("abc"))(d);
                     d.checkPermissionPassword()->click();
                     type(d.editPermissionPassword(), QStringLiteral("a_b"));
                   }),
                   {confirm("YSPrivacyPasswordDlg", QStringLiteral("abc"))},
                   {"IDS_SECDLG_PWD_ASCII"}});
  // Cancelling the prompt stops OK without any message.
  cases.push_back({"confirmation cancelled",
                   unsecured(),
                   openPw(QStringLiteral("abc")),
                   {{"YSPrivacyPasswordDlg", [](QDialog& d) { pressKey(&d, Qt::Key_Escape); }}},
                   {}});
  cases.push_back({"128 characters at level 4",
                   unsecured(),
                   [&](YSSecurityDlg& d) {
                     pickLevel(d, 4);
                     openPw(long128)(d);
                   },
                   {confirm("YSPrivacyPasswordDlg", other128)},
                   {},
                   true,
                   stored127.c_str(),
                   nullptr,
                   0xFFFFFFFCu});
  // Level 4 empties both fields while the password boxes stay ticked. The open password is checked
  // first, so only its message appears.
  cases.push_back({"kept passwords emptied by a change of password form",
                   level3WithBothPasswords(),
                   [](YSSecurityDlg& d) { pickLevel(d, 4); },
                   {},
                   {"IDS_SECDLG_OPEN_PWD_EMPTY"}});
  for (OkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown runs once for the whole test, not for each case, so a password stored by an
    // accepted case has to be removed here.
    YSDocPassword::shared().removePassword(kDoc);
    // The copy allows a byte comparison of the whole record, which catches a change in any field
    // when OK was stopped.
    const _t_StdSecurityDataV7 before = c.rec;
    NoteRecorder notes;
    DialogRunner runner;
    EXPECT_EQ(runOk(c.rec, c.act, std::move(c.prompts), runner), c.accepted ? 1 : 0);
    EXPECT_EQ(notes.notes, c.notes);
    if (!c.accepted) {
      EXPECT_EQ(std::memcmp(&c.rec, &before, sizeof before), 0) << "a stopped OK wrote the record";
      EXPECT_EQ(stored(), nullptr);
      continue;
    }
    EXPECT_EQ(c.rec.hasOpenPassword != 0, c.open != nullptr);
    EXPECT_EQ(c.rec.hasPermissionPassword != 0, c.permission != nullptr);
    if (c.open) {
      EXPECT_STREQ(c.rec.openPassword, c.open);
      // The store must receive the same text as the record, after any shortening to 127
      // characters.
      EXPECT_STREQ(stored(), c.open);
    } else {
      EXPECT_EQ(stored(), nullptr);
    }
    if (c.permission) {
      EXPECT_STREQ(c.rec.permissionPassword, c.permission);
    }
    EXPECT_EQ(c.rec.permissions, c.permissions);
  }
}

// A permission password is entered first and only then is the component choice moved to
// attachments. The dialog must drop what was already typed and must not write it.
TEST_F(SecurityDlgTest, AttachmentsOnlyRecord)
{
  _t_StdSecurityDataV7 rec = unsecured();
  QString upperLabel;
  NoteRecorder notes;
  DialogRunner runner;
  const int64_t answer = runOk(
      rec,
      [](YSSecurityDlg& d) {
        pickLevel(d, 3);
        d.checkPermissionPassword()->click();
        type(d.editPermissionPassword(), QStringLiteral("owner"));
        // The open password can be typed straight after this click; no check box has to be ticked
        // first.
        d.radioAttachments()->click();
        type(d.editOpenPassword(), QStringLiteral("attach"));
      },
      {confirm("YSPrivacyPasswordDlg", QStringLiteral("attach"), &upperLabel)}, runner);
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(notes.notes.isEmpty());
  // The confirmation prompt names the attachment password instead of the usual open password.
  EXPECT_EQ(upperLabel, text("IDS_CONFIRM_ATTACHMENT_PASSWORD_TITLE"));
  EXPECT_EQ(rec.permissions, 0xFFFFFFFCu);
  EXPECT_TRUE(rec.attachmentsOnly);
  EXPECT_FALSE(rec.encryptMetadata);
  // Neither the flags nor the text of the permission password may reach the record, although
  // "owner" was typed.
  EXPECT_FALSE(rec.hasPermissionPassword);
  EXPECT_FALSE(rec.permissionPasswordChanged);
  EXPECT_EQ(rec.permissionPassword[0], 0);
  EXPECT_STREQ(rec.openPassword, "attach");
  // Revision 4 with method 6 is level 3, the level picked above, and not the level 5 the record
  // started with.
  EXPECT_EQ(rec.revision, 4);
  EXPECT_EQ(rec.cryptMethod, 6);
}

// The hints tell an input method to hide the text, not to store it and not to offer predictions.
// They have to be present on both password fields.
TEST_F(SecurityDlgTest, SecureFieldsKeepTheirTextFromInputMethods)
{
  _t_StdSecurityDataV7 rec = unsecured();
  YSSecurityDlg dlg(&rec, kDoc);
  DialogRunner runner;
  runner.steps.push_back({"YSSecurityDlg", [&](QDialog& d) {
                            for (QLineEdit* field :
                                 {static_cast<QLineEdit*>(dlg.editOpenPassword()),
                                  static_cast<QLineEdit*>(dlg.editPermissionPassword())}) {
                              const auto hints = field->inputMethodHints();
                              EXPECT_TRUE(hints.testFlag(Qt::ImhHiddenText));
                              EXPECT_TRUE(hints.testFlag(Qt::ImhSensitiveData));
                              EXPECT_TRUE(hints.testFlag(Qt::ImhNoPredictiveText));
                            }
                            pressKey(&d, Qt::Key_Escape);
                          }});
  dlg.runModal();
}

} // namespace

namespace {

// The label applies the colour itself instead of leaving it to the palette group Qt would pick.
// Each check therefore reads the group that does not match the state: Active while disabled,
// Disabled while enabled.
TEST(DisabledTextField, TakesTheColourOfItsState)
{
  YSDisabledTextField label(QStringLiteral("Printing allowed:"));
  // The reference colours are taken from the application palette, which the label's own changes do
  // not touch.
  const QPalette system = QApplication::palette(&label);
  label.setEnabled(false);
  EXPECT_FALSE(label.isEnabled());
  EXPECT_EQ(label.palette().color(QPalette::Active, QPalette::WindowText),
            system.color(QPalette::Disabled, QPalette::WindowText));
  label.setEnabled(true);
  EXPECT_TRUE(label.isEnabled());
  EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText),
            system.color(QPalette::Active, QPalette::WindowText));
}

} // namespace
