// The bookmark panel on real documents in frame windows: going to a
// bookmark, renaming in place, the script event around performing, the
// selection filter, open states in both directions, and a grab of the
// panel for review.
#include "bookmark_fixture.h"

#include "HostileFixtures.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinPanel/Bookmark/YSBmItemDelegate.h"
#include "BuildinPanel/Bookmark/YSBmScrollBar.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVOutsideTables.h"
#include "DVAPI/DVPageViewNav.h"
#include "DocCore/YSBmHisData.h"
#include "History/YSDocUndoList.h"
#include "History/YSUndo.h"
#include "JavaScript/ESHFT.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <map>

using namespace bookmark_test;

namespace {

// The callbacks below are handed over as plain function pointers, which can't capture a test's
// locals, so they write to variables at file level. These outlive each test, so a test must reset
// the one it reads just before the step it measures.
int gPerformed = 0;

void countPerformed(DVDoc, DDAction, DUErrorCode, void*)
{
  ++gPerformed;
}

QStringList gScriptCalls;

void beginEvent(DDDoc, const ESEventRec* event)
{
  // The entry starts with the size the caller put into the event record, then its type and name,
  // so one string comparison checks all three, as in "begin 104 Bookmark MouseUp".
  gScriptCalls.append(QString("begin %1 %2 %3")
                          .arg(event->size)
                          .arg(NSStringFromASText(event->type), NSStringFromASText(event->name)));
}

void endEvent(DDDoc)
{
  gScriptCalls.append("end");
}

// Engine messages shown while performing.
class AlertLog final : public DVAlertSink {
public:
  // Installing returns the sink that was active before, and the destructor puts that one back. Two
  // of these must therefore end in the reverse order of their creation, which block scope gives.
  AlertLog() : previous_(DVInstallAlertSink(this)) {}
  ~AlertLog() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    // Only the text is kept, and the answer is given at once, so no message waits for a user.
    messages.append(request.message);
    return 0;
  }
  QStringList messages;

private:
  DVAlertSink* previous_;
};

int gMenuRequests = 0;

void* countMenuRequests()
{
  // Counting is all the hook does; it hands back no menu, so the tests check that a menu was asked
  // for and not what it holds.
  ++gMenuRequests;
  return nullptr;
}

void raisingPerform(void*, DDAction, DVDoc)
{
  // Control leaves through the engine's raise and not by returning, so whatever the panel does
  // after a perform must also happen on this path.
  DURaise(0x40000002);
}

class BookmarkPanel : public BookmarkTest {
protected:
  void SetUp() override
  {
    BookmarkTest::SetUp();
    // The registries keep the first registration: once a process is enough.
    static const bool registered = [] {
      InitBuildinAction();
      // The table is static because its address is handed to the registration, while the lambda
      // ends long before a test performs the action. The empty initialiser leaves every callback
      // but Perform null.
      static _t_DVActionHandlerProcs raising{};
      raising.size = sizeof raising;
      raising.Perform = &raisingPerform;
      DVAppRegisterActionHandler(&raising, nullptr, "TestRaises", "TestRaises");
      return true;
    }();
    (void)registered;
  }

  static QModelIndex rowOf(YSBookmarkPanel& panel, const QString& title)
  {
    // Looks only at rows the tree lists, so a bookmark under a closed parent gives an invalid
    // index. The tests use that to tell whether a title is on show. The first match wins, and the
    // index should be fetched again after a rename or removal.
    for (const QModelIndex& row : panel.outline()->shownRows())
      if (row.data().toString() == title)
        return row;
    return {};
  }

  // A click far enough from the previous one not to make a double click.
  static void click(YSBookmarkPanel& panel, const QModelIndex& row)
  {
    YSBookmarkTree* tree = panel.outline();
    // The row must be on show: a hidden or invalid one has an empty rectangle, and the click would
    // land somewhere unrelated to it.
    const QRect rect = tree->visualRect(row);
    // The last argument makes QTest wait before the press. With an interval of 400 ms the wait is
    // 450 ms, so two calls on the same row stay two single clicks.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(rect.left() + 40, rect.center().y()),
                      QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    settle();
  }

