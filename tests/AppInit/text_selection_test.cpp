// The "Text" selection server and the floating text bar on real documents
// in a shown frame: select all, copy with its progress and cancel, and when
// the bar is made, shown and hidden.
#include "Fixtures.h"
#include "RealDocumentFixture.h"

#include "BuildinSelection/CYFloatingMgr.h"
#include "BuildinSelection/GeneralSelServer.h"
#include "BuildinSelection/TextSelServer.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVProgressWindow.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDocHost.h"
#include "DVAPI/YSGlobalData.h"
#include "Document/YSDocHosts.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/NoThrow.h"
#include "PageView/YSPageViewMenus.h"
#include "UIToolbar/COVFloatingInfo.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The progress window cancels once its value reaches gCancelAt (0: never).
int32_t gCancelAt = 0;

// Stands in for the progress window so that a test can cancel a long operation at a chosen point.
// The fixture installs a factory for it, the operation under test reports its progress through
// setCurrValue, and isCancelled compares that value with gCancelAt. The other tests leave the
// limit at 0 and use the same fixture to drive the text selection and its floating bar.
class CancellingWindow final : public DVProgressWindow {
public:
  void startAnimation(bool) override {}
  void stopAnimation() override {}
  void setShowCancel(bool) override {}
  bool showCancel() const override { return true; }
  void setDuration(int32_t duration) override { duration_ = duration; }
  int32_t duration() const override { return duration_; }
  void setCurrValue(int32_t value) override { value_ = value; }
  int32_t currValue() const override { return value_; }
  void setText(const QString&) override {}
  // The first condition keeps 0 from cancelling at once, as value_ starts at 0 too. With gCancelAt
  // at 5, values up to 4 let the operation go on and 5 or more cancel it.
  bool isCancelled() const override { return gCancelAt > 0 && value_ >= gCancelAt; }

private:
  int32_t duration_ = 0, value_ = 0;
};

DUAtom selectToolType()
{
  return DUAtomFromString("SelectTool");
}

// A second tool type, needed to show that the bar is not made when some tool other than the select
// tool is active.
DUAtom otherToolType()
{
  return DUAtomFromString("OtherTool");
}

