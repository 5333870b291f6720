// The bookmark property sheet over a generated outline: the appearance page
// (style and colour with "varies", one undo step naming only what changed),
// the action outline items, and the actions page adding, deleting, editing
// and moving actions of every selected bookmark at once.
#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActGoToDlg.h"
#include "BuildinAction/YSActURLDlg.h"
#include "BuildinAction/YSActionItems.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinPanel/Bookmark/YSBmActionController.h"
#include "BuildinPanel/Bookmark/YSBmApController.h"
#include "BuildinPanel/Bookmark/YSBmProperty.h"
#include "Common/LocalizedString.h"
#include "Common/YSColorButton.h"
#include "Common/YuPDAction.h"
#include "DialogTestSupport.h"
#include "DocCore/YSBmHisData.h"
#include "History/YSDocUndoList.h"
#include "History/YSUndo.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "bookmark_fixture.h"

#include <folvane/folvane.h>

#include <QComboBox>
#include <QDialog>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace bookmark_test;

namespace {

// Expected texts are looked up by key, as the pages' own texts are, so the tests don't depend on
// the wording or language of the strings.
QString tr(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

void registerActions()
{
  // The initialiser of a static local runs on the first call only, so each test's SetUp can call
  // this and the registration still happens once.
  static const bool done = [] {
    InitBuildinAction();
    return true;
  }();
  (void)done;
}

// The action is created inside the given document and isn't attached to a bookmark yet; the caller
// sets it or appends it to a chain.
DDAction uriAction(DDDoc pd, const char* uri)
{
  DDAction action = DDActionNew(pd, DUAtomFromString("URI"));
  YuSetURIInfoToAction(action, QString::fromLatin1(uri), pd);
  return action;
}

// "GoTo,URI" for a chain.
QString types(DDBookmark b)
{
  // The chain is flattened in order and each action's type name is read from its dictionary, so a
  // comparison of the result checks number, types and order together.
  std::vector<DDAction> chain;
  YuPDActionGetArray(DDBookmarkGetAction(b), chain);
  QStringList names;
  for (DDAction a : chain)
    names << DUAtomGetString(DabNameValue(DabDictGet(DDActionGetDabObj(a), DUAtomFromString("S"))));
  return names.join(",");
}

class BookmarkProperty : public BookmarkTest {
protected:
  void SetUp() override
  {
    BookmarkTest::SetUp();
    registerActions();
  }

  // The newest undo record of the document, as the bookmark handler holds it.
  static YSBmMultiHisData* topRecord(YSDoc* doc)
  {
    // Gives null when the newest record is missing or of another kind. Most tests read the result
    // directly, so check the undo count first.
    auto* undo = dynamic_cast<YSUndo*>(doc->undoList()->getNthUndoRecord(0));
    return undo ? dynamic_cast<YSBmMultiHisData*>(static_cast<YSBmHisData*>(undo->undoData()))
                : nullptr;
  }
  static int64_t undoCount(YSDoc* doc) { return doc->undoList()->count(); }

  QList<DDBookmark> marks(YSDoc* doc, const std::vector<BmPosition>& positions)
  {
    // The result keeps the order of the positions, and the tests rely on that when they pick a
    // bookmark by index.
    QList<DDBookmark> list;
    for (const BmPosition& pos : positions)
      list << at(doc->getPDDoc(), pos);
    return list;
  }
};

} // namespace

TEST_F(BookmarkProperty, StylesThatDifferShowVariesAndOneChoiceIsOneRecordOfWhatChanged)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  YSBmApController page;
  page.setEnabled(true);
  // Chapter 1 is bold, Section 1.1 italic.
  page.setData(doc->dvDoc(), marks(doc, {{0}, {0, 0}}));
  EXPECT_EQ(page.popupStyle()->currentText(), tr("generic_varies"));
  // Four styles and the extra "varies" item, which is there only while the bookmarks disagree.
  ASSERT_EQ(page.popupStyle()->count(), 5);

  const int64_t before = undoCount(doc);
  // Setting the index only changes what the popup shows; popupStyleClicked applies it. Index 3
  // still means the same style once the fifth item is gone.
  page.popupStyle()->setCurrentIndex(3);
  page.popupStyleClicked();
  ASSERT_EQ(undoCount(doc), before + 1);
  YSBmMultiHisData* record = topRecord(doc);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, kBmHisStyle);
  // Neither bookmark had the chosen style, so both are in the one record.
  EXPECT_EQ(record->items.size(), 2u);
  page.updateState();
  EXPECT_EQ(page.popupStyle()->count(), 4) << "the varies item goes once they agree";
  EXPECT_EQ(page.popupStyle()->currentIndex(), 3);

  page.popupStyleClicked();
  EXPECT_EQ(undoCount(doc), before + 1) << "a style all of them have records nothing";

  // One undo must give each bookmark its own former style back: Section 1.1 is italic and not bold
  // again.
  doc->undoList()->undo(1);
  bool bold = false;
  bool italic = false;
  GetBookmarkTextStyle(at(doc->getPDDoc(), {0, 0}), &bold, &italic);
  EXPECT_FALSE(bold);
  EXPECT_TRUE(italic);
}

