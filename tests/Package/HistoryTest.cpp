// Undo and redo of added files and of deleted members and folders, worked
// directly on the name tree, the folder tree and the pages.
#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"
#include "PackageTestEnv.h"

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// The helpers write straight to the name tree and the folder dictionaries, so a test can first put
// the document into the state a deletion leaves behind and then watch what the history object does
// to it.
class History : public PortfolioTest {
protected:
  DabObj get(DabObj dict, const char* key) { return DabDictGet(dict, PortfolioFixture::atom(key)); }
  bool has(const std::string& key)
  {
    // A key counts as present only if the lookup yields a dictionary. The length goes along
    // because a key may contain zero bytes.
    return DabObjGetType(Wrapper_GetFSObjFromPDDoc(doc(), key.data(), int32_t(key.size()))) ==
           DAB_T_DICT;
  }
  void remove(const std::string& key)
  {
    DDNameTreeRemove(fx().tree(), key.data(), int32_t(key.size()));
  }
  CAttachItem* item(DabObj spec, const std::string& key)
  {
    return new CAttachItem(spec, key.data(), int32_t(key.size()));
  }
  DabObj folder(DabObj parent, int id, const char* name)
  {
    const DabObj made = fx().addFolder(parent, id, name);
    DabDictPut(made, PortfolioFixture::atom("Parent"), parent);
    return made;
  }
  // The IDs of parent's children in order.
  std::vector<int32_t> children(DabObj parent)
  {
    std::vector<int32_t> ids;
    // The walk ends at the first entry that is no dictionary, so it needs a list that ends. It
    // must not be used on folders linked in a circle, as in the cycle test below.
    for (DabObj f = get(parent, "Child"); DabObjGetType(f) == DAB_T_DICT; f = get(f, "Next"))
      ids.push_back(GetObjID(f));
    return ids;
  }
};

} // namespace

TEST_F(History, TheHandlerRecordIsFilledAndAnEditChangesNothing)
{
  InitializePackageHistory();
  EXPECT_EQ(gPackageUndoHandler.size, 104u);
  EXPECT_STREQ(gPackageUndoHandler.type, "PackageHistory");
  EXPECT_TRUE(gPackageUndoHandler.Undo && gPackageUndoHandler.Redo && gPackageUndoHandler.Release);
  EXPECT_FALSE(gPackageUndoHandler.BeforePDDocSave || gPackageUndoHandler.AfterPDDocSave);

  const std::string key = PortfolioFixture::key(0, "a.pdf");
  const DabObj spec = fx().addMember(0, "a.pdf");
  CPackageHistory edit(doc(), new std::vector<CAttachItem*>{item(spec, key)},
                       CPackageHistory::kEdit, 0);
  // The file is in the tree before both calls, so the check fails only if one of them takes it
  // out.
  edit.UndoEdit();
  edit.RedoEdit();
  EXPECT_TRUE(has(key));
}

TEST_F(History, AddedFilesLeaveAndReturnUnderTheSameKeys)
{
  const std::string a = PortfolioFixture::key(0, "a.pdf");
  // The explicit length is needed: the key starts with a zero byte, and without the 5 the string
  // would end before its first character.
  const std::string b = std::string("\0<0>b", 5);
  const DabObj specA = fx().addMember(0, "a.pdf");
  const DabObj specB = fx().addMemberKey(b, "b.pdf");
  CPackageHistory added(doc(), new std::vector<CAttachItem*>{item(specA, a), item(specB, b)},
                        CPackageHistory::kAdd, 0);
  added.UndoAdd();
  EXPECT_FALSE(has(a));
  EXPECT_FALSE(has(b));
  added.RedoAdd();
  EXPECT_TRUE(has(a));
  EXPECT_TRUE(has(b));
  // Redo has to bring back the same specification object, not just some dictionary under the old
  // key.
  EXPECT_TRUE(DabObjEqual(Wrapper_GetFSObjFromPDDoc(doc(), b.data(), 5), specB));
}

