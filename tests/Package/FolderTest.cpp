// Member keys and folder-tree operations: IDs from /Free, order of new
// folders, name tests, moves, unlinking and collection-item values.
#include "Package/PackageInfo.h"
#include "Package/PackageNode.h"
#include "Package/PackageUtil.h"
#include "PackageTestEnv.h"

#include <memory>

using namespace tessarin::test;

namespace {

// Checks the folder tree as stored in the document: children hang from a parent's Child entry and
// are chained through Next, and new IDs come from the root's Free entry. The tests create, move,
// unlink and delete folders, then read those links back to confirm the chain. Further tests cover
// member keys, values written to the CI dictionary and lookups by key. PackageNode objects appear
// where an operation needs the node tree beside the stored one.
class Folders : public PortfolioTest {
protected:
  DabObj get(DabObj dict, const char* key) { return DabDictGet(dict, PortfolioFixture::atom(key)); }
  std::vector<int32_t> freeOf()
  {
    // False asks for the root folder without creating it, so reading Free does not change the
    // document.
    const DabObj free = get(GetFolderObjFromDoc(doc(), false), "Free");
    std::vector<int32_t> out;
    for (int32_t i = 0; i < DabArrayLength(free); ++i)
      out.push_back(DabIntegerValue(DabArrayGet(free, i)));
    return out;
  }
  // A null parent means the root folder. CreateNewFolder returns an object the caller owns, which
  // the unique_ptr takes over.
  std::unique_ptr<CFolderItem> create(const CFolderItem* parent, const char* name)
  {
    SPackageInfo info;
    return std::unique_ptr<CFolderItem>(CreateNewFolder(doc(), parent, name, info));
  }
  static std::shared_ptr<PackageNode> node(DabObj folder, int32_t id)
  {
    return std::make_shared<PackageNode>(std::make_unique<CFolderItem>(folder, id, DabNewNull()));
  }
};

} // namespace

TEST_F(Folders, TakenKeysCountUp)
{
  const DDNameTree tree = fx().tree();
  // MakeMemberKey only proposes a key and reserves nothing. The test has to add each result to the
  // tree before the next call will count past it.
  const std::string first = MakeMemberKey(tree, 0, "a.pdf");
  EXPECT_EQ(first, PortfolioFixture::key(0, "a.pdf"));
  fx().addMemberKey(first, "a.pdf");
  const std::string second = MakeMemberKey(tree, 0, "a.pdf");
  EXPECT_EQ(second, PortfolioFixture::key(0, "a.pdf_001"));
  fx().addMemberKey(second, "a.pdf");
  EXPECT_EQ(MakeMemberKey(tree, 0, "a.pdf"), PortfolioFixture::key(0, "a.pdf_002"));
  // The folder ID is part of the key, so the same name in folder 7 is still free and gets no
  // counter.
  EXPECT_EQ(MakeMemberKey(tree, 7, "a.pdf"), PortfolioFixture::key(7, "a.pdf"));
}

TEST_F(Folders, NewFoldersTakeIDsFromFree)
{
  fx().root(7);
  const auto folder = create(nullptr, "Reports");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->GetID(), 7);
  EXPECT_EQ(folder->GetName(), "Reports");
  // Free holds the lowest and highest unused IDs. Taking 7 moves the low end to 8 and leaves the
  // high end at the largest 32-bit signed value.
  EXPECT_EQ(freeOf(), (std::vector<int32_t>{8, 2147483647}));
  EXPECT_EQ(DabIntegerValue(get(folder->GetParentObj(), "ID")), 0);
  EXPECT_EQ(DabIntegerValue(get(get(folder->GetFolderObj(), "Parent"), "ID")), 0);
}

TEST_F(Folders, ARootIsCompletedOnRequest)
{
  // This makes a collection with no folder tree, so that creating a folder has to supply the root.
  fx().collection();
  EXPECT_EQ(DabObjGetType(GetFolderObjFromDoc(doc(), false)), DAB_T_NULL);
  const auto folder = create(nullptr, "First");
  ASSERT_TRUE(folder);
  // The new root takes ID 0, so the first folder gets 1 and Free then starts at 2.
  EXPECT_EQ(folder->GetID(), 1);
  EXPECT_EQ(freeOf(), (std::vector<int32_t>{2, 2147483647}));
  const DabObj root = GetFolderObjFromDoc(doc(), false);
  EXPECT_EQ(DabIntegerValue(get(root, "ID")), 0);
  EXPECT_EQ(DabObjGetType(get(root, "ModDate")), DAB_T_STRING);
  // The embedded-files tree is there as well, and false shows that this lookup did not create it.
  EXPECT_TRUE(DDNameTreeIsValid(GetEFNameTreeFromDoc(doc(), false)));
}

