/*
 * Shows the security method and nine permissions of a document and lets the user change the method
 * or its settings. The page fills itself on its first show from a private clone of the model's
 * summary, so setSecurityInfo has to run before that. Both change paths turn away signed
 * documents, get the right to change the security through authorizeChange and hand a handler to
 * DDDocSaveAsProc; rereadSummary then replaces the clone with what the model reads back. The
 * clone's method field is also the list index in effect, which the actions compare with the
 * selection and restore after a refusal.
 */
#include "DocInfo/YDocSecuViewController.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoSecurity.h"
#include "DocInfo/YuDocInfo.h"
#include "ProductPrivate/ProductPrivate.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The engine's right to change a document's security.
constexpr uint32_t kChangeSecurity = 0x2;
constexpr int32_t kTries = 3;

// Row i of the summary pairs this caption with values[i] in setDocumentState, so the two lists
// have to keep the same order: index 3 is copying here and enableCopying there.
constexpr const char* kCaptionKeys[9] = {
    "IDS_DOCINFO_SEC_PRINTING",       "IDS_DOCINFO_SEC_PRINT_HIGH",
    "IDS_DOCINFO_SEC_CHANGING",       "IDS_DOCINFO_SEC_COPYING",
    "IDS_DOCINFO_SEC_ACCESSIBILITY",  "IDS_DOCINFO_SEC_COMMENTING",
    "IDS_DOCINFO_SEC_FORM_FILLING",   "IDS_DOCINFO_SEC_ASSEMBLY",
    "IDS_DOCINFO_SEC_PAGE_EXTRACTION"};

// Stays silent when the engine has no text for the code.
void noteEngineError(DUErrorCode code)
{
  char buffer[512] = {};
  if (DUGetErrorString(code, buffer, sizeof buffer))
    DVAlertNote(buffer);
}

} // namespace

YDocSecuViewController::YDocSecuViewController(QWidget* parent) : YDocSecuPage(parent)
{
  setObjectName(QStringLiteral("YDocSecuViewController"));
  setWindowTitle(text("IDS_DOCUINFO_SECURITY"));
  auto* secBox = new QGroupBox(text("IDS_DOCINFO_SEC_SECURITY"), this);
  auto* protectionDescLabel = new QLabel(secBox);
  protectionDescLabel->setText(text("IDS_DOCUINFO_PROTACTION_DESC"));
  protectionDescLabel->setWordWrap(true);
  secMethodPopupBtn_ = new QComboBox(secBox);
  settingsBtn_ = new QPushButton(text("IDS_DOCINFO_SEC_SETTINGS"), secBox);
  detailsBtn_ = new QPushButton(text("IDS_DOCINFO_SEC_DETAILS"), secBox);
  auto* secGrid = new QGridLayout(secBox);
  secGrid->addWidget(protectionDescLabel, 0, 0, 1, 3);
  secGrid->addWidget(new QLabel(text("IDS_DOCINFO_SEC_METHOD"), secBox), 1, 0);
  secGrid->addWidget(secMethodPopupBtn_, 1, 1);
  secGrid->addWidget(settingsBtn_, 1, 2);
  secGrid->addWidget(detailsBtn_, 2, 2);

  auto* permitBox = new QGroupBox(text("IDS_DOCINFO_SEC_SUMMARY"), this);
  auto* permitGrid = new QGridLayout(permitBox);
  for (int i = 0; i < 9; ++i) {
    auto* caption = new QLabel(text(kCaptionKeys[i]), permitBox);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabels_[static_cast<size_t>(i)] = new QLabel(permitBox);
    permitGrid->addWidget(caption, i, 0);
    permitGrid->addWidget(valueLabels_[static_cast<size_t>(i)], i, 1);
  }
  auto* box = new QVBoxLayout(this);
  box->addWidget(secBox);
  box->addWidget(permitBox);
  box->addStretch(1);

  // QComboBox sends activated for a user's choice only, so selectMethod can put the old item back
  // without starting the action again.
  connect(secMethodPopupBtn_, &QComboBox::activated, this,
          [this] { securityMethodchangedAction(); });
  connect(settingsBtn_, &QPushButton::clicked, this, [this] { settingsAction(); });
  connect(detailsBtn_, &QPushButton::clicked, this, [this] { detailsAction(); });
}

YDocSecuViewController::~YDocSecuViewController() = default;

void YDocSecuViewController::setSecurityInfo(YDocInfo* info)
{
  YDocSecuPage::setSecurityInfo(info);
  // A clone, because the page writes its own method into it while the model's summary stays as
  // read. Without a model or a summary a default one stands in, so the methods that read it have
  // an object.
  securityInfo_ =
      info && info->security() ? info->security()->clone() : std::make_shared<YDocInfoSecurity>();
}

DDDoc YDocSecuViewController::pdDoc() const
{
  return info_ ? info_->pdDoc() : nullptr;
}

bool YDocSecuViewController::docReadOnly() const
{
  // A missing document, or one no viewer document shows, counts as read-only, which keeps the
  // method list and the Settings button off.
  const DDDoc doc = pdDoc();
  const DVDoc dvDoc = doc ? DVDocFromDDDoc(doc) : nullptr;
  return !dvDoc || DVDocIsReadOnly(dvDoc);
}

