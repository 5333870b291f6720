// The collection keys written from the properties dialog, and the names
// refused for members and folders.
#include "Package/PackageCollectionWrite.h"
#include "Package/PackageNameCheck.h"
#include "PackageTestEnv.h"

using namespace tessarin::test;

namespace {

// Checks edits that write to a document's collection dictionary (sort, initial view, initial
// document, schema) and the rule for which node names are accepted. Each fixture test calls an
// update function on the document, then reads the dictionary back through get and known. Where an
// SPackageInfo is passed, most of the tests also check that it changed along with the dictionary.
// The name test needs no document.
class CollectionWrite : public PortfolioTest {
protected:
  DabObj get(DabObj dict, const char* key) { return DabDictGet(dict, PortfolioFixture::atom(key)); }
  DabObj collection() { return fx().collection(); }
  bool known(DabObj dict, const char* key)
  {
    return DabDictKnown(dict, PortfolioFixture::atom(key));
  }
};

} // namespace

TEST_F(CollectionWrite, SortWritesAOnlyWhenDescending)
{
  SPackageInfo info;
  SCollectionField size;
  size.asKey = PortfolioFixture::atom("Size");
  size.strKey = "Size";
  info.schema.push_back(size);
  // One blank entry is there for UpdateSort to overwrite. The checks read front(), so an appended
  // entry would go unseen.
  info.sortInfo.push_back({});
  ASSERT_TRUE(UpdateSort(doc(), info, "Size", false));
  const DabObj sort = get(collection(), "Sort");
  EXPECT_EQ(DabNameValue(get(sort, "S")), PortfolioFixture::atom("Size"));
  // Checking the type first tells a stored false from an entry that is absent.
  ASSERT_EQ(DabObjGetType(get(sort, "A")), DAB_T_BOOLEAN);
  EXPECT_FALSE(DabBooleanValue(get(sort, "A")));
  EXPECT_EQ(info.sortInfo.front().asField, PortfolioFixture::atom("Size"));
  EXPECT_EQ(info.sortInfo.front().bAscending, 0);

  ASSERT_TRUE(UpdateSort(doc(), info, "Size", true));
  // Ascending is the PDF default, so A is left out. The second call must also clear the false
  // written by the first.
  EXPECT_FALSE(known(get(collection(), "Sort"), "A"));
  EXPECT_EQ(info.sortInfo.front().bAscending, 1);
}

TEST_F(CollectionWrite, AChangedInitialViewDropsSplit)
{
  const struct {
    int32_t view;
    bool changed;
    const char* name;
    bool splitKept;
  } cases[] = {{1, true, "T", false}, {3, false, "C", true}, {9, false, "D", true}};
  for (const auto& c : cases) {
    // Split is put back for each row, because the first row removes it and the later rows need one
    // to keep.
    DabDictPut(collection(), PortfolioFixture::atom("Split"), fx().string("x"));
    ASSERT_TRUE(UpdateInitialView(doc(), c.view, c.changed));
    EXPECT_EQ(DabNameValue(get(collection(), "View")), PortfolioFixture::atom(c.name)) << c.view;
    EXPECT_EQ(known(collection(), "Split"), c.splitKept) << c.view;
  }
}

TEST_F(CollectionWrite, TheInitialDocumentIsWrittenAndRemoved)
{
  SPackageInfo info;
  // The explicit length keeps the leading zero byte; without it the string would end there and be
  // empty.
  const std::string key("\0<0>a", 5);
  ASSERT_TRUE(UpdateDefaultDoc(doc(), info, key.data(), int32_t(key.size())));
  EXPECT_EQ(info.strKeyDefDoc, key);
  int32_t length = 0;
  DabStringValue(get(collection(), "D"), &length);
  // Five bytes show that the write went by the length passed and did not stop at the zero byte.
  EXPECT_EQ(length, 5);
  ASSERT_TRUE(UpdateDefaultDoc(doc(), info, nullptr, 0));
  EXPECT_TRUE(info.strKeyDefDoc.empty());
  EXPECT_FALSE(known(collection(), "D"));
}

TEST_F(CollectionWrite, TheSchemaIsReplacedAndTheSortFollows)
{
  SPackageInfo info;
  // This field is not in the new list, so its absence afterwards proves replacement, not merging.
  fx().addField("Old", "S", "Old");
  SCollectionField field;
  field.asKey = PortfolioFixture::atom("Project");
  field.asSubtype = PortfolioFixture::atom("S");
  field.strName = "Project";
  field.nOrder = 4;
  field.bEditable = 1;
  ASSERT_TRUE(UpdateSchema(doc(), info, {field}, "Project", false));
  const DabObj schema = get(collection(), "Schema");
  EXPECT_FALSE(known(schema, "Old"));
  const DabObj entry = get(schema, "Project");
  EXPECT_EQ(DabIntegerValue(get(entry, "O")), 4);
  EXPECT_TRUE(DabBooleanValue(get(entry, "E")));
  // The record never sets visibility here, so this true comes from a default.
  EXPECT_TRUE(DabBooleanValue(get(entry, "V")));
  EXPECT_EQ(DabNameValue(get(get(collection(), "Sort"), "S")), PortfolioFixture::atom("Project"));
}

TEST(NodeNames, RefusedNamesAreThoseUnsafeAsFileNames)
{
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "a:b", "a*", "a?", "a\"b", "<a", "a>",
                           "a|b", "a\tb", "a\nb", "a\x7F"})
    EXPECT_FALSE(IsAllowedNodeName(name)) << name;
  // A plain literal would arrive as "a" alone, so the embedded zero needs a counted string.
  EXPECT_FALSE(IsAllowedNodeName(std::string("a\0b", 3)));
  // Dots are refused only as exactly "." or "..", and UTF-8 bytes above 0x7F pass.
  for (const char* name : {"a.pdf", "...", ".hidden", "Report 2024", "caf\xC3\xA9"})
    EXPECT_TRUE(IsAllowedNodeName(name)) << name;
}
