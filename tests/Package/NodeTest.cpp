// Tree nodes: sizes and values as the navigator shows them, searches,
// neighbours and sorting that is always defined.
#include "Package/PackageInfo.h"
#include "Package/PackageNode.h"
#include "PackageTestEnv.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

using Ptr = PackageNode::Ptr;

// Nodes are built by hand around real dictionaries from the fixture document, so a test decides
// itself which nodes form a tree.
class Nodes : public PortfolioTest {
protected:
  Ptr member(DabObj spec, const std::string& key = "k")
  {
    return std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
  }
  Ptr folder(DabObj dict, int32_t id)
  {
    return std::make_shared<PackageNode>(std::make_unique<CFolderItem>(dict, id, DabNewNull()));
  }
  // In these tests the value type goes with the subtype: 0 with "S" for text, 1 with "N" for
  // numbers and 2 with "D" for dates.
  static SCollectionField field(const char* key, const char* subtype, int32_t type)
  {
    SCollectionField f;
    f.asKey = PortfolioFixture::atom(key);
    f.asSubtype = PortfolioFixture::atom(subtype);
    f.strKey = key;
    f.nValueType = type;
    return f;
  }
};

} // namespace

TEST(PackageNodeSize, FormatsByStrictThresholds)
{
  // A larger unit starts only above its threshold: 1024 is still bytes, and 1025 / 1024 = 1.0009
  // prints as 1.00 KB. There is no unit beyond MB, so 5 GB becomes 5120.00 MB.
  const std::vector<std::pair<int64_t, const char*>> cases = {
      {0, "0 B"},           {1024, "1024 B"},
      {1025, "1.00 KB"},    {1048576, "1024.00 KB"},
      {1048577, "1.00 MB"}, {5LL * 1024 * 1024 * 1024, "5120.00 MB"}};
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(PackageNode::FormatFileSize(bytes), QString::fromLatin1(text)) << bytes;
}

TEST_F(Nodes, ValuesFollowTheFieldSubtype)
{
  const DabObj spec = fx().addMember(0, "a.pdf");
  const DabDoc dab = fx().dab();
  const DabObj ci = DabNewDict(dab, false, 4);
  DabDictPut(spec, PortfolioFixture::atom("CI"), ci);
  // A value with a prefix: P and D are joined by a space. The next dictionary has no P and must
  // give its data without a leading space.
  const DabObj sub = DabNewDict(dab, false, 2);
  DabDictPut(sub, PortfolioFixture::atom("P"), fx().string("P"));
  DabDictPut(sub, PortfolioFixture::atom("D"), fx().string("D"));
  DabDictPut(ci, PortfolioFixture::atom("Sub"), sub);
  const DabObj bare = DabNewDict(dab, false, 1);
  DabDictPut(bare, PortfolioFixture::atom("D"), fx().string("data"));
  DabDictPut(ci, PortfolioFixture::atom("Bare"), bare);
  DabDictPut(ci, PortfolioFixture::atom("Real"), DabNewFloat(dab, false, 2.5f));
  DabDictPut(ci, PortfolioFixture::atom("Int"), DabNewInteger(dab, false, 7));
  DabDictPut(ci, PortfolioFixture::atom("Due"), fx().string("D:20220131090507Z"));
  const Ptr node = member(spec);

  const SCollectionField sub_ = field("Sub", "S", 0), bare_ = field("Bare", "S", 0);
  const SCollectionField real = field("Real", "N", 1), integer = field("Int", "N", 1);
  const SCollectionField due = field("Due", "D", 2), missing = field("None", "S", 0);
  EXPECT_EQ(node->GetValueInString(&sub_), QStringLiteral("P D"));
  EXPECT_EQ(node->GetValueInString(&bare_), QStringLiteral("data"));
  EXPECT_EQ(node->GetValueInString(&real), QStringLiteral("2.50"));
  EXPECT_EQ(node->GetValueInString(&integer), QStringLiteral("7"));
  // The time is shown as written, in UTC, and the number below is the same moment in seconds since
  // 1970: 1643587200 for the start of 31 January 2022 plus 32707 for 09:05:07.
  EXPECT_EQ(node->GetValueInString(&due), QStringLiteral("2022/01/31 09:05:07"));
  EXPECT_EQ(node->GetValueInString(&missing), QString());
  EXPECT_EQ(node->GetNumberValue(&real), 2.5);
  EXPECT_EQ(node->GetDateValue(&due), 1643619907.0);
  // A member without the field gives an empty string, not an empty optional. Folders differ, as
  // checked below, and sorting by a text field relies on that difference.
  EXPECT_EQ(node->GetStringValue(&missing), QString());

  // Without any /CI the file specification itself holds the value.
  const DabObj plain = fx().addMember(0, "b.pdf");
  DabDictPut(plain, PortfolioFixture::atom("Int"), DabNewInteger(dab, false, 3));
  EXPECT_EQ(member(plain)->GetValueInString(&integer), QStringLiteral("3"));

  // Folders have no text or date values; the root has none at all.
  const Ptr f = folder(fx().addFolder(fx().root(), 1, "F"), 1);
  EXPECT_FALSE(f->GetStringValue(&sub_).has_value());
  EXPECT_FALSE(f->GetDateValue(&due).has_value());
  // The root has neither a member nor a folder behind it, so there is nothing to read the field
  // from.
  EXPECT_EQ(std::make_shared<PackageNode>()->GetValueInString(&integer), QString());
}

