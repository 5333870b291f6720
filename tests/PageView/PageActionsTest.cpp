// Page actions and annotation operations over a real engine document: the
// order of close and open actions and their operations, actions that
// change the page again, and visibility operations.
#include "PageViewFakes.h"

#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVOutsideTables.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "common/TestEnv.h"
#include "engine/Fixtures.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QVBoxLayout>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// The engine calls the functions below without a fixture pointer, so they record here. SetUp
// empties it, so no test sees entries of the one before.
std::vector<std::string> gLog;
// Set by open() and cleared in TearDown before the view goes. While it is null a "go N" action is
// only logged.
YSPageView* gView = nullptr;

using ActionDoc = EngineViewDoc;

// Answers "" for a missing key or a value of another type, so an annotation without /NM still gets
// a log entry.
std::string textOf(DabObj dict, const char* key)
{
  const DabObj value = DabDictGet(dict, DUAtomFromString(key));
  return DabObjGetType(value) == DAB_T_STRING ? DabStringValue(value, nullptr) : "";
}

// Logs the action's /T; "go N" also moves the view to page N.
void performAction(void*, DDAction action, DVDoc)
{
  // For "go 2" the number starts at offset 3. goTo runs inside the action, so the page changes
  // again while the first change is still being handled.
  const std::string t = textOf(DDActionGetDabObj(action), "T");
  gLog.push_back("action " + t);
  if (t.rfind("go ", 0) == 0 && gView)
    gView->getPageLayout()->goTo(std::stoi(t.substr(3)));
}

// Registered as CanPerformOp, so an operation is logged when the engine asks about it. Answering
// true for every op lets it go on to afterOp, which logs nothing; one operation thus gives one
// entry.
DUBool annotOp(DVAnnotHandler, DDAnnot annot, DVPageView, int16_t op, void*)
{
  gLog.push_back("op " + std::to_string(op) + " " + textOf(DDAnnotGetDabObj(annot), "NM"));
  return true;
}

DUBool afterOp(DVAnnotHandler, DDAnnot, DVPageView, int16_t, void*)
{
  return true;
}

// Has to be the name that open() writes as /Subtype, which ties the handler to the test's
// annotations.
DUAtom opsType(DVAnnotHandler)
{
  return DUAtomFromString("TestPageOps");
}

void beginEvent(DDDoc, void* event)
{
  gLog.push_back("begin " + std::to_string(*static_cast<uint64_t*>(event)));
}

void endEvent(DDDoc)
{
  gLog.push_back("end");
}

// The log without visibility operations, which interleave with page
// changes.
std::vector<std::string> withoutVisibility()
{
  // Prefixes decide: "op 9 a0" and "op 8 a2" are left out, while "op 7 a3", the actions and the
  // begin and end entries keep their order.
  std::vector<std::string> out;
  for (const std::string& s : gLog)
    if (s.rfind("op 8", 0) != 0 && s.rfind("op 9", 0) != 0)
      out.push_back(s);
  return out;
}

