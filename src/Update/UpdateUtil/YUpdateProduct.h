// The installed product, with the update state the manager works out for it.
#pragma once

#include "Update/UpdateUtil/YVersion.h"

#include <QString>
#include <QtGlobal>

class UpdateHost;

class YUpdateProduct {
public:
  // Identity from the product identifier, version and language from the host.
  bool LoadlocalInfo(const QString& installPath, const QString& productId, const UpdateHost& host);

  QString m_sID;
  QString m_sName;
  QString m_sLanguage;
  QString m_sInstallPath;
  QString m_sProdcutCode;
  YVersion m_curVersion;

  // 0 no update, 1 an update not fully downloaded, 2 the package is verified.
  qint32 m_eUpdateState = 0;
  bool m_bAlertUpdate = false;
  bool m_bForceUpdate = false;
  bool m_bHasNewest = false;
};
