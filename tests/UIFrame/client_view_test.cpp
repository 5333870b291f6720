/*
 * Drives the tabs of one frame window through its client and checks that tab buttons, tab items,
 * the current document and the activation log agree. Most tests make fake documents, show them in
 * order and then select, move, close or remove tabs by index, where index 0 is the start tab and
 * documents follow. Keys mostly go straight to the frame's view controller through sendKey, whose
 * result says whether a chord was taken. The log is cleared between steps, so each check sees just
 * the calls of the step before it.
 */
#include "FrameTestSupport.h"

#include "UIFrame/YSFrameView.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIFrame/YSTabView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <utility>

using namespace frame_test;

namespace {

// Skips Qt's focus handling and calls the view controller directly, so the window need not be
// shown. False means that nothing took the key.
bool sendKey(YSFrameController* frame, int key, Qt::KeyboardModifiers modifiers)
{
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  return frame->frameViewController()->performKeyEquivalent(&event);
}

} // namespace

TEST_F(FrameTest, NewFrameHasOneSelectedStartTabWithoutCloseButton)
{
  EXPECT_EQ(frame->numTabs(), 1);
  // The start tab counts as a tab but not as a document.
  EXPECT_EQ(frame->numDocs(), 0);
  EXPECT_EQ(client->selectedTabIndex(), 0);
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Start")});
  EXPECT_TRUE(client->tabButtonAt(0)->closeHidden());
  EXPECT_EQ(frame->getCurrentStartViewController(), client->startViewController());
  EXPECT_EQ(frame->getCurrentDocument(), nullptr);
}

TEST_F(FrameTest, ShowingDocumentsAppendsTabsAndSwitchesActivation)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  FakeDoc& c = makeDoc(QStringLiteral("C"));

  // Making the frame may already have validated the tool bar, so the checks below count from here.
  const int before = validations;
  client->showWithDoc(&a);
  // No "deactivate" comes first, since the start tab that loses the selection has no document.
  EXPECT_EQ(log, QStringList{QStringLiteral("activate A")});
  EXPECT_EQ(validations, before + 1);
  log.clear();
  client->showWithDoc(&b);
  EXPECT_EQ(log, (QStringList{QStringLiteral("deactivate A"), QStringLiteral("activate B")}));
  log.clear();
  client->showWithDoc(&c);
  EXPECT_EQ(log, (QStringList{QStringLiteral("deactivate B"), QStringLiteral("activate C")}));

  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Start"), QStringLiteral("A"),
                                   QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(frame->numTabs(), 4);
  EXPECT_EQ(frame->numDocs(), 3);
  EXPECT_EQ(frame->getCurrentDocument(), &c);
  EXPECT_EQ(frame->currentDocument(), c.dvDoc());
  EXPECT_EQ(frame->documentAt(1), a.dvDoc());
  // The start tab answers with a null handle instead of shifting the documents' indexes.
  EXPECT_EQ(frame->documentAt(0), nullptr);
  EXPECT_EQ(validations, before + 3);

  // Showing a document again selects its tab and makes no second one.
  log.clear();
  client->showWithDoc(&a);
  EXPECT_EQ(frame->numTabs(), 4);
  EXPECT_EQ(client->selectedTabIndex(), 1);
  EXPECT_EQ(log, (QStringList{QStringLiteral("deactivate C"), QStringLiteral("activate A")}));

  // Selecting the selected tab changes nothing.
  log.clear();
  client->tabSelectAt(1);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(FrameTest, DocumentWithoutViewControllerGetsNoTab)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  // The document then returns null from createDocViewController. The client has to drop the
  // request whole: no tab and no activation either.
  a.makesNoController = true;
  client->showWithDoc(&a);
  EXPECT_EQ(frame->numTabs(), 1);
  EXPECT_TRUE(log.isEmpty());
}

