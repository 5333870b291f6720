// The Pages commands as menu items over real documents without windows:
// which commands a document allows, the pan-box pair, replace's range
// check and which dialog each command opens.
#include "ThumbnailTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/RecordedAlerts.h"
#include "common/ScriptedModalRunner.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/ThumbReplacePages.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPageNumberingWindowController.h"
#include "BuildinPanel/Thumbnail/YSPagesCommands.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "Document/YSDocHosts.h"
#include "Document/YSDocWindows.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/folvane.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using thumbnail_test::PageTest;

namespace {

using Names = std::set<std::string>;

// Runs the Pages menu commands on documents opened without windows and checks their enabling,
// visibility and effects. The commands find their document through a hook that returns gActive, so
// a test has to activate one before it reads or runs an item. Permission requests are answered
// from gRefused, and dialogs are logged in gDialogs instead of being opened. The numbering tests
// take that recorder out and script the real dialog's modal steps. The fixture installs these
// hooks before it builds the menu and puts the replaced ones back at the end.
YSDoc* gActive = nullptr;
// The object and operation that the permission check turns down. The value {0, 0} is the resting
// state, in which a document of six plain pages has every gated item enabled.
std::pair<int32_t, int32_t> gRefused{0, 0};
std::vector<std::pair<YSPageDialog, DVDoc>> gDialogs;

// Grants every request but the pair in gRefused, so a case shows which commands depend on that one
// permission.
DUBool refuseOne(DVDoc, int32_t object, int32_t operation)
{
  return std::make_pair(object, operation) == gRefused ? 0 : 1;
}

// Returns at once without opening anything, so a dialog command can be executed without a scripted
// modal step.
int64_t recordDialog(YSPageDialog dialog, DVDoc doc)
{
  gDialogs.emplace_back(dialog, doc);
  return 0;
}

class PagesCommandsTest : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    previousHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    RegisterThumbSelServer();
    // The hook is withdrawn before the new one goes in. The callable that comes back is kept,
    // because TearDown needs it to restore the earlier state.
    putBack_ = YSDocWindowHooks::currentDocument.withdraw();
    YSDocWindowHooks::currentDocument.install(
        [] { return static_cast<YSFrameDocument*>(gActive); });
    DVSetDocPermCheck(&refuseOne);
    previousRunner_ = SetPageDialogRunner(&recordDialog);

    menu = DVMenuNew("", "PagesTest", nullptr);
    AddPageMenuItem(menu, false);
    AddSendMenuItem(menu);
    InitThumbnailMenu(menu);
  }

  void TearDown() override
  {
    DVMenuRelease(menu);
    SetPageDialogRunner(previousRunner_);
    DVSetDocPermCheck(nullptr);
    gRefused = {0, 0};
    gDialogs.clear();
    gActive = nullptr;
    putBack_();
    PageTest::TearDown();
    // The earlier selection host returns only after the base fixture has finished, so the one from
    // SetUp is still in place while PageTest::TearDown runs.
    DVInstallSelectionDocHost(previousHost_);
  }

  YSDoc* activate(YSDoc* doc)
  {
    gActive = doc;
    return doc;
  }

  // The acquired reference is given back before the name is compared, so callers get a handle they
  // must not release and that is good only as long as the menu lives. An unknown name fails the
  // test and gives null.
  _t_DVMenuItem item(const char* name) const
  {
    const DUAtom atom = DUAtomFromString(name);
    for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
      _t_DVMenuItem found = DVMenuAcquireMenuItemByIndex(menu, i);
      DVMenuItemRelease(found);
      if (DVMenuItemGetName(found) == atom)
        return found;
    }
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }

  // Page numbers are zero-based. The vector is made on the heap because the selection has to
  // outlive this call, and callers here never free it themselves.
  void select(YSDoc* doc, std::vector<int32_t> pages)
  {
    DVDocSetSelection(doc->dvDoc(), DUAtomFromString("Thumbnail"),
                      new YSThumbSelectionData(std::move(pages)), 0);
  }

  _t_DVMenu menu = nullptr;

