// Adding files and folders from disk, the replace question, creating
// folders, and what undo makes of an add.
#include "Common/StringConv.h"
#include "History/YSDocUndoList.h"
#include "Package/PackageData.h"
#include "PortfolioEditEnv.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace tessarin::test;

namespace {

// Button numbers the scripted alerts give back to the replace question: 1 replaces the member, 2
// keeps it, and 3 stops the rest of the command.
constexpr int16_t kYes = 1;
constexpr int16_t kNo = 2;
constexpr int16_t kCancel = 3;

// The key under which the document files a member. It is built from the folder and the name;
// folder 0 stands for the root.
std::string key(int folder, const char* name)
{
  return PortfolioFixture::key(folder, QString::fromUtf8(name));
}

using AddItems = PortfolioEditTest;

} // namespace

TEST_F(AddItems, OneConflictIsAskedWithoutTheBoxSeveralWithIt)
{
  open([](PortfolioFixture& fx) {
    fx.addMemberContent(0, "a.txt", "old a");
    fx.addMemberContent(0, "b.txt", "old b");
  });
  // The file on disk holds "x", so finding "old a" afterwards proves that No left the member
  // alone.
  alerts_.answers = {kNo};
  addFiles({file("in/a.txt")});
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_FALSE(alerts_.shown[0].checkBoxShown);
  EXPECT_EQ(alerts_.shown[0].buttons.size(), 3);
  EXPECT_TRUE(alerts_.shown[0].message.contains(QStringLiteral("a.txt")));
  EXPECT_EQ(content(key(0, "a.txt")), "old a");

  alerts_.shown.clear();
  // No box is ticked, so the first No covers a.txt only and b.txt needs an answer of its own. The
  // first part replaced nothing, so a.txt is still in conflict here.
  alerts_.answers = {kNo, kNo};
  addFiles({file("in/a.txt"), file("in/b.txt")});
  ASSERT_EQ(alerts_.shown.size(), 2u);
  EXPECT_TRUE(alerts_.shown[0].checkBoxShown);
  EXPECT_TRUE(alerts_.shown[1].checkBoxShown);
}

TEST_F(AddItems, AnAnswerWithTheBoxTickedHoldsForTheRestOfTheCommand)
{
  struct Case {
    int16_t answer;
    const char* expectA;
    const char* expectB;
  } cases[] = {{kNo, "old a", "old b"}, {kYes, "new a", "new b"}};
  // Only one answer is scripted for two conflicts; the second file must take over the first answer
  // without another question.
  for (const Case& c : cases) {
    open([](PortfolioFixture& fx) {
      fx.addMemberContent(0, "a.txt", "old a");
      fx.addMemberContent(0, "b.txt", "old b");
    });
    alerts_.shown.clear();
    alerts_.answers = {c.answer};
    alerts_.checkBoxAnswers = {true};
    addFiles({file("in/a.txt", "new a"), file("in/b.txt", "new b")});
    EXPECT_EQ(alerts_.shown.size(), 1u) << c.answer;
    EXPECT_EQ(content(key(0, "a.txt")), c.expectA);
    EXPECT_EQ(content(key(0, "b.txt")), c.expectB);
    // Replacing must not leave the old node beside the new one, so the names stay the same two in
    // both cases.
    EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"a.txt", "b.txt"}));
    // The next round calls open() again, so the tab and document of this one are released here.
    // The framework's own call at the end then finds null pointers and deletes nothing.
    TearDown();
  }
}

TEST_F(AddItems, CancelStopsEveryLaterPathAndTheRestOfAFolder)
{
  open([](PortfolioFixture& fx) {
    fx.addMemberContent(0, "a.txt", "old a");
    fx.addFolder(fx.root(10), 3, "F");
  });
  file("drop/one.txt");
  alerts_.answers = {kCancel};
  // Paths of one drop: a file in conflict, then a folder.
  DUPathName paths[] = {ASPathNameFromString(file("in/a.txt", "new")),
                        ASPathNameFromString(path("drop"))};
  // The call returns true although the user cancelled, so the result does not tell whether
  // anything was added.
  EXPECT_TRUE(tab_->DoAddFiles(paths, 2, nullptr, nullptr));
  for (DUPathName p : paths)
    DUFileSysReleasePath(nullptr, p);
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"F/", "a.txt"}));
  EXPECT_EQ(content(key(0, "a.txt")), "old a");

  // A dropped folder whose name is taken: Cancel keeps the old folder and
  // adds nothing of the new one.
  alerts_.answers = {kCancel};
  file("drop2/F/inner.txt");
  tab_->AddFileOrDirectory(path("drop2/F"), true, std::nullopt);
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"F/", "a.txt"}));
  // Both the tree and the document are checked: F has no child, and no member was filed under
  // folder 3.
  EXPECT_EQ(names(node(QStringLiteral("F"))), QStringList{});
  EXPECT_FALSE(hasKey(key(3, "inner.txt")));
}