TEST_F(History, ADeletedFolderComesBackLastWithItsMembersAndSubfolders)
{
  const DabObj root = fx().root(4);
  const DabObj a = folder(root, 1, "A");
  folder(root, 2, "B");
  folder(a, 3, "C");
  const std::string inA = PortfolioFixture::key(1, "a.pdf");
  const std::string inC = PortfolioFixture::key(3, "c.pdf");
  const DabObj specA = fx().addMember(1, "a.pdf");
  const DabObj specC = fx().addMember(3, "c.pdf");

  // The history object records a deletion that has already happened, so the test does it by hand
  // first: A is unlinked and both members leave the name tree.
  ASSERT_TRUE(DeleteFolderFromObjLink(root, get(root, "Child"), a));
  remove(inA);
  remove(inC);
  // Only A needs a folder item, since C stays linked below it. The members of both folders are
  // listed, because the name tree knows nothing of the folder nesting.
  CPackageHistoryEx deleted(
      doc(), new std::vector<CAttachItem*>{item(specA, inA), item(specC, inC)},
      new std::vector<CFolderItem*>{new CFolderItem(a, 1, root)}, CPackageHistory::kDelete);
  EXPECT_EQ(deleted.GetFlag(), 1);
  deleted.UndoDelete();
  // A is linked in behind B, which gives 2, 1. C was never detached from A and returns with it.
  EXPECT_EQ(children(root), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(children(a), (std::vector<int32_t>{3}));
  EXPECT_TRUE(has(inA));
  EXPECT_TRUE(has(inC));

  deleted.RedoDelete();
  EXPECT_EQ(children(root), (std::vector<int32_t>{2}));
  EXPECT_FALSE(has(inA));
  EXPECT_FALSE(has(inC));
}

TEST_F(History, AFolderDeletedWithItsParentReturnsInTheSecondPass)
{
  const DabObj root = fx().root(3);
  const DabObj a = folder(root, 1, "A");
  const DabObj c = folder(a, 2, "C");
  // C is cut from A before A is cut from the root, so bringing A back does not bring C back by
  // itself.
  ASSERT_TRUE(DeleteFolderFromObjLink(a, get(a, "Child"), c));
  ASSERT_TRUE(DeleteFolderFromObjLink(root, get(root, "Child"), a));
  // C is listed ahead of its parent on purpose: when undo first reaches it, A is not yet back
  // under the root. The null member list stands for no deleted files.
  CPackageHistoryEx deleted(
      doc(), nullptr,
      new std::vector<CFolderItem*>{new CFolderItem(c, 2, a), new CFolderItem(a, 1, root)},
      CPackageHistory::kDelete);
  deleted.UndoDelete();
  EXPECT_EQ(children(root), (std::vector<int32_t>{1}));
  EXPECT_EQ(children(a), (std::vector<int32_t>{2}));
}

TEST_F(History, FolderSearchEndsOnACycle)
{
  const DabObj root = fx().root(3);
  const DabObj a = folder(root, 1, "A");
  const DabObj b = folder(root, 2, "B");
  // The siblings now run A, B, A and so on, and B can also be reached as a child of A. ID 9 exists
  // nowhere, so the search must exhaust this loop and still return null.
  DabDictPut(b, PortfolioFixture::atom("Next"), a);
  DabDictPut(a, PortfolioFixture::atom("Child"), b);
  EXPECT_EQ(DabObjGetType(FindObjByID(root, 9)), DAB_T_NULL);
  EXPECT_TRUE(DabObjEqual(FindObjByID(root, 2), b));
}

TEST_F(History, ADeletedAnnotationMemberIsPutBackOnItsPage)
{
  // Fixed numbers keep the integer part in the upper 16 bits, so 792 << 16 is 792.0. The order is
  // left, top, right, bottom.
  const _t_DUFixedRect box{0, 792 << 16, 612 << 16, 0};
  DDPage page = DDDocCreatePage(doc(), -1, &box);
  const _t_DUFixedRect rect{10 << 16, 40 << 16, 30 << 16, 10 << 16};
  // This note takes index 0, so the attachment gets index 1, the place where it is expected again
  // after the undo.
  DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, PortfolioFixture::atom("Text"), &rect);
  const DDAnnot annot =
      DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, PortfolioFixture::atom("FileAttachment"), &rect);
  const CAttachItem member(DDAnnotGetDabObj(annot), 0, 1);

  auto* list = new std::vector<CAttachItem*>;
  // The call removes the annotation and adds the item that undo needs to the list, which is then
  // handed to the history object.
  DeleteAttachment(doc(), &member, list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(DDPageGetNumAnnots(page), 1);
  CPackageHistoryEx deleted(doc(), list, nullptr, CPackageHistory::kDelete);
  deleted.UndoDelete();
  ASSERT_EQ(DDPageGetNumAnnots(page), 2);
  EXPECT_TRUE(DabObjEqual(DDAnnotGetDabObj(DDPageGetAnnot(page, 1)), DDAnnotGetDabObj(annot)));
  deleted.RedoDelete();
  EXPECT_EQ(DDPageGetNumAnnots(page), 1);
  DDPageRelease(page);
}
