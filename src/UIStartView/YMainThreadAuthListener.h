// Tells an owner of sign-ins and sign-outs on the main thread, and only
// while the owner lives: the manager may hold it longer.
#pragma once

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthListener.h"
#include "UIStartView/YStartMainThread.h"

#include <QPointer>

template <class Owner> class YMainThreadAuthListener : public CloudDriveAuthListener {
public:
  explicit YMainThreadAuthListener(Owner* owner) : owner_(owner) {}
  bool answers(Notification notification) const override
  {
    return notification == Authorized || notification == Unauthorized;
  }
  void onCloudDriveAuthorized(const CloudDriveClientPtr& client) override
  {
    QPointer<Owner> owner = owner_;
    YStartRunOnMainThread([owner, client] {
      if (owner)
        owner->onCloudDriveAuthorized(client);
    });
  }
  void onCloudDriveUnauthorized(const CloudDriveClientPtr& client) override
  {
    QPointer<Owner> owner = owner_;
    YStartRunOnMainThread([owner, client] {
      if (owner)
        owner->onCloudDriveUnauthorized(client);
    });
  }

private:
  QPointer<Owner> owner_;
};