class TextSelection : public RealDocumentFixture {
protected:
  // A window that an operation of another test got and never ended is
  // reused by the next operation; end it so that ours come from the
  // factory installed here.
  static void dropProgressWindow()
  {
    void* data = nullptr;
    const _t_ProgressMonitor* monitor = DVAppGetDocProgressMonitor(&data);
    monitor->endOperation(data);
  }

  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    YSGlobalData::destroySharedForTesting();
    // The two installs return the hosts that were there before; they are kept so that TearDown can
    // put them back for other tests.
    previousSelectionHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    previousToolHost_ = DVInstallToolDocHost(&YSDocHosts::shared());
    RegisterGeneralSelServer();
    RegisterTextSelServer();
    previousMenu_ = SetTextSelMenuProc(&GetTextMenu);
    // The tools differ only in the type that GetType returns, which is how activate finds them by
    // name. The lambdas capture nothing and can therefore convert to plain function pointers.
    for (DVToolGetTypeProc type : {DVToolGetTypeProc([](_t_DVTool*) { return selectToolType(); }),
                                   DVToolGetTypeProc([](_t_DVTool*) { return otherToolType(); })}) {
      _t_DVTool tool{};
      tool.size = sizeof tool;
      tool.GetType = type;
      DVAppRegisterTool(&tool);
    }
    CreateTextFloatingMgr();
    YSDocPresenterHooks::showTextFloatWnd.install(
        [](YSDoc* doc) { ShowTextFloatWnd(DVDocFromImpl(doc)); });
    DVSetProgressWindowFactory(
        []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<CancellingWindow>(); });
    // Comes after the factory is installed, so that the next operation to ask for a window gets a
    // CancellingWindow.
    dropProgressWindow();
    // Tests set this to 5 or 3 and do not reset it, so it is cleared here before the next one
    // starts.
    gCancelAt = 0;
  }
  void TearDown() override
  {
    dropProgressWindow();
    DVSetProgressWindowFactory(nullptr);
    // Loops over a copy of the list, so the iteration does not depend on what destroying a bar
    // does to the list itself.
    for (COVFloatingInfo* bar : std::vector<COVFloatingInfo*>(OVFloatingWndList()))
      OVFloatingWndDestroy(bar);
    // The base fixture is torn down while the document hosts and the floating manager are still in
    // place; they are replaced and destroyed only after it.
    RealDocumentFixture::TearDown();
    DVInstallSelectionDocHost(previousSelectionHost_);
    DVInstallToolDocHost(previousToolHost_);
    DestroyTextFloatingMgr();
    SetTextSelMenuProc(previousMenu_);
    YSGlobalData::destroySharedForTesting();
  }
  // Writes a file with the given number of pages and opens it. Gives null if opening fails, so the
  // tests assert on the result before using it.
  DVDoc open(int pages)
  {
    tessarin::test::makePdf(dir.filePath("doc.pdf").toStdString(), pages);
    YSDoc* doc = openFile("doc.pdf");
    return doc ? DVDocFromImpl(doc) : nullptr;
  }
  static void activate(DUAtom type) { DVAppSetActiveTool(DVAppGetToolByName(type), 1); }
  static DDTextSelect words(DVDoc doc, int32_t page)
  {
    DDPage held = DDDocAcquirePage(DVDocGetDDDoc(doc), page);
    // INT32_MAX as the end of the range takes in the page's words without counting them first.
    const _t_DDTextRange all{0, INT32_MAX, 0, 0};
    DDTextSelect sel = DDTextSelectCreateRanges(held, &all, 1);
    DDPageRelease(held);
    return sel;
  }
  // Follows the links from one page's selection to the next and lists their page numbers in chain
  // order. A null chain gives an empty vector.
  static std::vector<int32_t> pagesOf(void* chain)
  {
    std::vector<int32_t> pages;
    for (auto sel = static_cast<DDTextSelect>(chain); sel; sel = DDTextSelectGetNext(sel))
      pages.push_back(DDTextSelectGetPage(sel));
    return pages;
  }
  // Null as long as no bar has been made for the document's window, which the tests use to tell
  // "not made" from "made but hidden".
  static COVFloatingInfo* textBar(DVDoc doc)
  {
    return TextFloatingMgr()->GetFloatingWnd(DVDocGetDVWindow(doc));
  }

private:
  TextSelMenuProc previousMenu_ = nullptr;
  DVSelectionDocHost* previousSelectionHost_ = nullptr;
  DVToolDocHost* previousToolHost_ = nullptr;
};

TEST_F(TextSelection, SelectAllTakesEveryPageOrTheCurrentOneInSinglePageLayout)
{
  DVDoc doc = open(3);
  ASSERT_NE(doc, nullptr);
  void* all = TextSelSelectAll(doc, nullptr);
  EXPECT_EQ(pagesOf(all), (std::vector<int32_t>{0, 1, 2}));
  ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("Text"), all, 1));

  DVPageView view = DVDocGetPageView(doc);
  DVPageViewSetLayoutMode(view, 1);
  // Page numbers start at 0, so this is the second page, and the chain made below must hold page 1
  // alone.
  DVPageViewGoTo(view, 1);
  // The old chain is the document's selection: it goes first.
  void* one = TextSelSelectAll(doc, all);
  EXPECT_EQ(DVDocGetSelection(doc), nullptr);
  EXPECT_EQ(pagesOf(one), (std::vector<int32_t>{1}));
  ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("Text"), one, 1));
}

TEST_F(TextSelection, ACancelledCopyOfTwelvePagesCopiesNothingAndDropsTheSelection)
{
  DVDoc doc = open(12);
  ASSERT_NE(doc, nullptr);
  void* all = TextSelSelectAll(doc, nullptr);
  ASSERT_EQ(pagesOf(all).size(), 12u);
  ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("Text"), all, 1));
  QClipboard* clipboard = QGuiApplication::clipboard();

  // Through the document's copy, which hands the clipboard over whole.
  clipboard->setText(QStringLiteral("before"));
  DVDocCopySelection(doc);
  // The start shows the order and the line ends, the end that the last page was reached; between
  // them they tell a full copy from one that was cut short.
  EXPECT_TRUE(clipboard->text().startsWith(QStringLiteral("Page 1\r\nPage 2\r\n")));
  EXPECT_TRUE(clipboard->text().endsWith(QStringLiteral("Page 12\r\n")));

  // Puts a known text back, so that an untouched clipboard can be told from one that still holds
  // the first copy.
  clipboard->setText(QStringLiteral("before"));
  // Set only now, since the first copy had to run to its end. The second one stops when its
  // progress reaches 5, before the twelve pages are done.
  gCancelAt = 5;
  DVDocCopySelection(doc);
  EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
  EXPECT_EQ(DVDocGetSelection(doc), nullptr);
}