TEST_F(BookmarkProperty, ColoursThatDifferShowTheVariesImageAndAPickRecordsOnlyTheOthers)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  YSBmApController page;
  page.setEnabled(true);
  // Chapter 1, Item 1.1.1 and Section 1.2 have three colours.
  const QList<DDBookmark> three = marks(doc, {{0}, {0, 0, 0}, {0, 1}});
  page.setData(doc->dvDoc(), three);
  EXPECT_EQ(page.btnColor()->display(), unsigned(YSColorButton::kShowUnknown));

  // The picked colour is the one Item 1.1.1 already has, so only the other two bookmarks change
  // and the record holds two items, not three.
  const QColor picked = GetBookmarkTextColor(three[1]);
  const int64_t before = undoCount(doc);
  page.setColor(picked);
  ASSERT_EQ(undoCount(doc), before + 1);
  EXPECT_EQ(topRecord(doc)->type, kBmHisColor);
  EXPECT_EQ(topRecord(doc)->items.size(), 2u);
  page.updateState();
  EXPECT_EQ(page.btnColor()->display(), unsigned(YSColorButton::kShowColor));

  // One bookmark: its own colour, and a disabled page without bookmarks.
  page.setData(doc->dvDoc(), marks(doc, {{0}}));
  // Chapter 1 was one of the two recoloured bookmarks, so its own colour is now the picked one.
  EXPECT_EQ(page.btnColor()->color().rgb(), picked.rgb());
  // An empty list disables the colour button even though the page itself was enabled above.
  page.setData(doc->dvDoc(), {});
  EXPECT_FALSE(page.btnColor()->isEnabled());
}

TEST_F(BookmarkProperty, ActionItemsReadTheirDetailsOnceAndAnswerForMissingChildren)
{
  YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/items.pdf", 3));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  const DDAction page = gotoPage(pd, 2);
  DDAction named = DDActionNew(pd, DUAtomFromString("GoTo"));
  // The destination is a name, a string of five characters, and not a page. Such an action has one
  // detail row where the page destination has two.
  DabDictPut(DDActionGetDabObj(named), DUAtomFromString("D"),
             DabNewString(DDDocGetDabDoc(pd), 0, "intro", 5));
  const DDAction unknown = DDActionNew(pd, DUAtomFromString("NoSuchType"));
  const struct {
    DDAction action;
    int rows;
    bool titled;
  } cases[] = {{page, 2, true}, {named, 1, true}, {unknown, 0, false}};
  for (const auto& c : cases) {
    // Each case uses a new item and asks isExpandable before the child count, so the answer can't
    // come from children loaded by an earlier call.
    YSActionItem item(c.action, doc->dvDoc());
    EXPECT_EQ(item.desc().isEmpty(), !c.titled);
    EXPECT_EQ(item.isExpandable(), c.rows > 0) << "known before any child was asked for";
    EXPECT_EQ(item.numberOfChildren(), c.rows);
    // The index equal to the count is the first one past the end and must give null; for the
    // unknown type that is already index 0.
    EXPECT_EQ(item.childAtIndex(c.rows), nullptr);
  }
  // The same action gave two rows with a document; without one there is nothing to read its
  // details from.
  YSActionItem noDoc(page, nullptr);
  EXPECT_EQ(noDoc.numberOfChildren(), 0);
  YSActionBaseItem root;
  YSActionDescItem stranger(QStringLiteral("x"));
  EXPECT_EQ(root.indexOfChild(&stranger), -1);
  YSActionVariesItem varies;
  EXPECT_EQ(varies.desc(), tr("action_varies"));
  EXPECT_FALSE(varies.isExpandable());

  YSActionOutlineModel model;
  auto top = std::make_unique<YSActionBaseItem>();
  top->addChild(std::make_unique<YSActionItem>(page, doc->dvDoc()));
  // The model takes over the root, so top is empty afterwards. The root itself isn't a row: its
  // only child appears as row 0, with the two details below it.
  model.setRoot(std::move(top));
  ASSERT_EQ(model.rowCount(), 1);
  const QModelIndex row = model.index(0, 0);
  EXPECT_TRUE(model.hasChildren(row));
  EXPECT_EQ(model.rowCount(row), 2);
  EXPECT_EQ(model.parent(model.index(1, 0, row)), row);
}

