// The File and Edit commands, the tab bar's menu, revert, and the visible
// menu bar's validation and key path, over documents opened on the real
// open path into a shown frame.
#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSAppMenuProcs.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSFileCommands.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/FrameBridge.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenuKeyEquivalent.h"
#include "RealDocumentFixture.h"
#include "ToolBar/DVToolButton.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The viewer menu bar is the process's: its File and Edit menus are built
// once for the suite.
void ensureCommandMenus()
{
  // A static's initialiser runs once, so SetUp can call this before each test without building the
  // menus a second time.
  static const bool built = [] {
    InitFileMenu();
    InitEditMenu();
    return true;
  }();
  (void)built;
}

bool enabledByName(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  // ASSERT cannot be used in a function that returns a value. A missing item is reported here and
  // then counts as disabled.
  EXPECT_NE(item, nullptr) << name;
  const bool enabled = item && DVMenuItemIsEnabled(item);
  DVMenuItemRelease(item);
  return enabled;
}

// Nothing here asks whether the item is enabled; a test that cares checks enabledByName first.
void runByName(const char* name)
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name);
  ASSERT_NE(item, nullptr) << name;
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
}

// Writes a title that can be looked for later, in the saved bytes or after a revert, and sets the
// modified flag by hand.
void modify(YSDoc* doc, const char* title)
{
  DDDocSetInfo(doc->getPDDoc(), "Title", title, static_cast<int32_t>(std::strlen(title)));
  DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
}

QString infoTitle(YSDoc* doc)
{
  char buffer[64] = {};
  // One byte less than the buffer is offered, so the last of the 64 zeroed bytes stays as the
  // terminator.
  DDDocGetInfo(doc->getPDDoc(), "Title", buffer, sizeof buffer - 1);
  return QString::fromLatin1(buffer);
}

// Null when no frame is active or when the active one is not a YSFrameController.
YSFrameController* frontFrame()
{
  return dynamic_cast<YSFrameController*>(DVActiveFrame());
}

// An undo entry with a title of its own, so that a test can tell the document's undo title from
// the default text.
class TitledUndo final : public YSUndoBase {
public:
  bool canUndo() override { return true; }
  QString getUndoTitle() override { return QStringLiteral("Undo Typing"); }
};

// Adds the command menus and scripted alerts to the real-document fixture. A test that leads to a
// question fills alerts.answers before it runs the command.
class MenuCommandsTest : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    ensureCommandMenus();
  }
  void TearDown() override
  {
    // A remembered yes would let save all go ahead without asking in a later test, so the
    // preference is put back to 0 after each one.
    DVAlertSetPref("AlertPref.SaveAll", 0);
    RealDocumentFixture::TearDown();
  }
  YSDoc* openPdf(const char* name, int pages = 1)
  {
    tessarin::test::makePdf(dir.filePath(name).toStdString(), pages);
    return openFile(QString::fromLatin1(name));
  }
  // As a member it outlives the test body and is still in place while TearDown runs.
  viewer_test::ScriptedAlerts alerts;
};

TEST_F(MenuCommandsTest, WithoutADocumentOnlyTheDocumentFreeCommandsAreEnabled)
{
  ASSERT_EQ(DVAppGetActiveDoc(), nullptr);
  struct Case {
    const char* name;
    bool enabled;
  };
  // Items are found by name, not by their shown title. Quit and Exit both have to exist, since
  // enabledByName fails the test for a name it cannot find.
  for (const Case& c :
       {Case{"Close", false}, Case{"Print", false}, Case{"Save", false}, Case{"SaveAs", false},
        Case{"Open", true}, Case{"Quit", true}, Case{"Exit", true}, Case{"FromBlankPage", true},
        Case{"Preferences", true}, Case{"Email", false}})
    EXPECT_EQ(enabledByName(c.name), c.enabled) << c.name;
  EXPECT_FALSE(FileCloseEnabled(nullptr));
  EXPECT_FALSE(PrintEnabled(nullptr));
}

