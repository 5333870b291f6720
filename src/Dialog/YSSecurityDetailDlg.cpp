/*
 * Shows a read-only summary of a document's password security. YSSecurityDetailLines turns the
 * record into twelve message keys, windowDidLoad looks eleven of them up into the string
 * properties and sets the last from nCompatibility, and loadWindow then lays them out as captioned
 * labels. The key list and the arrays of property pointers, captions and object names are
 * parallel, so a new line has to go into the same place in each. A close event reaches
 * eventFilter, which ends the modal run.
 */
#include "Dialog/YSSecurityDetailDlg.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSSecurityLevels.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <folvane/dd.h>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr const char* kAllowed = "IDS_DOCINFO_ALLOW";
constexpr const char* kNotAllowed = "IDS_DOCINFO_NOT_ALLOW";

const char* allowed(bool yes)
{
  return yes ? kAllowed : kNotAllowed;
}

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

// Revision 2 takes the form field, access and assembly lines from the lower bits. With permissions
// 0x20, revision 2 allows commenting and form filling, since 0x20 is in the 0x8 | 0x20 mask, but
// not assembly, which needs 0x8. With another revision the same value leaves form filling off,
// because 0x100 is missing.
YSSecurityDetailKeys YSSecurityDetailLines(const _t_StdSecurityDataV7& rec, bool pageExtraction)
{
  const uint32_t p = rec.permissions;
  const bool r2 = rec.revision == 2;
  const int level = GetCompatibilityFromSecurityData(&rec);
  return {"IDS_DOCINFO_PASSWORD_SECURITY",
          rec.hasOpenPassword ? "IDS_YES" : "IDS_NO",
          rec.hasPermissionPassword ? "IDS_YES" : "IDS_NO",
          allowed(p & 0x4),
          allowed(p & 0x8),
          allowed(p & 0x10),
          allowed(p & 0x20),
          allowed(r2 ? (p & (0x8 | 0x20)) != 0 : (p & 0x100) != 0),
          allowed(r2 ? (p & 0x10) != 0 : (p & 0x200) != 0),
          allowed(r2 ? (p & 0x8) != 0 : (p & 0x400) != 0),
          allowed(pageExtraction),
          YSEncryptionLabelKey(level < 0 ? 0 : level)};
}

bool YSActiveDocAllowsPageExtraction()
{
  const DVDoc active = DVAppGetActiveDoc();
  if (!active)
    return false;
  const DDDoc doc = DVDocGetDDDoc(active);
  if (!doc)
    return false;
  // The requests are chained with &&, so the first refusal ends the asking: a document that grants
  // extraction but refuses copying counts as not allowed.
  bool granted = false;
  CallInEngineFrame([&] {
    granted = DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_EXTRACT_PAGES, nullptr) ==
                  DD_PERM_REQUEST_GRANTED &&
              DDDocPermRequest(doc, DD_PERM_OBJ_DOC, DD_PERM_OPR_COPY, nullptr) ==
                  DD_PERM_REQUEST_GRANTED &&
              DDDocPermRequest(doc, DD_PERM_OBJ_PAGE, DD_PERM_OPR_COPY, nullptr) ==
                  DD_PERM_REQUEST_GRANTED;
  });
  return granted;
}

YSSecurityDetailDlg::YSSecurityDetailDlg(const _t_StdSecurityDataV7* securityData)
    : mData(securityData)
{}

YSSecurityDetailDlg::~YSSecurityDetailDlg()
{
  // The members go after this body but before the base class, so the base is told to drop the
  // window while it still exists.
  if (mWindow)
    mWindow->removeEventFilter(this);
  setWindow(nullptr);
}

void YSSecurityDetailDlg::setEncryptionLevelByCompatibility()
{
  strEncryptionLevel = localized(YSEncryptionLabelKey(nCompatibility));
}

