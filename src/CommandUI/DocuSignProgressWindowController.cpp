/*
 * Uploads the active document to DocuSign as an envelope behind a progress window, then opens the
 * page where its fields are added. DocuSignUploadExecute() checks the document and shows the
 * window; loading it starts a timer whose first tick sends the envelope, and later ticks move the
 * bar. Every outcome, a request that was never sent included, passes through answered() to
 * onUploadDocFinish(), which closes the window and shows a note or the page. The shared
 * UploadState carries the answer between these steps and admits one upload at a time.
 */
#include "CommandUI/DocuSignProgressWindowController.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"
#include "CommandUI/YDlgDocuSign.h"
#include "CommandUI/YDocuSign.h"
#include "CommandUI/YDocuSignEnvelope.h"
#include "CommandUI/YSCommandTable.h"
#include "Common/StringConv.h"
#include "Common/YSTimerSource.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVWindow.h"
#include "DocInfo/YuDocInfo.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Used in place of a status when no HTTP answer came; it selects the offline note.
constexpr int kNoAnswer = 300;
// A request that could not be made: the general failure note.
constexpr int kNotSent = -1;

// The upload under way and the answer of the last one.
struct UploadState {
  // Set while an upload runs; it turns null by itself if the window is destroyed.
  QPointer<DocuSignProgressWindowController> s_upload_progress;
  // Zero means success; otherwise the HTTP status, kNoAnswer or kNotSent.
  int sDocuSign_RespError = 0;
  QString sDocuSign_RespErrorMsg;
  QString sDocuSign_RespEnvelopeID;
};

UploadState& upload()
{
  static UploadState state;
  return state;
}

// Yes goes on and, with the box ticked, keeps going on from now on.
bool confirmSigned()
{
  if (DVAlertGetPref("DocuSignTipSignature") != 0)
    return true;
  DUText message = ASTextFromString(YSLocalized("IDS_DOCUSIGN_CONFIRM"));
  DUText yes = ASTextFromString(YSLocalized("generic_yes"));
  DUText no = ASTextFromString(YSLocalized("generic_no"));
  _t_DVAlertParams params{};
  params.size = sizeof(params);
  params.iconType = 2;
  params.message = message;
  params.button1Shown = 1;
  params.button1Title = yes;
  params.button2Shown = 1;
  params.button2Title = no;
  params.checkBoxShown = 1;
  params.checkBoxState = 0;
  params.buttonSet = 3;
  const int16_t answer = DVAlertWithParams(&params);
  // The alert only borrows the texts, so they are freed after it returns and before either way
  // out.
  for (DUText text : {message, yes, no})
    if (text)
      nASTextDestroy(text);
  // A refusal returns before the preference is written, so a box ticked along with No has no
  // effect.
  if (answer != 1)
    return false;
  DVAlertSetPref("DocuSignTipSignature", params.checkBoxState ? 1 : 0);
  return true;
}

// Trailing slashes are cut so that the joined path has a single one, and the identifier is encoded
// so that it stays one path segment.
QString preparationPage(const QString& envelopeId)
{
  QString webApp = YDocuSignSettings::fromInfo().webApp;
  while (webApp.endsWith(QLatin1Char('/')))
    webApp.chop(1);
  return webApp + QStringLiteral("/prepare/") +
         QString::fromLatin1(QUrl::toPercentEncoding(envelopeId)) + QStringLiteral("/add-fields");
}

} // namespace

DocuSignProgressWindowController::DocuSignProgressWindowController(const QString& filePath)
    : m_strFilePath(filePath)
{}

DocuSignProgressWindowController::~DocuSignProgressWindowController()
{
  if (mReply)
    mReply->abort();
}

DocuSignProgressWindowController* DocuSignProgressWindowController::running()
{
  return upload().s_upload_progress;
}

void DocuSignProgressWindowController::windowDidLoad()
{
  YSProgressWindowController::windowDidLoad();
  setText(YSLocalized("IDS_DOCUSIGN_UPLOADTO"));
  startTimer();
}

// The bar never moves backwards; a lower value is ignored. At 50 the tick count restarts at 2 and
// not at 0, because a count of 1 would make delayUploadDoc() send the envelope again. The next
// tick then counts 3 and shows 3 / 5 + 51 = 51.
void DocuSignProgressWindowController::setCurrValue(int32_t value)
{
  if (value < currValue())
    return;
  // The body is out: the bar creeps on from 51 while the service answers.
  if (value == 50)
    m_timerCalls = 2;
  YSProgressWindowController::setCurrValue(value);
}

// Ends a running timer first, so two never tick together. The count starts at 0 so that the first
// tick becomes 1 and sends.
void DocuSignProgressWindowController::startTimer()
{
  killTimer();
  m_timerCalls = 0;
  timer = YSStartTimer(0.18, true, [this] { uploadTimerMethod(); });
}

void DocuSignProgressWindowController::killTimer()
{
  timer.reset();
}

void DocuSignProgressWindowController::uploadTimerMethod()
{
  delayUploadDoc();
}

// The ticks fill in between real progress but never finish a stage. While uploading they stop at
// 249 / 5 = 49, leaving 50 to the upload itself; while waiting they stop at 244 / 5 + 51 = 99,
// leaving 100 to onUploadDocFinish().
void DocuSignProgressWindowController::delayUploadDoc()
{
  const int32_t count = ++m_timerCalls;
  if (count == 1) {
    sendEnvelope();
    return;
  }
  if (currValue() < 50) {
    if (count <= 249)
      setCurrValue(count / 5);
  } else if (count <= 244) {
    setCurrValue(count / 5 + 51);
  }
}