TEST_F(Nodes, SearchesAndNeighbours)
{
  const Ptr root = std::make_shared<PackageNode>();
  EXPECT_EQ(root->GetFolderID(), 0);
  const DabObj rootDict = fx().root();
  const Ptr f1 = folder(fx().addFolder(rootDict, 1, "F1"), 1);
  const Ptr f2 = folder(fx().addFolder(rootDict, 2, "F2"), 2);
  const Ptr a = member(fx().addMember(0, "a.pdf"));
  const DabObj bSpec = fx().addMember(2, "b.pdf");
  const Ptr b = member(bSpec);
  const Ptr c = member(fx().addMember(0, "c.pdf"));
  // The tree becomes root with a, F1 and c at the indexes 0, 1 and 2, then F2 inside F1 and b
  // inside F2.
  root->AddChild(a);
  root->AddChild(f1);
  root->AddChild(c);
  f1->AddChild(f2);
  f2->AddChild(b);

  // A search looks at descendants only: the root has ID 0 itself and is still not found. F2 lies
  // two levels down, so it takes the recursive search to reach it.
  EXPECT_EQ(root->FindFolderByID(0, true), nullptr);
  EXPECT_EQ(root->FindFolderByID(2, true), f2);
  EXPECT_EQ(root->FindFolderByID(2, false), nullptr);
  EXPECT_EQ(root->FindAttachByObj(bSpec, true), b);
  EXPECT_EQ(root->FindChildByName(QStringLiteral("b.pdf"), true), b);
  // F2 exists, but as a folder, so the kind asked for is what makes this null.
  EXPECT_EQ(root->FindChildByNameAndType(QStringLiteral("F2"), false, true), nullptr);
  EXPECT_EQ(b->GetParent(), f2);

  // The folder at index 1 is skipped in both directions. Index 2 has no file after it and index 0
  // none before it, which gives null.
  EXPECT_EQ(root->GetNextFileOf(0), c);
  EXPECT_EQ(root->GetNextFileOf(2), nullptr);
  EXPECT_EQ(root->GetPrevFileOf(2), a);
  EXPECT_EQ(root->GetPrevFileOf(0), nullptr);
  EXPECT_EQ(root->GetChild(3), nullptr);
  EXPECT_EQ(root->GetChild(-1), nullptr);

  // Removal also clears the child's parent. The test's own pointer keeps c alive, so it can still
  // be asked afterwards.
  root->RemoveChild(c.get());
  EXPECT_EQ(root->IndexOfChild(c.get()), -1);
  EXPECT_EQ(c->GetParent(), nullptr);
}

TEST_F(Nodes, EveryKindButTheRootHasATypeIcon)
{
  const Ptr root = std::make_shared<PackageNode>();
  EXPECT_TRUE(root->GetTypeIcon().isNull());
  EXPECT_EQ(root->GetName(), QStringLiteral("Portfolio"));
  EXPECT_FALSE(folder(fx().addFolder(fx().root(), 1, "F"), 1)->GetTypeIcon().isNull());
  // No thumbnail has been set on these members, yet each returns a picture, also for an upper-case
  // or unknown extension.
  for (const char* name : {"a.PDF", "b.txt", "c.unknown-type"})
    EXPECT_FALSE(member(fx().addMember(0, name))->GetThumbnail().isNull()) << name;
}

