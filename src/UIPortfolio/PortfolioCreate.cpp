/*
 * Makes portfolio documents and fills them with files. YuCreatePortfolio builds one in memory:
 * first a cover page, then the document information, then the collection written by
 * CreatePortfolioInfo. YuCreatePortfolioFromFiles opens the target or makes a new document, lets
 * AddFilesToPortfolio embed the files, then saves and closes it. Creation runs inside an engine
 * frame, whose result decides whether the document is kept.
 */
#include "UIPortfolio/PortfolioCreate.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/PathUtil.h"
#include "Common/TString.h"
#include "Common/TimeConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/YuUserContext.h"
#include "Package/PackageInfo.h"
#include "Package/PackageKeys.h"
#include "Package/PackageUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <string>

namespace {

// The page made when no cover file can be read, in points.
constexpr double kBlankCoverWidth = 210;
constexpr double kBlankCoverHeight = 420;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Passes the value through an engine text object to get document text bytes. Both the text object
// and the byte copy belong to this function, and they are released only after the document has
// been given the value.
void setInfoText(DDDoc doc, const char* key, const QString& value)
{
  DUText text = ASTextFromTString(value.toUtf8().constData());
  int32_t length = 0;
  char* bytes = DUTextGetDDTextCopy(text, &length);
  Util_PDDocSetInfo(doc, key, bytes, length);
  DUTextDestroy(text);
  DUfree(bytes);
}

void addCoverPage(DDDoc doc)
{
  // The opened cover belongs to this function, which takes one page from it and closes it. Without
  // a cover the document still gets a page, so it is not left empty.
  if (DDDoc cover = GetCoverTempDoc()) {
    DDDocInsertPages(doc, -1, cover, 0, 1, 0x1000, nullptr, nullptr, nullptr, nullptr);
    DDDocClose(cover);
    return;
  }
  // The order is left, top, right, bottom, which makes a page 210 points wide and 420 high.
  const _t_DUFixedRect mediaBox{FloatToDUFixed(0), FloatToDUFixed(kBlankCoverHeight),
                                FloatToDUFixed(kBlankCoverWidth), FloatToDUFixed(0)};
  DDPageRelease(DDDocCreatePage(doc, -1, &mediaBox));
}

} // namespace

// True for whatever begins with a byte-order mark, not just for a mark alone: the bytes FE FF 00
// 41 pass too. A caller looking for an empty value has to test the length as well.
bool NullInfo(const char* bytes, int32_t length)
{
  if (!bytes || length < 2)
    return false;
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  return (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE);
}

void Util_PDDocSetInfo(DDDoc doc, const char* key, const char* bytes, int32_t length)
{
  // Only a length of exactly 2 is emptied, so FE FF becomes length 0 while FE FF 00 41 keeps its
  // four bytes.
  if (length == 2 && NullInfo(bytes, length))
    length = 0;
  CallInEngineFrame([&] { DDDocSetInfo(doc, key, bytes, length); });
}

DDDoc GetCoverTempDoc()
{
  // Three characters name the language folder and the fourth byte holds the terminator. A code of
  // "ENU", for example, gives a path ending in /Navigators/ENU/cover.pdf.
  char language[4] = {};
  DVAppGetLanguage(language);
  const QString path = LocalizedString::ResourceFolder() + QStringLiteral("/Navigators/") +
                       QString::fromLatin1(language, 3) + QStringLiteral("/cover.pdf");
  DUPathName enginePath = ASPathNameFromTString(path.toUtf8().constData());
  DDDoc cover = nullptr;
  // A failed open leaves cover null, and the path is released either way.
  CallInEngineFrame([&] { cover = DDDocOpen(enginePath, nullptr, nullptr, 0); });
  DUFileSysReleasePath(nullptr, enginePath);
  return cover;
}