TEST_F(Folders, TheLaterNewFolderComesFirstAndInheritsTheParentItem)
{
  const DabObj root = fx().root();
  fx().setCI(root, "Project", "Apollo");
  const auto older = create(nullptr, "Older");
  const auto later = create(nullptr, "Later");
  // New folders go in at the head of the chain: Child leads to Later, and its Next leads to Older.
  const DabObj first = get(root, "Child");
  EXPECT_TRUE(DabObjEqual(first, later->GetFolderObj()));
  EXPECT_TRUE(DabObjEqual(get(first, "Next"), older->GetFolderObj()));
  // The CI entry comes from the parent, here the "Project" value set on the root before either
  // folder was made.
  EXPECT_TRUE(DabObjEqual(get(first, "CI"), get(root, "CI")));
  const auto inner = create(later.get(), "Inner");
  EXPECT_TRUE(DabObjEqual(get(later->GetFolderObj(), "Child"), inner->GetFolderObj()));
  EXPECT_EQ(DabIntegerValue(get(inner->GetParentObj(), "ID")), later->GetID());
}

TEST_F(Folders, NoFolderWhenTheIDsAreUsedUp)
{
  // The low end of Free is already the largest ID, so taking it would leave no next value to
  // store.
  fx().root(2147483647);
  EXPECT_FALSE(create(nullptr, "Overflow"));
  // The refusal comes before any lasting change: Free is as it was and no child is linked to the
  // root.
  EXPECT_EQ(freeOf(), (std::vector<int32_t>{2147483647, 2147483647}));
  EXPECT_EQ(DabObjGetType(get(GetFolderObjFromDoc(doc(), false), "Child")), DAB_T_NULL);
}

TEST_F(Folders, NameTestFoldsOnlyAsciiLetters)
{
  const DabObj root = fx().root();
  fx().addFolder(root, 1, "Archive");
  fx().addFolder(root, 2, "Reports");
  fx().addFolder(root, 3, "\xC3\x84rger"); // Ärger
  struct Case {
    const char* name;
    bool found;
  };
  // Whole names are compared byte by byte after folding A to Z. "Report" fails as a mere prefix.
  // The two cases of the umlaut differ in their second byte, 84 against A4, and are not folded,
  // while the plain letters after it are.
  const Case cases[] = {{"reports", true},
                        {"REPORTS", true},
                        {"Report", false},
                        {"\xC3\xA4rger", false}, // ärger
                        {"\xC3\x84RGER", true}};
  for (const Case& c : cases)
    EXPECT_EQ(ExistTheFolder(doc(), nullptr, c.name), c.found) << c.name;
}

TEST_F(Folders, MovesFromTheHoldingParentOnly)
{
  const DabObj root = fx().root();
  const DabObj a = fx().addFolder(root, 1, "A");
  const DabObj b = fx().addFolder(root, 2, "B");
  const DabObj b1 = fx().addFolder(b, 3, "B1");
  auto rootNode = std::make_shared<PackageNode>();
  auto nodeA = node(a, 1), nodeB = node(b, 2), nodeB1 = node(b1, 3);

  // A is not B's child: nothing changes.
  EXPECT_FALSE(MoveFolder(doc(), nodeA.get(), nodeB.get(), rootNode.get()));
  EXPECT_TRUE(DabObjEqual(get(root, "Child"), a));
  EXPECT_TRUE(DabObjEqual(get(b, "Child"), b1));

  // Before the move the root holds A then B, and B holds B1. Afterwards the root holds B, and B
  // holds A then B1, since a moved folder also goes in first.
  ASSERT_TRUE(MoveFolder(doc(), nodeA.get(), rootNode.get(), nodeB.get()));
  EXPECT_TRUE(DabObjEqual(get(root, "Child"), b));
  EXPECT_TRUE(DabObjEqual(get(b, "Child"), a));
  EXPECT_TRUE(DabObjEqual(get(a, "Next"), b1));
  // The moved folder's Parent must change with the chains, or it would still name the root.
  EXPECT_EQ(DabIntegerValue(get(get(a, "Parent"), "ID")), 2);
}

TEST_F(Folders, UnlinkingInALoopEnds)
{
  const DabObj root = fx().root();
  const DabObj a = fx().addFolder(root, 1, "A");
  const DabObj b = fx().addFolder(root, 2, "B");
  // A already leads to B, so this closes a ring that a walk waiting for an empty Next would never
  // leave.
  DabDictPut(b, PortfolioFixture::atom("Next"), a);
  const DabObj stranger = DabNewDict(fx().dab(), true, 1);
  // The stranger is in no chain, so the walk has to notice that it has come round and answer
  // false.
  EXPECT_FALSE(DeleteFolderFromObjLink(root, a, stranger));
  EXPECT_FALSE(ExistTheFolder(doc(), nullptr, "C"));
  // The folder removed is the first child, so Child itself has to be moved on to B.
  EXPECT_TRUE(DeleteFolderFromObjLink(root, a, a));
  EXPECT_TRUE(DabObjEqual(get(root, "Child"), b));
}