namespace {

class ActionPage : public BookmarkProperty {
protected:
  // Chapter 1, Section 1.1 and Item 1.1.1 with the given chains.
  QList<DDBookmark> withChains(YSDoc* doc, const std::vector<std::vector<const char*>>& chains)
  {
    // There are three bookmarks to fill, so pass at most three chains. The returned list is cut to
    // the number of chains given.
    const QList<DDBookmark> list = marks(doc, {{0}, {0, 0}, {0, 0, 0}});
    const DDDoc pd = doc->getPDDoc();
    for (std::size_t i = 0; i < chains.size(); ++i) {
      DDAction head = DDActionFromDabObj(DabNewNull());
      for (const char* uri : chains[i]) {
        const DDAction next = uri ? uriAction(pd, uri) : gotoPage(pd, 1);
        head = DDActionIsValid(head) ? YuPDActionInsert(head, YuPDActionNum(head), next) : next;
      }
      DDBookmarkSetAction(list[int(i)], head);
    }
    return list.mid(0, int(chains.size()));
  }

  static int rows(const YSBmActionController& page) { return page.model()->rowCount(); }
  static void selectRow(YSBmActionController& page, int row)
  {
    page.outlineActions()->setCurrentIndex(page.model()->index(row, 0));
  }
};

} // namespace

TEST_F(ActionPage, ChainsOfTheSameTypesShowTheirActionsAndOthersShowVaries)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  YSBmActionController page;
  page.setEnabled(true);
  ASSERT_GE(page.types().size(), 2);
  EXPECT_EQ(page.types().front(), QString()) << "the go-to entry comes first";
  EXPECT_FALSE(page.types().contains("GoToR"));
  EXPECT_FALSE(page.types().contains("GoToE"));

  // The two chains differ only in their addresses. Sameness is judged by the action types in
  // order, so the list is shown and not "varies".
  page.setData(doc->dvDoc(),
               withChains(doc, {{nullptr, "http://a.org/"}, {nullptr, "http://b.org/"}}));
  EXPECT_FALSE(page.isVaries());
  EXPECT_EQ(rows(page), 2);
  // The first row can't move up and the last can't move down.
  selectRow(page, 0);
  EXPECT_FALSE(page.btnUp()->isEnabled());
  EXPECT_TRUE(page.btnDown()->isEnabled());
  selectRow(page, 1);
  EXPECT_TRUE(page.btnUp()->isEnabled());
  EXPECT_FALSE(page.btnDown()->isEnabled());

  // One action against two: the lengths differ, so a single "varies" row stands for both chains,
  // and deleting is all that can be done with it.
  const QList<DDBookmark> differing = withChains(doc, {{nullptr}, {nullptr, "http://b.org/"}});
  page.setData(doc->dvDoc(), differing);
  EXPECT_TRUE(page.isVaries());
  ASSERT_EQ(rows(page), 1);
  selectRow(page, 0);
  EXPECT_TRUE(page.btnDel()->isEnabled());
  EXPECT_FALSE(page.btnEdit()->isEnabled());
  EXPECT_FALSE(page.btnUp()->isEnabled());
  EXPECT_FALSE(page.btnDown()->isEnabled());
  // withChains writes to the engine directly, so the count is taken after it and covers only what
  // the page records.
  const int64_t before = undoCount(doc);
  page.addClicked();
  EXPECT_EQ(notes.notes, QStringList{tr("action_add_forbidden")});
  EXPECT_EQ(undoCount(doc), before);

  // Deleting the "varies" row clears the whole chain of both bookmarks in one record, and a single
  // undo brings the chains back.
  page.delClicked();
  ASSERT_EQ(undoCount(doc), before + 1);
  EXPECT_EQ(topRecord(doc)->type, kBmHisActionDelete);
  for (DDBookmark b : differing)
    EXPECT_FALSE(DDActionIsValid(DDBookmarkGetAction(b)));
  doc->undoList()->undo(1);
  EXPECT_EQ(types(differing[1]), "GoTo,URI");
}

