// A portfolio in the started program: it opens as an ordinary document,
// File > Save keeps every member, folder, item value and the schema, and
// the tables, commands and Combine see the member a portfolio tab shows.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "AppInit/AppPackage.h"
#include "CommandUI/YSAppMenuProcs.h"
#include "CommandUI/YSFileCommands.h"
#include "Common/YuTempPath.h"
#include "ConvertFileProbe/ConvertFileProbeState.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DVAPI/DVEmbedFilePath.h"
#include "DocInfo/YDocPropDocument.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuItemNamed.h"
#include "Notification/YSDocChanges.h"
#include "Package/CFolderItem.h"
#include "Package/PackageEnum.h"
#include "Package/PackageExport.h"
#include "Package/PackageFiles.h"
#include "Package/PackageInfo.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageObj.h"
#include "Package/PackageOpen.h"
#include "Package/PackageQuery.h"
#include "Package/PackageTempFile.h"
#include "Package/PackageUtil.h"
#include "Package/PortfolioHost.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessarin::test::PortfolioFixture;

// A snapshot of a portfolio that can be compared before and after a save. Members are keyed by
// file name alone, so two members of the same name in different folders would count as one.
struct Contents {
  std::map<std::string, std::string> members; // name to /CI Project
  // The number beside each folder name is the ID of its parent, so a folder that moves to another
  // parent shows up as a difference.
  std::vector<std::pair<std::string, int32_t>> folders;
  std::vector<std::string> schema;
};

// Fills the snapshot with two enumerations and one read of the package info. The data pointer
// carries the snapshot into the callbacks, which capture nothing.
Contents contentsOf(DDDoc doc)
{
  Contents out;
  EnumAllFileAttach(
      doc,
      [](CAttachItem* item, void* data) -> uint16_t {
        // The enumeration hands each item over to the callback, so it is wrapped at once and freed
        // on return.
        std::unique_ptr<CAttachItem> owned(item);
        // The assignment creates the entry even when the member has no Project value, so the size
        // of the map still counts such members.
        static_cast<Contents*>(data)->members[owned->GetFilename()] =
            package::TextOf(package::Lookup(owned->GetFilespecCosObject(), {"CI", "Project"}));
        // A result of 1 lets the enumeration go on to the next member.
        return 1;
      },
      &out);
  EnumAllFolder(
      doc,
      [](CFolderItem* item, int32_t parentID, void* data) -> uint16_t {
        std::unique_ptr<CFolderItem> owned(item);
        static_cast<Contents*>(data)->folders.emplace_back(owned->GetName(), parentID);
        return 1;
      },
      &out);
  SPackageInfo info;
  YuGetPackageInfoEx(doc, info);
  for (const SCollectionField& field : info.schema)
    out.schema.push_back(field.strKey);
  return out;
}