  static void typeTitle(YSBookmarkPanel& panel, const QString& title)
  {
    // The in-place editor is a child of the viewport and exists only while a row is edited, so a
    // click must have opened it first. The assertion leaves only this helper; the calling test
    // goes on.
    auto* editor = panel.outline()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // setText replaces the whole title, so an empty string stands for a user who cleared the
    // field. Return then commits it.
    editor->setText(title);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
  }
};

} // namespace

TEST_F(BookmarkPanel, FirstClickGoesThereAndASecondRenames)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  // Starting on page 0 makes the later arrival on page 5 proof of a move.
  ASSERT_EQ(DVPageViewGetPageNum(view), 0);
  gPerformed = 0;
  {
    ScopedNotification performed(NTF_DVDocDidPerformAction, &countPerformed);
    click(*panel, rowOf(*panel, "Chapter 2"));
  }
  EXPECT_EQ(gPerformed, 1);
  EXPECT_EQ(DVPageViewGetPageNum(view), 5);
  EXPECT_FALSE(panel->outline()->isEditing());

  YSDocUndoList* undos = doc->undoList();
  // Clearing the title and retyping the same one must both leave the bookmark and the undo list
  // alone. The click above has already selected the row, so each click in this loop opens the
  // editor and performs nothing.
  for (const QString& unchanged : {QString(), QString("Chapter 2")}) {
    click(*panel, rowOf(*panel, "Chapter 2"));
    ASSERT_TRUE(panel->outline()->isEditing());
    typeTitle(*panel, unchanged);
    EXPECT_EQ(undos->count(), 0);
    EXPECT_EQ(GetBookmarkTitle(at(doc->pdDoc(), {1})), "Chapter 2");
  }
  click(*panel, rowOf(*panel, "Chapter 2"));
  typeTitle(*panel, "Part Two");
  EXPECT_EQ(GetBookmarkTitle(at(doc->pdDoc(), {1})), "Part Two");
  EXPECT_TRUE(rowOf(*panel, "Part Two").isValid());
  ASSERT_EQ(undos->count(), 1);
  EXPECT_EQ(undos->getUndoTitle(), LocalizedString::Lookup("bookmark_undo_text"));
  undos->undo();
  EXPECT_TRUE(rowOf(*panel, "Chapter 2").isValid());

  // A title past the engine's limit is stored cut; the undo step keeps
  // what was typed.
  const QString longTitle = QString(30005, QLatin1Char('x'));
  click(*panel, rowOf(*panel, "Chapter 2"));
  typeTitle(*panel, longTitle);
  EXPECT_EQ(GetBookmarkTitle(at(doc->pdDoc(), {1})), QString(30000, QLatin1Char('x')));
  auto* undo = dynamic_cast<YSUndo*>(undos->getNthUndoRecord(0));
  ASSERT_NE(undo, nullptr);
  // The record is first cast to its base class and then checked by dynamic_cast, so a record of
  // another kind gives null and stops at the assertion below before its texts are read.
  auto* text = dynamic_cast<YSBmHisData_Text*>(static_cast<YSBmHisData*>(undo->undoData()));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->strNew, longTitle);
  EXPECT_EQ(text->strOld, "Chapter 2");
  // Besides checking undo, this brings back the short title for the steps that follow.
  undos->undo();
  EXPECT_TRUE(rowOf(*panel, "Chapter 2").isValid());

  // A double click on a row not yet selected goes there once, then renames.
  gPerformed = 0;
  {
    ScopedNotification performed(NTF_DVDocDidPerformAction, &countPerformed);
    const QModelIndex chapter1 = rowOf(*panel, "Chapter 1");
    // The view is still on page 5 from the first click, so page 0 at the end can only come from
    // performing Chapter 1. A count of one shows that the second press didn't perform it again.
    const QRect rect = panel->outline()->visualRect(chapter1);
    const QPoint at(rect.left() + 40, rect.center().y());
    QTest::mouseClick(panel->outline()->viewport(), Qt::LeftButton, {}, at,
                      QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // What the system sends for the second press of a double click.
    QTest::mouseDClick(panel->outline()->viewport(), Qt::LeftButton, {}, at, 10);
    // The double-click event is only a press, so its release has to be sent separately to finish
    // the sequence.
    QTest::mouseRelease(panel->outline()->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
  EXPECT_EQ(gPerformed, 1);
  EXPECT_EQ(DVPageViewGetPageNum(view), 0);
  EXPECT_TRUE(panel->outline()->isEditing());
  QTest::keyClick(panel->outline()->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
  settle();

  // Return and F2 do the same from the keyboard.
  panel->outline()->setFocus();
  const QModelIndex chapter3 = rowOf(*panel, "Chapter 3");
  // Making the row current through the selection model sends no click, so the move to page 7 comes
  // from the Return key alone.
  panel->outline()->selectionModel()->setCurrentIndex(
      chapter3, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::keyClick(panel->outline(), Qt::Key_Return);
  EXPECT_EQ(DVPageViewGetPageNum(view), 7);
  QTest::keyClick(panel->outline(), Qt::Key_F2);
  EXPECT_TRUE(panel->outline()->isEditing());
}

TEST_F(BookmarkPanel, ScriptEventBracketsThePerformEvenWhenItRaises)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  // Positions give the child index at each level, counted from zero: {2} is Chapter 3 and {1, 0,
  // 0} is Item 2.1.1. Chapter 3 gets the action type whose handler raises, registered in SetUp.
  DDBookmarkSetAction(at(pd, {2}), DDActionNew(pd, DUAtomFromString("TestRaises")));
  auto panel = shownPanel(doc);

  std::array<void*, kESHFTCount> table{};
  // The slots are untyped, so the compiler can't check the signatures: beginEvent and endEvent
  // must match what the caller of these two entries expects. All other entries stay null.
  table[kESBeginEvent] = reinterpret_cast<void*>(&beginEvent);
  table[kESEndEvent] = reinterpret_cast<void*>(&endEvent);
  // The table pointer is global and the new table lives on this test's stack, so the old pointer
  // must be back before the test ends. Keep to EXPECT between here and the restore: a failing
  // ASSERT would return early and leave a pointer to a dead array.
  const HFT saved = gESHFT;
  gESHFT = table.data();
  gScriptCalls.clear();
  panel->performAction(panel->lookup(at(pd, {1})));
  EXPECT_EQ(gScriptCalls, (QStringList{"begin 104 Bookmark MouseUp", "end"}));
  EXPECT_EQ(DVPageViewGetPageNum(DVDocGetPageView(doc->dvDoc())), 5);

  gScriptCalls.clear();
  {
    AlertLog log;
    panel->performAction(panel->lookup(at(pd, {2})));
    // The message may reach the local log or the fixture's own sink, so the two are added up.
    // Exactly one is wanted: the error is reported, and not twice.
    EXPECT_EQ(log.messages.size() + alerts.messages.size(), 1);
  }
  // The end call is the point here: it must arrive although the handler never returned, or the
  // script side would be left inside an open event.
  EXPECT_EQ(gScriptCalls, (QStringList{"begin 104 Bookmark MouseUp", "end"}));

  // A bookmark without an action does nothing at all.
  gScriptCalls.clear();
  panel->performAction(panel->lookup(at(pd, {1, 0, 0})));
  EXPECT_TRUE(gScriptCalls.isEmpty());
  gESHFT = saved;
}

TEST_F(BookmarkPanel, MetaAndRightClicksSelectAndAskForTheMenu)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  YSBookmarkHooks& hooks = BookmarkHooks();
  // The hooks are shared by reference, so a copy is kept and assigned back at the end. As above, a
  // fatal check in between would leave the counting hook installed for later tests.
  const YSBookmarkHooks saved = hooks;
  hooks.popupMenu = &countMenuRequests;
  gMenuRequests = 0;
  YSBookmarkTree* tree = panel->outline();
  QRect rect = tree->visualRect(rowOf(*panel, "Chapter 3"));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::MetaModifier,
                    QPoint(rect.left() + 40, rect.center().y()));
  settle();
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Chapter 3"});
  // Performing Chapter 3 would have shown page 7, so page 0 proves that the click only selected
  // the row.
  EXPECT_EQ(DVPageViewGetPageNum(view), 0) << "selected without going there";
  EXPECT_EQ(gMenuRequests, 1);

  rect = tree->visualRect(rowOf(*panel, "Chapter 2"));
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {},
                    QPoint(rect.left() + 40, rect.center().y()),
                    QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  settle();
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Chapter 2"});
  EXPECT_EQ(DVPageViewGetPageNum(view), 0);
  EXPECT_EQ(gMenuRequests, 2);
  hooks = saved;
}

// The pointer turns into a pointing hand over what a click performs: a
// row's icon and title, not the space beside the title or below the rows.
TEST_F(BookmarkPanel, ThePointerIsAHandOverARowsIconAndTitle)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  YSBookmarkTree* tree = panel->outline();
  const QModelIndex row = rowOf(*panel, "Chapter 2");
  ASSERT_TRUE(row.isValid());
  const QRect rect = tree->visualRect(row);
  // Both rectangles come from the delegate's own layout functions, so the points follow the font
  // and style in use and need no fixed pixel positions.
  const QRect icon = YSBmItemDelegate::iconRect(rect);
  const QRect title = YSBmItemDelegate::titleRect(rect, tree->font(), row.data().toString());
  const QRect last = tree->visualRect(tree->shownRows().last());
  // The order matters, as all cases run on one viewport and each starts with the cursor the last
  // one left. The final case shows that the arrow turns back into a hand.
  const struct {
    const char* where;
    QPoint at;
    Qt::CursorShape cursor;
  } cases[] = {
      {"icon", icon.center(), Qt::PointingHandCursor},
      {"title", title.center(), Qt::PointingHandCursor},
      {"beside the title", QPoint(title.right() + 20, rect.center().y()), Qt::ArrowCursor},
      {"below the rows", QPoint(title.center().x(), last.bottom() + 10), Qt::ArrowCursor},
      {"title again", title.center(), Qt::PointingHandCursor},
  };
  // Both arrow points must lie inside the viewport; outside it, an arrow would say nothing about
  // the hit test.
  ASSERT_LT(title.right() + 20, tree->viewport()->width());
  ASSERT_LT(last.bottom() + 10, tree->viewport()->height());
  for (const auto& c : cases) {
    QMouseEvent move(QEvent::MouseMove, c.at, tree->viewport()->mapToGlobal(c.at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // The event is delivered directly and handled before the call returns, so the cursor can be
    // read at once and the real pointer plays no part.
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_EQ(tree->viewport()->cursor().shape(), c.cursor) << c.where;
  }
}

TEST_F(BookmarkPanel, SelectionNeverHoldsABookmarkWithItsDescendant)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  QItemSelectionModel* selection = panel->outline()->selectionModel();
  // Item 1.1.1 lies two levels below Chapter 1. The ancestor stays, the descendant is dropped, and
  // the unrelated Chapter 3 is untouched.
  QItemSelection both;
  both.select(rowOf(*panel, "Chapter 1"), rowOf(*panel, "Chapter 1"));
  both.select(rowOf(*panel, "Item 1.1.1"), rowOf(*panel, "Item 1.1.1"));
  both.select(rowOf(*panel, "Chapter 3"), rowOf(*panel, "Chapter 3"));
  selection->select(both, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(selectedTitles(*panel), (QStringList{"Chapter 1", "Chapter 3"}));

  panel->selectAll();
  EXPECT_EQ(selectedTitles(*panel), (QStringList{"Chapter 1", "Chapter 2", "Chapter 3"}));
  // Going to a bookmark needs a single target, and three are selected here.
  EXPECT_FALSE(panel->canGotoBookmark());
}

TEST_F(BookmarkPanel, OpenStatesFollowInBothDirections)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  // A second panel on the same document shows whether a change made in one reaches the other
  // through the engine.
  auto other = shownPanel(doc);
  YSBookmarkTree* tree = panel->outline();
  // The engine's open states as built.
  EXPECT_TRUE(tree->isExpanded(rowOf(*panel, "Chapter 1")));
  EXPECT_TRUE(tree->isExpanded(rowOf(*panel, "Section 1.1")));
  EXPECT_FALSE(tree->isExpanded(rowOf(*panel, "Chapter 2")));

  // Closing a row writes only that bookmark's state. Section 1.1 keeps its own open flag while
  // hidden, which is why it shows open again once Chapter 1 is expanded.
  tree->collapse(rowOf(*panel, "Chapter 1"));
  EXPECT_FALSE(BookmarkIsOpen(at(pd, {0})));
  EXPECT_TRUE(BookmarkIsOpen(at(pd, {0, 0})));
  EXPECT_FALSE(other->outline()->isExpanded(rowOf(*other, "Chapter 1")));
  tree->expand(rowOf(*panel, "Chapter 1"));
  EXPECT_TRUE(BookmarkIsOpen(at(pd, {0})));
  EXPECT_TRUE(tree->isExpanded(rowOf(*panel, "Section 1.1")));

  // Section 2.1 is open in the engine: it shows open with its parent.
  DDBookmarkSetOpen(at(pd, {1}), true);
  for (YSBookmarkPanel* p : {panel.get(), other.get()}) {
    EXPECT_TRUE(p->outline()->isExpanded(rowOf(*p, "Chapter 2")));
    EXPECT_TRUE(rowOf(*p, "Item 2.1.1").isValid());
  }
  EXPECT_TRUE(panel->someTopLevelExpanded());
  // Closing the top level from the panel must be stored in the engine too, for both chapters that
  // were open.
  panel->expandTopLevel(false);
  EXPECT_FALSE(BookmarkIsOpen(at(pd, {0})));
  EXPECT_FALSE(BookmarkIsOpen(at(pd, {1})));
}

TEST_F(BookmarkPanel, DeepAndLoopingOpenOutlinesShowWithoutEndlessExpansion)
{
  // Open items 20,000 deep, or an item whose child leads back up to it.
  const std::map<std::string, int> shownAtMost = {{"outline-deep", 201}, {"outline-loop", 3}};
  for (const tessarin::test::HostileFixture& f : tessarin::test::structureFixtures()) {
    const auto limit = shownAtMost.find(f.name);
    if (limit == shownAtMost.end())
      continue;
    SCOPED_TRACE(f.name);
    const std::string path = folder() + "/" + f.name + ".pdf";
    tessarin::test::writeFileBytes(path, f.bytes);
    // Started before opening, so the two seconds cover loading, building the panel and walking its
    // rows.
    QElapsedTimer timer;
    timer.start();
    YSDoc* doc = openPath(path);
    ASSERT_NE(doc, nullptr);
    std::unique_ptr<YSBookmarkPanel> panel = shownPanel(doc);
    QTreeView* tree = panel->outline();
    // Every row the view lists.
    int rows = 0;
    // indexBelow steps through the rows as displayed, going into expanded children, and gives an
    // invalid index after the last one.
    for (QModelIndex row = tree->model()->index(0, 0); row.isValid(); row = tree->indexBelow(row))
      ++rows;
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, limit->second);
    EXPECT_LT(timer.elapsed(), 2000);
    // The panel works on the document, so it has to go before the document is closed.
    panel.reset();
    doc->close(true);
    settle();
  }
}

