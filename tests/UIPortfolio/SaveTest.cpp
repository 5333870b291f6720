// Saving members and folder trees to disk: where the dialogs start, the PDF
// filter, the replace question per file, folders in the way, and names from
// the document that try to leave the chosen folder.
#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "Package/PackageData.h"
#include "PortfolioEditEnv.h"
#include "common/FolderTree.h"
#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <deque>
#include <memory>

#include <unistd.h>

using namespace tessarin::test;

namespace {

constexpr int16_t kYes = 1;
constexpr int16_t kNo = 2;

// What the save panel was shown with, and the paths it answers in turn.
struct SavePanelLog {
  QString folder;
  QString name;
  int filters = 0;
  // Taken from the first description of the first filter; empty if the panel was given no filter.
  QString extension;
};
// Global, because the panel factory is a plain function and cannot carry a test's state. SetUp()
// clears both lists so that no test sees another's entries.
std::vector<SavePanelLog> gShown;
std::deque<QString> gAnswers;

class AnsweringPanel final : public DVFilePanel {
public:
  // The object name is what the scripted step in chooseFile() refers to.
  AnsweringPanel() { dialog_.setObjectName(QStringLiteral("savePanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {chosen}; }
  int16_t chosenFilterIndex() const override { return 0; }
  QString chosen;

private:
  QDialog dialog_;
};

std::unique_ptr<DVFilePanel> answeringPanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  SavePanelLog log;
  log.folder = NSStringFromASPath(params->initialFileSys, params->initialPath);
  log.name = NSStringFromASText(params->initialFileName);
  log.filters = params->numFileFilters;
  if (params->numFileFilters > 0 && params->fileFilters[0]->numFileDescs > 0)
    log.extension = QString::fromUtf8(params->fileFilters[0]->fileDescs[0].extension);
  // Logged before an answer is looked up, so even a panel nobody scripted shows up in gShown. Such
  // a panel is left with an empty path.
  gShown.push_back(log);
  auto panel = std::make_unique<AnsweringPanel>();
  if (!gAnswers.empty()) {
    panel->chosen = gAnswers.front();
    gAnswers.pop_front();
  }
  return panel;
}

class SaveItems : public PortfolioEditTest {
protected:
  void SetUp() override
  {
    // The remembered path is shared by the whole process. It is cleared so that each test starts
    // as if nothing had been saved, and put back afterwards.
    savedPath_ = gPortfolioChildSavePath;
    gPortfolioChildSavePath.clear();
    gShown.clear();
    gAnswers.clear();
    DVSetFilePanelFactories(nullptr, &answeringPanel);
  }
  void TearDown() override
  {
    DVSetFilePanelFactories(nullptr, nullptr);
    gPortfolioChildSavePath = savedPath_;
    PortfolioEditTest::TearDown();
  }
  void select(std::initializer_list<const char*> which)
  {
    std::vector<PackageNode::Ptr> nodes;
    for (const char* name : which)
      nodes.push_back(node(QString::fromUtf8(name)));
    tab_->getPackageData()->SetSelectedNodes(nodes);
  }
  // Scripts the save panel to choose path.
  void chooseFile(const QString& path)
  {
    // The path and the dialog step belong together: the first is what the panel reports as chosen,
    // the second accepts the dialog. Calls queue up and are used in order.
    gAnswers.push_back(path);
    runner_.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
  }
  // Scripts the choose-folder dialog to pick folder.
  void chooseFolder(const QString& folder)
  {
    runner_.steps.push_back({QStringLiteral("QFileDialog"),
                             [folder, this](QDialog& d) {
                               auto& panel = static_cast<QFileDialog&>(d);
                               // Noted before the directory is changed, so it holds the folder the
                               // dialog itself started in.
                               shownFolder_ = panel.directory().absolutePath();
                               panel.setDirectory(folder);
                               panel.selectFile(folder);
                             },
                             QDialog::Accepted});
  }
  // Lists a folder as the expectations show it: "F/" for a folder and "F/a.txt=a" for a file with
  // its content.
  QStringList tree(const QString& root) const { return folderTreeOf(root); }

  ScriptedModalRunner runner_;
  QString shownFolder_;

private:
  QString savedPath_;
};

} // namespace

TEST_F(SaveItems, OneMemberStartsBesideThePortfolioThenWhereTheFirstWentAndGetsThePdfFilter)
{
  open([](PortfolioFixture& fx) {
    fx.addMemberContent(0, "Report.PDF", "%PDF report");
    fx.addMemberContent(0, "notes.txt", "notes");
  });
  folder("out");
  chooseFile(path("out/saved.pdf"));
  chooseFile(path("out/notes.txt"));
  select({"Report.PDF"});
  tab_->SaveSelectedItems();
  select({"notes.txt"});
  tab_->SaveSelectedItems();

  ASSERT_EQ(gShown.size(), 2u);
  // Canonical paths are compared because the temporary folder may be reached through a link, and
  // the same place could then be spelled in two ways.
  EXPECT_EQ(QFileInfo(gShown[0].folder).canonicalFilePath(),
            QFileInfo(dir_.path()).canonicalFilePath());
  EXPECT_EQ(gShown[0].name, QStringLiteral("Report.PDF"));
  // The member is called Report.PDF, so the filter must be chosen without regard to case.
  EXPECT_EQ(gShown[0].filters, 1);
  EXPECT_EQ(gShown[0].extension, QStringLiteral("pdf"));
  EXPECT_EQ(QFileInfo(gShown[1].folder).canonicalFilePath(),
            QFileInfo(path("out")).canonicalFilePath());
  EXPECT_EQ(gShown[1].filters, 0);
  // The remembered path is still that of the first save; the second, though it went through the
  // panel too, did not change it.
  EXPECT_EQ(gPortfolioChildSavePath, path("out/saved.pdf"));
  EXPECT_EQ(tree(path("out")), (QStringList{"notes.txt=notes", "saved.pdf=%PDF report"}));
}

TEST_F(SaveItems, AFolderTreeIsRebuiltAndExistingFilesAreAskedAboutWithTheBox)
{
  open([](PortfolioFixture& fx) {
    const DabObj f = fx.addFolder(fx.root(10), 3, "F");
    fx.addFolder(f, 4, "G");
    fx.addMemberContent(3, "a.txt", "a");
    fx.addMemberContent(4, "b.txt", "b");
    fx.addMemberContent(0, "c.txt", "c");
  });
  folder("out");
  chooseFolder(path("out"));
  select({"F", "c.txt"});
  tab_->SaveSelectedItems();
  EXPECT_TRUE(alerts_.shown.empty());
  // With several items selected, a folder is chosen instead of a file name, and the save panel is
  // not used.
  EXPECT_EQ(QFileInfo(shownFolder_).canonicalFilePath(), QFileInfo(dir_.path()).canonicalFilePath())
      << "the choose-folder dialog starts beside the portfolio";
  const QStringList expected{"F/", "F/G/", "F/G/b.txt=b", "F/a.txt=a", "c.txt=c"};
  EXPECT_EQ(tree(path("out")), expected);

  // Again into the same folder: the first conflict asks with the box, and
  // No with it ticked keeps every existing file.
  file("out/F/a.txt", "mine");
  chooseFolder(path("out"));
  alerts_.answers = {kNo};
  alerts_.checkBoxAnswers = {true};
  // The selection is still in place from the first save. All three files now exist, so one answer
  // has to cover three conflicts.
  tab_->SaveSelectedItems();
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_TRUE(alerts_.shown[0].checkBoxShown);
  EXPECT_EQ(tree(path("out")),
            (QStringList{"F/", "F/G/", "F/G/b.txt=b", "F/a.txt=mine", "c.txt=c"}));

  // Yes with the box replaces them all after one question.
  alerts_.shown.clear();
  chooseFolder(path("out"));
  alerts_.answers = {kYes};
  alerts_.checkBoxAnswers = {true};
  tab_->SaveSelectedItems();
  EXPECT_EQ(alerts_.shown.size(), 1u);
  // "mine" has given way to the member's "a" again, so the tree equals that of the first save.
  EXPECT_EQ(tree(path("out")), expected);
}

TEST_F(SaveItems, AFolderInTheWayOfAMemberStaysWholeAndAnotherPlaceIsAsked)
{
  open([](PortfolioFixture& fx) {
    fx.addMemberContent(0, "a.txt", "a");
    fx.addMemberContent(0, "b.txt", "b");
  });
  // A folder bearing the member's name, with a file inside that would be lost if the folder were
  // replaced.
  file("out/a.txt/keep.txt", "kept");
  chooseFolder(path("out"));
  chooseFile(path("elsewhere.txt"));
  select({"a.txt", "b.txt"});
  tab_->SaveSelectedItems();
  // A folder in the way is no replace question: the save panel asks for another place for a.txt,
  // and b.txt still goes to the chosen folder.
  EXPECT_TRUE(alerts_.shown.empty());
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].name, QStringLiteral("a.txt"));
  EXPECT_EQ(tree(path("out")), (QStringList{"a.txt/", "a.txt/keep.txt=kept", "b.txt=b"}));
  EXPECT_EQ(tree(dir_.path()).filter(QStringLiteral("elsewhere")), QStringList{"elsewhere.txt=a"});
}

