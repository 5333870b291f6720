// Deleting selected members and folders, and undoing it.
#include "History/YSDocUndoList.h"
#include "Package/PackageData.h"
#include "PortfolioEditEnv.h"

using namespace tessarin::test;

namespace {

constexpr int16_t kYes = 1;
constexpr int16_t kNo = 2;

std::string key(int folder, const char* name)
{
  return PortfolioFixture::key(folder, QString::fromUtf8(name));
}

// Gives the tests a small nested portfolio and a way to select in it by name, so that deleting a
// folder can be checked two levels deep.
class DeleteItems : public PortfolioEditTest {
protected:
  // a.pdf (the initial document) and b.txt in the root; folder F (ID 3)
  // holding c.txt and folder G (ID 4) holding d.txt.
  void openSample()
  {
    open([](PortfolioFixture& fx) {
      fx.addMemberContent(0, "a.pdf", "a");
      fx.addMemberContent(0, "b.txt", "b");
      const DabObj f = fx.addFolder(fx.root(10), 3, "F");
      // The folders are linked upwards by hand: G names F as its parent, and F names the root.
      DabDictPut(fx.addFolder(f, 4, "G"), PortfolioFixture::atom("Parent"), f);
      DabDictPut(f, PortfolioFixture::atom("Parent"), fx.root(10));
      fx.addMemberContent(3, "c.txt", "c");
      fx.addMemberContent(4, "d.txt", "d");
      // The initial document is stored as the key of a member, not as its shown name. The length
      // is passed along because the string is raw bytes.
      const std::string initial = key(0, "a.pdf");
      DabDictPut(fx.collection(), PortfolioFixture::atom("D"),
                 DabNewString(fx.dab(), false, initial.data(), int32_t(initial.size())));
    });
  }
  // Looks each name up through the whole tree, so nested items can be selected too. Every name
  // given must exist there.
  void select(std::initializer_list<const char*> which)
  {
    std::vector<PackageNode::Ptr> nodes;
    for (const char* name : which)
      nodes.push_back(node(QString::fromUtf8(name)));
    tab_->getPackageData()->SetSelectedNodes(nodes);
  }
  std::vector<std::string> allKeys() const
  {
    return {key(0, "a.pdf"), key(0, "b.txt"), key(3, "c.txt"), key(4, "d.txt")};
  }
};

} // namespace

TEST_F(DeleteItems, NoAnswerOrNothingSelectedChangesNothing)
{
  openSample();
  alerts_.answers = {kNo};
  select({"a.pdf", "F"});
  tab_->DeleteSelectedItems();
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].iconType, 4);
  // The message counts the selected items, here a.pdf and F, and not the files inside the folder.
  EXPECT_TRUE(alerts_.shown[0].message.contains(QStringLiteral("2")));
  // A closed alert answers 0: that is no Yes either.
  tab_->DeleteSelectedItems();
  for (const std::string& k : allKeys())
    EXPECT_TRUE(hasKey(k));
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"F/", "a.pdf", "b.txt"}));
  EXPECT_EQ(initialDoc(), key(0, "a.pdf"));
  // A refused deletion must leave no undo record and must not mark the document for a full save.
  EXPECT_EQ(undos()->count(), 0);
  EXPECT_FALSE(DDDocGetFlags(doc_->pdDoc()) & DD_DOC_NEEDS_FULL_SAVE);

  tab_->getPackageData()->DeSelectAll();
  tab_->DeleteSelectedItems();
  // The count is still two: with nothing selected, no question is asked.
  EXPECT_EQ(alerts_.shown.size(), 2u);
}

TEST_F(DeleteItems, DeletingRemovesTheInitialDocumentAndAsksForAFullSave)
{
  openSample();
  alerts_.answers = {kYes};
  select({"a.pdf"});
  tab_->DeleteSelectedItems();
  ASSERT_EQ(alerts_.shown.size(), 1u);
  // For a single item the message gives its name instead of a count.
  EXPECT_TRUE(alerts_.shown[0].message.contains(QStringLiteral("a.pdf")));
  EXPECT_FALSE(hasKey(key(0, "a.pdf")));
  EXPECT_EQ(initialDoc(), "");
  EXPECT_TRUE(DDDocGetFlags(doc_->pdDoc()) & DD_DOC_NEEDS_FULL_SAVE);
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"F/", "b.txt"}));
  // The deleted node must not stay in the selection, where a following command would still act on
  // it.
  EXPECT_EQ(tab_->getPackageData()->GetSelectedCount(), 0);
}

TEST_F(DeleteItems, UndoBringsEveryDeletedItemBack)
{
  openSample();
  alerts_.answers = {kYes};
  select({"b.txt", "F"});
  tab_->DeleteSelectedItems();
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), QStringList{"a.pdf"});
  // Only b.txt and F were selected; c.txt and d.txt go because they lie inside F, the latter one
  // folder deeper.
  for (const std::string& k : {key(0, "b.txt"), key(3, "c.txt"), key(4, "d.txt")})
    EXPECT_FALSE(hasKey(k));
  ASSERT_TRUE(undos()->canUndo());
  undos()->undo();
  for (const std::string& k : allKeys())
    EXPECT_TRUE(hasKey(k));
  // The keys above are read from the document. The tree is loaded again before its names are
  // checked, so they show what the undo restored there.
  tab_->ReloadPackageItem();
  EXPECT_EQ(names(tab_->getPackageData()->RootNode()), (QStringList{"F/", "a.pdf", "b.txt"}));
  const PackageNode::Ptr g = node(QStringLiteral("G"));
  ASSERT_TRUE(g);
  EXPECT_EQ(names(g), QStringList{"d.txt"});
  undos()->redo();
  // d.txt is the deepest member, so its absence shows that redo removes the whole folder again.
  EXPECT_FALSE(hasKey(key(4, "d.txt")));
}