TEST_F(Folders, DeletingAFolderRemovesItsMembers)
{
  const DabObj root = fx().root();
  const DabObj a = fx().addFolder(root, 1, "A");
  const std::string key = PortfolioFixture::key(1, "x.pdf");
  // The member is put in the name tree here and below node A further down, so its removal from the
  // tree can be checked.
  const DabObj spec = fx().addMemberKey(key, "x.pdf");
  auto rootNode = std::make_shared<PackageNode>();
  auto nodeA = node(a, 1);
  nodeA->AddChild(std::make_shared<PackageNode>(
      std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size()))));
  std::vector<CAttachItem*> members;
  std::vector<CFolderItem*> folders;
  // Besides removing the folder and its members from the document, the call fills both lists with
  // the items concerned, which stay readable afterwards.
  ASSERT_TRUE(DeleteSubFolder(doc(), rootNode.get(), nodeA.get(), &members, &folders));
  EXPECT_EQ(DabObjGetType(get(root, "Child")), DAB_T_NULL);
  EXPECT_EQ(DabObjGetType(DDNameTreeGet(fx().tree(), key.data(), int32_t(key.size()))), DAB_T_NULL);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0]->GetKey(), key);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0]->GetID(), 1);
  // The items in both lists belong to the caller, which must delete them.
  for (CAttachItem* item : members)
    delete item;
  for (CFolderItem* item : folders)
    delete item;
}

TEST_F(Folders, ItemValuesFollowTheFieldKind)
{
  const DabObj spec = fx().addMember(0, "a.pdf");
  auto field = [](const char* key, const char* subtype) {
    SCollectionField f;
    f.asKey = PortfolioFixture::atom(key);
    f.asSubtype = PortfolioFixture::atom(subtype);
    return f;
  };
  // An invalid date writes nothing at all.
  EXPECT_FALSE(
      SetSchemaItemString(spec, field("Due", "D"), "Tue Feb 30 10:00:00 2026", fx().dab()));
  // Not even an empty CI dictionary may remain, so a bad date has to be refused before CI is
  // created.
  EXPECT_EQ(DabObjGetType(get(spec, "CI")), DAB_T_NULL);

  // The first accepted value creates CI, and the later ones join it.
  EXPECT_TRUE(SetSchemaItemString(spec, field("Project", "S"), "Apollo", fx().dab()));
  EXPECT_TRUE(SetSchemaItemString(spec, field("Due", "D"), "Mon Jan 31 09:05:07 2022", fx().dab()));
  EXPECT_TRUE(SetSchemaItemString(spec, field("Cost", "N"), "12.5", fx().dab()));
  const DabObj ci = get(spec, "CI");
  int32_t length = 0;
  const char* due = DabStringValue(get(ci, "Due"), &length);
  EXPECT_EQ(std::string(due, size_t(length)), "D:20220131090507");
  const char* project = DabStringValue(get(ci, "Project"), &length);
  EXPECT_EQ(std::string(project, size_t(length)), "Apollo");
  // Subtype N is stored as a number, not as the text "12.5".
  EXPECT_EQ(DabObjGetType(get(ci, "Cost")), DAB_T_FIXED);
}

TEST_F(Folders, MembersByKeyAndPdfNames)
{
  const std::string key = PortfolioFixture::key(0, "a.pdf");
  const DabObj spec = fx().addMemberKey(key, "a.pdf");
  EXPECT_TRUE(DabObjEqual(Wrapper_GetFSObjFromPDDoc(doc(), key.data(), int32_t(key.size())), spec));
  // An unknown key gives a null object, which callers can test by type.
  EXPECT_EQ(DabObjGetType(Wrapper_GetFSObjFromPDDoc(doc(), "none", 4)), DAB_T_NULL);
  EXPECT_EQ(Wrapper_GetFileNameFromFSObj(spec), "a.pdf");
  struct Case {
    const char* name;
    bool pdf;
  };
  // The dot is part of the test, so the bare name "pdf" fails, and so does an extension that
  // merely starts with it.
  const Case cases[] = {{"a.pdf", true}, {"B.PDF", true}, {"a.pdfx", false}, {"pdf", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsPDFFileName(c.name), c.pdf) << c.name;
}