// Writes a tree with a member on each level: cover.pdf in the root, q1.pdf in Reports (ID 1) and
// draft.txt in Drafts (ID 2), which lies inside Reports. The first two have a Project value;
// draft.txt has none, so a test can add it.
void writePortfolio(const std::string& path)
{
  tessarin::test::makePdf(path, 1);
  DDDoc doc = tessarin::test::openDoc(path);
  // On failure this leaves only the helper; the calling test goes on and fails later at opening
  // the file.
  ASSERT_NE(doc, nullptr);
  PortfolioFixture fx(doc);
  fx.addField("Project", "S", "Project", 3);
  const DabObj root = fx.root(3);
  const DabObj a = fx.addFolder(root, 1, "Reports");
  fx.addFolder(a, 2, "Drafts");
  fx.setCI(fx.addMember(0, "cover.pdf", "Cover"), "Project", "Apollo");
  fx.setCI(fx.addMember(1, "q1.pdf"), "Project", "Gemini");
  fx.addMember(2, "draft.txt");
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

// A one-page portfolio whose root holds members with content.
void writeMembers(const std::string& path,
                  const std::vector<std::pair<const char*, std::string>>& members)
{
  // The members all go into folder 0, the root, so the tests look them up with key(0, name). The
  // contents are std::string, which lets whole PDF files with zero bytes pass through unshortened.
  tessarin::test::makePdf(path, 1);
  DDDoc doc = tessarin::test::openDoc(path);
  ASSERT_NE(doc, nullptr);
  PortfolioFixture fx(doc);
  fx.root(2);
  for (const auto& [name, bytes] : members)
    fx.addMemberContent(0, name, bytes);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

// Takes a snapshot, changes one item value, runs Save from the menu and compares the file on disk
// with the snapshot plus that one change.
TEST(PortfolioE2E, OpensAsADocumentAndSurvivesFileSave)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("portfolio.pdf").toStdString();
    writePortfolio(path);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    const Contents before = contentsOf(doc->pdDoc());
    EXPECT_EQ(before.members.size(), 3u);
    EXPECT_EQ(before.folders.size(), 2u);
    // Opening and reading the portfolio must not mark it as modified; otherwise the later save
    // would not show that the new value caused it.
    EXPECT_FALSE(doc->pdDoc() && (DDDocGetFlags(doc->pdDoc()) & DD_DOC_MODIFIED));

    // A value written through the model makes the save needed.
    SCollectionField project;
    project.asKey = DUAtomFromString("Project");
    project.asSubtype = DUAtomFromString("S");
    // Finds the file specification of draft.txt in the embedded files name tree by its full key,
    // made of folder ID and name. The temporary keys live until the end of the statement, so the
    // pointer stays valid during the call.
    const DabObj spec = DDNameTreeGet(GetEFNameTreeFromDoc(doc->pdDoc(), false),
                                      PortfolioFixture::key(2, "draft.txt").data(),
                                      int32_t(PortfolioFixture::key(2, "draft.txt").size()));
    ASSERT_TRUE(SetSchemaItemString(spec, project, "Mercury", DDDocGetDabDoc(doc->pdDoc())));

    // Save runs through its menu item instead of a direct call, so the command's own route is
    // covered too.
    _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Save");
    ASSERT_NE(item, nullptr);
    DVMenuItemExecute(item);
    DVMenuItemRelease(item);
    started_app::settle();

    // The qpdf tool has to be on the search path. It exits with 0 only when it finds neither
    // errors nor warnings, and a program that cannot be started gives a negative result, which
    // fails here too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"),
                                {QStringLiteral("--check"), QString::fromStdString(path)}),
              0);
    // The file is opened again as a separate document, so the second snapshot comes from the disk
    // and not from the objects still in memory.
    DDDoc saved = tessarin::test::openDoc(path);
    ASSERT_NE(saved, nullptr);
    const Contents after = contentsOf(saved);
    DDDocClose(saved);
    // Only draft.txt may differ: Apollo for cover.pdf and Gemini for q1.pdf have to stay, and a
    // lost or added member breaks the equality as well.
    std::map<std::string, std::string> expected = before.members;
    expected["draft.txt"] = "Mercury";
    EXPECT_EQ(after.members, expected);
    EXPECT_EQ(after.folders, before.folders);
    EXPECT_EQ(after.schema, before.schema);
    EXPECT_EQ(after.schema.front(), "Project");
  });
}

