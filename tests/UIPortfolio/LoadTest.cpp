// Loading the tree of a portfolio tab from the document.
#include "Package/PackageData.h"
#include "PortfolioEditEnv.h"

using namespace tessarin::test;

namespace {

class LoadItems : public PortfolioEditTest {};

} // namespace

TEST_F(LoadItems, ACollectionThatIsNoDictionaryLoadsNoMembersAndNoSort)
{
  open([](PortfolioFixture& fx) {
    fx.addMemberContent(0, "a.pdf", "a");
    fx.addMemberContent(0, "b.txt", "b");
    // Overwrites the entry after the members are in place, so the files exist and only the
    // collection has the wrong type. Loading must then give an empty tree, no sort and view type
    // -1 instead of failing.
    DabDictPut(DabDocGetRoot(fx.dab()), PortfolioFixture::atom("Collection"),
               DabNewInteger(fx.dab(), false, 7));
  });
  PackageData* data = tab_->getPackageData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->RootNode()->GetNumChildren(), 0);
  EXPECT_EQ(data->GetSortType(), "");
  EXPECT_EQ(tab_->initialViewType(), -1);
}
