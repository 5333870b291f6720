// Member and folder walks: order, parents, stopping, missing structures,
// annotation members and crafted loops or deep chains.
#include "Package/CAttachItem.h"
#include "Package/PackageEnum.h"
#include "Package/PackageKeys.h"
#include "PackageTestEnv.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tessarin::test;

namespace {

using Seen = std::vector<std::pair<std::string, int32_t>>;

// The walk hands each folder over to the callback, which has to delete it; the unique_ptr does so
// on return. The answer 1 keeps the walk going.
uint16_t collectFolder(CFolderItem* item, int32_t parentID, void* data)
{
  std::unique_ptr<CFolderItem> owned(item);
  static_cast<Seen*>(data)->emplace_back(owned->GetName(), parentID);
  return 1;
}

struct MemberWalk {
  std::vector<std::string> names;
  // What the callback returns to the walk: 1 goes on, 0 stops it after the current member.
  uint16_t answer = 1;
};

uint16_t collectMember(CAttachItem* item, void* data)
{
  // As with folders, the item now belongs to the callback.
  std::unique_ptr<CAttachItem> owned(item);
  auto* walk = static_cast<MemberWalk*>(data);
  walk->names.push_back(owned->GetFilename());
  return walk->answer;
}

class Walks : public PortfolioTest {};

} // namespace

TEST_F(Walks, FoldersComeSiblingChainFirstWithTheirParentIDs)
{
  const DabObj root = fx().root(10);
  const DabObj a = fx().addFolder(root, 1, "A");
  const DabObj b = fx().addFolder(root, 2, "B");
  fx().addFolder(a, 3, "A1");
  fx().addFolder(a, 4, "A2");
  fx().addFolder(b, 5, "B1");
  Seen seen;
  EnumAllFolder(doc(), collectFolder, &seen);
  // A folder is reported, then its next siblings, and its children only after those. So A and B
  // come first, then B1 under B, and A1 and A2 last, on the way back to A. The root itself is not
  // reported; its ID 0 appears as the parent of A and B.
  EXPECT_EQ(seen, (Seen{{"A", 0}, {"B", 0}, {"B1", 2}, {"A1", 1}, {"A2", 1}}));
}

TEST_F(Walks, MissingStructuresGiveNoCallback)
{
  Seen folders;
  MemberWalk members;
  EnumAllFolder(doc(), collectFolder, &folders);
  EnumAllFileAttach(doc(), collectMember, &members);
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(members.names.empty());
  // A collection without folders is still no folder tree.
  fx().collection();
  EnumAllFolder(doc(), collectFolder, &folders);
  EXPECT_TRUE(folders.empty());
}

TEST_F(Walks, MembersCarryTheirKeysAndZeroStops)
{
  fx().addMember(0, "a.pdf", "first");
  fx().addMember(0, "b.txt");
  fx().addMember(0, "c.png");
  MemberWalk all;
  EnumAllFileAttach(doc(), collectMember, &all);
  EXPECT_EQ(all.names.size(), 3u);

  MemberWalk first;
  // The first member is still reported, since the answer is read only after its callback has run.
  first.answer = 0;
  EnumAllFileAttach(doc(), collectMember, &first);
  EXPECT_EQ(first.names.size(), 1u);
}

TEST_F(Walks, KeysWithZeroBytesKeepTheirLength)
{
  // The length 4 is needed: without it the string would end at the leading zero byte and the key
  // would be empty.
  const std::string key("\0a\0b", 4);
  const DabObj spec = fx().addMemberKey(key, "odd.bin", "odd");
  std::vector<std::unique_ptr<CAttachItem>> items;
  EnumAllFileAttach(
      doc(),
      [](CAttachItem* item, void* data) -> uint16_t {
        // The lambda captures nothing, so it can be passed as a plain function pointer; the vector
        // travels through data and takes ownership of each item.
        static_cast<std::vector<std::unique_ptr<CAttachItem>>*>(data)->emplace_back(item);
        return 1;
      },
      &items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetKey(), key);
  EXPECT_TRUE(DabObjEqual(items[0]->GetFilespecCosObject(), spec));
  EXPECT_EQ(items[0]->GetDescription(), "odd");
  // A member from the document's attachment list is on no page, which is shown as -1.
  EXPECT_EQ(items[0]->GetPageNum(), -1);
}