void YDocSecuViewController::loadView()
{
  if (viewLoaded_)
    return;
  viewLoaded_ = true;
  const QSignalBlocker block(secMethodPopupBtn_);
  secMethodPopupBtn_->clear();
  secMethodPopupBtn_->addItem(text("IDS_SECURITY_METHOD_NO"));
  DURING
  const int32_t count = DDCryptMgrGetHandlerCount();
  // Item 0 is "no security", so handler i becomes item i + 1. newHandlerItem and
  // securityMethodchangedAction rely on this shift.
  for (int32_t i = 0; i < count; ++i) {
    const QString name = NSStringFromASAtom(DDCryptGetUserNameByIndex(i));
    secMethodPopupBtn_->addItem(
        name == QLatin1String("Password Security") ? text("IDS_DOCINFO_PASSWORD_SECURITY") : name);
  }
  HANDLER
  END_HANDLER
  setDocumentState();
  setSecurityBtnByMethod();
  selectMethod(securityInfo_->method);
  // Has to come after setDocumentState and setSecurityBtnByMethod, which would otherwise switch
  // the list and the Details button on again.
  if (pdDoc() && YuIsDRPEncrypted(pdDoc())) {
    secMethodPopupBtn_->setEnabled(false);
    detailsBtn_->setEnabled(false);
  }
}

void YDocSecuViewController::setDocumentState()
{
  const YDocInfoSecurity& s = *securityInfo_;
  const uint16_t values[9] = {s.printing,      s.printHR,       s.changedoc,
                              s.enableCopying, s.contentAccess, s.commenting,
                              s.signing,       s.docAssembly,   s.pageExtraction};
  // A document saved without security allows everything, whatever the
  // summary kept from before says.
  DUAtom handler = DU_ATOM_NULL;
  if (const DDDoc doc = pdDoc())
    CallInEngineFrame([&] { handler = DDDocGetNewCryptHandler(doc); });
  // Without a document the handler stays null as well, and all nine rows read as allowed.
  const bool unprotected = handler == DU_ATOM_NULL;
  for (size_t i = 0; i < 9; ++i)
    valueLabels_[i]->setText(unprotected || values[i] ? text("IDS_DOCINFO_ALLOW")
                                                      : text("IDS_DOCINFO_NOT_ALLOW"));
  secMethodPopupBtn_->setEnabled(!docReadOnly());
}

void YDocSecuViewController::setSecurityBtnByMethod()
{
  // Details needs only a method. Settings also needs a writable document that is not under the
  // rights-protection handler.
  const bool secured = securityInfo_->method != 0;
  detailsBtn_->setEnabled(secured);
  settingsBtn_->setEnabled(secured && !docReadOnly() && !(pdDoc() && YuIsDRPEncrypted(pdDoc())));
}

void YDocSecuViewController::selectMethod(int32_t item)
{
  const QSignalBlocker block(secMethodPopupBtn_);
  secMethodPopupBtn_->setCurrentIndex(item);
}

uint32_t YDocSecuViewController::permissions() const
{
  uint32_t perms = 0;
  // A raise leaves 0, which lacks the change right, so authorizeChange goes on to ask for the
  // handler's data.
  DURING
  perms = DDDocGetPermissionsEx(pdDoc());
  HANDLER
  END_HANDLER
  return perms;
}

int32_t YDocSecuViewController::newHandlerItem() const
{
  // An unknown handler or a raise leaves -1 and gives item 0; handler index 0 gives item 1.
  int32_t index = -1;
  DURING
  index = DDCryptMgrGetIndexByPDFName(DDDocGetNewCryptHandler(pdDoc()));
  HANDLER
  END_HANDLER
  return index < 0 ? 0 : index + 1;
}

bool YDocSecuViewController::authorizeChange(uint32_t perms)
{
  if (perms & kChangeSecurity)
    return true;
  const DDDoc doc = pdDoc();
  // Each try gets the data, authorises with it and releases it. Only a plain refusal by the
  // "Standard" handler leads to another try: three wrong passwords show three alerts and then
  // answer false.
  for (int32_t attempt = 1; attempt <= kTries; ++attempt) {
    void* data = nullptr;
    DUBool given = 0;
    DURING
    given = DDDocGetAuthData(doc, kChangeSecurity, &data);
    HANDLER
    noteEngineError(ERRORCODE);
    return false;
    END_HANDLER
    if (!given)
      return false;
    int32_t granted = 0;
    bool raised = false;
    DUErrorCode error = 0;
    DURING
    granted = DDDocAuthorize(doc, kChangeSecurity, data);
    HANDLER
    raised = true;
    // Kept before the release opens a DURING block of its own, so the note shows the error of the
    // authorisation.
    error = ERRORCODE;
    END_HANDLER
    // The data holds a password: released on every path.
    DURING
    DDDocAuthDataRelease(doc, data);
    HANDLER
    END_HANDLER
    if (raised) {
      noteEngineError(error);
      return false;
    }
    // Other rights may be granted without this one; only the 0x2 bit counts as success.
    if (static_cast<uint32_t>(granted) & kChangeSecurity)
      return true;
    // Any other handler gets a single try, with a message that does not speak of a password.
    if (DDDocGetCryptHandler(doc) != DUAtomFromString("Standard")) {
      AVAlertNoteString(text("IDS_ALERT_PERM_REQUEST"));
      return false;
    }
    AVAlertNoteString(text("IDS_DOCINFO_PWDINCORRECT"));
  }
  return false;
}

