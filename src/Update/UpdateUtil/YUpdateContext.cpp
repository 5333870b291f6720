/*
 * Reads the update description into a record and answers lookups by language. LoadFile checks the
 * host and package nodes and both versions first, gathers the package in a local copy, and assigns
 * the members only at the end. The lookups return pointers into the stored lists, so a later
 * successful load makes them invalid.
 */
#include "Update/UpdateUtil/YUpdateContext.h"

#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateLog.h"
#include "Update/UpdateUtil/YXmlNode.h"

namespace {

const YUpdateContext::stRelaseNote* findLanguage(const QList<YUpdateContext::stRelaseNote>& list,
                                                 const QString& language)
{
  for (const auto& entry : list) {
    if (YTools::CompareLanguage(entry.sLanguage, language) == 0)
      return &entry;
  }
  const QString fallback = QStringLiteral("ENU");
  // Recurses at most once, because the second call already asks for "ENU". With entries "ENU" and
  // "JPN", "DEU" gets the "ENU" entry; without an "ENU" entry the result is null.
  return language == fallback ? nullptr : findLanguage(list, fallback);
}

QList<YUpdateContext::stRelaseNote> readEntries(const YXmlNode& package, const QString& name)
{
  QList<YUpdateContext::stRelaseNote> entries;
  for (const YXmlNode& child : package.children) {
    if (child.name != name || child.attributes.isEmpty())
      continue;
    YUpdateContext::stRelaseNote entry;
    entry.sLanguage = child.Attribute(QStringLiteral("Language"));
    entry.cVersion.SetFromString(child.Attribute(QStringLiteral("Version")));
    // An entry without a Release child is still kept, with an empty address.
    if (const YXmlNode* release = child.FirstChild(QStringLiteral("Release")))
      entry.sRelease = release->text;
    entries.append(entry);
  }
  return entries;
}

} // namespace

bool YUpdateContext::LoadFile(const QString& path)
{
  YUpdateLog& log = YUpdateLog::Instance();
  YXmlNode root;
  if (!YXmlNode::ParseFile(path, root)) {
    log.LogStr("YUpdateContext, load file error.");
    return false;
  }
  if (root.contentCount == 0) {
    log.LogStr("YUpdateContext, root node error.");
    return false;
  }
  const QString id = root.Attribute(QStringLiteral("ID"));
  // A missing identifier is only logged; loading goes on and m_sID becomes empty.
  if (id.isEmpty())
    log.LogStr("YUpdateContext, product id is invalid.");
  const YXmlNode* host = root.FirstChild(QStringLiteral("Host"));
  if (!host || host->contentCount == 0) {
    log.LogStr("YUpdateContext, //Update/Host node error.");
    return false;
  }
  if (host->text.isEmpty()) {
    log.LogStr("YUpdateContext, host is invalid.");
    return false;
  }
  const YXmlNode* package = root.FirstChild(QStringLiteral("Package"));
  if (!package || package->attributes.isEmpty() || package->children.isEmpty()) {
    log.LogStr("YUpdateContext, //Update/Package node error.");
    return false;
  }
  stPackage read;
  read.curVersion.SetFromString(package->Attribute(QStringLiteral("Version")));
  read.minVersion.SetFromString(package->Attribute(QStringLiteral("MinVersion")));
  // A version needs a separator to count: "10" parses as 0, 0, 0 and is refused, while "10.0"
  // passes.
  if (read.curVersion.IsUnset() || read.minVersion.IsUnset()) {
    log.LogStr("YUpdateContext, package version is invalid.");
    return false;
  }
  const YXmlNode* x64 = package->FirstChild(QStringLiteral("x64"));
  // Without a usable x64 node the load still succeeds, leaving an empty name, empty digests and
  // size 0.
  if (x64 && !x64->attributes.isEmpty()) {
    read.patchDMG.sName = x64->Attribute(QStringLiteral("Name"));
    read.patchDMG.sHash = x64->Attribute(QStringLiteral("Hash"));
    read.patchDMG.sSha256 = x64->Attribute(QStringLiteral("Sha256"));
    read.patchDMG.dwSize = YDecimalPrefix(x64->Attribute(QStringLiteral("Size")));
  }
  // Entries keep their file order, so of two with the same language the lookup returns the first.
  read.releaseNotes = readEntries(*package, QStringLiteral("ReleaseNote"));
  read.newests = readEntries(*package, QStringLiteral("Newest"));

  // Nothing below can fail, so identifier, host and package change together or not at all.
  m_sID = id;
  m_sHost = host->text;
  m_package = read;
  return true;
}

const YUpdateContext::stPackage& YUpdateContext::GetPackage(const QString&) const
{
  return m_package;
}

const YUpdateContext::stRelaseNote* YUpdateContext::GetReleaseNote(const QString& language) const
{
  return findLanguage(m_package.releaseNotes, language);
}

const YUpdateContext::stNewest* YUpdateContext::GetNewest(const QString& language) const
{
  return findLanguage(m_package.newests, language);
}
