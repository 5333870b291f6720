// One browser sign-in waiting for its redirect: a fresh state and PKCE
// verifier per attempt, and the redirect taken once, only with that state.
#pragma once

#include <QString>

class QUrl;

class CloudDriveSignInAttempt {
public:
  // What a redirect of this attempt brought.
  struct Redirect {
    bool taken = false;
    // The user declined.
    bool cancelled = false;
    QString code;
    QString verifier;
    QString error;
  };

  // Starts a new attempt; an earlier one is forgotten.
  void begin();
  void clear();
  bool isPending() const { return !state_.isEmpty(); }
  const QString& state() const { return state_; }
  // The S256 challenge of this attempt's verifier.
  QString challenge() const;

  // Takes url when an attempt is pending and it carries its state; the
  // attempt then ends.
  Redirect take(const QUrl& url);

private:
  QString state_;
  QString verifier_;
};
