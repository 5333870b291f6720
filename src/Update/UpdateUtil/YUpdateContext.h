// "UpdateContext.xml": the update description served by the update server.
#pragma once

#include "Update/UpdateUtil/YVersion.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class YUpdateContext {
public:
  struct stPatch {
    QString sName;
    QString sHash;   // MD5, hexadecimal
    QString sSha256; // SHA-256, hexadecimal
    qint64 dwSize = 0;
  };
  // A release note or a newest product entry of one language.
  struct stRelaseNote {
    QString sLanguage;
    YVersion cVersion;
    QString sRelease; // address of the note or of the product's page
  };
  using stNewest = stRelaseNote;
  struct stPackage {
    YVersion curVersion;
    YVersion minVersion;
    stPatch patchDMG;
    QList<stRelaseNote> releaseNotes;
    QList<stNewest> newests;
  };

  // Every failure logs and leaves the record as it was.
  bool LoadFile(const QString& path);
  const stPackage& GetPackage(const QString& language) const;
  // The entry of exactly that language, else the "ENU" one, else null.
  const stRelaseNote* GetReleaseNote(const QString& language) const;
  const stNewest* GetNewest(const QString& language) const;

  QString m_sID;
  QString m_sHost;
  stPackage m_package;
};
