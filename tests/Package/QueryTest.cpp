// What other features ask of a portfolio document.
#include "Package/PackageQuery.h"
#include "PackageTestEnv.h"

using namespace tessarin::test;

namespace {

class Queries : public PortfolioTest {
protected:
  void setView(const char* view)
  {
    // collection() creates the dictionary on first use, so setting a view also makes the document
    // a package.
    DabDictPut(fx().collection(), PortfolioFixture::atom("View"),
               DabNewName(fx().dab(), false, PortfolioFixture::atom(view)));
  }
  void addAF()
  {
    // The array goes into the document root, not into the collection dictionary.
    DabDictPut(DabDocGetRoot(fx().dab()), PortfolioFixture::atom("AF"),
               DabNewArray(fx().dab(), false, 1));
  }
};

} // namespace

TEST_F(Queries, PackageAndWrapper)
{
  EXPECT_FALSE(YuPDDocIsPackage(doc()));
  EXPECT_FALSE(YuPDDocIsWrapper(doc()));
  EXPECT_FALSE(YuPDDocIsPackage(nullptr));
  fx().collection();
  EXPECT_TRUE(YuPDDocIsPackage(doc()));
  EXPECT_FALSE(YuPDDocIsWrapper(doc())); // no /AF
  addAF();
  EXPECT_TRUE(YuPDDocIsWrapper(doc()));
  // With /AF still in place, view T alone turns the answer to false and H turns it back.
  setView("T");
  EXPECT_FALSE(YuPDDocIsWrapper(doc()));
  setView("H");
  EXPECT_TRUE(YuPDDocIsWrapper(doc()));
}

TEST_F(Queries, MembersAndPdfMembers)
{
  EXPECT_FALSE(YuHasAttachFile(doc()));
  // Only the last extension counts: report.pdf.txt is a member but not a PDF, while REPORT.PDF
  // matches in spite of its case.
  fx().addMember(0, "report.pdf.txt");
  EXPECT_TRUE(YuHasAttachFile(doc()));
  EXPECT_FALSE(YuHasAttachPDFFile(doc()));
  fx().addMember(0, "REPORT.PDF");
  EXPECT_TRUE(YuHasAttachPDFFile(doc()));
}

TEST_F(Queries, NoHostMeansNoDocumentIsHosted)
{
  EXPECT_EQ(YuAVDocGetPackageDoc(nullptr), nullptr);
  EXPECT_FALSE(YuAVDocIsInPackage(nullptr));
  EXPECT_EQ(YuGetSelectedAttachCount(nullptr), 0u);
}