TEST_F(AddItems, ReplacingTheOpenedMemberShowsTheNewOne)
{
  open([](PortfolioFixture& fx) { fx.addMemberContent(0, "a.txt", "old a"); });
  tab_->OpenAttachment(node(QStringLiteral("a.txt")), false);
  ASSERT_TRUE(tab_->getPackageData()->GetCurrentOpenedNode());
  // Name and key are the same before and after the replacement, so the file specification object
  // is kept as the one thing that can tell the two members apart.
  const DabObj oldSpec =
      tab_->getPackageData()->GetCurrentOpenedNode()->GetAttach()->GetFilespecCosObject();
  alerts_.answers = {kYes};
  addFiles({file("in/a.txt", "new a")});
  const PackageNode::Ptr opened = tab_->getPackageData()->GetCurrentOpenedNode();
  ASSERT_TRUE(opened);
  // The opened node has to be the one now in the tree, not a leftover of the replaced member.
  EXPECT_EQ(opened, node(QStringLiteral("a.txt")));
  EXPECT_FALSE(DabObjEqual(opened->GetAttach()->GetFilespecCosObject(), oldSpec));
  EXPECT_EQ(content(opened->GetAttach()->GetKey()), "new a");
}

TEST_F(AddItems, OnlyAFileAddedByItselfBecomesTheInitialDocument)
{
  open();
  file("drop/inner.txt");
  // The file inside the folder does not become the initial document, even though the portfolio has
  // none yet. Of the two files added next, the first takes the place and the second leaves it
  // alone.
  tab_->AddFileOrDirectory(path("drop"), true, std::nullopt);
  EXPECT_EQ(initialDoc(), "");
  addFiles({file("in/first.txt"), file("in/second.txt")});
  EXPECT_EQ(initialDoc(), key(0, "first.txt"));
}

TEST_F(AddItems, ADroppedFolderArrivesWholeWithoutHiddenEntriesLinksOrFifos)
{
  open();
  file("drop/a.txt");
  file("drop/sub/b.txt");
  file("drop/sub/deeper/c.txt");
  file("drop/.hidden.txt");
  file("drop/.git/config");
  // The only entry of this folder is hidden, so the folder itself must arrive, but empty.
  file("drop/empty/.keep");
  const QByteArray fifo = QFile::encodeName(path("drop/pipe"));
  // Opening a pipe for reading waits for a writer, so an add that did not skip it would hang the
  // test.
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // The link points from drop/sub back to drop; following it would walk the same folders over and
  // over.
  ASSERT_EQ(::symlink("..", QFile::encodeName(path("drop/sub/loop")).constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(path("drop/a.txt")).constData(),
                      QFile::encodeName(path("drop/link.txt")).constData()),
            0);
  ASSERT_EQ(::symlink("/etc", QFile::encodeName(path("drop/outside")).constData()), 0);
  const int64_t undoCount = undos()->count();

  // The count is a.txt, sub/b.txt and sub/deeper/c.txt. Folders, hidden entries, links and the
  // pipe are left out, as they are in the add itself.
  EXPECT_EQ(YSDocPortfolioViewController::GetFolderSubFilesCount(path("drop")), 3);
  EXPECT_EQ(YSDocPortfolioViewController::GetFolderSubFilesCount(QString()), 0);
  tab_->AddFileOrDirectory(path("drop"), true, std::nullopt);

  const PackageNode::Ptr drop = node(QStringLiteral("drop"));
  ASSERT_TRUE(drop);
  EXPECT_EQ(names(drop), (QStringList{"a.txt", "empty/", "sub/"}));
  const PackageNode::Ptr sub = node(QStringLiteral("sub"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(names(sub), (QStringList{"b.txt", "deeper/"}));
  EXPECT_TRUE(hasKey(key(drop->GetFolderID(), "a.txt")));
  EXPECT_TRUE(hasKey(key(sub->GetFolderID(), "b.txt")));
  EXPECT_EQ(undos()->count(), undoCount) << "adding a folder leaves no undo record";

  // Dropped onto a folder of the current view, the files go into it.
  const int index = tab_->getPackageData()->RootNode()->IndexOfChild(drop.get());
  tab_->AddFileOrDirectory(file("in/onto.txt"), false, index);
  EXPECT_EQ(names(drop), (QStringList{"a.txt", "empty/", "onto.txt", "sub/"}));
}

TEST_F(AddItems, ATakenKeyGetsACounterAndTheOtherMemberStays)
{
  // A member whose key speaks of a.txt while it is named other.txt.
  open([](PortfolioFixture& fx) { fx.addMemberKey(key(0, "a.txt"), "other.txt"); });
  addFiles({file("in/a.txt", "new a")});
  // The question goes by name, and no member is named a.txt, so nothing is asked even though the
  // key is taken.
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"a.txt", "other.txt"}));
  // The counter goes after the whole name, extension included: a.txt becomes a.txt_001 in the key,
  // while the shown name stays a.txt.
  EXPECT_EQ(content(key(0, "a.txt_001")), "new a");
  EXPECT_TRUE(hasKey(key(0, "a.txt")));
  EXPECT_EQ(node(QStringLiteral("a.txt"))->GetAttach()->GetKey(), key(0, "a.txt_001"));
}

