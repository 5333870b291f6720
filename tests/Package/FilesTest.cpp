// Member files shared by use counts: the last release deletes the file,
// a vanished file drops a use, a rename moves only plain names.
#include "Common/YuTempPath.h"
#include "Package/PackageFiles.h"
#include "Package/PackageNode.h"
#include "Package/PackageUtil.h"
#include "PackageTestEnv.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>

using namespace tessarin::test;

namespace {

// Checks the table that ties member objects to exported temporary files and counts their uses.
// Adding the same pair again adds a use, each release takes one away, and the last one deletes the
// file. The tests use real files, so they can check the disk as well as the table. The table
// outlives a single test, which is why counts are compared with a starting value and TearDown
// empties what is left.
class MemberFiles : public PortfolioTest {
protected:
  void TearDown() override
  {
    // Entries left by a failed test must not reach the next one.
    for (DabObj spec : specs_)
      for (int i = 0; i < 8; ++i) {
        // Each pass releases one use, so eight passes clear up to eight uses of an object. A
        // lookup of a vanished file drops a use by itself and returns an empty path, which leaves
        // nothing to remove in that pass.
        const std::string path = YuFindFileNameByObjEx(spec, nullptr);
        if (!path.empty())
          YuRemoveObjFilePairEx(spec, path.c_str());
      }
    PortfolioTest::TearDown();
  }
  // The file is closed when the local QFile goes out of scope, so its content is on disk before a
  // test moves or deletes it.
  std::string exported(const char* name)
  {
    const QString path = YuGetTempFilePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("member");
    return path.toStdString();
  }
  // Each object is remembered so that TearDown can release its uses even after a failed check.
  DabObj spec(const char* name)
  {
    specs_.push_back(fx().addMember(0, name));
    return specs_.back();
  }
  static bool exists(const std::string& path)
  {
    return QFileInfo::exists(QString::fromStdString(path));
  }

  std::vector<DabObj> specs_;
};

} // namespace

TEST_F(MemberFiles, TheLastUseDeletesTheFile)
{
  const int32_t before = YuNumOfFileNamePairEx();
  const DabObj s = spec("a.pdf");
  const std::string path = exported("a.pdf");
  YuAddObjFileNamePairEx(s, path.c_str(), true);
  // This adds a second use to the same entry, not a second entry. The opened flag from the first
  // call survives the false passed here.
  YuAddObjFileNamePairEx(s, path.c_str(), false);
  EXPECT_EQ(YuNumOfFileNamePairEx(), before + 1);
  bool opened = false;
  EXPECT_EQ(YuFindFileNameByObjEx(s, &opened), path);
  EXPECT_TRUE(opened);

  // The release by object and path takes the uses from two to one, and the release by path alone
  // takes them to zero.
  YuRemoveObjFilePairEx(s, path.c_str());
  EXPECT_TRUE(exists(path));
  YuRemoveObjFilePairEx(path.c_str());
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(YuFindFileNameByObjEx(s, nullptr), "");
  EXPECT_EQ(YuNumOfFileNamePairEx(), before);
}

TEST_F(MemberFiles, AVanishedFileAnswersNothingAndDropsAUse)
{
  const int32_t before = YuNumOfFileNamePairEx();
  const DabObj s = spec("a.pdf");
  const std::string path = exported("a.pdf");
  YuAddObjFileNamePairEx(s, path.c_str(), false);
  YuAddObjFileNamePairEx(s, path.c_str(), false);
  QFile::remove(QString::fromStdString(path));
  EXPECT_EQ(YuFindFileNameByObjEx(s, nullptr), "");
  // The failed lookup took one of the two uses, so the entry is still counted; the next lookup
  // removes it.
  EXPECT_EQ(YuNumOfFileNamePairEx(), before + 1);
  EXPECT_EQ(YuFindFileNameByObjEx(s, nullptr), "");
  EXPECT_EQ(YuNumOfFileNamePairEx(), before);
}

TEST_F(MemberFiles, TreeReleasesOneUseOfEveryMember)
{
  const auto root = std::make_shared<PackageNode>();
  const auto folder = std::make_shared<PackageNode>(
      std::make_unique<CFolderItem>(fx().addFolder(fx().root(), 1, "F"), 1, DabNewNull()));
  root->AddChild(folder);
  std::vector<std::string> paths;
  for (const char* name : {"a.pdf", "b.pdf"}) {
    const DabObj s = spec(name);
    paths.push_back(exported(name));
    YuAddObjFileNamePairEx(s, paths.back().c_str(), false);
    folder->AddChild(std::make_shared<PackageNode>(std::make_unique<CAttachItem>(s, "k", 1)));
  }
  // The first member now has two uses and the second has one, so one release each leaves a.pdf on
  // disk and deletes b.pdf.
  YuAddObjFileNamePairEx(specs_.front(), paths.front().c_str(), false);
  root->DeleteTempFile();
  EXPECT_TRUE(exists(paths[0]));
  EXPECT_FALSE(exists(paths[1]));
}

TEST_F(MemberFiles, RenamingMovesTheOpenFileOnlyToAPlainName)
{
  fx().root(2);
  const std::string key = PortfolioFixture::key(0, "a.pdf");
  const DabObj s = spec("a.pdf");
  PackageNode node(std::make_unique<CAttachItem>(s, key.data(), int32_t(key.size())));
  const std::string path = exported("a.pdf");
  YuAddObjFileNamePairEx(s, path.c_str(), true);

  ASSERT_TRUE(node.SetName("b.pdf", doc()));
  // The table must follow the move, so the new path is asked for and not assumed.
  const std::string moved = YuFindFileNameByObjEx(s, nullptr);
  EXPECT_EQ(QFileInfo(QString::fromStdString(moved)).fileName(), QStringLiteral("b.pdf"));
  EXPECT_TRUE(exists(moved));
  EXPECT_FALSE(exists(path));

  // These names are accepted for the member in the document, but as file names they would point to
  // another directory, so the file keeps its last plain name.
  for (const char* unsafe : {"../escape.pdf", "sub/dir.pdf", ".."}) {
    ASSERT_TRUE(node.SetName(unsafe, doc())) << unsafe;
    EXPECT_EQ(YuFindFileNameByObjEx(s, nullptr), moved) << unsafe;
  }
}

TEST(MemberFileNames, PdfByExtensionOnly)
{
  // Checked through the same rule the member queries use.
  EXPECT_TRUE(IsPDFFileName("REPORT.PDF"));
  // Only the end of the name counts, so ".pdf" in the middle does not.
  EXPECT_FALSE(IsPDFFileName("report.pdf.txt"));
}
