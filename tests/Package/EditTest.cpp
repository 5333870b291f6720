// Node edits: new names re-key members without losing another member,
// field values by subtype, and keys.
#include "Package/PackageInfo.h"
#include "Package/PackageNode.h"
#include "Package/PackageObj.h"
#include "Package/PackageUtil.h"
#include "PackageTestEnv.h"

#include <memory>
#include <string>

using namespace tessarin::test;

namespace {

using Ptr = PackageNode::Ptr;

// Checks edits made through a PackageNode: renaming, which must keep the name tree, the item's key
// and the file specification in agreement, and setting field values, which are converted by the
// field's subtype. Members are built from fixture file specifications, and results are read back
// from the document's own dictionaries as well as from the node. The key tests cover the folder
// prefix and the counter that keeps names apart.
class Edits : public PortfolioTest {
protected:
  // The key is made from the same folder ID and name as the fixture's entry, so the item refers to
  // its own entry in the tree.
  Ptr member(int folderID, const char* name)
  {
    const std::string key = PortfolioFixture::key(folderID, QString::fromUtf8(name));
    const DabObj spec = fx().addMember(folderID, name, "about");
    return std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
  }
  // A missing key gives a null object, so the type alone answers the question.
  bool hasKey(const std::string& key)
  {
    return DabObjGetType(Wrapper_GetFSObjFromPDDoc(doc(), key.data(), int32_t(key.size()))) !=
           DAB_T_NULL;
  }
  static SCollectionField field(const char* key, const char* subtype)
  {
    SCollectionField f;
    f.asKey = PortfolioFixture::atom(key);
    f.asSubtype = PortfolioFixture::atom(subtype);
    return f;
  }
  DabObj ci(const Ptr& node, const char* key)
  {
    return package::Lookup(node->GetAttach()->GetFilespecCosObject(), {"CI", key});
  }
};

} // namespace

TEST_F(Edits, KeysAreUtf16WithTheFolderAndCounter)
{
  EXPECT_EQ(PackageNode::MakeAttachKey(3, "a.pdf"), PortfolioFixture::key(3, "a.pdf"));
  // The counter follows the whole name, extension included, padded to three digits: 7 becomes
  // "_007".
  EXPECT_EQ(PackageNode::MakeAttachKey(3, "a.pdf", 7), PortfolioFixture::key(3, "a.pdf_007"));
  EXPECT_EQ(PackageNode::FolderIDOfKey(PortfolioFixture::key(12, "a.pdf")), 12);
  // The prefix is also read from plain bytes that are not UTF-16.
  EXPECT_EQ(PackageNode::FolderIDOfKey("<4>plain bytes"), 4);
  // A key without a prefix gives no value, which keeps it distinct from folder 0, the root.
  EXPECT_EQ(PackageNode::FolderIDOfKey("Untitled Object 000"), std::nullopt);
}

TEST_F(Edits, RenamingWritesTheKeyAndOnlyTheNames)
{
  fx().root(4);
  const Ptr node = member(3, "report.pdf");
  const DabObj spec = node->GetAttach()->GetFilespecCosObject();
  // The count is taken before the rename, to show afterwards that no entry was added or dropped.
  const int32_t entries = DabDictLength(spec);
  ASSERT_TRUE(node->SetName("summary.pdf", doc()));
  EXPECT_TRUE(hasKey(PortfolioFixture::key(3, "summary.pdf")));
  EXPECT_FALSE(hasKey(PortfolioFixture::key(3, "report.pdf")));
  // The item's stored key must follow the tree, or the next edit would look for an entry that is
  // gone.
  EXPECT_EQ(node->GetAttach()->GetKey(), PortfolioFixture::key(3, "summary.pdf"));
  EXPECT_EQ(package::TextOf(package::Lookup(spec, {"UF"})), "summary.pdf");
  EXPECT_EQ(package::TextOf(package::Lookup(spec, {"F"})), "summary.pdf");
  EXPECT_EQ(package::TextOf(package::Lookup(spec, {"Desc"})), "about");
  EXPECT_EQ(DabDictLength(spec), entries);

  // Without a name only the folder part changes.
  ASSERT_TRUE(node->UpdateKey(fx().dab(), node->GetAttach(), 5, nullptr));
  EXPECT_TRUE(hasKey(PortfolioFixture::key(5, "summary.pdf")));
  EXPECT_FALSE(hasKey(PortfolioFixture::key(3, "summary.pdf")));
}