TEST_F(ActionPage, AnAddedActionIsASeparateCopyInEveryChainAndMovesAreOneStep)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  YSBmActionController page;
  page.setEnabled(true);
  const QList<DDBookmark> three = withChains(doc, {{nullptr}, {nullptr}, {nullptr}});
  page.setData(doc->dvDoc(), three);
  // The popup's entries run in the same order as types(), so an index in one is valid in the
  // other.
  page.popupActions()->setCurrentIndex(page.types().indexOf("URI"));
  tessarin::test::ScriptedModalRunner runner;
  // The step must be queued before addClicked, because the dialog runs inside that call and the
  // script is what fills it in and confirms it.
  runner.steps.push_back({"YSActURLDlg", [](QDialog& d) {
                            auto& dlg = static_cast<YSActURLDlg&>(d);
                            dlg.cbnURL()->setEditText(QStringLiteral("http://c.org/"));
                            dlg.okButtonClicked();
                          }});
  const int64_t before = undoCount(doc);
  page.addClicked();
  ASSERT_EQ(undoCount(doc), before + 1);
  EXPECT_EQ(topRecord(doc)->type, kBmHisActionAdd);
  EXPECT_EQ(topRecord(doc)->items.size(), 3u);
  std::vector<DabObj> added;
  for (DDBookmark b : three) {
    EXPECT_EQ(types(b), "GoTo,URI");
    added.push_back(DDActionGetDabObj(YuPDActionGetAt(DDBookmarkGetAction(b), 1)));
  }
  // If the chains shared one object, editing the action of one bookmark would change the others as
  // well.
  EXPECT_NE(DabObjGetID(added[0]), DabObjGetID(added[1])) << "each chain holds its own copy";

  // A bookmark deleted behind the sheet's back is skipped.
  page.setData(doc->dvDoc(), three);
  ASSERT_EQ(rows(page), 2);
  selectRow(page, 1);
  // Destroyed after setData, so the page still holds the dead bookmark when the move runs. The
  // record then has two items and the other two chains are moved as usual.
  DDBookmarkDestroy(three[2]);
  page.upClicked();
  ASSERT_EQ(undoCount(doc), before + 2);
  EXPECT_EQ(topRecord(doc)->type, kBmHisActionMoveUp);
  EXPECT_EQ(topRecord(doc)->items.size(), 2u);
  EXPECT_EQ(types(three[0]), "URI,GoTo");
  EXPECT_EQ(types(three[1]), "URI,GoTo");
  EXPECT_EQ(page.outlineActions()->currentIndex().row(), 0) << "the moved action stays selected";
  doc->undoList()->undo(1);
  EXPECT_EQ(types(three[0]), "GoTo,URI");
  EXPECT_EQ(types(three[1]), "GoTo,URI");
}

TEST_F(ActionPage, ACancelledGoToPickerRecordsNothing)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  YSBmActionController page;
  page.setEnabled(true);
  page.setData(doc->dvDoc(), withChains(doc, {{nullptr}, {nullptr}}));
  // The first entry is the go-to type. It opens the shared picker and returns, so no modal script
  // is needed and the request is still open after addClicked.
  page.popupActions()->setCurrentIndex(0);
  const int64_t before = undoCount(doc);
  page.addClicked();
  YSActGoToDlg* picker = YSActGoToDlg::shared();
  ASSERT_TRUE(picker->isRequestOpen());
  picker->cancelButtonClicked();
  EXPECT_FALSE(picker->isRequestOpen());
  EXPECT_EQ(undoCount(doc), before);

  // A confirmed pick adds the action to the context's bookmarks.
  auto* context = new YSBmGoToContext{doc->dvDoc(), marks(doc, {{0}, {0, 0}})};
  BmCreateGoToAction(doc->dvDoc(), gotoPage(doc->getPDDoc(), 3), context);
  ASSERT_EQ(undoCount(doc), before + 1);
  EXPECT_EQ(topRecord(doc)->type, kBmHisActionAdd);
  EXPECT_EQ(topRecord(doc)->items.size(), 2u);
}

TEST_F(BookmarkProperty, TheSheetRecordHostsBothPages)
{
  void* data = BookmarkPropertyCreate(nullptr);
  auto* state = static_cast<YSBmPropertyState*>(data);
  EXPECT_EQ(BookmarkPropertyGetPageCount(data), 2);
  // Casting through the concrete class gives the address of its QWidget part, which can differ
  // from that of another base of the same object.
  EXPECT_EQ(BookmarkPropertyGetPageWindow(data, 0),
            static_cast<QWidget*>(static_cast<YSBmApController*>(state->apPage())));
  EXPECT_EQ(BookmarkPropertyGetPageWindow(data, 1),
            static_cast<QWidget*>(static_cast<YSBmActionController*>(state->actionPage())));
  // Enabled first, so that the disabled state checked below can only come from the call between.
  state->actionPage()->setEnabled(true);
  BookmarkPropertyDisablePageWindow(data, 1);
  EXPECT_FALSE(static_cast<YSBmActionController*>(state->actionPage())->isEnabled());
  // Last, because state points to the same record as data and is not to be used after this.
  BookmarkPropertyDestroy(data);
}
