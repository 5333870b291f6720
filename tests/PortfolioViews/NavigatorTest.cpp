// The navigator relays each event to the browsers that need it, switches
// between them, and the split view keeps the navigator's strip.
#include "PortfolioViewsFakes.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"
#include "UIPortfolio/YSPortfolioSplitViewDelegate15.h"

#include <QSplitter>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace portfolio_views;

namespace {

// Drives a navigator that owns two fake browsers, "tiles" and "details", which write each event
// they get into one shared log. Events enter either through the package data, which notifies the
// navigator, or by a direct call on it, and the log then shows who was told and in what order. The
// same fixture checks the switching between the two browsers through the signals of the stacked
// widget. A separate test lays out real splitters and asks the split view's rules for the
// divider's limit and the collapsed state.
struct RecordingBrowser : PortfolioBrowser {
  RecordingBrowser(const char* name, std::vector<std::string>* log) : name(name), log(log) {}
  // The browser owns its widget. Once the widget has been given a parent, the browser must die
  // before that parent, because a QWidget deletes its children and this would then be a second
  // delete.
  ~RecordingBrowser() override { delete widget; }

  void note(const char* event) { log->push_back(name + "." + event); }
  QWidget* view() override { return widget; }
  QWidget* focusButton() override { return nullptr; }
  void OnCurrentFolderChange() override { note("folder"); }
  void OnCurrentOpenNodeChange() override { note("open"); }
  void OnSelectedNodesChange() override { note("selection"); }
  void OnThumbnailReady(PackageNode*) override { note("thumbnail"); }
  void OnSortTypeChange() override { note("sort"); }
  void OnFolderItemsChanged(PackageNode*) override { note("items"); }
  void OnNodePropertyChanged(PackageNode*) override { note("property"); }
  void OnLayoutChange() override { note("layout"); }
  void OnValidateToolButton() override { note("validate"); }
  void OnPackageSchemaChanged() override { note("schema"); }
  void OnAttachInfoChanged(PackageNode*, const std::string&) override { note("info"); }
  // Logs where the menu request came from and leaves the first argument out, so the menu cases
  // check the route alone: 0 goes to the tiles and 1 to the details, whichever browser is shown.
  void UpdateMenu(int32_t, int32_t from) override { note(from ? "menu1" : "menu0"); }

  std::string name;
  std::vector<std::string>* log;
  QWidget* widget = new QWidget;
};

} // namespace

class Navigator : public Tree {
protected:
  void SetUp() override
  {
    Tree::SetUp();
    nav_ = std::make_unique<YSPortfolioNavViewController>(
        &controller_, std::make_unique<RecordingBrowser>("tiles", &log_),
        std::make_unique<RecordingBrowser>("details", &log_));
  }
  void TearDown() override
  {
    // The navigator goes first, while the package data and the log that its browsers write to
    // still exist.
    nav_.reset();
    Tree::TearDown();
  }
  std::vector<std::string> log_;
  std::unique_ptr<YSPortfolioNavViewController> nav_;
};

