/*
 * Ties a browser redirect to the sign-in that began it: begin() draws a state and a verifier, and
 * take() spends both on the first redirect that returns the state.
 */
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveSignInAttempt.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveOAuth.h"

#include <QUrlQuery>

void CloudDriveSignInAttempt::begin()
{
  state_ = CloudDriveOAuth::makeState();
  verifier_ = CloudDriveOAuth::makeVerifier();
}

void CloudDriveSignInAttempt::clear()
{
  state_.clear();
  verifier_.clear();
}

QString CloudDriveSignInAttempt::challenge() const
{
  return CloudDriveOAuth::challengeOf(verifier_);
}

CloudDriveSignInAttempt::Redirect CloudDriveSignInAttempt::take(const QUrl& url)
{
  Redirect redirect;
  const QUrlQuery query(url);
  // Without a pending attempt state_ is empty and would equal the missing state of any stray URL,
  // so isPending() is asked first.
  if (!isPending() || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state_)
    return redirect;
  redirect.taken = true;
  // Copied out before clear() wipes it.
  redirect.verifier = verifier_;
  clear();
  redirect.error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
  redirect.cancelled = redirect.error == QLatin1String("access_denied");
  redirect.code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  if (redirect.error.isEmpty() && redirect.code.isEmpty())
    redirect.error = QStringLiteral("No authorization code");
  return redirect;
}
