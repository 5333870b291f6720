// The one error value of the update plug-in: its own code, an HTTP status
// or a system (network or file) error, with texts for the log and the user.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A failure reported by the network or the file system.
struct SysError {
  QString domain;
  qint64 code = 0;
  QString description;   // localised description; may be empty
  QString failureReason; // may be empty
};

class UpdateError {
public:
  enum Code {
    kBadContext = 1,
    kInvalidUrl = 2,
    kStopDownload = 3,
    kNoValidPackage = 4,
    kSaveSetting = 5,
    kCheckTooOften = 6,
  };

  static UpdateError initWithUpdateError(qint32 code);
  static UpdateError initWithHttpError(qint32 status);
  static UpdateError initWithSysError(const std::optional<SysError>& error);

  bool hasError() const;
  // A text for the log, or null.
  QString errorDescription() const;
  // A text for the user, or null.
  QString errorMessage() const;

  qint32 updateErr() const { return updateErr_; }
  void setUpdateErr(qint32 code) { updateErr_ = code; }
  qint32 httpErr() const { return httpErr_; }
  void setHttpErr(qint32 status) { httpErr_ = status; }
  const std::optional<SysError>& sysErr() const { return sysErr_; }
  void setSysErr(const std::optional<SysError>& error) { sysErr_ = error; }

private:
  qint32 updateErr_ = 0;
  qint32 httpErr_ = 0;
  std::optional<SysError> sysErr_;
};