// Exports a member to a temporary file, compares the bytes and the name, and then checks that
// deleting it leaves nothing behind.
TEST(PortfolioE2E, MembersExportToPrivateFilesThatGoAgain)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("portfolio.pdf").toStdString();
    const std::string content = "quarterly figures\n";
    writeMembers(path, {{"figures.txt", content}});
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    const std::string key = PortfolioFixture::key(0, "figures.txt");
    // The item is built by hand from the file specification and its key, without enumerating the
    // portfolio.
    const CAttachItem member(
        Wrapper_GetFSObjFromPDDoc(doc->pdDoc(), key.data(), int32_t(key.size())), key.data(),
        int32_t(key.size()));

    const std::string exported = ExportFSObjToTempFile(doc, &member);
    ASSERT_FALSE(exported.empty());
    QFile file(QString::fromStdString(exported));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), content);
    // The file is closed before it is deleted, since Windows does not remove a file that is still
    // open.
    file.close();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("figures.txt"));

    DeleteTempFileOfPackage(exported.c_str());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(exported)));
    // The folder has to go as well as the file. QFileInfo works on the path alone, so it can still
    // name the folder after the deletion.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath()));

    // Undo data and a missing document have no file to give.
    int undoData = 0;
    const CAttachItem deleted(&undoData);
    EXPECT_EQ(ExportFSObjToTempFile(doc, &deleted), "");
    EXPECT_EQ(ExportFSObjToTempFile(nullptr, &member), "");
    // Exporting only reads the portfolio, so the modified flag must still be clear.
    EXPECT_FALSE(DDDocGetFlags(doc->pdDoc()) & DD_DOC_MODIFIED);
  });
}

// Opens the same PDF member twice and follows the table that pairs file specifications with
// temporary files: one entry appears, both opens share it, and a single removal clears it.
TEST(PortfolioE2E, APdfMemberOpenedTwiceSharesOneFileAndOneUse)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("portfolio.pdf").toStdString();
    const std::string inner = files.filePath("inner.pdf").toStdString();
    tessarin::test::makePdf(inner, 2);
    QFile innerFile(QString::fromStdString(inner));
    ASSERT_TRUE(innerFile.open(QIODevice::ReadOnly));
    const std::string innerBytes = innerFile.readAll().toStdString();
    // The second name contains .pdf but ends in .txt, and its content is plain text, so it has to
    // be refused as a document.
    writeMembers(path, {{"inner.pdf", innerBytes}, {"inner.pdf.txt", "text"}});
    started_app::showFrame(delegate);
    YSDoc* portfolio = started_app::openDocument(path);
    ASSERT_NE(portfolio, nullptr);
    const auto member = [&](const char* name) {
      const std::string key = PortfolioFixture::key(0, name);
      return CAttachItem(
          Wrapper_GetFSObjFromPDDoc(portfolio->pdDoc(), key.data(), int32_t(key.size())),
          key.data(), int32_t(key.size()));
    };
    const CAttachItem pdf = member("inner.pdf");
    const CAttachItem text = member("inner.pdf.txt");
    // The table may already hold entries, so later checks compare with this count instead of a
    // fixed number.
    const int32_t pairs = YuNumOfFileNamePairEx();

    EXPECT_EQ(YuOpenDocumentFromFSObjEx(portfolio, &text), nullptr);
    YSDoc* first = YuOpenDocumentFromFSObjEx(portfolio, &pdf);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DDDocGetNumPages(first->pdDoc()), 2);
    EXPECT_TRUE(DabObjEqual(YuGetDocFSObj(first), pdf.GetFilespecCosObject()));
    bool opened = false;
    // The table gives the temporary file behind the member and also reports whether that file is
    // open.
    const std::string file = YuFindFileNameByObjEx(pdf.GetFilespecCosObject(), &opened);
    EXPECT_TRUE(opened);
    YSDoc* second = YuOpenDocumentFromFSObjEx(portfolio, &pdf);
    ASSERT_NE(second, nullptr);
    // The same path and a count of only one more than at the start show that the second open made
    // no new copy.
    EXPECT_EQ(YuFindFileNameByObjEx(pdf.GetFilespecCosObject(), nullptr), file);
    EXPECT_EQ(YuNumOfFileNamePairEx(), pairs + 1);

    // One use was taken for both opens: one release deletes the file.
    if (second != first)
      second->close(true);
    // The second document is closed above only if it differs from the first, so one shared
    // document is not closed twice. Both are closed before the file behind them is removed.
    first->close(true);
    YuRemoveObjFilePairEx(pdf.GetFilespecCosObject(), file.c_str());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
    EXPECT_EQ(YuNumOfFileNamePairEx(), pairs);
    EXPECT_FALSE(DDDocGetFlags(portfolio->pdDoc()) & DD_DOC_MODIFIED);
  });
}

