/*
 * Fills in the installed product's identity, version and language from the identifier and the
 * host, then logs them.
 */
#include "Update/UpdateUtil/YUpdateProduct.h"

#include "Update/UpdateUtil/UpdateHost.h"
#include "Update/UpdateUtil/YUpdateLog.h"

bool YUpdateProduct::LoadlocalInfo(const QString&, const QString& productId, const UpdateHost& host)
{
  m_sID = productId;
  m_sName = productId;
  m_curVersion.SetFromString(host.InfoString(QStringLiteral("CFBundleShortVersionString")), '.');
  m_sLanguage = host.Language();
  // YUpdateContext falls back to the same code, so an unknown language finds the "ENU" entries.
  if (m_sLanguage.isEmpty())
    m_sLanguage = QStringLiteral("ENU");
  YUpdateLog::Instance().Log(
      "YUpdateProduct id=%s, version=%s, language=%s", m_sID.toUtf8().constData(),
      m_curVersion.m_version.toUtf8().constData(), m_sLanguage.toUtf8().constData());
  return true;
}