private:
  DVSelectionDocHost* previousHost_ = nullptr;
  std::function<void()> putBack_;
  YSPageDialogRunner previousRunner_ = nullptr;
};

// The enabled state of these items is read in every case, so an item missing from a case's
// disabled set is asserted to be enabled.
const char* const kGated[] = {"PageExtract",     "PageInsert",  "PageRotate", "PageDelete",
                              "PageReplace",     "PageCrop",    "PageSwap",   "PageDuplicate",
                              "PageNumbering",   "SendToBegin", "SendToEnd",  "SendToNo",
                              "ThumbDocAssembly"};

} // namespace

TEST_F(PagesCommandsTest, EnableRulesFollowPageCountXfaAndPermissions)
{
  const Names sendTo = {"SendToBegin", "SendToEnd", "SendToNo"};
  struct Case {
    const char* what;
    int pages;
    bool xfa;
    std::pair<int32_t, int32_t> refused;
    Names disabled;
  };
  // PageReplace and the three send-to items are disabled under either refused permission, deletion
  // or insertion. PageSwap and PageDuplicate depend on insertion only, and PageDelete on deletion
  // only.
  const Case cases[] = {
      {"six pages", 6, false, {0, 0}, {}},
      {"one page",
       1,
       false,
       {0, 0},
       {"PageDelete", "PageSwap", "SendToBegin", "SendToEnd", "SendToNo"}},
      {"XFA form",
       6,
       true,
       {0, 0},
       {"PageDelete", "PageReplace", "PageInsert", "SendToBegin", "SendToEnd", "SendToNo"}},
      {"page deletion refused",
       6,
       false,
       {DD_PERM_OBJ_PAGE, DD_PERM_OPR_DELETE},
       {"PageDelete", "PageReplace", "SendToBegin", "SendToEnd", "SendToNo"}},
      {"page insertion refused",
       6,
       false,
       {DD_PERM_OBJ_PAGE, DD_PERM_OPR_INSERT},
       {"PageReplace", "PageInsert", "PageSwap", "PageDuplicate", "SendToBegin", "SendToEnd",
        "SendToNo"}},
  };
  // Numbers the files, so a case does not write over the document an earlier case opened.
  int n = 0;
  for (const Case& c : cases) {
    std::vector<tessarin::test::PageSpec> pages(static_cast<std::size_t>(c.pages));
    // The XFA case differs from the six-page case only by the /XFA entry in the form dictionary;
    // that entry alone has to disable its six items.
    const std::string path =
        tessarin::test::makePdf(folder() + "/case" + std::to_string(n++) + ".pdf", pages,
                                c.xfa ? "/AcroForm << /Fields [] /XFA (stub) >>" : "");
    activate(openPath(path));
    ASSERT_NE(gActive, nullptr) << c.what;
    gRefused = c.refused;
    for (const char* name : kGated)
      EXPECT_EQ(DVMenuItemIsEnabled(item(name)) != 0, !c.disabled.count(name))
          << c.what << ": " << name;
    // Lifted again so that the next document is opened with nothing refused.
    gRefused = {0, 0};
  }

  // Without an active document nothing is enabled and nothing runs.
  activate(nullptr);
  for (const char* name : kGated)
    EXPECT_FALSE(DVMenuItemIsEnabled(item(name))) << name;
  DVMenuItemExecute(item("PageRotate"));
  EXPECT_TRUE(gDialogs.empty());
}