void YDocSecuViewController::rereadSummary()
{
  if (!info_)
    return;
  // The whole clone is replaced, including a method the page had set. Callers that need the list's
  // index in it store it again afterwards. The selection and the two buttons are not refreshed
  // here.
  info_->updateSecurity();
  securityInfo_ = info_->security()->clone();
  setDocumentState();
}

void YDocSecuViewController::alertSetSecurityTip()
{
  PRODUCT_PRIVATE::AlertSetSecurityTip(DVDocFromDDDoc(pdDoc()));
}

void YDocSecuViewController::securityMethodchangedAction()
{
  const DDDoc doc = pdDoc();
  const int32_t selected = secMethodPopupBtn_->currentIndex();
  const int32_t inEffect = securityInfo_->method;
  // Picking the item already in effect also sends activated; only the buttons are brought up to
  // date then.
  if (selected == inEffect || !doc) {
    setSecurityBtnByMethod();
    return;
  }
  if (YuSignatureInDoc(doc, 1)) {
    selectMethod(inEffect);
    AVAlertNoteString(text("IDS_DOCINFO_ALERTSIGNATURE"));
    return;
  }
  bool xfa = false;
  // If the engine raises, xfa stays false and the change goes on.
  DURING
  xfa = DDDocIsXFA(doc) != 0;
  HANDLER
  END_HANDLER
  if (xfa) {
    AVAlertNoteString(text("IDS_XFA_DOCUMENT_CHANGE_SECURITY_ALERT"));
    selectMethod(inEffect);
    return;
  }
  const uint32_t perms = permissions();
  if (!authorizeChange(perms)) {
    selectMethod(inEffect);
    return;
  }

  // Stays false when the filter authorisation or DDDocSaveAsProc refuses, or when any of these
  // calls raises.
  bool made = false;
  DURING
  if (DDDocFilterAuthorize(doc)) {
    DDDocSecurityHandlerRecover(doc);
    // Item 0 passes the atom -1 in place of a handler name; item 2 passes the name of handler 1.
    const DUAtom handler =
        selected == 0 ? static_cast<DUAtom>(-1) : DDCryptGetPDFNameByIndex(selected - 1);
    if (DDDocSaveAsProc(doc, handler)) {
      DDDocSetFlags(doc, 1);
      made = true;
    }
  }
  HANDLER
  END_HANDLER
  // Refused, cancelled or failed: the list shows what the next save will
  // really use, so it never claims a method that was not set.
  if (!made)
    selectMethod(newHandlerItem());
  else
    alertSetSecurityTip();

  // By now the list shows the outcome in both cases, so the method follows the list and not the
  // user's first choice.
  securityInfo_->method = secMethodPopupBtn_->currentIndex();
  setSecurityBtnByMethod();
  if (made) {
    DVAppNotificationEx(DUAtomFromString("SecurityMethodChange"), 0, doc);
    rereadSummary();
    // rereadSummary brought in the model's method; the list's index is restored so that the next
    // choice is compared with the item really shown.
    securityInfo_->method = secMethodPopupBtn_->currentIndex();
  } else if (securityInfo_->method == 0) {
    rereadSummary();
    securityInfo_->method = 0;
  }
}

void YDocSecuViewController::settingsAction()
{
  const DDDoc doc = pdDoc();
  if (!doc)
    return;
  if (YuSignatureInDoc(doc, 1)) {
    AVAlertNoteString(text("IDS_DOCINFO_ALERTSIGNATURE"));
    return;
  }
  // Read before the authorisation without data, so whatever that call grants does not enter the
  // test in authorizeChange. Its result and its errors are dropped.
  const uint32_t perms = permissions();
  DURING
  DDDocAuthorize(doc, kChangeSecurity, nullptr);
  HANDLER
  END_HANDLER
  if (!authorizeChange(perms)) {
    selectMethod(securityInfo_->method);
    return;
  }
  bool changed = false;
  // Passes the handler already set for the next save, so the method stays and only its settings
  // can change.
  DURING
  changed = DDDocSaveAsProc(doc, DDDocGetNewCryptHandler(doc)) != 0;
  if (changed)
    DDDocSetFlags(doc, 1);
  // A raise ends the action without a tip and with the old summary, while a plain refusal still
  // rereads it.
  HANDLER
  return;
  END_HANDLER
  if (changed)
    alertSetSecurityTip();
  rereadSummary();
}

void YDocSecuViewController::detailsAction()
{
  DURING
  DDDocDisplaySecurityData(pdDoc());
  HANDLER
  END_HANDLER
}

void YDocSecuViewController::showEvent(QShowEvent* event)
{
  loadView();
  YDocSecuPage::showEvent(event);
}
