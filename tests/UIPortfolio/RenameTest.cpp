/*
 * Checks which renames reach the preview that is on display. The fixture swaps in a view factory
 * whose previews write each name they hear of into one list owned by the fixture, so the list
 * outlasts a preview that is replaced. The factory has to be in place before open() creates the
 * tab.
 */
#include "PortfolioEditEnv.h"

#include "Package/PackageDataNotify.h"
#include "UIPortfolio/PortfolioViews.h"

#include <QString>

#include <vector>

namespace tessarin::test {
namespace {

// A preview that records the names it was told of.
class RecordingPreview : public QWidget, public PackageDataNotify {
public:
  explicit RecordingPreview(std::vector<QString>* told) : told_(told) {}
  void OnNodePropertyChanged(PackageNode* node) override { told_->push_back(node->GetName()); }

private:
  std::vector<QString>* told_;
};

class RenameItems : public PortfolioEditTest {
protected:
  void SetUp() override
  {
    saved_ = GetPortfolioViewFactory();
    // Starts from a copy of the current factory, so only the preview is replaced and the other
    // views stay as they were.
    PortfolioViewFactory views = saved_;
    views.makePreview = [this](YSDoc*, const PackageNode::Ptr&, bool,
                               YSDocPortfolioViewController*) -> QWidget* {
      return new RecordingPreview(&told_);
    };
    SetPortfolioViewFactory(views);
  }
  void TearDown() override
  {
    // The tab goes first, while the recording factory and its list are still valid; only then is
    // the saved factory restored.
    PortfolioEditTest::TearDown();
    SetPortfolioViewFactory(saved_);
  }

  PortfolioViewFactory saved_;
  std::vector<QString> told_;
};

TEST_F(RenameItems, TheShownPreviewHearsOfARenameOnlyWhenNotifyIsAsked)
{
  open([](PortfolioFixture& fx) { fx.addMemberContent(0, "a.txt", "text"); });
  const PackageNode::Ptr a = node(QStringLiteral("a.txt"));
  ASSERT_TRUE(a);
  tab_->OpenAttachment(a, false);
  // Makes sure the recording preview is really the one shown; otherwise the empty list below would
  // prove nothing.
  ASSERT_NE(dynamic_cast<RecordingPreview*>(tab_->previewView()), nullptr);

  EXPECT_TRUE(tab_->EditNodeName(a, QStringLiteral("quiet.txt"), false));
  EXPECT_TRUE(told_.empty());
  EXPECT_TRUE(tab_->EditNodeName(a, QStringLiteral("b.txt"), true));
  EXPECT_EQ(told_, std::vector<QString>{QStringLiteral("b.txt")});

  // An extension change shows the member again; the new preview is told.
  alerts_.answers = {1};
  EXPECT_TRUE(tab_->EditNodeName(a, QStringLiteral("b.md"), true));
  // Both previews write to the same list, so the new name follows the old one, once.
  EXPECT_EQ(told_, (std::vector<QString>{QStringLiteral("b.txt"), QStringLiteral("b.md")}));
}

} // namespace
} // namespace tessarin::test