// A stand-in for the portfolio tab: one portfolio showing one member.
struct FakeHost : PortfolioHost {
  // Both pointers are borrowed: the host does not close the documents, and the test has to set
  // them before it installs the host.
  YSDoc* portfolio = nullptr;
  YSDoc* member = nullptr;
  YSDoc* hostDocOf(YSDoc* doc) override
  {
    // The condition groups as (portfolio or member), so the portfolio counts as its own host and
    // other documents get null.
    return doc == portfolio || doc == member ? portfolio : nullptr;
  }
  // The portfolio is answered with the member it shows; a document other than the portfolio stands
  // for itself.
  YSDoc* activeDocOf(YSDoc* doc) override { return doc == portfolio ? member : doc; }
  // The two counts differ on purpose, 2 selected with 1 PDF among them, so code that mixes them up
  // is noticed.
  uint32_t selectedAttachCount(YSDoc*) override { return 2; }
  uint32_t selectedPDFAttachCount(YSDoc*) override { return 1; }
  const CAttachItem* selectedAttachByIndex(YSDoc*, uint32_t) override { return nullptr; }
};

// A portfolio with the members and another document, both opened in a
// shown frame; the other document stands for a member a tab shows.
void openPortfolioAndMember(AppDelegate& delegate, const QTemporaryDir& files,
                            const std::vector<std::pair<const char*, std::string>>& members,
                            YSDoc** portfolio, YSDoc** member)
{
  // The files are written before the frame is shown and the documents are opened. Callers rely on
  // the name portfolio.pdf and have to check both results for null.
  const std::string path = files.filePath("portfolio.pdf").toStdString();
  const std::string other = files.filePath("member.pdf").toStdString();
  writeMembers(path, members);
  tessarin::test::makePdf(other, 1);
  started_app::showFrame(delegate);
  *portfolio = started_app::openDocument(path);
  *member = started_app::openDocument(other);
}

// Asks the document registry the same questions before and after a host is installed, so the
// answers can be traced to the host and not to the documents.
TEST(PortfolioE2E, AHostedMemberFollowsItsPortfolio)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* portfolio = nullptr;
    YSDoc* member = nullptr;
    openPortfolioAndMember(delegate, files, {{"a.txt", "a"}}, &portfolio, &member);
    ASSERT_TRUE(portfolio && member);
    DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
    ASSERT_NE(registry, nullptr);
    // The portfolio's own tab hosts it; the plain document has no host.
    EXPECT_EQ(registry->packageDocOf(portfolio->dvDoc()), portfolio->dvDoc());
    EXPECT_EQ(registry->hostingPackageOf(member->dvDoc()), nullptr);

    FakeHost host;
    host.portfolio = portfolio;
    host.member = member;
    // The host in place is kept and put back at the end, because the replacement is a local that
    // must not stay installed after the body returns.
    PortfolioHost* tabs = GetPortfolioHost();
    SetPortfolioHost(&host);
    EXPECT_EQ(registry->packageDocOf(portfolio->dvDoc()), portfolio->dvDoc());
    // A hosted member is not a package itself; the next check shows that its portfolio is found
    // through the hosting question instead.
    EXPECT_EQ(registry->packageDocOf(member->dvDoc()), nullptr);
    EXPECT_EQ(registry->hostingPackageOf(member->dvDoc()), portfolio->dvDoc());
    // The host names the portfolio as its own host, yet the registry must not report a document as
    // hosted by itself.
    EXPECT_EQ(registry->hostingPackageOf(portfolio->dvDoc()), nullptr);
    EXPECT_EQ(YuAVDocGetAttachDoc(portfolio), member);
    // The counts are asked for through the member and still give the selection of the portfolio
    // around it.
    EXPECT_EQ(YuGetSelectedAttachCount(member), 2u);
    EXPECT_EQ(YuGetSelectedPDFAttachCount(member), 1u);

    // The enumeration reaches the member right after its portfolio.
    std::vector<DVDoc> seen;
    DVAppEnumDocs(
        [](DVDoc doc, void* data) -> DUBool {
          static_cast<std::vector<DVDoc>*>(data)->push_back(doc);
          return 1;
        },
        &seen);
    const auto at = std::find(seen.begin(), seen.end(), portfolio->dvDoc());
    // The position found and the one after it are both checked against the end before the second
    // is read.
    ASSERT_NE(at, seen.end());
    ASSERT_NE(at + 1, seen.end());
    EXPECT_EQ(*(at + 1), member->dvDoc());
    SetPortfolioHost(tabs);
  });
}