void YSSecurityDetailDlg::windowDidLoad()
{
  if (mData) {
    // A negative level leaves nCompatibility at its default of 0, the same fallback that
    // YSSecurityDetailLines uses for its label.
    const int level = GetCompatibilityFromSecurityData(mData);
    if (level >= 0)
      nCompatibility = level;
    const auto keys = YSSecurityDetailLines(*mData, YSActiveDocAllowsPageExtraction());
    QString* lines[] = {&strSecurityMethod,   &strOpenPassword,   &strPermissionPassword,
                        &strPrinting,         &strChangeDocument, &strContentCopy,
                        &strComment,          &strFormField,      &strContentAccess,
                        &strDocumentAssemble, &strPageExtraction, &strEncryptionLevel};
    // With twelve keys the loop stops after index 10; the encryption level, index 11, is left to
    // setEncryptionLevelByCompatibility.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
      *lines[i] = localized(keys[i]);
    setEncryptionLevelByCompatibility();
  }
  KeyboardNavigationWindowController::windowDidLoad();
}

bool YSSecurityDetailDlg::loadWindow()
{
  if (mWindow)
    return true;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QStringLiteral("YSSecurityDetailDlg"));
  mWindow->setWindowTitle(localized("IDS_DOCUINFO_SECURITY"));
  // Values first, so that the layout shows them.
  setWindow(mWindow.get());
  windowDidLoad();

  static constexpr const char* kCaptions[] = {
      "IDS_SECDETAIL_METHOD",   "IDS_SECDETAIL_OPEN_PASSWORD", "IDS_SECDETAIL_PERMISSION_PASSWORD",
      "IDS_SECDETAIL_PRINTING", "IDS_SECDETAIL_CHANGES",       "IDS_SECDETAIL_COPY",
      "IDS_SECDETAIL_COMMENT",  "IDS_SECDETAIL_FORM_FIELDS",   "IDS_SECDETAIL_ACCESS",
      "IDS_SECDETAIL_ASSEMBLY", "IDS_SECDETAIL_EXTRACTION",    "IDS_SECDETAIL_LEVEL"};
  static constexpr const char* kNames[] = {
      "strSecurityMethod",   "strOpenPassword",   "strPermissionPassword",
      "strPrinting",         "strChangeDocument", "strContentCopy",
      "strComment",          "strFormField",      "strContentAccess",
      "strDocumentAssemble", "strPageExtraction", "strEncryptionLevel"};
  const QString* values[] = {&strSecurityMethod,   &strOpenPassword,   &strPermissionPassword,
                             &strPrinting,         &strChangeDocument, &strContentCopy,
                             &strComment,          &strFormField,      &strContentAccess,
                             &strDocumentAssemble, &strPageExtraction, &strEncryptionLevel};
  auto* form = new QFormLayout;
  for (size_t i = 0; i < std::size(values); ++i) {
    auto* value = new QLabel(*values[i]);
    value->setObjectName(QLatin1String(kNames[i]));
    // Without this Qt would guess the format and could treat a translated text as rich text.
    value->setTextFormat(Qt::PlainText);
    form->addRow(localized(kCaptions[i]), value);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  mOkButton->setObjectName(QStringLiteral("okButton"));
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSSecurityDetailDlg::okButtonClicked);
  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->addLayout(form);
  column->addLayout(buttons);
  buildKeyViewLoop();
  mWindow->installEventFilter(this);
  return true;
}

int64_t YSSecurityDetailDlg::runModal()
{
  if (!loadWindow())
    return 0;
  mWindow->adjustSize();
  YSCenterWindow(mWindow.get());
  DVRunModalDialog(*mWindow);
  return 1;
}

void YSSecurityDetailDlg::okButtonClicked()
{
  mWindow->close();
}

bool YSSecurityDetailDlg::eventFilter(QObject* watched, QEvent* event)
{
  // Ending the run here covers okButtonClicked, which only closes the window, as well as a close
  // from the title bar. The event is not swallowed and goes on below.
  if (watched == mWindow.get() && event->type() == QEvent::Close)
    mWindow->done(1);
  // Both button arguments are the OK button, as there is nothing to cancel.
  if (watched == mWindow.get() && YSDialogHandleKey(event, mOkButton, mOkButton))
    return true;
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