TEST_F(FrameTest, TabKeysWrapAroundAndPassOnWithOnlyTheStartTab)
{
  struct Chord {
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // Meta+Tab as mapped, and the chords Linux desktops leave to programs.
  const struct {
    const char* name;
    Chord next;
    // Qt reports Shift+Tab as Key_Backtab with Shift still set, so the way back needs a key of its
    // own.
    Chord previous;
  } chords[] = {
      {"Meta+Tab",
       {Qt::Key_Tab, Qt::MetaModifier},
       {Qt::Key_Backtab, Qt::MetaModifier | Qt::ShiftModifier}},
      {"Ctrl+Tab",
       {Qt::Key_Tab, Qt::ControlModifier},
       {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}},
      {"Ctrl+PageDown",
       {Qt::Key_PageDown, Qt::ControlModifier},
       {Qt::Key_PageUp, Qt::ControlModifier}},
  };
  // With only the start tab every chord goes on to the start view (not taken).
  for (const auto& c : chords) {
    EXPECT_FALSE(sendKey(frame, c.next.key, c.next.modifiers)) << c.name;
    EXPECT_FALSE(sendKey(frame, c.previous.key, c.previous.modifiers)) << c.name;
  }

  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  client->showWithDoc(&a);
  client->showWithDoc(&b);
  for (const auto& c : chords) {
    SCOPED_TRACE(c.name);
    // With tabs 0 to 2 each chord pair walks 2, 0, 2, 1, 2, which covers both wraps and a plain
    // step each way. Starting at 2 makes the turns independent of each other.
    client->tabSelectAt(2);
    EXPECT_TRUE(sendKey(frame, c.next.key, c.next.modifiers));
    EXPECT_EQ(client->selectedTabIndex(), 0) << "next on the last tab wraps to the start";
    EXPECT_TRUE(sendKey(frame, c.previous.key, c.previous.modifiers));
    EXPECT_EQ(client->selectedTabIndex(), 2) << "previous on the start wraps to the last";
    EXPECT_TRUE(sendKey(frame, c.previous.key, c.previous.modifiers));
    EXPECT_EQ(client->selectedTabIndex(), 1);
    EXPECT_TRUE(sendKey(frame, c.next.key, c.next.modifiers));
    EXPECT_EQ(client->selectedTabIndex(), 2);
  }
}

TEST_F(FrameTest, F11AndMetaControlFToggleFullScreen)
{
  window->show();
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_F11, Qt::KeyboardModifiers(Qt::NoModifier)},
        std::pair{Qt::Key_F, Qt::KeyboardModifiers(Qt::MetaModifier | Qt::ControlModifier)}}) {
    SCOPED_TRACE(key);
    // Each chord is sent twice, once to enter and once to leave, so the second chord starts from a
    // normal window again.
    EXPECT_TRUE(sendKey(frame, key, modifiers));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(sendKey(frame, key, modifiers));
    EXPECT_FALSE(frame->isFullScreen());
  }
}

TEST_F(FrameTest, TabKeyReachesTheFrameFromAFocusedView)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  client->showWithDoc(&a);
  window->show();
  QWidget* focus = client->tabButtonAt(1);
  focus->setFocus();
  // Sent to the tab button and not through sendKey, to prove that the event finds its way up from
  // a child widget. With two tabs, next from index 1 wraps to 0.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::MetaModifier);
  QApplication::sendEvent(focus, &press);
  EXPECT_EQ(client->selectedTabIndex(), 0);
}

TEST_F(FrameTest, CommandF4ClosesADocumentTabButNotTheStartTab)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  client->showWithDoc(&a);
  EXPECT_TRUE(sendKey(frame, Qt::Key_F4, Qt::ControlModifier));
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Start")});
  EXPECT_EQ(client->selectedTabIndex(), 0);
  // The same chord now meets the start tab, which is neither closed nor claims the key.
  EXPECT_FALSE(sendKey(frame, Qt::Key_F4, Qt::ControlModifier));
  EXPECT_EQ(frame->numTabs(), 1);
}

