// The built-in preference pages: "General" with its seven pages in order,
// once however often they are registered, and the page procedures over the
// page views they create.
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSPrefView.h"
#include "CommandUI/YSPrefsPage.h"
#include "DVAPI/YSPrefPages.h"

#include <folvane/du.h>

#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kept by the fixture and shared by all its fake controllers, so the counts are totals over every
// page of a test and outlast the controllers themselves.
struct Calls {
  std::vector<std::string> made;
  int checks = 0;
  int updates = 0;
};

// Gives the same answer to checking and updating and counts both. Its view starts without a parent
// and is not deleted here: the page that takes the controller must adopt the widget.
class FakeController final : public YSPrefViewController {
public:
  FakeController(Calls& calls, bool answer) : calls_(calls), answer_(answer), view_(new QWidget) {}
  QWidget* view() override { return view_; }
  bool checkData() override
  {
    ++calls_.checks;
    return answer_;
  }
  bool updateData() override
  {
    ++calls_.updates;
    return answer_;
  }

private:
  // Refers to the fixture's record, so a controller must not be used after its test has ended.
  Calls& calls_;
  bool answer_;
  QWidget* view_;
};

class PrefsPages : public testing::Test {
protected:
  // The installed factory holds a pointer to this fixture, so it has to be removed before the
  // fixture goes away, or the next page created would call into a dead object.
  void TearDown() override { YSPrefsPageHooks::makeController.install({}); }
  // Installs a factory whose controllers answer `answer`.
  void fakeControllers(bool answer)
  {
    YSPrefsPageHooks::makeController.install([this, answer](const char* page) {
      // Logs the name first, so made shows which page asked for a controller, and in what order.
      calls.made.emplace_back(page);
      return std::make_unique<FakeController>(calls, answer);
    });
  }
  Calls calls;
};

TEST_F(PrefsPages, GeneralListsItsSevenPagesInOrderAfterTwoRegistrations)
{
  InitPrefsPage();
  InitPrefsPage();
  const YSPrefType* general = DVFindPrefType(DUAtomFromString("General"));
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->title, YSLocalized("prefs_type_title_general"));
  const struct {
    const char* name;
    const char* titleKey;
  } expected[] = {{"Startup", "prefs_page_title_startup"},
                  {"PageDisplay", "prefs_page_title_display"},
                  {"UnitGrid", "prefs_page_title_unitgrid"},
                  {"Identity", "prefs_page_title_identity"},
                  {"FullScreen", "prefs_page_title_fullscreen"},
                  {"Miscellaneous", "prefs_page_title_miscellaneous"},
                  {"RecentFiles", "prefs_page_title_recentfiles"}};
  // An ASSERT, so that a wrong count ends the test before the loop asks for a page that is not
  // there.
  ASSERT_EQ(general->getPageCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const YSPrefPage* page = general->getPage(i);
    EXPECT_EQ(page->subType, DUAtomFromString(expected[i].name));
    EXPECT_EQ(page->subTitle, YSLocalized(expected[i].titleKey));
    EXPECT_NE(page->handler.Create, nullptr);
    EXPECT_NE(page->handler.CheckData, nullptr);
    EXPECT_NE(page->handler.UpdateData, nullptr);
    // None of the seven offers help, so a caller has to test this pointer before calling it.
    EXPECT_EQ(page->handler.ShowHelp, nullptr);
  }
}

TEST_F(PrefsPages, PagesAskTheirControllersAndAnswerFalseWithoutOne)
{
  fakeControllers(false);
  InitPrefsPage();
  const YSPrefType* general = DVFindPrefType(DUAtomFromString("General"));
  ASSERT_NE(general, nullptr);
  const _t_DVPrefPageHandler display = general->getPage(1)->handler;
  std::unique_ptr<QWidget> view(static_cast<QWidget*>(display.Create(nullptr)));
  ASSERT_NE(qobject_cast<YSPrefView*>(view.get()), nullptr);
  // Exactly one name was logged, so registering the pages builds no controller; only Create does.
  EXPECT_EQ(calls.made, std::vector<std::string>{"PageDisplay"});
  // A QPointer turns null when its widget is deleted, which lets the test look at it after the
  // page is gone.
  QPointer<QWidget> controllerView = static_cast<YSPrefView*>(view.get())->controller()->view();
  EXPECT_EQ(controllerView->parentWidget(), view.get()) << "the page holds the controller's view";
  EXPECT_EQ(display.CheckData(view.get()), 0);
  EXPECT_EQ(display.UpdateData(view.get()), 0);
  EXPECT_EQ(calls.checks, 1);
  EXPECT_EQ(calls.updates, 1);
  // A null page is answered with 0 instead of being dereferenced.
  EXPECT_EQ(display.CheckData(nullptr), 0);
  EXPECT_EQ(display.UpdateData(nullptr), 0);

  YSPrefView empty;
  EXPECT_EQ(display.CheckData(&empty), 0) << "a page without controller is not acceptable";
  EXPECT_EQ(RecentFilesPageUpdateData(&empty), 0);
  // Deleting the page deletes its child widgets, the controller's view among them.
  view.reset();
  EXPECT_TRUE(controllerView.isNull()) << "the controller's view goes with the page";

  // The recent files page stores and then answers true whatever it said.
  std::unique_ptr<QWidget> recent(static_cast<QWidget*>(RecentFilesPageCreate(nullptr)));
  EXPECT_EQ(RecentFilesPageUpdateData(recent.get()), 1);
  // One update came from the display page and one from this page. The calls with a null or empty
  // page reached no controller and added nothing.
  EXPECT_EQ(calls.updates, 2);
}

// No factory is installed here, yet the page still gets a controller, and that one answers 1 to
// both calls. This differs from a YSPrefView holding no controller at all, which is answered with
// 0.
TEST_F(PrefsPages, WithoutControllersEachPageIsEmptyAndAcceptable)
{
  std::unique_ptr<QWidget> view(static_cast<QWidget*>(StartupPageCreate(nullptr)));
  auto* page = qobject_cast<YSPrefView*>(view.get());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->controller(), nullptr);
  EXPECT_EQ(StartupPageCheckData(page), 1);
  EXPECT_EQ(StartupPageUpdateData(page), 1);
}

} // namespace