// The portfolio tab showing a member with one member of the portfolio
// selected.
struct SelectingHost : FakeHost {
  // Borrowed from the test, which has to keep the item alive while the host is installed.
  const CAttachItem* selected = nullptr;
  const CAttachItem* selectedAttachByIndex(YSDoc*, uint32_t index) override
  {
    // Only index 0 has an item, although the inherited count still says 2, so a request for index
    // 1 tests the null answer.
    return index == 0 ? selected : nullptr;
  }
};

// Selects the second of two members and checks that the path record names the portfolio's file and
// that member's key, then that the record is gone without a host.
TEST(PortfolioE2E, TheSelectedMembersPathNamesThePortfolioFileAndTheMembersKey)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* portfolio = nullptr;
    YSDoc* member = nullptr;
    openPortfolioAndMember(delegate, files, {{"a.txt", "a"}, {"b.txt", "b"}}, &portfolio, &member);
    ASSERT_TRUE(portfolio && member);
    std::vector<std::unique_ptr<CAttachItem>> items;
    EnumAllFileAttach(
        portfolio->pdDoc(),
        [](CAttachItem* item, void* data) -> uint16_t {
          // The vector takes over each item from the enumeration, which keeps the selected one
          // alive for the host.
          static_cast<std::vector<std::unique_ptr<CAttachItem>>*>(data)->emplace_back(item);
          return 1;
        },
        &items);
    ASSERT_EQ(items.size(), 2u);
    // The second item is used so that code which takes the first member regardless of the
    // selection would give the wrong key.
    const CAttachItem& b = *items[1];

    SelectingHost host;
    host.portfolio = portfolio;
    host.member = member;
    host.selected = &b;
    SetPortfolioHost(&host);
    // The question goes to the member document, but the answer has to describe the portfolio that
    // hosts it. The record is read after the host is removed, so it has to stand on its own.
    _t_DVEmbedFilePath* record = DVDocGetNthSelectedPackageItemPath(member->dvDoc(), 0);
    EXPECT_EQ(DVDocGetNthSelectedPackageItemPath(member->dvDoc(), 1), nullptr);
    SetPortfolioHost(nullptr);
    EXPECT_EQ(DVDocGetNthSelectedPackageItemPath(member->dvDoc(), 0), nullptr) << "not hosted";

    ASSERT_NE(record, nullptr);
    char* container = DUFileSysDisplayStringFromPath(record->fileSys, record->containerPath);
    // Both sides are made canonical, because the temporary folder may be reached through a
    // symbolic link and the plain paths could then differ.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(container)).canonicalFilePath(),
              QFileInfo(files.filePath("portfolio.pdf")).canonicalFilePath());
    // The display string belongs to the caller and is freed with DUfree, while the record has its
    // own function below.
    DUfree(container);
    // The member lies directly in the portfolio, so there is one level. The check is fatal because
    // the next lines read that level.
    ASSERT_EQ(record->levelCount, 1);
    // The key is stored with a length, so the string is built from both instead of relying on a
    // closing zero.
    EXPECT_EQ(std::string(record->levels[0].key, size_t(record->levels[0].keyLength)), b.GetKey());
    EXPECT_EQ(record->levels[0].pageNum, -1);
    DVFreeEmbedFilePath(record);
  });
}