TEST_F(PagesCommandsTest, SendToNeverTakesEveryPageNorSendsAPageWhereItIs)
{
  // The values run from 0 to 2 and are passed as the third argument of SendToSelectionAllowed, so
  // their order must match the targets that function knows.
  enum { Begin, End, Position };
  struct Case {
    std::vector<int32_t> selected;
    bool begin, end, position;
  };
  // In a document of six pages, {0} cannot go to the beginning and {5} cannot go to the end, since
  // they are there already. {0, 5} may go to either, because one of the two pages still moves.
  // Selecting all six is refused for every target, as no page would remain to place them against.
  // An empty selection is allowed.
  const Case cases[] = {
      {{}, true, true, true},
      {{0}, false, true, true},
      {{5}, true, false, true},
      {{0, 5}, true, true, true},
      {{0, 1, 2, 3, 4, 5}, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendToSelectionAllowed(6, c.selected, Begin), c.begin) << c.selected.size();
    EXPECT_EQ(SendToSelectionAllowed(6, c.selected, End), c.end) << c.selected.size();
    EXPECT_EQ(SendToSelectionAllowed(6, c.selected, Position), c.position) << c.selected.size();
  }
  // A single page has nowhere to go, so even the empty selection that six pages allow is refused.
  EXPECT_FALSE(SendToSelectionAllowed(1, {}, Position));
}

TEST_F(PagesCommandsTest, ThePanBoxItemsAreNeverVisibleTogether)
{
  for (const bool shown : {false, true}) {
    SetShowPanBox(shown);
    // The item offering the opposite state is the visible one: with the box hidden,
    // ThumbShowPanBox is visible and ThumbHidePanBox is not.
    EXPECT_NE(DVMenuItemIsVisible(item("ThumbShowPanBox")) != 0, shown);
    EXPECT_EQ(DVMenuItemIsVisible(item("ThumbHidePanBox")) != 0, shown);
    // Runs whichever item is visible, which has to flip the state.
    DVMenuItemExecute(item(shown ? "ThumbHidePanBox" : "ThumbShowPanBox"));
    EXPECT_EQ(IsShowPanBox(), !shown);
  }
  // The last round leaves the box hidden, and the fixture does not reset this setting, so it is
  // switched on again here.
  SetShowPanBox(true);
}

namespace {

std::vector<std::pair<int32_t, int32_t>> gReplaceRuns;
// Logs a run only when source files came along, so a command that reached the dialog with an empty
// list would show up as a missing run. Nothing is replaced, which is why the page order can be
// checked at the end.
int64_t recordReplace(DVDoc, int32_t first, int32_t last, YSDocItems& items)
{
  if (!items.empty())
    gReplaceRuns.emplace_back(first, last);
  return 0;
}

} // namespace