TEST_F(Walks, AnnotationDescriptionHidesMissingOrFileNameContents)
{
  struct Case {
    const char* contents;
    const char* expected;
  };
  // Contents that merely repeat the file name say nothing new and count as no description, just
  // like missing contents.
  const Case cases[] = {
      {nullptr, ""}, {"report.pdf", ""}, {"Quarterly figures", "Quarterly figures"}};
  for (const Case& c : cases) {
    const DabObj spec = DabNewDict(fx().dab(), false, 2);
    DabDictPut(spec, PortfolioFixture::atom("UF"), fx().string("report.pdf"));
    const DabObj annot = DabNewDict(fx().dab(), true, 3);
    DabDictPut(annot, PortfolioFixture::atom("FS"), spec);
    if (c.contents)
      DabDictPut(annot, PortfolioFixture::atom("Contents"), fx().string(c.contents));
    // The page number given here comes back from GetPageNum unchanged.
    const CAttachItem item(annot, 2, 0);
    EXPECT_EQ(item.GetDescription(), c.expected) << (c.contents ? c.contents : "(none)");
    EXPECT_EQ(item.GetFilename(), "report.pdf");
    EXPECT_EQ(item.GetPageNum(), 2);
  }
}

TEST_F(Walks, SizesOfTwoGibibytesAndMoreStayPositive)
{
  const DabObj spec = fx().addMember(0, "big.iso");
  const DabObj stream = DabNewDict(fx().dab(), false, 2);
  const DabObj params = DabNewDict(fx().dab(), false, 1);
  // The integer object holds 32 signed bits, so 3000000000 is stored as -1294967296. The item has
  // to read it as unsigned to get the real size back.
  DabDictPut(params, PortfolioFixture::atom("Size"),
             DabNewInteger(fx().dab(), false, int32_t(uint32_t(3000000000u))));
  DabDictPut(stream, PortfolioFixture::atom("Params"), params);
  const DabObj ef = DabNewDict(fx().dab(), false, 1);
  DabDictPut(ef, PortfolioFixture::atom("F"), stream);
  DabDictPut(spec, PortfolioFixture::atom("EF"), ef);
  const CAttachItem item(spec, "k", 1);
  EXPECT_EQ(item.GetFileSize(), 3000000000LL);
}

TEST_F(Walks, LoopsAndDeepChainsEndTheWalk)
{
  const DabObj root = fx().root(10);
  const DabObj a = fx().addFolder(root, 1, "A");
  const DabObj b = fx().addFolder(root, 2, "B");
  // Two loops: the sibling chain runs from B back to A, and the child of A is the root above it. A
  // walk that did not watch for either would never end.
  DabDictPut(b, PortfolioFixture::atom("Next"), a);
  DabDictPut(a, PortfolioFixture::atom("Child"), root);
  // Deeper than the walk goes; each level is a new indirect object, which
  // grows the engine's object table one entry at a time.
  const int depth = package::kMaxFolderDepth + 1000;
  // The chain hangs below B, which the walk reaches before it goes down into any children.
  DabObj deepest = b;
  for (int i = 0; i < depth; ++i)
    deepest = fx().addFolder(deepest, 100 + i, "deep");
  Seen seen;
  EnumAllFolder(doc(), collectFolder, &seen);
  // A fatal check, because the next lines read the first two entries.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "A");
  EXPECT_EQ(seen[1].first, "B");
  // A, B and the chain make depth + 2 folders, so a smaller count proves that the walk stopped
  // before the end of the chain.
  EXPECT_LT(seen.size(), size_t(depth) + 2);
}