namespace {

// A start screen that takes Ctrl+F4 and counts the keys it is offered.
class KeyedStart final : public YSViewController {
public:
  bool performKeyEquivalent(QKeyEvent* event) override
  {
    // Counted before the answer, so keys it turns down are included.
    ++offered;
    return event->key() == Qt::Key_F4;
  }
  int offered = 0;

protected:
  QWidget* loadView() override { return new QWidget; }
};

} // namespace

// Made without the fixture, because the start view factory has to be replaced before the frame
// exists.
TEST(ClientViewKeys, KeysOnTheStartTabGoToTheStartView)
{
  KeyedStart* start = nullptr;
  // Takes the present factory out and keeps the means to restore it.
  auto putBack = YSTabContentHooks::startViewFactory.withdraw();
  YSTabContentHooks::startViewFactory.install([&start] { return start = new KeyedStart; });
  YSFrameController* frame = YSFrameController::create();
  // Restored as soon as the frame has its start view. The installed lambda refers to a local
  // variable and must not outlive this test.
  putBack();
  ASSERT_NE(start, nullptr);
  frame->frameViewController()->view();
  EXPECT_TRUE(sendKey(frame, Qt::Key_F4, Qt::ControlModifier));
  EXPECT_FALSE(sendKey(frame, Qt::Key_Q, Qt::ControlModifier));
  // Both keys were offered, the one it took and the one it turned down.
  EXPECT_EQ(start->offered, 2);
  EXPECT_EQ(frame->numTabs(), 1) << "the start tab stays";
  // No fixture cleans up here, so the window has to be deleted by hand.
  delete frame->window();
}

TEST_F(FrameTest, CloseDocsStopsAtTheFirstRefusal)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  FakeDoc& c = makeDoc(QStringLiteral("C"));
  client->showWithDoc(&a);
  client->showWithDoc(&b);
  client->showWithDoc(&c);
  b.refuseClose = true;
  log.clear();

  // Tabs are closed from the last one back: C closes, B refuses, and A is not asked at all. What
  // was closed before the refusal stays closed.
  EXPECT_FALSE(frame->closeDocs());
  EXPECT_EQ(titles(),
            (QStringList{QStringLiteral("Start"), QStringLiteral("A"), QStringLiteral("B")}));
  // Looks for single entries, since closing a tab can add activation entries to the log as well.
  EXPECT_TRUE(log.contains(QStringLiteral("close C")));
  EXPECT_FALSE(log.contains(QStringLiteral("close A")));
  // Only a document that really closed is reported to the registry; B's refusal must not appear.
  EXPECT_EQ(registry.removed, std::vector<YSFrameDocument*>{&c});

  // With the refusal lifted, a second call carries on with the tabs that remain.
  b.refuseClose = false;
  EXPECT_TRUE(frame->closeDocs());
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Start")});
}

TEST_F(FrameTest, CloseDocsDropsTabsWhoseDocumentIsGone)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  client->showWithDoc(&a);
  {
    // Kept in a block of its own so that the reference is out of scope before the document is
    // destroyed.
    FakeDoc& gone = makeDoc(QStringLiteral("Gone"));
    client->showWithDoc(&gone);
  }
  // The second document goes away without closing its tab.
  docs.pop_back();
  // The tab outlives its document: the start tab, A and the orphan make three.
  ASSERT_EQ(frame->numTabs(), 3);

  // An orphaned tab has nobody to ask, so it is dropped and does not count as a refusal.
  EXPECT_TRUE(frame->closeDocs());
  EXPECT_EQ(titles(), QStringList{QStringLiteral("Start")});
  EXPECT_TRUE(frame->closeDocs()) << "nothing left blocks a later quit";
}

