/*
 * Shows six texts of the user's identity in a form and stores them back. The constructor builds
 * the fields and fills them through GetIdentityInfo; updateData sends each field through store,
 * with both sides using the same index numbers. checkData looks at the e-mail field alone, and
 * updateData does not repeat that check.
 */
#include "CommandUI/YSPrefIdentityViewController.h"

#include "CommandUI/YSPrefControls.h"
#include "Common/AlertShortcuts.h"
#include "Common/NSStringUtil.h"
#include "Common/StringConv.h"
#include "DVAPI/DVIdentity.h"
#include "DVAPI/YuUserContext.h"
#include "PDF/NoThrow.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

// Index numbers of the identity interface; they do not follow the order of the form's rows.
enum : uint32_t {
  kLoginName = 0,
  kName = 1,
  kCompany = 2,
  kEmail = 3,
  kDepartment = 4,
  kTitle = 5,
};

QLineEdit* field(const char* name)
{
  auto* edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// The temporary text object belongs to this function and is destroyed after the call.
void store(uint32_t index, const QLineEdit* edit)
{
  DUText text = ASTextFromString(edit->text());
  DVIdentitySetText(index, text);
  nASTextDestroy(text);
}

} // namespace

YSPrefIdentityViewController::YSPrefIdentityViewController()
{
  viewDidLoad();
}

QWidget* YSPrefIdentityViewController::view()
{
  return view_;
}

QString YSPrefIdentityViewController::GetIdentityInfo(uint32_t index)
{
  // DVIdentityGetText fills an existing text object, so one is created first and destroyed after
  // the conversion to QString.
  DUText text = nASTextNew();
  DVIdentityGetText(index, text);
  QString result = NSStringFromASText(text);
  nASTextDestroy(text);
  return result;
}

void YSPrefIdentityViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefIdentityViewController"));
  editLoginName_ = field("editLoginName");
  editName_ = field("editName");
  editTitle_ = field("editTitle");
  editCompany_ = field("editCompany");
  editDepartment_ = field("editDepartment");
  editEmail_ = field("editEmail");
  auto* form = new QFormLayout(view_);
  form->setContentsMargins(10, 10, 10, 10);
  form->addRow(YSPrefText("prefs_identity_login"), editLoginName_);
  form->addRow(YSPrefText("prefs_identity_name"), editName_);
  form->addRow(YSPrefText("prefs_identity_title"), editTitle_);
  form->addRow(YSPrefText("prefs_identity_company"), editCompany_);
  form->addRow(YSPrefText("prefs_identity_department"), editDepartment_);
  form->addRow(YSPrefText("prefs_identity_email"), editEmail_);
  initialize();
}

void YSPrefIdentityViewController::initialize()
{
  QString login = GetIdentityInfo(kLoginName);
  // Stored the first time the page is confirmed.
  if (login.isEmpty())
    login = YuGetLoginName();
  editLoginName_->setText(login);
  editName_->setText(GetIdentityInfo(kName));
  editTitle_->setText(GetIdentityInfo(kTitle));
  editCompany_->setText(GetIdentityInfo(kCompany));
  editDepartment_->setText(GetIdentityInfo(kDepartment));
  editEmail_->setText(GetIdentityInfo(kEmail));
}

bool YSPrefIdentityViewController::checkData()
{
  const QString email = editEmail_->text();
  // An empty address is allowed; other text must pass the format test, or the user gets an alert
  // and the focus returns to the field.
  if (email.isEmpty() || NSStringIsEmailFormat(email))
    return true;
  AVAlertNoteString(YSPrefText("error_invalid_email"));
  editEmail_->setFocus();
  return false;
}

// All six are written, even unchanged ones, so clearing a field stores an empty text and a
// proposed login name becomes the stored one.
bool YSPrefIdentityViewController::updateData()
{
  store(kLoginName, editLoginName_);
  store(kName, editName_);
  store(kTitle, editTitle_);
  store(kCompany, editCompany_);
  store(kDepartment, editDepartment_);
  store(kEmail, editEmail_);
  return true;
}