TEST_F(PagesCommandsTest, ReplaceNeedsAContinuousSelection)
{
  YSDoc* doc = activate(openNumbered(6));
  const QString needContinuous =
      LocalizedString::Lookup(QStringLiteral("thumbnail_error_replacepages_needcontinuous"));
  struct Case {
    std::vector<int32_t> selected;
    bool refused;
  };
  // {1, 2, 4} has a gap and is refused. {1, 2, 3} passes as the run 1 to 3, and no selection at
  // all passes as the run 0 to 0.
  const Case cases[] = {{{1, 2, 4}, true}, {{1, 2, 3}, false}, {{}, false}};
  // The open panel is swapped for one that delivers gChosenPaths, so the command gets its source
  // file without a user.
  DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
  test_panels::gChosenPaths = {QString::fromStdString(numberedFile(2, "source.pdf"))};
  const YSReplaceDialogRunner previous = SetReplaceDialogRunner(&recordReplace);
  tessarin::test::ScriptedModalRunner panels;
  for (const Case& c : cases) {
    if (c.selected.empty())
      DVDocClearSelection(doc->dvDoc(), 0);
    else
      select(doc, c.selected);
    alerts.messages.clear();
    gReplaceRuns.clear();
    // Only an accepted selection gets as far as the open panel. A refused one must stop before it,
    // so no step is queued for it.
    if (!c.refused)
      panels.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
    DVMenuItemExecute(item("ReplacePage"));
    EXPECT_EQ(alerts.messages, c.refused ? QStringList{needContinuous} : QStringList{})
        << c.selected.size();
    // Past the check the chosen file goes to the replace dialog with the run.
    const std::pair<int32_t, int32_t> run =
        c.selected.empty() ? std::make_pair(0, 0)
                           : std::make_pair(c.selected.front(), c.selected.back());
    EXPECT_EQ(gReplaceRuns, c.refused ? decltype(gReplaceRuns){} : decltype(gReplaceRuns){run})
        << c.selected.size();
  }
  // The runner, the panel factories and the chosen paths are global and not covered by TearDown,
  // so they are put back here.
  SetReplaceDialogRunner(previous);
  DVSetFilePanelFactories(nullptr, nullptr);
  test_panels::gChosenPaths.clear();
  EXPECT_EQ(order(doc->pdDoc()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PagesCommandsTest, DialogCommandsOpenTheirDialogOnTheActiveDocument)
{
  YSDoc* doc = activate(openNumbered(3));
  // Extract, rotate and delete each exist under two item names, and both must lead to the same
  // dialog.
  const std::pair<const char*, YSPageDialog> cases[] = {
      {"PageExtract", YSPageDialog::Extract},     {"ExtractPage", YSPageDialog::Extract},
      {"PageRotate", YSPageDialog::Rotate},       {"RotatePage", YSPageDialog::Rotate},
      {"PageDelete", YSPageDialog::Delete},       {"DeletePage", YSPageDialog::Delete},
      {"PageDuplicate", YSPageDialog::Duplicate}, {"PageSwap", YSPageDialog::Swap},
      {"PageNumbering", YSPageDialog::Numbering},
  };
  for (const auto& [name, dialog] : cases) {
    gDialogs.clear();
    DVMenuItemExecute(item(name));
    // Exactly one entry is required before the next checks read gDialogs[0].
    ASSERT_EQ(gDialogs.size(), 1) << name;
    EXPECT_EQ(gDialogs[0].first, dialog) << name;
    EXPECT_EQ(gDialogs[0].second, doc->dvDoc()) << name;
  }
}

TEST_F(PagesCommandsTest, ThePageOrganiserAdditionHoldsThePageAndSendToCommands)
{
  _t_DVMenu addition = DVMenuNew("", "PageEx", nullptr);
  AVContextMenuAdditionForPanel(DUAtomFromString("PageEx"), addition, nullptr, nullptr);
  std::vector<std::string> names;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(addition); ++i) {
    _t_DVMenuItem entry = DVMenuAcquireMenuItemByIndex(addition, i);
    // The name is copied into a string while the item is still held; the release comes after.
    names.push_back(DUAtomGetString(DVMenuItemGetName(entry)));
    DVMenuItemRelease(entry);
  }
  DVMenuRelease(addition);
  EXPECT_EQ(names,
            (std::vector<std::string>{"PageExtract", "PageInsert", "PageRotate", "PageDelete",
                                      "PageReplace", "PageCrop", "PageSwap", "PageDuplicate",
                                      "separator", "SendToBegin", "SendToEnd", "SendToNo"}));
}

TEST_F(PagesCommandsTest, NumberingStartsAreWholeNumbersThatFit)
{
  // An expected -1 means the text is refused. 2147483647 is the largest 32-bit value and passes,
  // while 2147483648 is one too many. Zero, signs, trailing letters and a leading space are
  // refused as well.
  const std::pair<const char*, int32_t> cases[] = {
      {"1", 1},   {"42", 42}, {"2147483647", 2147483647}, {"0", -1},          {"", -1},
      {"-2", -1}, {"3a", -1}, {"99999999999", -1},        {"2147483648", -1}, {" 3", -1},
  };
  for (const auto& [text, expected] : cases) {
    int32_t start = -1;
    const bool ok = YSPageNumberingWindowController::parseStart(QString::fromLatin1(text), &start);
    EXPECT_EQ(ok, expected > 0) << text;
    if (ok)
      EXPECT_EQ(start, expected) << text;
  }
}

TEST_F(PagesCommandsTest, NumberingTheSelectedSpanWritesTheLabels)
{
  YSDoc* doc = activate(openNumbered(9));
  // Only two pages are selected, but the numbering covers the span between them: pages 2 to 6 get
  // labels, five in all.
  select(doc, {2, 6});
  // Without the recorder the command opens its real dialog, which the scripted step then operates.
  SetPageDialogRunner(nullptr);
  const QString startError =
      LocalizedString::Lookup(QStringLiteral("thumbnail_error_numberingpages_start"));
  QString sample;
  QStringList refusals;
  tessarin::test::ScriptedModalRunner runner;
  runner.steps.push_back({"YSPageNumberingWindowController",
                          [&](QDialog& d) {
                            auto* style = d.findChild<QComboBox*>("popupStyle");
                            auto* start = d.findChild<QLineEdit*>("editStart");
                            EXPECT_TRUE(
                                d.findChild<QAbstractButton*>("radioSelected")->isChecked());
                            style->setCurrentIndex(3);
                            start->setText(QStringLiteral("4"));
                            // Read straight after the text is set, so the sample has to follow the
                            // fields without OK being pressed.
                            sample = d.findChild<QLabel*>("labelSample")->text();
                            // A refused start keeps the dialog open.
                            start->setText(QStringLiteral("99999999999"));
                            // Emptied just before the click, so refusals holds only what this one
                            // attempt reported.
                            alerts.messages.clear();
                            d.findChild<QAbstractButton*>("okButton")->click();
                            refusals = alerts.messages;
                            start->setText(QStringLiteral("4"));
                            d.findChild<QAbstractButton*>("okButton")->click();
                          },
                          0});
  // The scripted step runs inside this call, so sample and refusals are filled only once it
  // returns.
  DVMenuItemExecute(item("PageNumbering"));
  EXPECT_EQ(sample, QStringLiteral("IV, V, VI, ..."));
  EXPECT_EQ(refusals, QStringList{startError});
  YSPageLabels labels(doc->pdDoc());
  QStringList texts;
  for (int32_t page = 2; page <= 6; ++page)
    texts << labels.getLabelText(page);
  // Starting at 4, the five pages count up to 8.
  EXPECT_EQ(texts, QStringList({"IV", "V", "VI", "VII", "VIII"}));
  EXPECT_TRUE(doc->isModified());
}

TEST_F(PagesCommandsTest, NumberingExtendsThePrecedingSectionOnlyOverPartOfTheDocument)
{
  YSDoc* doc = activate(openNumbered(6));
  {
    YSPageLabels labels(doc->pdDoc());
    YSPageLabelInfo roman;
    roman.from = 0;
    roman.to = 1;
    roman.style = DUAtomFromString("R");
    labels.updatePageLabels(roman);
  }
  SetPageDialogRunner(nullptr);
  tessarin::test::ScriptedModalRunner runner;
  // Without a selection every page is chosen: extending is not offered.
  bool extendOffered = true;
  runner.steps.push_back(
      {"YSPageNumberingWindowController",
       [&](QDialog& d) {
         EXPECT_FALSE(d.findChild<QAbstractButton*>("radioSelected")->isEnabled());
         extendOffered = d.findChild<QAbstractButton*>("radioExtend")->isEnabled();
       },
       0});
  // The command reads the selection when it runs, so it has to be cleared first.
  DVDocClearSelection(doc->dvDoc(), 0);
  DVMenuItemExecute(item("PageNumbering"));
  EXPECT_FALSE(extendOffered);

  // Pages 2 to 4 come directly after the Roman section, so extending it carries on with III, IV
  // and V.
  select(doc, {2, 4});
  runner.steps.push_back({"YSPageNumberingWindowController",
                          [&](QDialog& d) {
                            d.findChild<QAbstractButton*>("radioExtend")->click();
                            // An extended section takes its number from the pages before it, so
                            // there is no start to type.
                            EXPECT_FALSE(d.findChild<QLineEdit*>("editStart")->isEnabled());
                            d.findChild<QAbstractButton*>("okButton")->click();
                          },
                          0});
  DVMenuItemExecute(item("PageNumbering"));
  YSPageLabels labels(doc->pdDoc());
  QStringList texts;
  for (int32_t page = 0; page < 6; ++page)
    texts << labels.getLabelText(page);
  // The sixth page lies outside the selected span, and its label is not compared.
  EXPECT_EQ(texts.mid(0, 5), QStringList({"I", "II", "III", "IV", "V"}));
}