TEST_F(MenuCommandsTest, SaveByNameWritesTheChangeAndSaveAsFollowsThePermission)
{
  YSDoc* doc = openPdf("a.pdf");
  ASSERT_NE(doc, nullptr);
  // Asserted first, so that SaveAs is checked on a document known to permit it.
  ASSERT_TRUE(DDDocGetPermissions(doc->getPDDoc()) & DD_PERM_SAVE_AS);
  EXPECT_TRUE(enabledByName("SaveAs"));
  modify(doc, "Changed by Save");
  ASSERT_TRUE(enabledByName("Save"));
  runByName("Save");
  // modify changed only the document in memory, so finding the title in the file's bytes shows
  // that Save wrote it.
  const std::string bytes = tessarin::test::readFileBytes(dir.filePath("a.pdf").toStdString());
  EXPECT_NE(bytes.find("Changed by Save"), std::string::npos);
  EXPECT_FALSE(doc->isModified());
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(MenuCommandsTest, SaveAllRemembersOnlyAYesWithTheBoxTicked)
{
  YSDoc* doc = openPdf("a.pdf");
  ASSERT_NE(doc, nullptr);
  struct Case {
    int16_t answer;
    bool saved;
    int32_t stored;
  };
  // The order matters. Answer 2 comes first and must leave the preference at 0 although the box is
  // ticked; answer 1 then stores 1. The other way round, the remembered yes would keep the second
  // question from being asked.
  for (const Case& c : {Case{2, false, 0}, Case{1, true, 1}}) {
    modify(doc, "Saved by all");
    alerts.answers = {c.answer};
    alerts.checkBoxAnswers = {true};
    // The list of shown alerts grows over the rounds, so each round counts from where it stood.
    const size_t before = alerts.shown.size();
    ASSERT_TRUE(FileSaveAllEnabled(nullptr));
    FileSaveAllExecute(nullptr);
    ASSERT_EQ(alerts.shown.size(), before + 1);
    EXPECT_TRUE(alerts.shown.back().checkBoxShown);
    EXPECT_FALSE(alerts.shown.back().checkBoxChecked && c.answer == 0);
    EXPECT_EQ(doc->isModified(), !c.saved) << c.answer;
    EXPECT_EQ(DVAlertGetPref("AlertPref.SaveAll"), c.stored) << c.answer;
  }
  // Once remembered, save all goes ahead without asking.
  modify(doc, "Saved again");
  const size_t before = alerts.shown.size();
  FileSaveAllExecute(nullptr);
  EXPECT_EQ(alerts.shown.size(), before);
  EXPECT_FALSE(doc->isModified());
}

TEST_F(MenuCommandsTest, TabBarMenuHasTenItemsInFiveGroupsAndIsMadeOnce)
{
  _t_DVMenu menu = GetTabBarPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetTabBarPopupMenu(), menu);
  int items = 0, separators = 0;
  // Separators are menu items too and are told apart by the title "-", so the loop passes 15
  // entries: 10 commands and 5 separators.
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    char title[64] = {};
    DVMenuItemGetTitle(item, title, sizeof title);
    (std::strcmp(title, "-") == 0 ? separators : items)++;
    DVMenuItemRelease(item);
  }
  EXPECT_EQ(items, 10);
  EXPECT_EQ(separators, 5);
}

TEST_F(MenuCommandsTest, RevertReopensTheFileWithTheChangesGoneOnTheSamePage)
{
  YSDoc* doc = openPdf("three.pdf", 3);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(CanRevertToLastSave()) << "nothing to revert";
  // Moved before the revert, so that the 2 read at the end has to have been carried over to the
  // reopened document.
  DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 2);
  modify(doc, "Lost by revert");
  ASSERT_TRUE(CanRevertToLastSave());

  alerts.answers = {2}; // Cancel
  RevertToLastSave();
  ASSERT_EQ(YSDocumentController::shared().numDocs(), 1);
  // The same pointer shows that Cancel left the document open as it was.
  EXPECT_EQ(YSDocumentController::shared().document(0), doc);

  alerts.answers = {1};
  RevertToLastSave();
  ASSERT_EQ(YSDocumentController::shared().numDocs(), 1);
  // The old document may be gone after a revert, so doc is not used from here on and the new one
  // is taken from the controller.
  YSDoc* reopened = YSDocumentController::shared().document(0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->isModified());
  EXPECT_NE(infoTitle(reopened), QStringLiteral("Lost by revert"));
  EXPECT_EQ(DVPageViewGetCurPageNo(DVDocGetPageView(reopened->dvDoc())), 2);
}