TEST_F(TextSelection, ACancelledSelectAllSelectsNothing)
{
  DVDoc doc = open(11);
  ASSERT_NE(doc, nullptr);
  gCancelAt = 3;
  // The operation is cancelled partway through eleven pages, and the result must be null, not a
  // chain of the pages taken so far.
  EXPECT_EQ(TextSelSelectAll(doc, nullptr), nullptr);
}

TEST_F(TextSelection, TheBarIsMadeOnlyUnderTheSelectToolAndShownAgainByLaterSelections)
{
  DVDoc doc = open(2);
  ASSERT_NE(doc, nullptr);
  const DUAtom text = DUAtomFromString("Text");

  activate(otherToolType());
  // Asks for a highlight, so the tool is the only reason for no bar here. The next step turns this
  // round, with the right tool and no highlight, and the third has both and gets the bar.
  ASSERT_TRUE(DVDocSetSelection(doc, text, words(doc, 0), 1));
  EXPECT_EQ(textBar(doc), nullptr);

  activate(selectToolType());
  ASSERT_TRUE(DVDocSetSelection(doc, text, words(doc, 0), 0));
  EXPECT_EQ(textBar(doc), nullptr) << "made without highlight";
  ASSERT_TRUE(DVDocSetSelection(doc, text, words(doc, 0), 1));
  COVFloatingInfo* bar = textBar(doc);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->window()->isVisible());

  // Losing the selection hides it; a later text selection shows it again
  // whatever the tool, wrapped in a General selection too.
  DVDocClearSelection(doc, 1);
  EXPECT_FALSE(bar->window()->isVisible());
  activate(otherToolType());
  ASSERT_TRUE(DVDocSetSelection(doc, DUAtomFromString("General"),
                                MakeGeneralSelData(kGeneralSelText, words(doc, 1)), 1));
  EXPECT_TRUE(bar->window()->isVisible());
  // The same pointer as before: the existing bar was shown again and no second one was made.
  EXPECT_EQ(textBar(doc), bar);
  DVDocClearSelection(doc, 1);
  EXPECT_FALSE(bar->window()->isVisible());
}

TEST_F(TextSelection, TheCustomiseItemComesLastAfterASeparator)
{
  DVDoc doc = open(1);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(TextFloatingMgr()->CreateFloatingWnd(doc), 1);
  ASSERT_EQ(TextFloatingMgr()->CreateFloatingWnd(doc), 1) << "made once, then found";
  COVFloatingInfo* bar = textBar(doc);
  ASSERT_NE(bar, nullptr);
  // Starts with an empty menu as well, to show that the separator is added even when there is
  // nothing above it to separate.
  for (int items : {0, 2}) {
    _t_DVMenu menu = DVMenuNew("Text", "Text", {});
    for (int i = 0; i < items; ++i) {
      _t_DVMenuItem item = DVMenuItemNew("Item", "Item", nullptr, 0, 0, 0, nullptr, {});
      // The index lies far past the end of these short menus, so the item is appended.
      DVMenuAddMenuItem(menu, item, 9999);
      DVMenuItemRelease(item);
    }
    TextFloatingMgr()->AddCustomMenuItem(bar, menu);
    const int32_t count = DVMenuGetNumMenuItems(menu);
    // The separator and the customise item make two more: 0 becomes 2, and 2 becomes 4.
    ASSERT_EQ(count, items + 2);
    std::vector<std::string> names;
    // Reads just the last two items, so with four in the menu it looks at indices 2 and 3. Each
    // item acquired is released again in the same pass.
    for (int32_t i = count - 2; i < count; ++i) {
      _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
      names.emplace_back(nASAtomGetString(DVMenuItemGetName(item)));
      DVMenuItemRelease(item);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Separator", "custombuttons"}));
    DVMenuRelease(menu);
  }
}

} // namespace