TEST_F(AddItems, UndoingAnAddThatReplacedBringsTheReplacedItemsBack)
{
  open([](PortfolioFixture& fx) { fx.addMemberContent(0, "a.txt", "old a"); });
  alerts_.answers = {kYes};
  // One file replaces a member and the other is new, so the command both removes and adds. A
  // single undo must reverse the two together.
  addFiles({file("in/a.txt", "new a"), file("in/b.txt", "new b")});
  EXPECT_EQ(content(key(0, "a.txt")), "new a");
  ASSERT_TRUE(undos()->canUndo());
  undos()->undo();
  EXPECT_EQ(content(key(0, "a.txt")), "old a") << "one undo step takes back both records";
  EXPECT_FALSE(hasKey(key(0, "b.txt")));
  EXPECT_FALSE(undos()->canUndo());
  // Redo has to repeat the replacement as well as the plain add.
  undos()->redo();
  EXPECT_EQ(content(key(0, "a.txt")), "new a");
  EXPECT_TRUE(hasKey(key(0, "b.txt")));
}

TEST_F(AddItems, AddingFilesIsOneUndoStepAlsoWhenNothingWasAdded)
{
  open();
  // A file that cannot be read is skipped; the record is made all the same.
  addFiles({path("missing.txt")});
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), QStringList{});
  EXPECT_EQ(undos()->count(), 1);
  addFiles({file("in/a.txt"), file("in/b.txt")});
  // The empty add counted as one step and the two files together as one more, so a single undo
  // removes both files.
  EXPECT_EQ(undos()->count(), 2);
  undos()->undo();
  EXPECT_FALSE(hasKey(key(0, "a.txt")));
  EXPECT_FALSE(hasKey(key(0, "b.txt")));
}

TEST_F(AddItems, CreatingAFolderRefusesATakenNameAndCancelMakesNothing)
{
  open([](PortfolioFixture& fx) { fx.addFolder(fx.root(10), 3, "Taken"); });
  // The name callback reads this variable on each call, so changing it scripts the next
  // CreateFolder(). No value means the user cancelled.
  std::optional<QString> answer = QStringLiteral("taken");
  tab_->setFolderNameProc([&](const QString&) { return answer; });
  tab_->CreateFolder();
  ASSERT_EQ(alerts_.shown.size(), 1u);
  // "taken" clashes with "Taken": the comparison ignores case, and the message quotes the name as
  // typed.
  EXPECT_TRUE(alerts_.shown[0].message.contains(QStringLiteral("taken")));
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), QStringList{"Taken/"});

  answer.reset();
  tab_->CreateFolder();
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), QStringList{"Taken/"});

  answer = QStringLiteral("New");
  tab_->CreateFolder();
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"New/", "Taken/"}));
  const PackageNode::Ptr made = node(QStringLiteral("New"));
  ASSERT_TRUE(made && made->GetFolder());
  // The new folder gets 10, the number handed to root() when the fixture was made, and not 4, the
  // one after Taken's ID.
  EXPECT_EQ(made->GetFolderID(), 10);
  // Still the one alert from the refused name: neither the cancel nor the successful creation
  // shows another.
  EXPECT_EQ(alerts_.shown.size(), 1u);
}