TEST_F(Nodes, ThumbnailAttemptsAreRemembered)
{
  const Ptr node = member(fx().addMember(0, "a.pdf"));
  EXPECT_TRUE(node->NeedPrepareThumbnail());
  // An empty image counts as an attempt, so a member whose thumbnail cannot be made is not tried
  // again until it is cleared.
  node->SetThumbnail(QImage());
  EXPECT_FALSE(node->NeedPrepareThumbnail());
  node->ClearThumbnail();
  EXPECT_TRUE(node->NeedPrepareThumbnail());
  EXPECT_FALSE(std::make_shared<PackageNode>()->NeedPrepareThumbnail());
}

// Many members with repeated values and folders mixed in: every key and
// direction gives an ordered level, whatever the input order.
TEST_F(Nodes, SortingIsDefinedForEveryKey)
{
  fx().addField("Amount", "N", "Amount");
  fx().addField("Label", "S", "Label");
  SPackageInfo info;
  YuGetPackageInfoEx(doc(), info);
  const Ptr root = std::make_shared<PackageNode>();
  const DabObj rootDict = fx().root();
  // The seed is fixed, so a failing order comes back on the next run.
  std::mt19937 random(7);
  std::vector<Ptr> nodes;
  for (int i = 0; i < 2000; ++i) {
    // Every fiftieth node is a folder, which gives 40 folders among 1960 members.
    if (i % 50 == 0) {
      nodes.push_back(folder(fx().addFolder(rootDict, 1 + i, "folder"), 1 + i));
      continue;
    }
    const std::string name = "m" + std::to_string(i % 37) + ".pdf";
    // The running number keeps the added names distinct, while the UF entry written next repeats
    // 37 names, so the sort meets many ties.
    const DabObj spec = fx().addMember(0, (std::to_string(i) + name).c_str());
    DabDictPut(spec, PortfolioFixture::atom("UF"), fx().string(name.c_str()));
    if (i % 4)
      fx().setCI(spec, "Label", (i % 5) ? "x" : "y");
    // Every third member has no amount. Where i is divisible by 4 no label was set, so the amount
    // goes into the specification itself, otherwise into CI. For i = 4 it is 4 in the
    // specification, for i = 5 it is 5 in CI, and i = 6 has none.
    if (i % 3)
      DabDictPut(i % 4 ? DabDictGet(spec, PortfolioFixture::atom("CI")) : spec,
                 PortfolioFixture::atom("Amount"),
                 DabNewInteger(fx().dab(), false, int32_t(i % 11)));
    nodes.push_back(member(spec, std::to_string(i)));
  }
  std::shuffle(nodes.begin(), nodes.end(), random);
  for (const Ptr& n : nodes)
    root->AddChild(n);

  const SCollectionField* amount = info.GetFieldByIdentifier("Amount");
  const SCollectionField* label = info.GetFieldByIdentifier("Label");
  ASSERT_TRUE(amount && label);
  const auto number = [&](const Ptr& n) { return n->GetNumberValue(amount).value_or(-1); };
  for (const bool ascending : {true, false}) {
    // Only a strictly wrong pair of neighbours fails, so equal values may stand in any order.
    const auto ordered = [&](auto value) {
      const auto& c = root->GetChildren();
      for (size_t i = 1; i < c.size(); ++i)
        if (ascending ? value(c[i]) < value(c[i - 1]) : value(c[i - 1]) < value(c[i]))
          return false;
      return true;
    };
    root->Sort("Name", ascending, info);
    EXPECT_TRUE(ordered([](const Ptr& n) { return n->GetName(); }));
    root->Sort("Size", ascending, info);
    EXPECT_TRUE(ordered([](const Ptr& n) { return n->GetSize(); }));
    // No order is checked for these keys; the sorts must finish and, by the count below, lose no
    // node.
    for (const char* key : {"Description", "Modified", "Created", "Compressed size"})
      root->Sort(key, ascending, info);
    root->Sort("Amount", ascending, info);
    EXPECT_TRUE(ordered(number));
    root->Sort("Label", ascending, info);
    // The pair puts nodes without a text value, the folders, before all members when ascending,
    // even before those whose text is empty.
    EXPECT_TRUE(ordered([&](const Ptr& n) {
      const auto v = n->GetStringValue(label);
      return std::make_pair(v.has_value(), v.value_or(QString()));
    }));
    EXPECT_EQ(root->GetNumChildren(), 2000);
  }
  // Missing numbers count as -1: before 0 in ascending order.
  root->Sort("Amount", true, info);
  // Amounts run from 0 to 10, so -1 can only come from a node that has none.
  EXPECT_EQ(number(root->GetChildren().front()), -1);
}