void DocuSignProgressWindowController::sendEnvelope()
{
  const YDocuSignAccount& account = YDocuSignGetAccount();
  const QUrl url = YDocuSignEnvelope::envelopesUrl(account.sDocuSign_RespBaseUri,
                                                   account.sDocuSign_RespAccountID);
  YDocuSignEnvelope::Body body;
  // The token goes nowhere but to the account's https address.
  if (!YDocuSignHasUserInfo() || !CloudDriveOAuth::isTrustedBase(url) ||
      !YDocuSignEnvelope::makeBody(m_strFilePath, account.sDocuSign_RespEmail, body)) {
    // Queued, so the window is not finished from within its own timer tick. kNotSent with an empty
    // body leads to the general failure note.
    QMetaObject::invokeMethod(
        this, [this] { answered(kNotSent, {}, true); }, Qt::QueuedConnection);
    return;
  }
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader(
      "Authorization",
      (account.sDocuSign_RespTokenType + QLatin1Char(' ') + account.sDocuSign_RespToken).toUtf8());
  request.setRawHeader("Accept", "application/json");
  request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + body.boundary);
  setCurrValue(5);
  upload().sDocuSign_RespError = 0;
  upload().sDocuSign_RespErrorMsg.clear();

  QNetworkReply* reply = YDocuSignNetwork().post(request, body.bytes);
  mReply = reply;
  // The upload fills the first half of the bar: 3 of 4 MB sent gives 37, and all of it gives 50,
  // which starts the waiting stage. An unknown total is skipped, which also avoids dividing by
  // zero.
  connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
    if (total > 0 && upload().s_upload_progress == this)
      setCurrValue(int32_t(sent * 50 / total));
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    answered(status.isValid() ? status.toInt() : kNoAnswer, answer, failed);
  });
}

// Only 200 or 201 without a network error counts as success. A body that is not JSON leaves the
// message empty, and a localized note is shown instead.
void DocuSignProgressWindowController::answered(int status, const QByteArray& body, bool failed)
{
  UploadState& state = upload();
  const QJsonObject json = QJsonDocument::fromJson(body).object();
  if (failed || (status != 200 && status != 201)) {
    state.sDocuSign_RespErrorMsg = json.value(QLatin1String("message")).toString();
    state.sDocuSign_RespError = status == 0 ? kNoAnswer : status;
  } else {
    state.sDocuSign_RespError = 0;
    state.sDocuSign_RespEnvelopeID = json.value(QLatin1String("envelopeId")).toString();
  }
  // Queued, so the window is taken down only after the reply's handler has returned.
  QMetaObject::invokeMethod(this, &DocuSignProgressWindowController::onUploadDocFinish,
                            Qt::QueuedConnection);
}

void DocuSignProgressWindowController::onUploadDocFinish()
{
  m_timerCalls = 0;
  setCurrValue(100);
  killTimer();
  UploadState& state = upload();
  // Only the window registered as the current upload may report the outcome.
  if (state.s_upload_progress != this)
    return;
  stopAnimation();
  // Cleared before the note or dialog opens, so the finished upload does not block a new one.
  // After deleteLater() only the shared state is read and no member, since the window may be
  // destroyed while a dialog is open.
  state.s_upload_progress = nullptr;
  deleteLater();

  if (state.sDocuSign_RespError != 0) {
    const QString note =
        !state.sDocuSign_RespErrorMsg.isEmpty()
            ? state.sDocuSign_RespErrorMsg
            : YSLocalized(state.sDocuSign_RespError == kNoAnswer ? "IDS_DOCUSIGN_UPLOAD_OFFLINE"
                                                                 : "IDS_DOCUSIGN_UPLOADFAIL");
    DVAlertNote(note.toUtf8().constData());
    return;
  }
  YDlgDocuSign dialog(preparationPage(state.sDocuSign_RespEnvelopeID));
  dialog.runModal();
}

// Does nothing when an upload is already running or no document is open. A document with
// signatures needs the user's consent first.
void DocuSignUploadExecute()
{
  UploadState& state = upload();
  DVDoc doc = DVAppGetActiveDoc();
  if (state.s_upload_progress || !doc)
    return;
  // The service gets the file as it is on disk.
  if (DVDocCanSave(doc)) {
    DVAlertNote(YSLocalized("IDS_DOCUSIGN_SAVETIP").toUtf8().constData());
    return;
  }
  DDDoc pd = DVDocGetDDDoc(doc);
  if (YuSignatureInDoc(pd, 1) != 0 && !confirmSigned())
    return;
  auto* window = new DocuSignProgressWindowController(NSStringFromPDDoc(pd));
  QPointer<DocuSignProgressWindowController> guard(window);
  // Registered before the animation starts, because the progress and finish handlers ignore a
  // window that is not the current one.
  state.s_upload_progress = window;
  window->setShowCancel(false);
  window->startAnimation(true);
  // Without a frame window to show it over, the window never loaded and
  // nothing was sent.
  if (guard && !guard->progressBar()) {
    state.s_upload_progress = nullptr;
    delete guard.data();
  }
}