TEST_F(MenuCommandsTest, ATemporaryDocumentIsNotOfferedRevert)
{
  YSDoc* doc = openPdf("temp.pdf");
  ASSERT_NE(doc, nullptr);
  modify(doc, "Changed");
  // The modified flag stays set through both checks, so the temporary mark alone decides the
  // answer.
  doc->setTemp(true);
  EXPECT_FALSE(CanRevertToLastSave());
  doc->setTemp(false);
  EXPECT_TRUE(CanRevertToLastSave());
  DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
}

TEST_F(MenuCommandsTest, AFocusedLineEditTakesTheClipboardCommandsBeforeTheDocument)
{
  YSDoc* doc = openPdf("a.pdf", 2);
  ASSERT_NE(doc, nullptr);
  // The document gets a selection of its own where it can, so a copy that went to the document
  // would not leave the field's text on the clipboard.
  if (doc->canSelectAll())
    doc->selectAll();
  auto* window = static_cast<QMainWindow*>(frontFrame()->window());
  auto* field = new QLineEdit(QStringLiteral("field text"), window);
  field->show();
  QApplication::setActiveWindow(window);
  field->setFocus();
  QApplication::processEvents();
  // The commands choose their target by the focus, so without it the checks below would not be
  // about the field.
  ASSERT_EQ(QApplication::focusWidget(), field);

  field->selectAll();
  EXPECT_TRUE(CopyEnabled(nullptr));
  EXPECT_TRUE(CutEnabled(nullptr));
  CopyExecute(nullptr);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("field text"));
  // Moving the cursor drops the selection and leaves it at the end, so the paste is appended:
  // "field text" becomes "field textfield text".
  field->setCursorPosition(field->text().size());
  EXPECT_FALSE(CopyEnabled(nullptr)) << "no selection in the field";
  EXPECT_TRUE(PasteEnabled(nullptr));
  PasteExecute(nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("field textfield text"));
  field->setReadOnly(true);
  EXPECT_FALSE(PasteEnabled(nullptr));
  // Deleted by hand, since the parent window would otherwise keep the field for as long as it
  // lives itself.
  delete field;
}

TEST_F(MenuCommandsTest, UndoFollowsTheDocumentsUndoTitle)
{
  auto tooltip = [] {
    // The text belongs to the caller, so it is turned into a string before it is destroyed.
    DUText text = UndoToolTip(nullptr, 0);
    const QString string = NSStringFromASText(text);
    DUTextDestroy(text);
    return string;
  };
  const QString help = LocalizedString::Lookup(QStringLiteral("help_undo"));
  EXPECT_EQ(tooltip(), help);
  EXPECT_FALSE(UndoEnabled(nullptr));

  YSMainMenu* bar = YSMainMenu::ofWindow(frontFrame()->window());
  // Holds a bar only when the window has none. bar is a plain pointer in both cases and never owns
  // what it points to.
  std::unique_ptr<YSMainMenu> own;
  if (!bar) {
    own = std::make_unique<YSMainMenu>(frontFrame());
    bar = own.get();
  }
  QAction* undo = bar->actionNamed(QStringLiteral("doUndo:"));
  ASSERT_NE(undo, nullptr);
  // Validation also rewrites the item's text: the plain undo label while there is nothing to undo,
  // "Undo Typing" once that entry is in the list.
  EXPECT_FALSE(bar->validateMenuItem(undo));
  EXPECT_EQ(undo->text(), LocalizedString::Lookup(QStringLiteral("label_undo")));

  YSDoc* doc = openPdf("a.pdf");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(tooltip(), help);
  doc->undoList()->addUndo(std::make_shared<TitledUndo>());
  EXPECT_TRUE(UndoEnabled(nullptr));
  EXPECT_EQ(tooltip(), QStringLiteral("Undo Typing"));
  EXPECT_TRUE(bar->validateMenuItem(undo));
  EXPECT_EQ(undo->text(), QStringLiteral("Undo Typing"));
  doc->undoList()->clearUndos();
}

