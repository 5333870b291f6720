// The loaded portfolio: placing nodes, walks over the tree, paths,
// selection, sorting and what observers hear.
#include "Package/PackageData.h"
#include "Package/PackageInfo.h"
#include "PackageTestEnv.h"

#include <memory>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

using Ptr = PackageNode::Ptr;

// Exercises a portfolio held in memory: where added nodes land, tree walks and paths, selection
// counts, and which notices observers get and how often. Loaded builds a fresh PackageData for
// each test, and its helpers wrap fixture dictionaries in nodes that the tests add by folder ID.
// Recorder turns each callback into a word, so order and repeats can be compared as one list.
struct Recorder : PackageDataNotify {
  std::vector<std::string> heard;
  void OnCurrentFolderChange() override { heard.push_back("folder"); }
  void OnCurrentOpenNodeChange() override { heard.push_back("opened"); }
  void OnSelectedNodesChange() override { heard.push_back("selection"); }
  void OnSortTypeChange() override { heard.push_back("sort"); }
  void OnFolderItemsChanged(PackageNode*) override { heard.push_back("items"); }
};

// The returned pointer leads into this object, so it is good only while the delegate lives.
struct Delegate : PortfolioCmdDelegate {
  SPackageInfo info;
  const SPackageInfo* getPackageInfo() override { return &info; }
};

class Loaded : public PortfolioTest {
protected:
  void SetUp() override
  {
    PortfolioTest::SetUp();
    delegate_ = std::make_shared<Delegate>();
    data_ = std::make_unique<PackageData>(nullptr, delegate_);
  }
  // Every member gets the one-byte key "k". That is enough here, because the tests tell nodes
  // apart by pointer or name.
  Ptr member(int folderID, const char* name)
  {
    return std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(fx().addMember(folderID, name), "k", 1));
  }
  // The dictionary always goes under the root folder. Nesting in the node tree comes from the ID
  // given to AddNode, which is how S ends up below F.
  Ptr folder(int32_t id, const char* name)
  {
    return std::make_shared<PackageNode>(
        std::make_unique<CFolderItem>(fx().addFolder(fx().root(), id, name), id, DabNewNull()));
  }
  PackageData& data() { return *data_; }

  std::shared_ptr<Delegate> delegate_;
  std::unique_ptr<PackageData> data_;
};

std::vector<QString> names(const std::vector<Ptr>& nodes)
{
  std::vector<QString> out;
  for (const Ptr& n : nodes)
    out.push_back(n->GetName());
  return out;
}

} // namespace

TEST_F(Loaded, NodesFindTheirFolderOrTheRoot)
{
  const Ptr f = folder(1, "F");
  const Ptr sub = folder(2, "S");
  const Ptr a = member(2, "a.pdf");
  const Ptr b = member(0, "b.pdf");
  const Ptr lost = member(7, "lost.pdf");
  // Folders are added before their contents, since a node whose folder ID is not found goes to the
  // root, as "lost" does with 7.
  data().AddNode(f, 0);
  data().AddNode(sub, 1);
  data().AddNode(a, 2);
  data().AddNode(b, 0);
  data().AddNode(lost, 7);
  EXPECT_EQ(lost->GetParent(), data().RootNode());
  EXPECT_EQ(a->GetParent(), sub);

  std::vector<Ptr> all;
  data().GetAllAttachments(all);
  // Contents come before the folder that holds them, and folders are listed too: a.pdf, then S,
  // then F, then the root's own members in the order added.
  EXPECT_EQ(names(all), (std::vector<QString>{"a.pdf", "S", "F", "b.pdf", "lost.pdf"}));

  std::vector<Ptr> path;
  // True leaves the node itself out, so the path ends at its folder.
  data().GetNodePath(a, path, true);
  EXPECT_EQ(path, (std::vector<Ptr>{data().RootNode(), f, sub}));
  path.clear();
  data().GetNodePath(a, path, false);
  EXPECT_EQ(path, (std::vector<Ptr>{data().RootNode(), f, sub, a}));
}

TEST_F(Loaded, SelectionCountsMembers)
{
  const Ptr f = folder(1, "F"), a = member(0, "a.PDF"), g = folder(2, "G"), b = member(0, "b.txt");
  data().SetSelectedNodes({f, a, g, b});
  EXPECT_EQ(data().GetSelectedCount(), 4);
  EXPECT_EQ(data().GetSelectedAttachCount(), 2);
  // The index counts members only: b is fourth in the selection but member 1.
  EXPECT_EQ(data().GetSelectedAttachByIndex(1), b);
  EXPECT_EQ(data().GetSelectedAttachByIndex(2), nullptr);
  EXPECT_EQ(data().GetSelectedPDFAttachCount(), 1);
}

TEST_F(Loaded, ObserversHearInOrderAndTwiceWhenRegisteredTwice)
{
  const auto recorder = std::make_shared<Recorder>();
  data().RegisterNotify(recorder);
  data().RegisterNotify(recorder);
  const Ptr f = folder(1, "F");
  const Ptr a = member(1, "a.pdf");
  data().AddNode(f, 0);
  data().AddNode(a, 1);

  data().SetCurrentFolder(data().RootNode());
  data().SetCurrentOpenedNode(a, true);
  EXPECT_EQ(data().GetCurrentFolder(), f);
  // The first call reports the folder to both registrations. The second reports the opened node to
  // both, then the move to F, the folder of a.pdf.
  EXPECT_EQ(recorder->heard,
            (std::vector<std::string>{"folder", "folder", "opened", "opened", "folder", "folder"}));

  recorder->heard.clear();
  data().SetSort("Name", true);
  data().SetSort("Name", true);
  data().SetSort("Name", false);
  // Three calls give two changes, each heard twice; repeating the same field and direction is
  // silent.
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"sort", "sort", "sort", "sort"}));

  data().UnRegisterNotify(recorder.get());
  data().NotifyFolderItemsChanged(f.get());
  // One call removed both registrations, so the count stays at four.
  EXPECT_EQ(recorder->heard.size(), 4u);
}

TEST_F(Loaded, OpenedNodeAndFolderAreHeldWeakly)
{
  Ptr a = member(0, "a.pdf");
  data().SetCurrentOpenedNode(a, false);
  EXPECT_EQ(data().GetCurrentOpenedNode(), a);
  // The local pointer was the only owner, so this destroys the node.
  a.reset();
  EXPECT_EQ(data().GetCurrentOpenedNode(), nullptr);
  EXPECT_EQ(data().GetCurrentFolder(), data().RootNode());
}