void CreatePortfolioInfo(DDDoc doc, bool marker)
{
  CallInEngineFrame([&] {
    const DabDoc dab = DDDocGetDabDoc(doc);
    const DabObj root = DabDocGetRoot(dab);
    const DabObj collection = DabNewDict(dab, false, 6);
    DabDictPut(root, atom(package::kCollection), collection);
    if (marker)
      DabDictPut(collection, atom(kPortfolioJustCreatedKey), DabNewInteger(dab, false, 1));

    const DabObj folders = DabNewDict(dab, false, 4);
    DabDictPut(folders, atom(package::kType), DabNewName(dab, false, atom(package::kFolder)));
    DabDictPut(folders, atom(package::kID), DabNewInteger(dab, false, 0));
    DabDictPut(folders, atom(package::kName), CosStringFromTString(dab, ""));
    // The free list is a range given as its low and high end. The root folder has ID 0, outside
    // the range handed out to later folders.
    const DabObj free = DabNewArray(dab, true, 2);
    DabArrayPut(free, 0, DabNewInteger(dab, false, package::kFirstFolderID));
    DabArrayPut(free, 1, DabNewInteger(dab, false, package::kLastFolderID));
    DabDictPut(folders, atom(package::kFree), free);
    DabDictPut(collection, atom(package::kFolders), folders);

    // T stands for the tile view in the PDF standard.
    DabDictPut(collection, atom(package::kView), DabNewName(dab, false, atom("T")));
    const DabObj sort = DabNewDict(dab, false, 2);
    DabDictPut(sort, atom(package::kSortFields), DabNewName(dab, false, atom(package::kName)));
    DabDictPut(sort, atom(package::kSortAscending), DabNewBoolean(dab, false, true));
    DabDictPut(collection, atom(package::kSort), sort);
    DabDictPut(collection, atom(package::kSchema), DabNewDict(dab, false, 6));
    // This call gets only the document, so the collection is already attached to the catalog, with
    // an empty schema, when it runs.
    YuSetDefaultScheme(doc);

    const DabObj preferences = DabNewDict(dab, false, 1);
    DabDictPut(preferences, atom(package::kDirection), DabNewName(dab, false, atom("L2R")));
    DabDictPut(root, atom("ViewerPreferences"), preferences);
  });
}

DDDoc YuCreatePortfolio(bool marker)
{
  // Declared outside the frame so that a document left half made by an engine error can still be
  // closed below, in a frame of its own.
  DDDoc doc = nullptr;
  const bool ok = CallInEngineFrame([&] {
    doc = DDDocCreate();
    DDDocLockTWFlag(doc);
    addCoverPage(doc);
    // One time string serves both entries, so a new document's creation and modification dates are
    // equal.
    const QString now = PDFTimeFromNSDate(QDateTime::currentDateTimeUtc());
    setInfoText(doc, "CreationDate", now);
    setInfoText(doc, "ModDate", now);
    setInfoText(doc, "Author", YuGetLoginName());
    setInfoText(doc, "Title", QString());
    setInfoText(doc, "Creator", LocalizedString::Lookup(QStringLiteral("IDS_CREATOR")));
    setInfoText(doc, "Producer", LocalizedString::Lookup(QStringLiteral("IDS_PRODUCER")));
    CreatePortfolioInfo(doc, marker);
    DDDocUnlockTWFlag(doc);
  });
  if (!ok && doc) {
    CallInEngineFrame([&] { DDDocClose(doc); });
    doc = nullptr;
  }
  return doc;
}

void AddFilesToPortfolio(const DUPathName* paths, uint16_t count, DDDoc doc)
{
  CallInEngineFrame([&] {
    const DDNameTree tree = GetEFNameTreeFromDoc(doc, true);
    const DabDoc dab = DDDocGetDabDoc(doc);
    const DUFile file = DDDocGetFile(doc);
    // A new portfolio that has not been saved has no file, and the file system then stays null.
    const DUFileSys fileSys = file ? DUFileGetFileSys(file) : nullptr;
    for (uint16_t i = 0; i < count; ++i) {
      const std::string path = ASPathNameToTString(fileSys, paths[i]);
      const char* name = PathFindFileName(path.c_str());
      const DabObj spec = ImportAttachFile(dab, paths[i]);
      // A file whose import gives the null object is passed over and the loop goes on. An engine
      // error is different: it leaves the frame, which surrounds the whole loop.
      if (DabObjGetType(spec) == DAB_T_NULL)
        continue;
      // The tree already holds the members added in earlier rounds when this key is made.
      const std::string key = MakeMemberKey(tree, 0, name ? name : path);
      DDNameTreePut(tree, DabNewString(dab, false, key.data(), int32_t(key.size())), spec);
      // Read anew for each file, after its member is in the tree, so the defaults are not set from
      // information kept from an earlier round.
      SPackageInfo info;
      YuGetPackageInfoEx(doc, info);
      SetDefaultValueOfXY(doc, spec, info);
    }
  });
}

// An existing portfolio is extended, not replaced: the files join its members and the document is
// saved back to the same path. Each path out of here that has opened a document also closes it.
bool YuCreatePortfolioFromFiles(const DUPathName* paths, int32_t count, DUPathName target)
{
  const std::string targetPath = ASPathNameToTString(nullptr, target);
  DDDoc doc = nullptr;
  if (QFileInfo::exists(QString::fromStdString(targetPath))) {
    doc = DDDocOpen(target, nullptr, nullptr, 0);
    if (doc && !YuPDDocIsPackage(doc)) {
      DDDocClose(doc);
      return false;
    }
  } else {
    doc = YuCreatePortfolio(false);
  }
  if (!doc)
    return false;
  AddFilesToPortfolio(paths, uint16_t(count), doc);
  DDDocSave(doc, 0x25, target, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  return true;
}