TEST(EditButtons, MadeByTheirExactNames)
{
  struct Case {
    const char* requested;
    const char* made; // null: none
  };
  // Case counts: "deselectall" makes nothing, while "DeselectAll" makes a button whose own name is
  // spelt "DeSelectAll".
  for (const Case& c :
       {Case{"Cut", "Cut"}, Case{"Delete", "Delete"}, Case{"SelectAll", "SelectAll"},
        Case{"DeselectAll", "DeSelectAll"}, Case{"deselectall", nullptr}, Case{"Undo", nullptr}}) {
    _t_DVToolButton button = CreateToolButtonByName(c.requested);
    if (!c.made) {
      EXPECT_EQ(button, nullptr) << c.requested;
      continue;
    }
    ASSERT_NE(button, nullptr) << c.requested;
    EXPECT_EQ(DVToolButtonGetName(button), DUAtomFromString(c.made)) << c.requested;
    DVToolButtonDestroy(button);
  }
  EXPECT_EQ(CreateToolButtonByName(nullptr), nullptr);
}

TEST(EditButtons, ActionCommandsAreHiddenAndWithoutAnEnabledProcedureAlwaysOn)
{
  _t_DVMenu menu = DVMenuNew("probe", "ActionProbeMenu", {});
  AddActionMenuItem(
      menu, "Probe:Always", nullptr, [](void*) {}, nullptr, nullptr);
  AddEndSelectGroupMenuItem(menu);
  AddSelectAllMenuItem(menu, "");
  // The items lie in the order they were added, so index 0 below is the probe and index 2 is
  // Select All.
  ASSERT_EQ(DVMenuGetNumMenuItems(menu), 3);
  _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, 0);
  // Starts at 1, so that the 0 expected later must have been written by the call.
  int8_t key = 1;
  int16_t flags = 0;
  DVMenuItemGetShortcut(item, &key, &flags);
  char title[64] = {};
  DVMenuItemGetTitle(item, title, sizeof title);
  EXPECT_STREQ(title, "");
  EXPECT_EQ(key, 0);
  EXPECT_EQ(flags, 4);
  EXPECT_TRUE(DVMenuItemIsEnabled(item));
  DVMenuItemRelease(item);
  item = DVMenuAcquireMenuItemByIndex(menu, 2);
  DVMenuItemGetTitle(item, title, sizeof title);
  EXPECT_EQ(QString::fromUtf8(title),
            LocalizedString::Lookup(QStringLiteral("title_edit_selectall")));
  DVMenuItemRelease(item);
  DVMenuRelease(menu);
}

TEST_F(MenuCommandsTest, AppearanceActionsStoreTheirPreference)
{
  // The preference is shared by the whole process. Its value is kept here and put back ahead of
  // the comparison, so a failure there does not leave it changed.
  const int saved = DVAppGetPrefInt(nullptr, "appdarkmode", 0);
  std::vector<int> stored;
  {
    YSMainMenu bar(frontFrame());
    for (const char* action : {"toNormalMode:", "toDarkMode:", "toSystemMode:"}) {
      EXPECT_TRUE(bar.perform(bar.actionNamed(QString::fromLatin1(action)))) << action;
      // The fallback 99 is none of the expected values, so a preference that was not stored would
      // show.
      stored.push_back(DVAppGetPrefInt(nullptr, "appdarkmode", 99));
    }
    QAction* system = bar.actionNamed(QStringLiteral("toSystemMode:"));
    // System mode was the last one performed, so validation has to tick this item.
    bar.validateMenuItem(system);
    EXPECT_TRUE(system->isChecked());
  }
  DVAppSetPrefInt(nullptr, "appdarkmode", saved);
  EXPECT_EQ(stored, (std::vector<int>{1, -1, 0}));
}

