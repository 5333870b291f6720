// Floating button bars: size and placement on the screen holding the
// point, hiding before a command, the suppress flag, what a destroyed bar
// takes back, the layout file and the customisation dialog.
#include "DocApiFakes.h"
#include "Menu/DVMenu.h"
#include "Menu/YSMenu.h"
#include "PDF/NoThrow.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolButton.h"
#include "UIToolbar/COVFBBarInfor.h"
#include "UIToolbar/COVFBButtonInfor.h"
#include "UIToolbar/COVFloatingInfo.h"
#include "UIToolbar/CYImageLoader.h"
#include "UIToolbar/FloatingBarLayout.h"
#include "UIToolbar/FloatyCustom.h"
#include "UIToolbar/YFloatingView.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/du.h>

#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using viewer_test::FakeDocModel;

namespace {

// Drives floating bars through the public calls and checks them from outside: window geometry,
// visibility, and what the execute callbacks saw when they ran. Those callbacks are plain
// functions, so they report through file-level variables, which the fixture clears around each
// test. The fixture makes tool buttons, wraps each in a record and puts the record on a bar; at
// the end it destroys the bars first and the buttons after. Later tests use records and described
// tool bars without the fixture, and so release what they create themselves.
std::vector<bool> gShownWhenRun;
// The bar whose visibility recordShown samples. While it is null, each run is recorded as false,
// so a test that only counts runs can leave it unset.
COVFloatingInfo* gWatched = nullptr;

void recordShown(void*)
{
  gShownWhenRun.push_back(gWatched && gWatched->window()->isVisible());
}

std::vector<std::pair<std::vector<int32_t>, void**>> gMoreCalls;

// The four rectangle values are copied, but of the pair only the address is kept. A test that
// reads the pair later therefore needs the bar to be still alive.
void recordMore(const int32_t* rect, void** pair)
{
  gMoreCalls.push_back({{rect[0], rect[1], rect[2], rect[3]}, pair});
}

std::vector<QByteArray> namesOf(const std::vector<COVFBButtonInfor*>& records)
{
  std::vector<QByteArray> names;
  for (const COVFBButtonInfor* record : records)
    names.emplace_back(nASAtomGetString(record->name()));
  return names;
}

class FloatingBars : public testing::Test {
protected:
  void SetUp() override
  {
    model_.registry.push_back(model_.make());
    gShownWhenRun.clear();
    gMoreCalls.clear();
  }
  void TearDown() override
  {
    // The suppress flag is global and one test ends with it set, so it is cleared before anything
    // else is torn down.
    OVFloatingWndSetNoShowHide(0, nullptr);
    // The loop walks a copy of the list, because destroying a bar changes which bars exist. The
    // layout file goes first, while the bar can still give its file name; a file left behind would
    // choose the buttons of a later bar with the same name.
    for (COVFloatingInfo* bar : std::vector<COVFloatingInfo*>(OVFloatingWndList())) {
      QFile::remove(bar->GetUserInfFileName());
      OVFloatingWndDestroy(bar);
    }
    // Buttons go after the bars, since a bar being destroyed takes its hide procedure back from
    // the buttons it showed.
    for (YSToolButton* button : buttons_)
      DVToolButtonDestroy(button);
    gWatched = nullptr;
  }
  // Asking twice for the same name returns the same bar, as all bars made here share parent_.
  COVFloatingInfo* bar(const char* name = "TextFloatingWnd")
  {
    return OVFloatingWndNew(DVWindowFromQWidget(&parent_), DUAtomFromString(name));
  }
  // Makes a tool button whose command is recordShown, wraps it in a record and appends that to the
  // bar. The fixture keeps the button for TearDown; the record stays with the bar, and a test that
  // removes it from the bar must release it.
  COVFBButtonInfor* add(COVFloatingInfo* to, const char* name)
  {
    YSToolButton* button = DVToolButtonNew(DUAtomFromString(name), nullptr, 0, 0);
    DVToolButtonSetExecuteProc(button, &recordShown, nullptr);
    buttons_.push_back(button);
    COVFBButtonInfor* record = OVFloatingWndNewBtn(button);
    OVFloatingWndAddBtn(to, record, nullptr, nullptr);
    return record;
  }
  static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

