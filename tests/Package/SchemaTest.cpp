// The parsed collection dictionary: built-in fields, visibility, renamed
// file-name fields, read-only kinds, sort, view, split and initial document.
#include "Package/PackageInfo.h"
#include "PackageTestEnv.h"

#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

class Schema : public PortfolioTest {
protected:
  // Parses the document anew on each call, so a test has to finish its dictionary edits before it
  // reads.
  SPackageInfo read()
  {
    SPackageInfo info;
    YuGetPackageInfoEx(doc(), info);
    return info;
  }
  static std::vector<std::string> keys(const SPackageInfo& info)
  {
    std::vector<std::string> out;
    for (const SCollectionField& field : info.schema)
      out.push_back(field.strKey);
    return out;
  }
  static std::vector<int> visible(const SPackageInfo& info)
  {
    std::vector<int> out;
    for (const SCollectionField& field : info.schema)
      out.push_back(field.bVisible);
    return out;
  }
};

// Positions matter here: the visibility lists in the tests line up with this order, and
// FieldNameToIndex gives the same positions, such as 5 for the compressed size.
const std::vector<std::string> kBuiltin = {"Name", "Description", "Modified",
                                           "Size", "Created",     "Compressed size"};

} // namespace

TEST_F(Schema, NoSchemaGivesTheSixBuiltInFields)
{
  fx().collection();
  const SPackageInfo info = read();
  EXPECT_EQ(info.bIsPackage, 1);
  EXPECT_EQ(keys(info), kBuiltin);
  // By position, the first four fields show, while Created and Compressed size exist but start
  // hidden.
  EXPECT_EQ(visible(info), (std::vector<int>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(info.schema[0].strName, "Name");
  EXPECT_EQ(info.schema[0].bRemovable, 0);
  EXPECT_EQ(info.schema[1].bRemovable, 1);
  EXPECT_EQ(info.defView, PortfolioFixture::atom("D"));
  // Without a Split dictionary the direction is the atom value -1, not a default direction.
  EXPECT_EQ(info.asSplitDirection, DUAtom(-1));
  EXPECT_TRUE(info.sortInfo.empty());
  EXPECT_TRUE(info.strKeyDefDoc.empty());
}

TEST_F(Schema, OwnFieldsComeFirstAndHideTheAddedOnes)
{
  fx().addField("Project", "S", "Project", 3);
  const SPackageInfo info = read();
  std::vector<std::string> expected = {"Project"};
  expected.insert(expected.end(), kBuiltin.begin(), kBuiltin.end());
  EXPECT_EQ(keys(info), expected);
  // Seven entries: the document's own field is visible and the six built-in ones follow it, all
  // hidden.
  EXPECT_EQ(visible(info), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(info.schema[0].nValueType, 0);
  // The lookups return pointers into info.schema itself, so they hold only while info lives and
  // its vector is unchanged. The own field shifts the built-in ones by one, which puts the
  // compressed size at 1 + 5 = 6.
  EXPECT_EQ(YuPackageFindSchemaField(info, PortfolioFixture::atom("Project")), &info.schema[0]);
  EXPECT_EQ(info.GetFieldByIdentifier("Compressed size"), &info.schema[6]);
  // Identifiers are matched with their case.
  EXPECT_EQ(info.GetFieldByIdentifier("compressed size"), nullptr);
}

TEST_F(Schema, BuiltInKindsKeepTheirNamesAndLimits)
{
  fx().addField("FileName", "F", "File", 0);
  const DabObj size = fx().addField("Bytes", "Size", "Bytes", 1);
  // The dictionary asks for an editable size, yet the field must still read back as not editable
  // below.
  DabDictPut(size, PortfolioFixture::atom("E"), DabNewBoolean(fx().dab(), false, true));
  const SPackageInfo info = read();
  // The F and Size fields take the places of the built-in Name and Size, so there are six fields
  // and not eight.
  ASSERT_EQ(info.schema.size(), 6u);
  // A field of kind F is known by the built-in key and name; the title "File" is dropped, and only
  // asKey still holds the dictionary's own key.
  EXPECT_EQ(info.schema[0].strKey, "Name");
  EXPECT_EQ(info.schema[0].strName, "Name");
  EXPECT_EQ(info.schema[0].asKey, PortfolioFixture::atom("FileName"));
  EXPECT_EQ(info.schema[1].strKey, "Size");
  EXPECT_EQ(info.schema[1].bEditable, 0);
  EXPECT_EQ(info.schema[1].bRemovable, 0);
}

TEST_F(Schema, SortViewSplitAndInitialDocument)
{
  const DabObj c = fx().collection();
  const DabDoc dab = fx().dab();
  const DabObj sort = DabNewDict(dab, false, 2);
  const DabObj names = DabNewArray(dab, false, 2);
  DabArrayPut(names, 0, DabNewName(dab, false, PortfolioFixture::atom("Size")));
  DabArrayPut(names, 1, DabNewName(dab, false, PortfolioFixture::atom("Name")));
  // One direction for two sort names, on purpose: Size takes the false, and Name, which has no
  // entry of its own, must come out ascending.
  const DabObj ascending = DabNewArray(dab, false, 1);
  DabArrayPut(ascending, 0, DabNewBoolean(dab, false, false));
  DabDictPut(sort, PortfolioFixture::atom("S"), names);
  DabDictPut(sort, PortfolioFixture::atom("A"), ascending);
  DabDictPut(c, PortfolioFixture::atom("Sort"), sort);
  DabDictPut(c, PortfolioFixture::atom("View"),
             DabNewName(dab, false, PortfolioFixture::atom("T")));
  const DabObj split = DabNewDict(dab, false, 1);
  DabDictPut(split, PortfolioFixture::atom("Direction"),
             DabNewName(dab, false, PortfolioFixture::atom("H")));
  DabDictPut(c, PortfolioFixture::atom("Split"), split);
  // The initial document is named by the member's full key, not by its file name, and is stored
  // with an explicit length.
  const std::string key = PortfolioFixture::key(0, "a.pdf");
  DabDictPut(c, PortfolioFixture::atom("D"),
             DabNewString(dab, false, key.data(), int32_t(key.size())));

  const SPackageInfo info = read();
  ASSERT_EQ(info.sortInfo.size(), 2u);
  EXPECT_EQ(info.sortInfo[0].asField, PortfolioFixture::atom("Size"));
  EXPECT_EQ(info.sortInfo[0].bAscending, 0);
  EXPECT_EQ(info.sortInfo[1].asField, PortfolioFixture::atom("Name"));
  EXPECT_EQ(info.sortInfo[1].bAscending, 1);
  EXPECT_EQ(info.defView, PortfolioFixture::atom("T"));
  EXPECT_EQ(info.asSplitDirection, PortfolioFixture::atom("H"));
  EXPECT_EQ(info.strKeyDefDoc, key);
}

TEST_F(Schema, DefaultSchemaReadsBackAsWritten)
{
  fx().addField("Project", "S", "Project", 3);
  // Writing the default schema replaces the document's own fields: Project is gone afterwards and
  // the built-in fields have the same visibility as with no schema at all.
  ASSERT_TRUE(YuSetDefaultScheme(doc()));
  const SPackageInfo info = read();
  EXPECT_EQ(keys(info), kBuiltin);
  EXPECT_EQ(visible(info), (std::vector<int>{1, 1, 1, 1, 0, 0}));
  EXPECT_FALSE(YuSetDefaultScheme(nullptr));
}

TEST_F(Schema, BuiltInColumnsByKeyText)
{
  struct Case {
    const char* key;
    int index;
  };
  // A key that differs only in case, an empty key and a null key all give -1. The null one is
  // swapped for "(none)" in the message, since a null character pointer must not be streamed.
  const Case cases[] = {{"Name", 0}, {"Compressed size", 5}, {"size", -1}, {"", -1}, {nullptr, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(FieldNameToIndex(c.key), c.index) << (c.key ? c.key : "(none)");
  // The name column, index 0, is twice as wide as the last one.
  EXPECT_EQ(FieldWidthOfIndex(0), 200);
  EXPECT_EQ(FieldWidthOfIndex(5), 100);
}
