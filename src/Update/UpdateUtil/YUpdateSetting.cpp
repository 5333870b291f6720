/*
 * Keeps the last known package and the check and alert times in an XML file. LoadFile parses the
 * file, or a built-in template when there is none, and copies the attributes it finds into the
 * members; SaveFile writes them all back. SetDefaultVersion belongs after loading, since it fills
 * only versions still unset.
 */
#include "Update/UpdateUtil/YUpdateSetting.h"

#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateLog.h"
#include "Update/UpdateUtil/YXmlNode.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Holds the two nodes LoadFile insists on, so a first run passes the same checks as a saved file.
const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><Update><Host/><Package/></Update>";

} // namespace

bool YUpdateSetting::LoadFile(const QString& path)
{
  YUpdateLog& log = YUpdateLog::Instance();
  // Set before parsing, so SaveFile has its target even when loading fails.
  m_sFile = path;
  YXmlNode root;
  if (YTools::IsFileExists(path)) {
    if (!YXmlNode::ParseFile(path, root)) {
      log.LogStr("YUpdateSetting, load file error.");
      return false;
    }
  } else if (!YXmlNode::Parse(QByteArray(kTemplate), root)) {
    log.LogStr("YUpdateSetting, load doc error.");
    return false;
  }
  const YXmlNode* host = root.FirstChild(QStringLiteral("Host"));
  if (!host) {
    log.LogStr("YUpdateSetting, //Update/Host node error.");
    return false;
  }
  const YXmlNode* package = root.FirstChild(QStringLiteral("Package"));
  if (!package) {
    log.LogStr("YUpdateSetting, //Update/Package node error.");
    return false;
  }
  // The failures above return before this point and leave host and package as they were.
  m_sHost = host->text;
  auto read = [package](const char* name, auto&& apply) {
    const QString key = QString::fromLatin1(name);
    // An absent attribute leaves the member at its current value, so files written without, say,
    // Sha256 still load.
    if (package->HasAttribute(key))
      apply(package->Attribute(key));
  };
  stPackage& p = m_cPackage;
  read("Name", [&](const QString& v) { p.sName = v; });
  read("Version", [&](const QString& v) { p.cVersion.SetFromString(v); });
  // 64-bit: packages of 2 GiB and more must still verify.
  read("Size", [&](const QString& v) { p.dwSize = static_cast<quint64>(YDecimalPrefix(v)); });
  read("Hash", [&](const QString& v) { p.sHash = v; });
  read("LastTime", [&](const QString& v) { p.tLastTime = YTools::String2UTC(v); });
  read("AlertTime", [&](const QString& v) { p.tAlertTime = YTools::String2UTC(v); });
  read("Newest", [&](const QString& v) { p.cNewest.SetFromString(v); });
  read("Sha256", [&](const QString& v) { p.sSha256 = v; });
  return true;
}

bool YUpdateSetting::SaveFile()
{
  // QSaveFile writes to a temporary file and replaces the target on commit; an earlier return
  // leaves the old file intact.
  QSaveFile file(m_sFile);
  if (m_sFile.isEmpty() || !file.open(QIODevice::WriteOnly)) {
    YUpdateLog::Instance().LogStr("YUpdateSetting, save doc error.");
    return false;
  }
  const stPackage& p = m_cPackage;
  QXmlStreamWriter xml(&file);
  xml.writeStartDocument(QStringLiteral("1.0"));
  xml.writeStartElement(QStringLiteral("Update"));
  xml.writeTextElement(QStringLiteral("Host"), m_sHost);
  xml.writeStartElement(QStringLiteral("Package"));
  xml.writeAttribute(QStringLiteral("Name"), p.sName);
  xml.writeAttribute(QStringLiteral("Version"), p.cVersion.m_version);
  xml.writeAttribute(QStringLiteral("Size"), QString::number(static_cast<qint64>(p.dwSize)));
  xml.writeAttribute(QStringLiteral("Hash"), p.sHash);
  // Times are stored as local text of 19 characters, the length String2UTC requires when reading
  // them back.
  xml.writeAttribute(QStringLiteral("LastTime"), YTools::UTC2String(p.tLastTime));
  xml.writeAttribute(QStringLiteral("AlertTime"), YTools::UTC2String(p.tAlertTime));
  xml.writeAttribute(QStringLiteral("Newest"), p.cNewest.m_version);
  xml.writeAttribute(QStringLiteral("Sha256"), p.sSha256);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  // Writer errors are tested first, so a partly written document is not committed.
  if (xml.hasError() || !file.commit()) {
    YUpdateLog::Instance().LogStr("YUpdateSetting, save doc error.");
    return false;
  }
  return true;
}

void YUpdateSetting::SetDefaultVersion(const YVersion& installed)
{
  // The two versions are filled independently: a known package version stays even when the newest
  // one is still unset.
  if (m_cPackage.cVersion.IsUnset())
    m_cPackage.cVersion = installed;
  if (m_cPackage.cNewest.IsUnset())
    m_cPackage.cNewest = installed;
}