TEST_F(FrameTest, RemovingTabsSelectsTheNeighbourAndTitlesTheEmptyWindow)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  FakeDoc& c = makeDoc(QStringLiteral("C"));
  client->showWithDoc(&a);
  client->showWithDoc(&b);
  client->showWithDoc(&c);

  // Four tabs stand at 0 to 3. Without the last one the selection falls back to index 2, which is
  // B.
  client->tabRemoveAt(3); // the selected last tab
  EXPECT_EQ(client->selectedTabIndex(), 2);
  EXPECT_EQ(frame->getCurrentDocument(), &b);
  client->tabSelectAt(1);
  // Removing A at 1 moves B from 2 to 1. The selected index stays at 1 but now means B.
  client->tabRemoveAt(1); // the selected middle tab
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Start"), QStringLiteral("B")}));
  EXPECT_EQ(client->selectedTabIndex(), 1);
  EXPECT_EQ(frame->getCurrentDocument(), &b);

  client->tabRemoveAt(1);
  // Unlike closing by key, removal by index takes the start tab too, which leaves the window
  // empty.
  client->tabRemoveAt(0);
  EXPECT_EQ(frame->numTabs(), 0);
  // An empty window is titled with the product name.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessarin"));
}

TEST_F(FrameTest, MovingATabKeepsButtonsAndItemsTogether)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  FakeDoc& b = makeDoc(QStringLiteral("B"));
  FakeDoc& c = makeDoc(QStringLiteral("C"));
  client->showWithDoc(&a);
  client->showWithDoc(&b);
  client->showWithDoc(&c);

  // The second argument is a gap counted before the tab is taken out. Gaps 1 and 2 lie on either
  // side of tab 1, so neither call moves anything.
  client->tabMoveFrom(1, 1);
  client->tabMoveFrom(1, 2);
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Start"), QStringLiteral("A"),
                                   QStringLiteral("B"), QStringLiteral("C")}));
  // Gap 3 lies between B and C. Once A has left index 1 everything after it shifts down, so A
  // lands at index 2.
  client->tabMoveFrom(1, 3);
  EXPECT_EQ(titles(), (QStringList{QStringLiteral("Start"), QStringLiteral("B"),
                                   QStringLiteral("A"), QStringLiteral("C")}));
  // C was selected before; the moved tab now holds the selection. The document lookups prove that
  // the items moved along with the buttons.
  EXPECT_EQ(client->selectedTabIndex(), 2);
  EXPECT_EQ(client->documentAt(2), &a);
  EXPECT_EQ(frame->getCurrentDocument(), &a);
  EXPECT_EQ(client->indexOfDoc(&b), 1);
}

TEST_F(FrameTest, DocumentByComparesCanonicalPathsExactly)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Report.pdf"));
  // Opening for writing creates an empty file, so the path names something that exists on disk.
  QFile(path).open(QIODevice::WriteOnly);
  FakeDoc& a = makeDoc(QStringLiteral("A"), path);
  FakeDoc& untitled = makeDoc(QStringLiteral("Untitled"));
  client->showWithDoc(&untitled);
  client->showWithDoc(&a);

  EXPECT_EQ(client->documentBy(path), &a);
  // Spells the same file by a detour through a directory that is never created, so comparing the
  // plain text would miss it.
  EXPECT_EQ(client->documentBy(dir.path() + QStringLiteral("/./sub/../Report.pdf")), &a);
  EXPECT_EQ(client->documentBy(dir.filePath(QStringLiteral("report.pdf"))), nullptr);
  // The untitled document has a null path and sits in an earlier tab. An empty query must not
  // match it.
  EXPECT_EQ(client->documentBy(QString()), nullptr);
}

TEST_F(FrameTest, UpdateTabTitlesLeavesUnchangedTitlesAlone)
{
  FakeDoc& a = makeDoc(QStringLiteral("A"));
  client->showWithDoc(&a);
  // The marker shows whether the title is written: any update of the window title would replace
  // it.
  window->setWindowTitle(QStringLiteral("marker"));
  client->updateTabTitles();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("marker"));
  client->updateTabTitleWithDoc(&a, QStringLiteral("A*"));
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("A* - ")));
  // The document still answers "A", which differs from the "A*" on the tab, so this time the title
  // is put back.
  client->updateTabTitles();
  EXPECT_EQ(titles().last(), QStringLiteral("A"));
}