// The engine and both handlers are set up once for the suite, while each test builds its own file,
// document and view through open(). Results come back through gLog, which a test clears just
// before the step it checks.
class PageActions : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    const std::string tmp = processTempRoot() + "/page-actions-tmp";
    std::filesystem::create_directories(tmp);
    const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, tmp.c_str());
    ASSERT_TRUE(rc == 0 || rc == -1) << "CoreLibInitMac answered " << rc;
    // Static, so the record's address stays valid after this function returns.
    static _t_DVActionHandlerProcs procs{};
    procs.size = sizeof procs;
    procs.Perform = &performAction;
    DVAppRegisterActionHandler(&procs, nullptr, "TestPageAct", "TestPageAct");
    _t_DVAnnotHandler handler{};
    handler.size = sizeof handler;
    handler.GetType = &opsType;
    handler.CanPerformOp = &annotOp;
    handler.PerformOp = &afterOp;
    DVAppRegisterAnnotHandler(&handler);
  }

  void SetUp() override
  {
    gLog.clear();
    previousScripts_ = gESHFT;
    // Slots are byte offsets divided by the pointer size: with 8-byte pointers 0xa8 is slot 21 and
    // 0xb0 slot 22, both inside the 64 entries. The table is filled before gESHFT points to it.
    scripts_[0xa8 / sizeof(void*)] = reinterpret_cast<void*>(&beginEvent);
    scripts_[0xb0 / sizeof(void*)] = reinterpret_cast<void*>(&endEvent);
    gESHFT = scripts_;
  }
  void TearDown() override
  {
    // The table goes back first, so closing the view and document no longer calls into this
    // fixture. The view then goes before the document it was given, and the wrapper before the
    // engine document. pdDoc_ stays null if open() never got that far.
    gESHFT = previousScripts_;
    gView = nullptr;
    view_.reset();
    doc_.reset();
    if (pdDoc_)
      DDDocClose(pdDoc_);
  }

  // Pages with one annotation each (named "a<page>") and the given open
  // and close actions ("" for none).
  void open(const std::vector<std::pair<std::string, std::string>>& actions)
  {
    PdfWriter w;
    // Both numbers are reserved up front because every page names its /Parent before the page tree
    // itself can be written.
    const int catalog = w.reserve(), pages = w.reserve();
    // The trailing space lets references be joined to each other and to the next key, as in "4 0 R
    // 7 0 R ".
    auto ref = [](int n) { return std::to_string(n) + " 0 R "; };
    auto action = [](const std::string& t) {
      return "<< /Type /Action /S /TestPageAct /T (" + t + ") >>";
    };
    std::string kids;
    for (size_t i = 0; i < actions.size(); ++i) {
      const int annot = w.add("<< /Type /Annot /Subtype /TestPageOps /NM (a" + std::to_string(i) +
                              ") /Rect [10 10 50 50] >>");
      // {"open 3", ""} gives only an /O entry, and with both texts empty the page gets no /AA at
      // all.
      std::string aa;
      if (!actions[i].first.empty())
        aa += "/O " + action(actions[i].first);
      if (!actions[i].second.empty())
        aa += "/C " + action(actions[i].second);
      kids +=
          ref(w.add("<< /Type /Page /Parent " + ref(pages) + "/MediaBox [0 0 200 200] /Annots [" +
                    ref(annot) + "]" + (aa.empty() ? "" : " /AA << " + aa + " >>") + " >>"));
    }
    w.set(pages,
          "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(actions.size()) + " >>");
    w.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + ">>");
    const std::string dir = processTempRoot() + "/page-actions";
    std::filesystem::create_directories(dir);
    // The counter starts at 0 in every test, as each test has a new fixture. Tests therefore reuse
    // the same path, and TearDown must have closed the earlier document.
    const std::string path = dir + "/actions" + std::to_string(count_++) + ".pdf";
    writeFileBytes(path, w.finish(catalog));
    pdDoc_ = openDoc(path);
    ASSERT_NE(pdDoc_, nullptr);
    doc_ = std::make_unique<ActionDoc>(pdDoc_);
    view_ = std::make_unique<ScaledView>(&prefs_);
    // Set before viewDidLoad, so an action run during loading would already find the view.
    gView = view_.get();
    view_->resize(300, 300);
    view_->show();
    view_->viewDidLoad(doc_.get(), nullptr);
    YSPageLayout& l = *view_->getPageLayout();
    l.layoutMode = 1;
    l.zoomType = 0;
    l.zoom = 1.0;
    l.calcLayout();
    QApplication::processEvents();
  }

  YSPageLayout& layout() { return *view_->getPageLayout(); }

  FakePrefs prefs_;
  DDDoc pdDoc_ = nullptr;
  std::unique_ptr<ActionDoc> doc_;
  std::unique_ptr<ScaledView> view_;
  void* scripts_[64] = {};
  HFT previousScripts_ = nullptr;
  int count_ = 0;
};

} // namespace