TEST_F(Edits, ANameHeldByAnotherMemberIsCountedNotTaken)
{
  const Ptr a = member(0, "a.pdf");
  const Ptr b = member(0, "b.pdf");
  const Ptr c = member(0, "b.pdf_001");
  ASSERT_TRUE(a->SetName("b.pdf", doc()));
  // "b.pdf" and "b.pdf_001" are both held, so the first free key is "b.pdf_002".
  EXPECT_EQ(a->GetAttach()->GetKey(), PortfolioFixture::key(0, "b.pdf_002"));
  // An overwritten entry would still be found under its key, so the objects are compared as well.
  for (const Ptr& other : {b, c})
    EXPECT_TRUE(DabObjEqual(Wrapper_GetFSObjFromPDDoc(doc(), other->GetAttach()->GetKey().data(),
                                                      int32_t(other->GetAttach()->GetKey().size())),
                            other->GetAttach()->GetFilespecCosObject()));
}

TEST_F(Edits, AFailedReKeyLeavesTheNamesAlone)
{
  // A member handle in a document without an embedded-files tree.
  const DabObj spec = DabNewDict(fx().dab(), true, 2);
  DabDictPut(spec, PortfolioFixture::atom("UF"), fx().string("old.pdf"));
  const std::string key = PortfolioFixture::key(0, "old.pdf");
  PackageNode node(std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
  // With no tree to hold the new key the whole rename is refused. Changing UF anyway would leave
  // the name and the key in disagreement.
  EXPECT_FALSE(node.SetName("new.pdf", doc()));
  EXPECT_EQ(package::TextOf(package::Lookup(spec, {"UF"})), "old.pdf");
}

TEST_F(Edits, FieldValuesBySubtypeAndKey)
{
  const Ptr node = member(0, "a.pdf");
  const SCollectionField amount = field("Amount", "N");
  // The leading number is taken and the rest dropped, so 12.5 is stored.
  node->SetFieldValue(amount, "12.5abc", doc());
  EXPECT_EQ(DabObjGetType(ci(node, "Amount")), DAB_T_FIXED);
  EXPECT_EQ(node->GetNumberValue(&amount), std::nullopt); // value type not set on the record
  SCollectionField typed = amount;
  // The stored entry is unchanged; only the record used to read it now has value type 1.
  typed.nValueType = 1;
  EXPECT_DOUBLE_EQ(*node->GetNumberValue(&typed), 12.5);
  node->SetFieldValue(amount, "many", doc());
  // Text with no leading number is stored as 0, replacing the 12.5.
  EXPECT_DOUBLE_EQ(*node->GetNumberValue(&typed), 0);

  node->SetFieldValue(field("Project", "S"), "Apollo", doc());
  EXPECT_EQ(package::TextOf(ci(node, "Project")), "Apollo");
  node->SetFieldValue(field("Due", "D"), "Tue Feb 10 10:00:00 2026", doc());
  EXPECT_EQ(package::TextOf(ci(node, "Due")), "D:20260210100000");

  // Dates and sizes of the embedded file, and fields of other subtypes,
  // are not written.
  const DabObj spec = node->GetAttach()->GetFilespecCosObject();
  const int32_t entries = DabDictLength(package::Lookup(spec, {"CI"}));
  // This one is skipped because of its key, although subtype S is normally written; the next is
  // skipped because of its subtype.
  node->SetFieldValue(field("ModDate", "S"), "D:20200101000000", doc());
  node->SetFieldValue(field("Modified", "ModDate"), "x", doc());
  EXPECT_EQ(DabDictLength(package::Lookup(spec, {"CI"})), entries);
  EXPECT_EQ(DabObjGetType(package::Lookup(spec, {"ModDate"})), DAB_T_NULL);

  // Subtype Desc is an exception: it changes the member's description, which the node then reads
  // back.
  node->SetFieldValue(field("Description", "Desc"), "new words", doc());
  EXPECT_EQ(node->GetDescription(), QStringLiteral("new words"));
}
