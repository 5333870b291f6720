/*
 * Builds the error value and reads it in a fixed order: the update code first, then the system
 * error, then the HTTP status. A cause found earlier hides the later ones, in the yes-or-no answer
 * as well as in the texts for the log and the user.
 */
#include "Update/Source/UpdateError.h"

#include "Update/UpdateUtil/UpdateUtility.h"

UpdateError UpdateError::initWithUpdateError(qint32 code)
{
  UpdateError error;
  error.updateErr_ = code;
  return error;
}

UpdateError UpdateError::initWithHttpError(qint32 status)
{
  UpdateError error;
  error.httpErr_ = status;
  return error;
}

UpdateError UpdateError::initWithSysError(const std::optional<SysError>& sysError)
{
  UpdateError error;
  error.sysErr_ = sysError;
  return error;
}

bool UpdateError::hasError() const
{
  if (updateErr_ != 0)
    return true;
  if (sysErr_ && sysErr_->code != 0)
    return true;
  // Both 200 and 0, which means no status was recorded, count as success; another status, such as
  // 404, is an error.
  if (httpErr_ == 200)
    return false;
  return httpErr_ != 0;
}

QString UpdateError::errorDescription() const
{
  if (updateErr_ != 0)
    return QStringLiteral("error with update error %1").arg(updateErr_);
  if (sysErr_ && sysErr_->code != 0)
    return QStringLiteral("error with sys error domain=%1, err=%2, msg=%3")
        .arg(sysErr_->domain)
        .arg(sysErr_->code)
        .arg(sysErr_->description);
  if (httpErr_ != 200 && httpErr_ != 0)
    return QStringLiteral("error with http error %1").arg(httpErr_);
  return {};
}

QString UpdateError::errorMessage() const
{
  using UpdateUtility::LoadString;
  if (updateErr_ != 0) {
    static const char* const kKeys[] = {"IDS_ERROR_BADCONTEXT",   "IDS_ERROR_INVALIDURL",
                                        "IDS_ERROR_STOPDOWNLOAD", "IDS_ERROR_NOVALIDPACKAGE",
                                        "IDS_ERROR_SAVESETTING",  "IDS_ERROR_CHECKUPDATE_TOOOFTEN"};
    // Codes start at 1 and the table at 0: code 4 reads kKeys[3], IDS_ERROR_NOVALIDPACKAGE, while
    // 7 or -1 gets IDS_ERROR_UNKNOWN. A new code needs its key at the matching place.
    const bool known = updateErr_ >= kBadContext && updateErr_ <= kCheckTooOften;
    return LoadString(QString::fromLatin1(known ? kKeys[updateErr_ - 1] : "IDS_ERROR_UNKNOWN"));
  }
  if (sysErr_) {
    if (!sysErr_->description.isEmpty())
      return sysErr_->description;
    if (!sysErr_->failureReason.isEmpty())
      return sysErr_->failureReason;
    return LoadString(QStringLiteral("IDS_ERR_NETWORK"));
  }
  if (httpErr_ == 200 || httpErr_ == 0)
    return {};
  return LoadString(QString::fromLatin1(httpErr_ == 404 ? "IDS_ERR_HTTP_404" : "IDS_ERR_NETWORK"));
}