TEST_F(MenuCommandsTest, AnItemWithoutARuleIsEnabledAndTheClearItemFollowsTheRecentList)
{
  bool hasRecents = false;
  // Its destructor puts the withdrawn hook back on every way out, a failing ASSERT included.
  // hasRecents is declared before it and so is still alive when the installed lambda, which refers
  // to it, is replaced.
  struct Restore {
    std::function<void()> back;
    ~Restore() { back(); }
  } restore{YSAppCommandHooks::hasRecentFiles.withdraw()};
  YSAppCommandHooks::hasRecentFiles.install([&hasRecents] { return hasRecents; });
  {
    YSMainMenu bar(frontFrame());
    QMenu* menu = bar.actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    QAction* plain = menu->addAction(QStringLiteral("Plain"));
    plain->setProperty(kYSActionProperty, QStringLiteral("doSomethingUnruled:"));
    QAction* clear = menu->addAction(QStringLiteral("Clear"));
    clear->setProperty(kYSActionProperty, QStringLiteral("doClearUnruled:"));
    // The action of this item has no rule either; the object name is what ties it to the recent
    // files hook.
    clear->setObjectName(QStringLiteral("clear_recents"));
    for (const bool recents : {false, true}) {
      hasRecents = recents;
      EXPECT_TRUE(bar.validateMenuItem(plain)) << recents;
      EXPECT_EQ(bar.validateMenuItem(clear), recents);
    }
  }
}

// Kept outside the test because the item's procedure is a lambda without captures and can reach no
// local variable.
int gViewerKeyRuns = 0;

TEST_F(MenuCommandsTest, AKeyOnlyAViewerItemHasRunsIt)
{
  _t_DVMenu menu = DVMenuNew("probe", "KeyProbeMenu", {});
  // The key j with modifier value 4 is what the Ctrl+J event below has to match.
  _t_DVMenuItem item = DVMenuItemNew("Probe", "KeyProbe:Run", nullptr, 0, 'j', 4, nullptr, {});
  DVMenuItemSetExecuteProc(
      item, [](void*) { ++gViewerKeyRuns; }, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  // The menu holds the item from here on; only this test's own reference is given up.
  DVMenuItemRelease(item);
  DVMenubarAddMenu(DVAppGetMenubar(), menu, 9999);
  // No other test of the suite installs bridge procedures.
  YSFrameBridgeProcs procs;
  procs.menubarPerformKeyEquivalent = &YSMenuBarPerformKeyEquivalent;
  YSSetFrameBridgeProcs(procs);

  auto* window = frontFrame()->window();
  auto* bar = new YSMainMenu(frontFrame());
  // The window takes ownership of the bar, so the test does not delete it.
  static_cast<QMainWindow*>(window)->setMenuBar(bar);
  ASSERT_EQ(YSMainMenu::ofWindow(window), bar);
  gViewerKeyRuns = 0;
  const QKeyEvent key(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
  // The bar itself has to refuse the key first; the one run counted below can then only come from
  // the viewer's item.
  EXPECT_FALSE(bar->performKeyEquivalent(key)) << "the bar has no such key";
  EXPECT_TRUE(YSMainMenu::performKeyEquivalentInActiveFrame(key));
  EXPECT_EQ(gViewerKeyRuns, 1);

  YSSetFrameBridgeProcs(YSFrameBridgeProcs{});
  // Taken out of the viewer's menu bar before the last reference here goes, so that later tests do
  // not meet the probe's key.
  DVMenuRemove(menu);
  DVMenuRelease(menu);
}

} // namespace
