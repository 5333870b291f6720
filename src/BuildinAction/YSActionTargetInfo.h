// The targets of remote, embedded and launch actions as the action dialogs
// and handlers exchange them. Each record owns its strings and the name
// bytes of its destination record.
#pragma once

#include "DVAPI/DVDestInfo.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>

// Open-in value of a target: no "NewWindow" entry (the viewer preference
// decides), "NewWindow" true, "NewWindow" false.
enum YSOpenIn : int32_t { kYSOpenInDefault = 0, kYSOpenInNewWindow = 1, kYSOpenInSameWindow = 2 };

class YSGoToRInfo {
public:
  YSGoToRInfo();
  YSGoToRInfo(const YSGoToRInfo& other);
  YSGoToRInfo& operator=(const YSGoToRInfo& other);
  virtual ~YSGoToRInfo();

  // The absolute path of the target file; empty without a valid "F".
  const QString& filename() const { return filename_; }
  void setFilename(const QString& path) { filename_ = path; }
  // A copy whose name bytes belong to the caller (free with
  // DVDestInfoDestroy).
  _t_DVDestInfo avDestInfo() const;
  // Copies the record and its name in, freeing the name held before.
  void setAvDestInfo(const _t_DVDestInfo& info);
  // Borrowed view of the held record.
  const _t_DVDestInfo& destInfo() const { return dest_; }
  int32_t newWindow() const { return newWindow_; }
  void setNewWindow(int32_t value) { newWindow_ = value; }

private:
  QString filename_;
  _t_DVDestInfo dest_{};
  int32_t newWindow_ = kYSOpenInDefault;
};

class YSGoToEInfo : public YSGoToRInfo {
public:
  // The action's "T" in its own document; not owned.
  DabObj objT() const { return objT_; }
  void setObjT(DabObj t) { objT_ = t; }

private:
  DabObj objT_{};
};

class YSLaunchInfo {
public:
  const QString& strPath() const { return path_; }
  void setStrPath(const QString& path) { path_ = path; }
  const QString& strParam() const { return param_; }
  void setStrParam(const QString& param) { param_ = param; }
  // An open-in value, or -1 for a file that is not PDF.
  int32_t openMode() const { return openMode_; }
  void setOpenMode(int32_t mode) { openMode_ = mode; }

private:
  QString path_;
  QString param_;
  int32_t openMode_ = -1;
};

// A deep copy of a destination record: its name bytes are new (DUmalloc).
_t_DVDestInfo YuCopyDestInfo(const _t_DVDestInfo& info);