TEST_F(BookmarkPanel, RemovedSelectedRowLeavesTheSelectionOnItsNumber)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  panel->selectBookmark(at(pd, {0, 0, 0}));
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Item 1.1.1"});
  const int row = panel->getFocusItem();
  DDBookmarkUnlink(at(pd, {0, 0, 0}));
  // The next sibling, Item 1.1.2, moves up into the freed row, so the number stays and the title
  // changes.
  EXPECT_EQ(panel->getFocusItem(), row);
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Item 1.1.2"});
  // With Chapter 3 gone, Chapter 2 is the last row. Removing it leaves nothing at its number, so
  // the selection falls back to the row above, Section 1.2.
  DDBookmarkUnlink(at(pd, {2}));
  panel->selectBookmark(at(pd, {1}));
  DDBookmarkUnlink(at(pd, {1}));
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Section 1.2"});
}

TEST_F(BookmarkPanel, TitleColours)
{
  QPalette palette;
  palette.setColor(QPalette::Text, QColor(230, 230, 230));
  palette.setColor(QPalette::HighlightedText, QColor(255, 255, 254));
  // Stored black counts as no colour of its own and takes the palette's text colour, while 200, 0,
  // 0 is kept. A selected row takes the highlighted text colour either way; its 254 would show up
  // a hard-coded white.
  const struct {
    QColor stored;
    bool selected;
    QColor shown;
  } cases[] = {
      {QColor(Qt::black), false, QColor(230, 230, 230)},
      {QColor(200, 0, 0), false, QColor(200, 0, 0)},
      {QColor(200, 0, 0), true, QColor(255, 255, 254)},
      {QColor(Qt::black), true, QColor(255, 255, 254)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(YSBmItemDelegate::textColor(c.stored, c.selected, palette), c.shown)
        << c.stored.name().toStdString() << c.selected;
}

// The outline's scroll bar looks as the style draws one, drawn anew or from
// the picture kept of it, and follows its position.
TEST_F(BookmarkPanel, ScrollBarLooksAsTheStyleDrawsIt)
{
  auto setUp = [](QScrollBar& bar, int value) {
    bar.resize(15, 300);
    // The range has to come before the value, because setValue cuts to the current range: a new
    // scroll bar ends at 99, so 500 would be lost.
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    bar.setValue(value);
  };
  QWidget parent;
  YSBmScrollBar kept(Qt::Vertical, &parent);
  QScrollBar plain(Qt::Vertical, &parent);
  // The repeated 0 grabs the bar again with nothing changed, where a kept picture can be used. The
  // step to 500 shows that an outdated picture isn't.
  for (int value : {0, 0, 500}) {
    setUp(kept, value);
    setUp(plain, value);
    EXPECT_EQ(kept.grab().toImage(), plain.grab().toImage()) << value;
  }
}

TEST_F(BookmarkPanel, GrabOfAnOpenedDocument)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  // Chapter 2 is selected so that Chapter 1 isn't: a selected title is drawn in the highlight
  // colour, and the search for red below would fail.
  panel->selectBookmark(at(doc->pdDoc(), {1}));
  panel->updateColumnWidth();
  settle();
  const QImage image = panel->grab().toImage();
  const QString path = QCoreApplication::applicationDirPath() + "/bookmark_panel.png";
  ASSERT_TRUE(image.save(path));
  // The red title of Chapter 1 is drawn in its colour.
  bool red = false;
  for (int y = 0; y < image.height() && !red; ++y)
    for (int x = 0; x < image.width() && !red; ++x) {
      // The limits are loose because smoothed text blends into the background; one clearly red
      // pixel ends both loops.
      const QColor c = image.pixelColor(x, y);
      red = c.red() > 150 && c.green() < 60 && c.blue() < 60;
    }
  EXPECT_TRUE(red);
  YSBmTreeModel* model = panel->model();
  const QModelIndex chapter1 = rowOf(*panel, "Chapter 1");
  EXPECT_TRUE(model->data(chapter1, YSBmTreeModel::BoldRole).toBool());
  EXPECT_FALSE(model->data(chapter1, YSBmTreeModel::ItalicRole).toBool());
  const QModelIndex section = rowOf(*panel, "Section 1.1");
  EXPECT_FALSE(model->data(section, YSBmTreeModel::BoldRole).toBool());
  EXPECT_TRUE(model->data(section, YSBmTreeModel::ItalicRole).toBool());
}