TEST_F(SaveItems, ALinkAtTheTargetIsReplacedNotFollowed)
{
  open([](PortfolioFixture& fx) { fx.addMemberContent(0, "a.txt", "member"); });
  file("victim.txt", "victim");
  folder("out");
  // The target name is a link to a file outside the chosen folder. Writing through it would change
  // victim.txt instead of creating a.txt.
  ASSERT_EQ(::symlink(QFile::encodeName(path("victim.txt")).constData(),
                      QFile::encodeName(path("out/a.txt")).constData()),
            0);
  alerts_.answers = {kYes};
  int32_t state = 1;
  EXPECT_TRUE(
      tab_->SaveAttachmentToFileSys(node(QStringLiteral("a.txt")), path("out") + "/", &state));
  EXPECT_EQ(alerts_.shown.size(), 1u);
  // The link itself is gone and a regular file with the member's content stands in its place,
  // while victim.txt keeps its own.
  EXPECT_FALSE(QFileInfo(path("out/a.txt")).isSymLink());
  EXPECT_EQ(tree(path("out")), QStringList{"a.txt=member"});
  EXPECT_EQ(tree(dir_.path()).filter(QStringLiteral("victim")), QStringList{"victim.txt=victim"});
}

TEST_F(SaveItems, NamesFromTheDocumentNeverLeaveTheChosenFolder)
{
  // The names try the usual ways out of a folder: parent steps, absolute paths and separators,
  // both in folder names and in member names, and also one level down.
  open([](PortfolioFixture& fx) {
    const DabObj root = fx.root(10);
    fx.addFolder(root, 3, "../up");
    fx.addFolder(root, 5, "/abs");
    const DabObj ab = fx.addFolder(root, 6, "a/b");
    fx.addFolder(ab, 4, "..");
    fx.addMemberContent(0, "../x", "1");
    fx.addMemberContent(5, "a/b", "2");
    fx.addMemberContent(0, "..", "3");
    fx.addMemberContent(0, "/abs/y", "4");
    const DabObj spec = fx.addMemberContent(0, "nul", "5");
    // A UTF-16 name, big-endian with its byte order mark, holding a zero character between n and
    // m. The length of 8 is given explicitly because the bytes contain zeros.
    DabDictPut(spec, PortfolioFixture::atom("UF"),
               DabNewString(fx.dab(), false, "\xFE\xFF\0n\0\0\0m", 8));
    fx.addMemberContent(3, "in-up.txt", "6");
    fx.addMemberContent(4, "in-dots.txt", "7");
    fx.addMemberContent(5, "in-abs.txt", "8");
  });
  // The chosen folder gets a parent of its own, so anything that climbs out by one level appears
  // in root and is found below.
  folder("root/out");
  chooseFolder(path("root/out"));
  tab_->SelectAll();
  // Three folders and four members lie in the root. The folder ".." inside "a/b" and the members
  // within folders are reached through their parents and not counted.
  ASSERT_EQ(tab_->getPackageData()->GetSelectedCount(), 7);
  tab_->SaveSelectedItems();

  // Keeps only the entries that do not begin with "out/", which must be none.
  EXPECT_EQ(tree(path("root")).filter(QRegularExpression(QStringLiteral("^(?!out/)"))),
            QStringList{})
      << "nothing lands beside the chosen folder";
  const QStringList written = tree(path("root/out"));
  // Every member has a single character as content, so this pattern picks the file lines. Eight
  // members must give eight files: none is dropped, and none overwrites another after its name was
  // changed.
  EXPECT_EQ(written.filter(QRegularExpression(QStringLiteral("=.$"))).size(), 8)
      << written.join(QLatin1Char(' ')).toStdString();
  for (const QString& line : written)
    EXPECT_FALSE(line.contains(QStringLiteral(".."))) << line.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
  EXPECT_FALSE(QFileInfo::exists(path("x")));
  EXPECT_FALSE(QFileInfo::exists(path("up")));
  // No question either, so the changed names do not run into each other.
  EXPECT_TRUE(alerts_.shown.empty());
}
