// "UpdateSetting.xml": the last known package and the times of the last
// check and the last alert.
#pragma once

#include "Update/UpdateUtil/YVersion.h"

#include <QString>
#include <QtGlobal>

class YUpdateSetting {
public:
  struct stPackage {
    QString sName;
    YVersion cVersion;
    quint64 dwSize = 0;
    QString sHash;   // MD5, hexadecimal
    QString sSha256; // SHA-256, hexadecimal
    qint64 tLastTime = 0;
    qint64 tAlertTime = 0;
    YVersion cNewest;
  };

  // A missing file reads as the empty template.
  bool LoadFile(const QString& path);
  // Replaces the file as a whole.
  bool SaveFile();
  // Unset package and newest versions become the installed one.
  void SetDefaultVersion(const YVersion& installed);

  QString m_sFile;
  QString m_sHost;
  stPackage m_cPackage;
};