  QWidget parent_;

private:
  FakeDocModel model_;
  std::vector<YSToolButton*> buttons_;
};

TEST_F(FloatingBars, ThreeButtonsMakeABar109By28HangingBelowThePoint)
{
  COVFloatingInfo* floating = bar();
  for (const char* name : {"Cut", "Copy", "Paste"})
    add(floating, name);
  OVFloatingWndShow(floating, 100, 120, nullptr);
  ASSERT_TRUE(floating->window()->isVisible());
  // The width is 27 for each button plus 28, so three buttons give 81 + 28 = 109. The content view
  // is inset by 3 on each side, which leaves 109 - 6 = 103 by 28 - 6 = 22.
  EXPECT_EQ(floating->window()->geometry(), QRect(100, 120, 109, 28));
  EXPECT_EQ(floating->contentView()->geometry(), QRect(3, 3, 103, 22));
  // The timer exists only while the bar is shown: it is there after the show call and gone after
  // the hide.
  ASSERT_NE(floating->contentView()->timer(), nullptr);
  EXPECT_EQ(floating->contentView()->timer()->interval(), 200);
  OVFloatingWndHide(floating);
  EXPECT_FALSE(floating->window()->isVisible());
  EXPECT_EQ(floating->contentView()->timer(), nullptr);
}

TEST_F(FloatingBars, NearTheScreenEdgesTheBarMovesInside)
{
  COVFloatingInfo* floating = bar();
  add(floating, "Copy");
  const QRect area = screen();
  // Right edge: 22 points inside the screen that holds the point.
  OVFloatingWndShow(floating, static_cast<int16_t>(area.right() - 10), 100, nullptr);
  // The edge is computed as x plus width because QRect::right() is one less. On a screen 1920 wide
  // starting at 0, the point is 1919 - 10 = 1909 and the bar must end at 1920 - 22 = 1898.
  EXPECT_EQ(floating->window()->geometry().x() + floating->window()->width(),
            area.x() + area.width() - 22);
  // 40 points above the bottom: the bar's bottom edge 28 points above.
  const int y = area.y() + area.height() - 40;
  // With a screen 1080 high starting at 0, y is 1040 and the bar's bottom edge must be at 1012, so
  // the bar stands above the point instead of hanging below it.
  OVFloatingWndShow(floating, 100, static_cast<int16_t>(y), nullptr);
  EXPECT_EQ(floating->window()->geometry().y() + floating->window()->height(), y - 28);
}

TEST_F(FloatingBars, AClickHidesTheBarBeforeTheCommandUnlessItKeepsItOpen)
{
  COVFloatingInfo* floating = bar();
  gWatched = floating;
  COVFBButtonInfor* cut = add(floating, "Cut");
  COVFBButtonInfor* keep = add(floating, "Copy");
  // With a record as second argument the call exempts that one button from hiding the bar. With
  // nullptr, as in the next test, the same call sets the flag for showing and hiding in general.
  OVFloatingWndSetNoShowHide(1, keep);
  OVFloatingWndShow(floating, 50, 50, nullptr);
  // The exempt button has to run first. After Cut the bar is hidden, and the recorder would see
  // false for both.
  DVToolButtonExecute(keep->toolButton());
  DVToolButtonExecute(cut->toolButton());
  EXPECT_EQ(gShownWhenRun, (std::vector<bool>{true, false}));
}

TEST_F(FloatingBars, TheSuppressFlagStopsTableShowAndHideNotWheelHiding)
{
  COVFloatingInfo* floating = bar();
  add(floating, "Cut");
  // With the flag set, the show call must do nothing. To test hiding, the flag is then lifted just
  // long enough to get the bar on screen and set again.
  OVFloatingWndSetNoShowHide(1, nullptr);
  OVFloatingWndShow(floating, 50, 50, nullptr);
  EXPECT_FALSE(floating->window()->isVisible());

  OVFloatingWndSetNoShowHide(0, nullptr);
  OVFloatingWndShow(floating, 50, 50, nullptr);
  OVFloatingWndSetNoShowHide(1, nullptr);
  OVFloatingWndHide(floating);
  OVHideAllFloatingWnd();
  EXPECT_TRUE(floating->window()->isVisible());
  // This path ignores the flag, so it hides the bar that the two calls above had to leave visible.
  HidePageFloatingWnd();
  EXPECT_FALSE(floating->window()->isVisible());
}

TEST_F(FloatingBars, BarsAreFoundByParentAndNameAndOnlyStartServesButtonsByName)
{
  COVFloatingInfo* text = bar("TextFloatingWnd");
  EXPECT_EQ(bar("TextFloatingWnd"), text);
  COVFloatingInfo* image = bar("ImageFloatingWnd");
  EXPECT_NE(image, text);
  EXPECT_EQ(
      OVFloatingWndFindByName(DVWindowFromQWidget(&parent_), DUAtomFromString("ImageFloatingWnd")),
      image);
  // A bar needs a parent window; without one the call creates nothing and returns null.
  EXPECT_EQ(OVFloatingWndNew(nullptr, DUAtomFromString("X")), nullptr);
  EXPECT_EQ(OVFloatingWndGetName(image), DUAtomFromString("ImageFloatingWnd"));

  // Records are found by name among sub-buttons too.
  COVFBButtonInfor* parent = add(text, "Edit");
  // The grandchild sits two levels below the record on the bar, so finding it takes a search that
  // descends through all levels and not just the direct sub-buttons.
  auto* child = new COVFBButtonInfor(DUAtomFromString("Child"), 0);
  auto* grandchild = new COVFBButtonInfor(DUAtomFromString("Grandchild"), 0);
  child->AddSubButton(grandchild);
  parent->AddSubButton(child);
  EXPECT_EQ(OVFloatingWndGetBtnByName(text, DUAtomFromString("Grandchild")), grandchild);
  EXPECT_EQ(OVFloatingWndGetBtnByName(text, DUAtomFromString("None")), nullptr);

  // The button factory is a process-wide hook. Whatever is installed is withdrawn and kept as
  // putBack; at the end the test's own factory is taken out before the earlier one returns.
  const std::function<void()> putBack = YSFloatingHooks::makeButton.withdraw();
  YSFloatingHooks::makeButton.install(
      [](const char* name) { return DVToolButtonNew(DUAtomFromString(name), nullptr, 0, 0); });
  // The group name is compared with case: "start" gives null, and only "Start" reaches the
  // factory.
  EXPECT_EQ(OVFloatingWndNewBtnByName("start", "Copy"), nullptr);
  COVFBButtonInfor* copy = OVFloatingWndNewBtnByName("Start", "Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), DUAtomFromString("Copy"));
  // This button was made by the factory and is not in buttons_, so the test destroys it. The
  // record is released second because the button is reached through it, and it was never added to
  // a bar.
  DVToolButtonDestroy(copy->toolButton());
  copy->Release();
  YSFloatingHooks::makeButton.take();
  putBack();
}

TEST_F(FloatingBars, ADestroyedBarLeavesNoHideProcedureOnItsButtons)
{
  COVFloatingInfo* floating = bar();
  COVFBButtonInfor* cut = add(floating, "Cut");
  YSToolButton* button = cut->toolButton();
  OVFloatingWndShow(floating, 50, 50, nullptr);
  // Showing the bar stores it as the hide data on each button. If that pointer outlived the bar, a
  // click on the same button elsewhere would reach a destroyed object, which is why destroying
  // must reset it.
  EXPECT_EQ(button->hideFloatingData(), floating);
  OVFloatingWndDestroy(floating);
  EXPECT_EQ(button->hideFloatingData(), nullptr);
  // The button, shown elsewhere, still runs.
  DVToolButtonExecute(button);
  // gWatched is null here, so the recorded value is false; the test only needs to know that the
  // command ran once.
  EXPECT_EQ(gShownWhenRun.size(), 1u);

  // Removal takes it back too.
  COVFloatingInfo* other = bar("Other");
  COVFBButtonInfor* copy = add(other, "Copy");
  OVFloatingWndShow(other, 50, 50, nullptr);
  OVFloatingWndRemoveBtn(other, copy);
  EXPECT_EQ(copy->toolButton()->hideFloatingData(), nullptr);
  // Removal hands the record back to the caller, so TearDown's destruction of the bar no longer
  // covers it.
  copy->Release();
}

TEST_F(FloatingBars, TheMoreButtonKeepsTheBarAndPassesTheClientPair)
{
  COVFloatingInfo* floating = bar();
  add(floating, "Cut");
  int clientData = 0;
  OVFloatingWndSetShowMoreProc(floating, &recordMore, &clientData);
  OVFloatingWndShow(floating, 50, 50, nullptr);
  // The button belongs to the bar itself and, unlike a normal command button, leaves the bar
  // visible when it runs.
  DVToolButtonExecute(floating->moreButton());
  EXPECT_TRUE(floating->window()->isVisible());
  ASSERT_EQ(gMoreCalls.size(), 1u);
  const auto& [rect, pair] = gMoreCalls[0];
  // The rectangle is left, top, right, bottom, so the differences give the width and height of the
  // button, 16 by 16.
  EXPECT_EQ(rect[2] - rect[0], 16);
  EXPECT_EQ(rect[3] - rect[1], 16);
  // The callback gets the address of two pointers: first the client data as registered, then the
  // bar. This lets one procedure serve several bars.
  EXPECT_EQ(pair[0], &clientData);
  EXPECT_EQ(pair[1], floating);
}

TEST_F(FloatingBars, TheLayoutFileChoosesTheShownButtons)
{
  COVFloatingInfo* floating = bar("ImageFloatingWnd");
  COVFBButtonInfor* cut = add(floating, "Cut");
  COVFBButtonInfor* copy = add(floating, "Copy");
  COVFBButtonInfor* paste = add(floating, "Paste");
  const std::vector<COVFBButtonInfor*> all{cut, copy, paste};
  EXPECT_TRUE(
      floating->GetUserInfFileName().endsWith("/Preferences/FloatingBar/ImageFloatingWnd.xml"));

  // Shown items first with visible="1", then the rest by name.
  const QByteArray written = FloatingBarLayoutData({paste, cut}, all);
  // Only the end of the data is compared, which leaves any XML declaration before the root element
  // out of the test. Copy is in the full list but not in the shown one, so it is written without
  // the visible attribute.
  EXPECT_TRUE(
      written.trimmed().endsWith("<FloatBar><Item name=\"Paste\" visible=\"1\"/><Item name=\"Cut\" "
                                 "visible=\"1\"/><Item name=\"Copy\"/></FloatBar>"))
      << written.toStdString();
  // The file has to exist before the show call, because that is when the bar picks up its layout.
  // Paste then comes before Cut, although they were added the other way round, and the width is 27
  // * 2 + 28 = 82.
  ASSERT_TRUE(WriteFloatingBarLayout(floating->GetUserInfFileName(), {paste, cut}, all));
  OVFloatingWndShow(floating, 50, 50, nullptr);
  EXPECT_EQ(namesOf(floating->GetShowInfors()), (std::vector<QByteArray>{"Paste", "Cut"}));
  EXPECT_EQ(floating->window()->width(), 27 * 2 + 28);

  struct Case {
    const char* what;
    QByteArray data;
    std::vector<QByteArray> shown;
  };
  // A readable layout is followed even when it shows nothing, whereas a malformed one or one with
  // another root falls back to all buttons in their own order. In the digits case "12px" counts as
  // 12 and so as shown, whatever the element is called; "0" and a missing attribute hide the item,
  // and the unknown name "Nope" is skipped.
  const Case cases[] = {
      {"case ignored", "<floatbar><Item name=\"copy\" visible=\"1\"/></floatbar>", {"Copy"}},
      {"leading digits",
       "<FloatBar><X name=\"Cut\" visible=\"12px\"/><Item name=\"Copy\" visible=\"0\"/>"
       "<Item name=\"Paste\"/><Item name=\"Nope\" visible=\"1\"/></FloatBar>",
       {"Cut"}},
      {"nothing shown", "<FloatBar/>", {}},
      {"malformed", "<FloatBar><Item name=\"Cut\" visible=\"1\">", {"Cut", "Copy", "Paste"}},
      {"other root", "<Bar><Item name=\"Cut\" visible=\"1\"/></Bar>", {"Cut", "Copy", "Paste"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(namesOf(FloatingBarLayoutOfData(c.data, all)), c.shown) << c.what;
}

TEST(FloatingBarFile, NamesStayOnePathComponent)
{
  // The name becomes part of a path, so separators are replaced and cannot lead out of the folder.
  // In "../../evil" the four dots and two slashes turn into six underscores, while the single dot
  // and the space in "my bar.v2" are kept.
  const std::pair<const char*, const char*> cases[] = {
      {"TextFloatingWnd", "TextFloatingWnd.xml"},
      {"my bar.v2", "my bar.v2.xml"},
      {"../../evil", "______evil.xml"},
      {"a/b\\c", "a_b_c.xml"},
  };
  for (const auto& [name, file] : cases)
    EXPECT_EQ(FloatingBarFileName(QString::fromUtf8(name)), QString::fromUtf8(file)) << name;
}

TEST_F(FloatingBars, TheDialogWritesTheChosenOrderAndTheBarShowsIt)
{
  COVFloatingInfo* floating = bar("DialogBar");
  for (const char* name : {"Cut", "Copy", "Paste"})
    add(floating, name);
  OVFloatingWndShow(floating, 60, 70, nullptr);
  tessarin::test::ScriptedModalRunner runner;
  // The step is queued before the dialog opens, since the dialog is modal and the call returns
  // only after it closes. The step must therefore end by closing it, here with OK and below with
  // cancel.
  runner.steps.push_back({"FloatyCustom", [](QDialog& dialog) {
                            auto& custom = static_cast<FloatyCustom&>(dialog);
                            // Copy down past Paste; the last row stays last.
                            custom.rightList()->setCurrentRow(1);
                            // From Cut, Copy, Paste the first move gives Cut, Paste, Copy. The
                            // second finds Copy in the last row and changes nothing. Removing row
                            // 0 then takes out Cut, which leaves Paste, Copy.
                            custom.downClicked();
                            custom.downClicked();
                            custom.rightList()->setCurrentRow(0);
                            custom.removeClicked();
                            custom.okClicked();
                          }});
  OVFloatingWndShowCustomDlg(floating);
  // The expectations inside a step count only if the step ran, so the runner's count is checked as
  // well.
  EXPECT_EQ(runner.ran, 1);
  EXPECT_EQ(namesOf(floating->GetShowInfors()), (std::vector<QByteArray>{"Paste", "Copy"}));
  EXPECT_TRUE(floating->window()->isVisible());
  // After OK the bar is visible again at the point of the earlier show call, not at a default
  // position.
  EXPECT_EQ(floating->window()->pos(), QPoint(60, 70));

  // Reset brings back what the bar showed; cancel leaves the file.
  runner.steps.push_back({"FloatyCustom", [](QDialog& dialog) {
                            auto& custom = static_cast<FloatyCustom&>(dialog);
                            custom.deSelectAllClicked();
                            EXPECT_TRUE(custom.rightInfors().empty());
                            custom.resetClicked();
                            EXPECT_EQ(custom.rightInfors().size(), 2u);
                            custom.cancelClicked();
                          }});
  OVFloatingWndShowCustomDlg(floating);
  EXPECT_EQ(namesOf(floating->GetShowInfors()), (std::vector<QByteArray>{"Paste", "Copy"}));
}

TEST(FloatingButtonRecord, IconsHoldCountAndHelpText)
{
  auto* record = new COVFBButtonInfor(DUAtomFromString("Rec"), 0);
  EXPECT_EQ(record->refCount(), 1);
  // A new record has icon type 4 and no image. An image under index 0 turns the type into 2, and
  // one under index 7 brings it back to 4.
  EXPECT_EQ(record->iconType(), 4);
  EXPECT_TRUE(record->GetIcon(0).isNull());
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  record->SetIcon(image, 0);
  EXPECT_EQ(record->iconType(), 2);
  EXPECT_EQ(record->GetIcon(0), image);
  EXPECT_TRUE(record->GetIcon(1).isNull());
  record->SetIcon(image, 7);
  EXPECT_EQ(record->iconType(), 4);
  // The image set under index 7 is read back under index 1, which was null just before.
  EXPECT_EQ(record->GetIcon(1), image);

  YSToolButton* button = DVToolButtonNew(DUAtomFromString("Rec"), nullptr, 0, 0);
  record->setToolButton(button);
  OVToolButtonSetHelpText(record, "Help");
  // Both null calls must be ignored: a null text does not clear the help text, and a null record
  // is not followed.
  OVToolButtonSetHelpText(record, nullptr);
  OVToolButtonSetHelpText(nullptr, "Other");
  EXPECT_EQ(button->getHelpText(), QStringLiteral("Help"));
  DVToolButtonDestroy(button);
  record->AddRef();
  record->Release();
  EXPECT_EQ(record->refCount(), 1);
  // The count starts at 1 for the creator. AddRef and Release above cancel out, so this last call
  // is the one that gives the record up.
  record->Release();
}

// Filled by countRun: the sum of the client values over all runs, and the nesting count as it
// stood during the latest run.
int gRecordRuns = 0;
int gDepthSeen = 0;
// Adds the client value instead of 1, so the total also shows that the right data arrived with the
// call.
void countRun(void* data)
{
  gRecordRuns += *static_cast<int*>(data);
  gDepthSeen = g_nStatusCount;
}

TEST(FloatingButtonRecord, ShortKeysModesExecuteAndClone)
{
  auto* record = new COVFBButtonInfor(DUAtomFromString("Rec"), 0);
  // Counts entries by comparing addresses and never looks into the record, which is why it can
  // still be called after the record has been freed.
  const auto listed = [record] {
    const auto& list = OVShortKeyButtons();
    return std::count(list.begin(), list.end(), record);
  };
  record->SetShortKey('K', 4, 0);
  record->SetShortKey('L', 4, 0);
  EXPECT_EQ(listed(), 1) << "a second key does not list the record twice";
  // Key 0 takes the record off the list. It is then given a key again, so that the check after the
  // last Release has an entry that must disappear.
  record->SetShortKey(0, 0, 0);
  EXPECT_EQ(listed(), 0);
  record->SetShortKey('K', 4, 0);

  struct IconCase {
    int32_t index, type;
  };
  // Indexes 0, 1 and 3 map to types 2, 1 and 3. The negative index and 9 both give type 4, the
  // same as a record without an icon.
  for (const IconCase& c :
       {IconCase{0, 2}, IconCase{1, 1}, IconCase{3, 3}, IconCase{-1, 4}, IconCase{9, 4}}) {
    record->SetIconIndex(c.index);
    EXPECT_EQ(record->iconType(), c.type) << c.index;
  }

  record->SetCompactMode(true);
  record->SetRightAlignMenuMode(true);
  // Clearing one mode must leave the other set, so the two may not overwrite each other.
  record->SetCompactMode(false);
  EXPECT_FALSE(record->IsCompactMode());
  EXPECT_TRUE(record->IsRightAlignMenu());

  // The parent is a local object that the record points to. It outlives the record, which is
  // released before the test returns.
  COVFBButtonInfor parent(DUAtomFromString("Parent"), 0);
  parent.SetApplicationMode(0x4);
  record->setParent(&parent);
  EXPECT_EQ(record->GetApplicationMode(), 0x4u) << "taken from the parent";
  // The first read took 0x4 from the parent and stored it, so a later change of the parent to 0x8
  // no longer reaches the record. Code that changes a parent's mode has to do so before its
  // children are first asked.
  parent.SetApplicationMode(0x8);
  EXPECT_EQ(record->GetApplicationMode(), 0x4u) << "kept once read";

  int step = 2;
  EXPECT_FALSE(record->HasExecuteFunc());
  // Without a procedure this call does nothing, so the total after the next run is 2, from a
  // single call with step 2.
  OVToolButtonExecute(record);
  record->SetExecuteProc(&countRun);
  record->SetExecuteData(&step);
  OVToolButtonExecute(record);
  EXPECT_EQ(gRecordRuns, 2);
  // The nesting count is 1 while the procedure runs and back to 0 afterwards. A count that was not
  // lowered again would stay wrong for every later command.
  EXPECT_EQ(gDepthSeen, 1);
  EXPECT_EQ(g_nStatusCount, 0);

  _t_DVMenu menu = DVMenuNew("Drop", "Drop", nullptr);
  record->SetMenu(menu);
  // The test gives up its own reference at once; the record holds the menu from here on, and it is
  // still read below.
  DVMenuRelease(menu);
  COVFBButtonInfor* copy = OVToolButtonClone(record);
  EXPECT_EQ(copy->refCount(), 1);
  EXPECT_EQ(copy->name(), record->name());
  ASSERT_NE(copy->GetMenu(), nullptr);
  EXPECT_NE(copy->GetMenu(), record->GetMenu()) << "its own clone of the menu";
  EXPECT_EQ(copy->GetMenu()->getASName(), record->GetMenu()->getASName());
  OVToolButtonExecute(copy);
  // The clone uses the same step variable, so its run adds 2 to the 2 already counted.
  EXPECT_EQ(gRecordRuns, 4) << "the same procedure and client data";
  copy->Release();
  record->Release();
  EXPECT_EQ(listed(), 0) << "a freed record leaves the short-key list";
  EXPECT_EQ(OVToolButtonClone(nullptr), nullptr);
  // The total is global, so it is reset to let the test be repeated in one process.
  gRecordRuns = 0;
}

TEST(DescribedToolBars, KeepTheirOrderOwnersAndTrivialAnswers)
{
  COVFBBarInfor* main = OVToolBarNew(DUAtomFromString("Main"), "Main");
  COVFBBarInfor* menu = OVMenuBarNew(DUAtomFromString("Menu"), "Menu");
  COVFBBarInfor* side = OVToolBarNew(DUAtomFromString("Side"), "Side");
  // The third argument puts a bar before the fourth, or at the front if the fourth is null. Main
  // is appended, Menu goes to the front, and Side goes before Main, which gives Menu, Side, Main.
  OVFrisbeeAddToolBar(main, 0, false, nullptr);
  OVFrisbeeAddToolBar(menu, 0, true, nullptr);
  OVFrisbeeAddToolBar(side, 0, true, main);
  EXPECT_EQ(OVFrisbeeToolBars(), (std::vector<COVFBBarInfor*>{menu, side, main}));
  EXPECT_EQ(OVFrisbeeGetToolBar(DUAtomFromString("Side")), side);
  EXPECT_EQ(menu->menuBar, 1);
  EXPECT_EQ(main->menuBar, 0);

  COVFBButtonInfor* first = OVToolButtonNew(DUAtomFromString("First"), 3);
  COVFBButtonInfor* second = OVToolButtonNew(DUAtomFromString("Second"), 0);
  auto* sub = new COVFBButtonInfor(DUAtomFromString("Sub"), 0);
  // The sub-button is attached before its parent is on a bar, so adding the parent must also set
  // the owner of the records beneath it.
  second->AddSubButton(sub);
  struct Case {
    const char* what;
    long answer, expected;
  };
  // The answers are computed while the table is built, and a braced list is evaluated from first
  // to last. The adds therefore happen before the count and order rows, which expect Second, then
  // First; moving rows changes the results.
  const Case cases[] = {
      {"add to a null bar", OVToolBarAddButton(nullptr, first, false, nullptr), 0},
      {"add last", OVToolBarAddButton(main, first, false, nullptr), 1},
      {"add before first", OVToolBarAddButton(main, second, true, first), 1},
      {"count", OVToolBarGetNumButtons(main), 2},
      {"count of null", OVToolBarGetNumButtons(nullptr), 0},
      {"order", OVToolBarGetButtonByName(main, DUAtomFromString("Second")) == main->buttons[0], 1},
      {"sub-button found", OVToolBarGetButtonByName(main, DUAtomFromString("Sub")) == sub, 1},
      {"sub-button owner", sub->ownBar() == main, 1},
      {"type", OVToolButtonGetType(first), 3},
      {"dock position", OVToolBarGetDockPosition(main), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.answer, c.expected) << c.what;

  COVFBBarInfor* clone = OVToolBarClone(main);
  EXPECT_EQ(clone->name, main->name);
  // The clone takes the name but none of the buttons, so deleting it does not touch the records on
  // the original bar.
  EXPECT_TRUE(clone->buttons.empty());
  delete clone;

  // Destroying a record also takes it off its bar, so the bar keeps no pointer to it.
  OVToolButtonDestroy(first);
  EXPECT_EQ(main->buttons, std::vector<COVFBButtonInfor*>{second});
  for (COVFBBarInfor* bar : {menu, side, main})
    OVToolBarDestroy(bar);
  EXPECT_TRUE(OVFrisbeeToolBars().empty());
  // The test still holds its own reference to this record after its bar is gone, and gives it up
  // here.
  second->Release();
}

TEST(DescribedToolBars, TheLayersTrivialOperationsAnswerNoneAndChangeNothing)
{
  COVFBBarInfor* bar = OVToolBarNew(DUAtomFromString("Trivial"), "Trivial");
  OVFrisbeeAddToolBar(bar, 0, false, nullptr);
  COVFBButtonInfor* record = OVToolButtonNew(DUAtomFromString("Rec"), 0);
  OVToolBarAddButton(bar, record, false, nullptr);
  // Counts executions. Of the calls below only CommandExecute may run the procedure, so the table
  // expects exactly 1.
  int runs = 0;
  record->SetExecuteProc([](void* data) { ++*static_cast<int*>(data); });
  record->SetExecuteData(&runs);

  OVFrisbeeHideContextToolBar(nullptr);
  OVFrisbeeReleaseContextToolBar(nullptr);
  DestroyFrisbeeBars();
  OVToolBarUpdateButtonStates(bar);
  OVAppLoadImage("icon", 16);
  char layout[8] = "kept";
  OVDocGetLayoutName(nullptr, layout);
  bar->ShowFrameToolBar(nullptr, false);
  record->SetIconName(0, QStringLiteral("icon"));
  record->SetHelpText(QStringLiteral("Help"));
  record->SetIconToolTips({QStringLiteral("tip")});
  record->SetPaletteIconsName({QStringLiteral("palette")});
  record->SetPaletteIcons({QImage(2, 2, QImage::Format_ARGB32)});
  record->SetGalleryInfo(1, nullptr);
  record->SetGallerySelectIndex(3);
  record->SetSliderPos(5);
  record->UpdateState();
  QString label = QStringLiteral("&Open && Save");
  RemoveLabelPrefix(label);
  QString tip = QStringLiteral("Sa&ve");
  RemoveToolTipPrefix(tip);
  COVFBButtonInfor::CommandExecute(record);

  struct Case {
    const char* what;
    bool answer, expected;
  };
  // These rows are evaluated after all the calls above, so each compares the state they left
  // behind. The bar is still marked visible although ShowFrameToolBar was given false, and the
  // text setters have not changed what the getters return.
  const Case cases[] = {
      {"bars kept", OVFrisbeeToolBars() == std::vector<COVFBBarInfor*>{bar}, true},
      {"buttons kept", bar->buttons == std::vector<COVFBButtonInfor*>{record}, true},
      {"layout name untouched", std::strcmp(layout, "kept") == 0, true},
      {"frame bar leaves the flag", bar->visible_ == 1, true},
      {"real bar", bar->FindRealBar() != nullptr, false},
      {"image parses", ParseImageResName("icon") == 1, true},
      {"image", CYImageLoader::LoadImageFromName("icon") != nullptr, false},
      {"image, inner", CYImageLoader::LoadImageFromName_i("icon") != nullptr, false},
      {"cursor", CYImageLoader::LoadCursorFromName("hand") != nullptr, false},
      {"cursor, inner", CYImageLoader::LoadCursorFromName_i("hand") != nullptr, false},
      {"app cursor", OVAppLoadCursor("hand") != nullptr, false},
      {"active frame", OVAppGetActiveFrame() != nullptr, false},
      {"active view container", OVAppGetActiveViewContainer() != nullptr, false},
      {"layout editing", OVLayoutIsEditing("layout"), false},
      {"image scaled", IsImageScaled(), false},
      {"label unchanged", label == QStringLiteral("&Open && Save"), true},
      {"tooltip unchanged", tip == QStringLiteral("Sa&ve"), true},
      {"icon name not kept", record->GetIconName(0).isEmpty(), true},
      {"slider not moved", record->GetSliderPos() == 0, true},
      {"execute ex2", record->ExecuteEx2(), false},
      {"palette button", record->CreatePaletteButton() != nullptr, false},
      {"callback executes", runs == 1, true},
      {"callback enabled", COVFBButtonInfor::CommandIsEnabled(record), true},
      {"callback marked", COVFBButtonInfor::CommandIsMarked(record), false},
      {"callback visible", COVFBButtonInfor::CommandIsVisible(record), true},
      {"callback tooltip", COVFBButtonInfor::CommandToolTip(record) == record->GetToolTip(), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.answer, c.expected) << c.what;

  FakeDocModel model;
  DVDoc doc = model.make();
  // The flag starts at 1, so the sequence false, true, false changes it on every pass. The third
  // argument is passed as the opposite of the second, which shows that the flag follows only the
  // second.
  for (const bool show : {false, true, false}) {
    bar->ShowToolBar(doc, show, !show);
    EXPECT_EQ(bar->visible_, show ? 1 : 0) << "a document of this process follows the flag";
  }
  // The record is destroyed while its bar still exists, so it can be taken off the bar before the
  // bar itself goes.
  OVToolButtonDestroy(record);
  OVToolBarDestroy(bar);
}

} // namespace
