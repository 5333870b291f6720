// Told of sign-ins and sign-outs. Every notification is optional: a
// listener is asked whether it answers one before it is called.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveClient.h"

#include <memory>

class CloudDriveAuthListener {
public:
  enum Notification { Authorizing, Authorized, Unauthorized, AuthError };

  virtual ~CloudDriveAuthListener() = default;
  virtual bool answers(Notification notification) const = 0;
  // A sign-in is about to show its page.
  virtual void onCloudDriveAuthorizing(const QString& /*type*/) {}
  // An account was signed in, or a stored one loaded at set-up.
  virtual void onCloudDriveAuthorized(const CloudDriveClientPtr& /*client*/) {}
  // The client just removed.
  virtual void onCloudDriveUnauthorized(const CloudDriveClientPtr& /*client*/) {}
  // A sign-in failed or was abandoned.
  virtual void onCloudDriveAuthError(const CloudDrivePlatformError& /*error*/,
                                     const QString& /*type*/)
  {}
};

using CloudDriveAuthListenerPtr = std::shared_ptr<CloudDriveAuthListener>;