TEST_F(PageActions, LeavingAPageRunsItsCloseThenTheOpenOfTheNextEachWithItsOperation)
{
  open({{"", ""}, {"", ""}, {"", ""}, {"open 3", "close 3"}, {"", ""}, {"open 5", "close 5"}});
  // Page 3 has to be the current page first, or leaving it could not run its close action. The
  // clear below drops what arriving there logged.
  layout().goTo(3);
  ASSERT_EQ(layout().currentPage, 3);
  gLog.clear();
  layout().goTo(5);
  const std::vector<std::string> expected = {"begin 104", "action close 3", "end", "op 7 a3",
                                             "begin 104", "action open 5",  "end", "op 6 a5"};
  EXPECT_EQ(withoutVisibility(), expected);

  // After pages change in number the next change runs no close action.
  layout().prevPage = -1;
  gLog.clear();
  // Page 5 is left here too, but with prevPage at -1 neither "action close 5" nor "op 7 a5" may
  // appear.
  layout().goTo(3);
  EXPECT_EQ(withoutVisibility(),
            (std::vector<std::string>{"begin 104", "action open 3", "end", "op 6 a3"}));
}

TEST_F(PageActions, OpenActionsThatGoToEachOtherRunInTurnAndStop)
{
  // Page 1 opens with a jump to page 2 and page 2 with a jump back to page 1, so only the chain
  // limit ends the run.
  open({{"", ""}, {"go 2", ""}, {"go 1", ""}});
  layout().goTo(1);
  const std::vector<std::string> log = withoutVisibility();
  const auto opens = std::count_if(
      log.begin(), log.end(), [](const std::string& s) { return s.rfind("action go", 0) == 0; });
  EXPECT_EQ(opens, YSPageView::kMaxPageActionChain);
  // Each action ran to its end before the next began.
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i].rfind("action", 0) == 0) {
      EXPECT_EQ(log[i + 1], "end");
    }
  }
}

TEST_F(PageActions, PagesEnteringAndLeavingTheVisibleRangeAreAnnounced)
{
  open({{"", ""}, {"", ""}, {"", ""}, {"", ""}});
  YSPageLayout& l = layout();
  // The range moves from pages 0-1 to 1-2: page 0 leaves and gets op 9, page 2 enters and gets op
  // 8, and page 1 is in both and gets nothing.
  l.firstVisiblePagePrev = 0;
  l.lastVisiblePagePrev = 1;
  l.firstVisiblePage = 1;
  l.lastVisiblePage = 2;
  gLog.clear();
  view_->checkVisiblePage();
  EXPECT_EQ(gLog, (std::vector<std::string>{"op 9 a0", "op 8 a2"}));
  gLog.clear();
  // Nothing is announced twice, so the first call must have made the current range the previous
  // one.
  view_->checkVisiblePage();
  EXPECT_TRUE(gLog.empty());
}

TEST_F(PageActions, ANewPaneRunsOnlyTheOpenActionOfThePageItShows)
{
  // Pages 0 and 2 both have actions, so a new pane that started on page 0 and then moved to page 2
  // would show up as extra entries.
  open({{"open 0", "close 0"}, {"", ""}, {"open 2", "close 2"}});
  QWidget host;
  auto* box = new QVBoxLayout(&host);
  box->setContentsMargins(0, 0, 0, 0);
  YSContentViewController controller(doc_.get(), &prefs_);
  box->addWidget(controller.view());
  host.resize(400, 600);
  host.show();
  QApplication::processEvents();
  YSPageLayout& first = *controller.pageView()->getPageLayout();
  first.goTo(2);
  ASSERT_EQ(first.currentPage, 2);
  gLog.clear();

  controller.setSplit(YSContentViewController::kSplitHorizontal);
  YSPageView* second = controller.getNthPageView(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getPageLayout()->currentPage, 2);
  std::vector<std::string> actions;
  for (const std::string& s : gLog)
    if (s.rfind("action ", 0) == 0)
      actions.push_back(s);
  EXPECT_EQ(actions, std::vector<std::string>{"action open 2"}) << "page 1 ran its actions";
  controller.onClose();
}