// Records the order of the saves of the documents it watches.
struct SaveOrder {
  // Holds the documents in the order in which their saves finished; a document saved twice would
  // appear twice.
  std::vector<DDDoc> saved;
  std::vector<YSDocChangeSubscription> subscriptions;
  void watch(DDDoc doc)
  {
    // The callback captures this object's address, so the object must not be copied or moved once
    // it watches a document.
    subscriptions.push_back(YSDocChanges::observe(doc, [this, doc](const YSDocChange& change) {
      if (change.flags & kYSDocDidSave)
        saved.push_back(doc);
    }));
  }
};

// Changes both documents, closes the portfolio with one scripted answer, and reads the order of
// the saves from the change notices.
TEST(PortfolioE2E, TheClosePromptSavesTheShownMemberBeforeThePortfolio)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    alerts.answers = {1}; // Save
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* portfolio = nullptr;
    YSDoc* member = nullptr;
    openPortfolioAndMember(delegate, files, {{"a.txt", "a"}}, &portfolio, &member);
    ASSERT_TRUE(portfolio && member);
    // Both documents need unsaved changes: without them the portfolio would have nothing to ask
    // about and the member nothing to save.
    DDDocSetInfo(portfolio->pdDoc(), "Title", "P", 1);
    DDDocSetInfo(member->pdDoc(), "Title", "M", 1);
    ASSERT_TRUE(portfolio->isModified() && member->isModified());

    FakeHost host;
    host.portfolio = portfolio;
    host.member = member;
    SetPortfolioHost(&host);
    SaveOrder order;
    order.watch(portfolio->pdDoc());
    order.watch(member->pdDoc());
    // The handles are copied before the close, since the portfolio must not be used afterwards.
    // They are only compared, not opened or read.
    const DDDoc portfolioPd = portfolio->pdDoc();
    const DDDoc memberPd = member->pdDoc();
    // Passing false lets the prompt appear, which the scripted answer needs.
    EXPECT_TRUE(portfolio->close(false));
    started_app::settle();
    SetPortfolioHost(nullptr);

    EXPECT_EQ(alerts.shown.size(), 1u) << "one prompt, for the portfolio";
    // The whole list is compared, so a missing save, a repeated one or the reverse order all fail.
    EXPECT_EQ(order.saved, (std::vector<DDDoc>{memberPd, portfolioPd}));
    // The member document is still open here; its save has to have cleared its changes.
    EXPECT_FALSE(member->isModified());
  });
}

