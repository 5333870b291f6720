// Receivers of check and download results; every method is optional.
#pragma once

#include <QtGlobal>

class UpdateError;

class CheckUpdateEvent {
public:
  virtual ~CheckUpdateEvent() = default;
  // Null, or a value without error, means success.
  virtual void onCheckResult(const UpdateError* /*error*/) {}
  virtual void onCheckCanceled() {}
};

class DownloadEvent {
public:
  virtual ~DownloadEvent() = default;
  virtual void onDownloadProgress(quint64 /*received*/, quint64 /*expected*/) {}
  virtual void onDownloadResult(const UpdateError* /*error*/) {}
  virtual void onDownloadCanceled() {}
};