// Compares whole logs, so the order counts as well as the receivers: a folder change reaches the
// details before the tiles, while a sort change reaches the tiles first. Opening, selection and
// thumbnail events go to the shown browser alone.
TEST_F(Navigator, RelaysEachEventToTheBrowsersThatNeedIt)
{
  using Log = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> send;
    Log tilesShown, detailsShown;
  } cases[] = {
      {"folder",
       [&] { data_->SetCurrentFolder(f_); },
       {"details.folder", "tiles.folder"},
       {"details.folder", "tiles.folder"}},
      {"open node",
       [&] { data_->SetCurrentOpenedNode(a_, false); },
       {"tiles.open"},
       {"details.open"}},
      {"selection",
       [&] { data_->SetSelectedNodes({a_}); },
       {"tiles.selection"},
       {"details.selection"}},
      {"thumbnail",
       [&] { nav_->OnThumbnailReady(a_.get()); },
       {"tiles.thumbnail"},
       {"details.thumbnail"}},
      {"sort",
       [&] { nav_->OnSortTypeChange(); },
       {"tiles.sort", "details.sort"},
       {"tiles.sort", "details.sort"}},
      {"items",
       [&] { data_->NotifyFolderItemsChanged(f_.get()); },
       {"tiles.items", "details.items"},
       {"tiles.items", "details.items"}},
      {"layout",
       [&] { nav_->OnLayoutChange(); },
       {"tiles.layout", "details.layout"},
       {"tiles.layout", "details.layout"}},
      {"validate",
       [&] { nav_->OnValidateToolButton(); },
       {"tiles.validate", "details.validate"},
       {"tiles.validate", "details.validate"}},
      {"schema", [&] { nav_->OnPackageSchemaChanged(); }, {"details.schema"}, {"details.schema"}},
      {"info",
       [&] { nav_->OnAttachInfoChanged(a_.get(), "Description"); },
       {"tiles.info", "details.info", "details.open"},
       {"tiles.info", "details.info", "details.open"}},
      {"property",
       [&] { nav_->OnNodePropertyChanged(a_.get()); },
       {"tiles.property", "details.folder", "details.property", "details.open"},
       {"tiles.property", "details.folder", "details.property", "details.open"}},
      {"tile menu", [&] { nav_->UpdateMenu(1, 0); }, {"tiles.menu0"}, {"tiles.menu0"}},
      {"details menu", [&] { nav_->UpdateMenu(1, 1); }, {"details.menu1"}, {"details.menu1"}},
  };
  // The second pass sends the same folder, open node and selection as the first and still expects
  // the events, so setting an unchanged value must be announced too.
  for (const bool details : {false, true}) {
    if (details)
      nav_->ShowDetailsNav();
    else
      nav_->ShowTileNav();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (details ? " with details shown" : " with tiles shown"));
      // Drops what the switch of browsers or the previous case has logged.
      log_.clear();
      c.send();
      EXPECT_EQ(log_, details ? c.detailsShown : c.tilesShown);
    }
  }
}

TEST_F(Navigator, AskingForTheShownBrowserSelectsItAgain)
{
  // QStackedWidget emits currentChanged when the index really changes. Asking for the tiles while
  // they are shown must therefore go to index 1 and back to 0 to be noticed, which gives {1, 0};
  // the later move to the details gives just {1}.
  std::vector<int> seen;
  const QMetaObject::Connection watch = QObject::connect(
      nav_->tabView(), &QStackedWidget::currentChanged, [&](int index) { seen.push_back(index); });
  nav_->ShowTileNav();
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
  EXPECT_TRUE(nav_->IsTileNavViewShown());
  seen.clear();
  nav_->ShowDetailsNav();
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_TRUE(nav_->IsDetailsViewShown());
  EXPECT_EQ(nav_->view()->objectName(), QStringLiteral("PortfolioView"));
  // The lambda holds a reference to the local list, and the stacked widget outlives this function
  // and may still signal while it is torn down.
  QObject::disconnect(watch);
}

// The navigator is child 0 and keeps its size while child 1 takes up the changes. In a vertical
// split the divider stays at 49 or below: a height of 400 leaves room for the second child, 49
// leaves none, and at 30 the limit falls to 0 with the second child still collapsed. A horizontal
// split has no such limit, even at a height of 30.
TEST(SplitRules, KeepTheNavigatorsStrip)
{
  struct Case {
    Qt::Orientation orientation;
    int height;
    int minimum;
    bool collapsed;
  } cases[] = {
      {Qt::Vertical, 400, 49, false},
      {Qt::Vertical, 49, 49, true},
      {Qt::Vertical, 30, 0, true},
      {Qt::Horizontal, 30, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.height);
    QSplitter split(c.orientation);
    auto* navigator = new QWidget;
    navigator->setMinimumSize(1, 1);
    split.addWidget(navigator);
    split.addWidget(new QWidget);
    split.resize(300, c.height);
    split.show();
    YSPortfolioSplitViewDelegate15 rules(nullptr, navigator);
    EXPECT_EQ(rules.minimumDividerPosition(&split), c.minimum);
    EXPECT_FALSE(rules.shouldAdjustSizeOfSubview(&split, 0));
    EXPECT_TRUE(rules.shouldAdjustSizeOfSubview(&split, 1));
    rules.didLayoutSubviews(&split);
    EXPECT_EQ(split.sizes().at(1) == 0, c.collapsed);
  }
}