// A file that cannot be read gives an empty array, the same as an empty file, so callers cannot
// tell the two apart.
QByteArray fileBytes(const std::string& path)
{
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The private temporary folder: the parent of a fresh folder, removed again.
QString privateTempRoot()
{
  // Asking for a fresh folder is a way to learn where such folders are made. rmdir removes only an
  // empty folder, so nothing else can be lost here.
  const QString fresh = YuGetTempDirPath();
  QDir().rmdir(fresh);
  return QFileInfo(fresh).path();
}

QStringList privateTempFiles()
{
  // Lists files at every depth below the private folder but not the folders, so an empty folder
  // left behind does not show in a comparison.
  QStringList files;
  QDirIterator it(privateTempRoot(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files.append(it.next());
  return files;
}

// The cast is unchecked: the type given has to match the function exported by the plug-in, and
// callers test the result before the first call.
template <class Proc> Proc probeSymbol(const QString& probe, const char* name)
{
  return reinterpret_cast<Proc>(viewer_test::MappedPluginSymbol(probe, name));
}

// Uses a probe plug-in to see what plug-ins are told, first with the portfolio alone and then with
// a hosted member, and checks the print, save and revert commands against the same host.
TEST(PortfolioE2E, TablesCommandsAndPropertiesFollowTheShownMember)
{
  QTemporaryDir plugins;
  QTemporaryDir files;
  // The plug-in is installed before the program starts; the first function passed to runWith then
  // points the start at its folder.
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "PortfolioProbe");
  const std::string path = files.filePath("portfolio.pdf").toStdString();
  const std::string inner = files.filePath("inner.pdf").toStdString();
  const std::string other = files.filePath("member.pdf").toStdString();
  tessarin::test::makePdf(inner, 1);
  tessarin::test::makePdf(other, 1);
  writeMembers(path, {{"inner.pdf", fileBytes(inner).toStdString()}, {"notes.txt", "text"}});

  started_app::runWith(
      [&] { AppSetPluginsFolder(plugins.path()); },
      [&] {
        viewer_test::ScriptedAlerts alerts;
        AppDelegate delegate;
        started_app::showFrame(delegate);
        YSDoc* portfolio = started_app::openDocument(path);
        ASSERT_NE(portfolio, nullptr);
        const auto isIn = probeSymbol<DUBool (*)(void*)>(probe, "PortfolioProbeIsInPackage");
        const auto active = probeSymbol<void* (*)()>(probe, "PortfolioProbeActivePackageDoc");
        const auto names =
            probeSymbol<void (*)(void*, char*, size_t)>(probe, "PortfolioProbeMemberNames");
        ASSERT_TRUE(isIn && active && names) << "the plug-in host loads the probe";

        // A plain tab: nothing is a member; the walk opens the PDF member only
        // and leaves no file behind.
        const QStringList tempsBefore = privateTempFiles();
        EXPECT_EQ(isIn(portfolio->dvDoc()), 0);
        EXPECT_EQ(active(), portfolio->dvDoc());
        char joined[128] = {};
        names(portfolio->pdDoc(), joined, sizeof joined);
        // The name carries its folder ID in front, 0 for the root. notes.txt is missing because it
        // is not a PDF.
        EXPECT_STREQ(joined, "<0>inner.pdf");
        EXPECT_EQ(privateTempFiles(), tempsBefore);

        YSDoc* member = started_app::openDocument(other);
        ASSERT_NE(member, nullptr);
        // The document opened last has to be the active one, or the next answers about the active
        // package would not be about the member.
        ASSERT_EQ(DVAppGetActiveDoc(), member->dvDoc());
        FakeHost host;
        host.portfolio = portfolio;
        host.member = member;
        SetPortfolioHost(&host);
        EXPECT_EQ(isIn(member->dvDoc()), 1);
        EXPECT_EQ(isIn(portfolio->dvDoc()), 0);
        // The active document is the member, but the active package has to be the portfolio that
        // hosts it.
        EXPECT_EQ(active(), portfolio->dvDoc());
        EXPECT_TRUE(YDocPropInPackage(member->dvDoc()));
        EXPECT_FALSE(YDocPropInPackage(portfolio->dvDoc()));

        // Printing offers the member, the selection and the whole portfolio.
        EXPECT_EQ(PrintVisible(nullptr), 0);
        EXPECT_EQ(PrintPortofioEnabled(nullptr), 1);
        EXPECT_EQ(PrintPortofioCurrentDocumentEnabled(nullptr), 1);
        EXPECT_EQ(PrintPortofioSelectedDocumentEnabled(nullptr), 1);
        EXPECT_EQ(PrintPortofioEntireDocumentEnabled(nullptr), 1);

        // Saving and reverting the member follow its portfolio.
        EXPECT_EQ(DVDocCanSave(member->dvDoc()), 0);
        EXPECT_FALSE(CanRevertToLastSave());
        // Only the portfolio's flag is changed and the member stays as it was, so the new answers
        // have to come from the portfolio.
        DDDocSetFlags(portfolio->pdDoc(), DD_DOC_MODIFIED);
        EXPECT_EQ(DVDocCanSave(member->dvDoc()), 1);
        EXPECT_TRUE(CanRevertToLastSave());
        // The flag was set by hand without a real change, so it is cleared again before the host
        // is removed.
        DDDocClearFlags(portfolio->pdDoc(), DD_DOC_MODIFIED);
        SetPortfolioHost(nullptr);
        EXPECT_EQ(isIn(member->dvDoc()), 0);
        EXPECT_EQ(PrintPortofioSelectedDocumentEnabled(nullptr), 0);
      });
}

// Runs the tab menu's combine command on a portfolio and uses a probe plug-in to see which files
// it received and what is left of them.
TEST(PortfolioE2E, CombineHandsTheMembersOverInPrivateFilesRemovedAfterwards)
{
  QTemporaryDir plugins;
  QTemporaryDir files;
  const QString probe = viewer_test::InstallTestPlugin(plugins.path(), "ConvertFileProbe");
  const std::string path = files.filePath("portfolio.pdf").toStdString();
  const std::string inner = files.filePath("inner.pdf").toStdString();
  tessarin::test::makePdf(inner, 2);
  // Kept so that the size of the file handed over can be compared with the member's original
  // content.
  const QByteArray innerBytes = fileBytes(inner);
  writeMembers(path, {{"inner.pdf", innerBytes.toStdString()}, {"notes.txt", "some text"}});

  started_app::runWith(
      [&] { AppSetPluginsFolder(plugins.path()); },
      [&] {
        viewer_test::ScriptedAlerts alerts;
        AppDelegate delegate;
        started_app::showFrame(delegate);
        YSDoc* portfolio = started_app::openDocument(path);
        ASSERT_NE(portfolio, nullptr);
        FakeHost host;
        // No member is set, so the host reports the portfolio as showing none.
        host.portfolio = portfolio;
        SetPortfolioHost(&host);

        _t_DVMenuItem item = viewer_test::itemNamed(GetTabBarPopupMenu(), "Tab:CombineAll");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(DVMenuItemIsEnabled(item));
        DVMenuItemExecute(item);
        DVMenuItemRelease(item);
        started_app::settle();
        SetPortfolioHost(nullptr);

        const auto state =
            probeSymbol<ConvertFileProbeGetStateProc>(probe, "ConvertFileProbeGetState");
        ASSERT_TRUE(state) << "the plug-in host loads the stand-in";
        EXPECT_EQ(state()->combines, 1);
        // Two members give two paths; the check is fatal because the loop below reads both.
        ASSERT_EQ(state()->lastCount, 2u);
        // The second size is the length of "some text": 4 + 1 + 4 = 9 bytes.
        const qint64 sizes[] = {innerBytes.size(), 9};
        for (int i = 0; i < 2; ++i) {
          const QString member = QString::fromUtf8(state()->lastPaths[i]);
          // The slash after the folder name keeps a neighbouring folder whose name merely starts
          // the same from matching.
          EXPECT_TRUE(member.startsWith(privateTempRoot() + '/')) << member.toStdString();
          EXPECT_EQ(state()->lastSizes[i], sizes[i]) << member.toStdString();
          // The probe recorded the size while the file was there, so a right size and a missing
          // file together show that it was removed only after use.
          EXPECT_FALSE(QFileInfo::exists(member)) << member.toStdString();
        }
        EXPECT_TRUE(QFileInfo(QString::fromUtf8(state()->lastPaths[0])).fileName() ==
                    QStringLiteral("inner.pdf"));
      });
}

} // namespace
