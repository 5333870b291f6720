// New Bookmark on real documents in frame windows: the title from selected
// text, where the bookmark goes, when the command is disabled, and undo.
#include "bookmark_fixture.h"

#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVWindow.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "Document/YSDocHosts.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace bookmark_test;

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Stand-ins for the "Text" server, which owns the chain it is handed, and
// for an annotation server of type "FreeText".
void registerSelectionServers()
{
  // A static local is initialised once per process, so the servers are registered a single time
  // although SetUp calls this before each test.
  static const bool registered = [] {
    // Value-initialised, so callbacks not assigned below stay null.
    _t_DVDocSelectionServer text{};
    text.size = sizeof text;
    text.GetType = [] { return atom("Text"); };
    text.LosingSelection = [](DVDoc, void* data, DUBool) {
      for (auto sel = static_cast<DDTextSelect>(data); sel;) {
        // The next link is read before the current one is destroyed, since it cannot be read from
        // it afterwards.
        DDTextSelect next = DDTextSelectGetNext(sel);
        DDTextSelectDestroy(sel);
        sel = next;
      }
    };
    DVDocRegisterSelectionServer(&text);
    _t_DVDocSelectionServer freeText{};
    freeText.size = sizeof freeText;
    freeText.GetType = [] { return atom("FreeText"); };
    // Nothing to free: the data passed with this type is the address of a static int.
    freeText.LosingSelection = [](DVDoc, void*, DUBool) {};
    DVDocRegisterSelectionServer(&freeText);
    return true;
  }();
  (void)registered;
}

// Permission check that returns 0, a refusal, for creating bookmarks only. Any other object or
// operation gets 1.
DUBool refuseBookmarkCreate(DVDoc, int32_t object, int32_t operation)
{
  return object == DD_PERM_OBJ_BOOKMARK && operation == DD_PERM_OPR_CREATE ? 0 : 1;
}

class NewBookmark : public BookmarkTest {
protected:
  void SetUp() override
  {
    BookmarkTest::SetUp();
    registerSelectionServers();
    previousHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
  }
  void TearDown() override
  {
    // Teardown runs in the reverse order of SetUp, so the selection host stays installed until the
    // base fixture has finished.
    BookmarkTest::TearDown();
    DVInstallSelectionDocHost(previousHost_);
  }

  // Replaces the panel's selection with the rows of these titles. Only rows the outline currently
  // shows can be found, and if a title occurs twice the last row wins. A failed assertion leaves
  // this helper, but the calling test goes on.
  static void select(YSBookmarkPanel& panel, const QStringList& titles)
  {
    QItemSelectionModel* selection = panel.outline()->selectionModel();
    selection->clear();
    for (const QString& title : titles) {
      YSBmItem* node = nullptr;
      for (const QModelIndex& row : panel.outline()->shownRows())
        if (row.data().toString() == title)
          node = panel.model()->itemOf(row);
      ASSERT_NE(node, nullptr) << title.toStdString();
      // Select without Clear adds to the selection, so several titles end up selected together.
      selection->select(panel.model()->indexOf(node),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  // Selects every word of the page as the document's "Text" selection.
  static void selectPageText(YSDoc* doc, int page)
  {
    DDPage p = DDDocAcquirePage(doc->pdDoc(), page);
    // The upper bound of 1,048,576 is far beyond the text of the test page, so one range takes in
    // all of it.
    const _t_DDTextRange all{0, 1 << 20, 0, 255};
    DDTextSelect selection = DDTextSelectCreateRanges(p, &all, 1);
    DDPageRelease(p);
    ASSERT_TRUE(DVDocSetSelection(doc->dvDoc(), atom("Text"), selection, 0));
  }

  // One page of 40 lines of five 9-letter words: 2,000 characters.
  YSDoc* openLongText()
  {
    std::string content = "BT /F1 10 Tf 12 TL 40 770 Td";
    int word = 0;
    for (int line = 0; line < 40; ++line) {
      // Td has already placed the first line, so only later lines start with T*, which moves down
      // by the leading of 12. The last of the 40 lines sits at 770 - 39 * 12 = 302, still on the
      // page.
      content += line ? " T* (" : " (";
      for (int i = 0; i < 5; ++i) {
        // A blank, the eight characters of a word such as word0001 and the terminator need 10
        // bytes.
        char text[16];
        std::snprintf(text, sizeof text, "%sword%04d", i ? " " : "", ++word);
        content += text;
      }
      content += ") Tj";
    }
    content += " ET";
    tessarin::test::PageSpec page;
    page.content = content;
    const std::string path = tessarin::test::makePdf(folder() + "/long.pdf", {page});
    YSDoc* doc = openPath(path);
    settle();
    return doc;
  }

private:
  DVSelectionDocHost* previousHost_ = nullptr;
};

TEST_F(NewBookmark, TitleFromTextIsTrimmedOneLineAndCutWhole)
{
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two units
  // The limit is 512 UTF-16 units. 511 letters and a pair make 513, so the pair is dropped whole
  // and 511 units remain. 510 letters and a pair make exactly 512, so only the b is cut. A CR LF
  // inside the text becomes one blank, not two.
  const struct {
    const char* name;
    QString selected;
    QString title;
  } cases[] = {
      {"line breaks", " \r\n one\r\ntwo\rthree\nfour \n", "one two three four"},
      {"pair across the cut", QString(511, u'a') + pair + "b", QString(511, u'a')},
      {"pair before the cut", QString(510, u'a') + pair + "b", QString(510, u'a') + pair},
      {"white space only", " \r\n\t \n", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NewBookmarkTitle(c.selected), c.title) << c.name;
}

TEST_F(NewBookmark, ALongTextSelectionGivesA512UnitTitleOnOneLine)
{
  YSDoc* doc = openLongText();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  EXPECT_EQ(panel->getNewTitle(), panel->untitledName()) << "no selection";

  selectPageText(doc, 0);
  const QString title = panel->getNewTitle();
  // With one blank between eight-letter words, 56 words and their blanks take 504 units and
  // word0057 the other 8. The cut therefore falls at the end of a word, and trimming leaves the
  // full 512.
  EXPECT_EQ(title.size(), 512);
  EXPECT_TRUE(title.startsWith(QStringLiteral("word0001 word0002")));
  EXPECT_FALSE(title.contains(u'\r') || title.contains(u'\n'));
  EXPECT_EQ(title, title.trimmed());

  panel->newBookmark(false);
  // The file was made without an outline, so the new bookmark is the root's first child.
  const DDBookmark made = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(doc->pdDoc()));
  EXPECT_EQ(GetBookmarkTitle(made), title);
  // Ends the selection, which lets the Text server above free its chain.
  DVDocClearSelection(doc->dvDoc(), 0);
}

TEST_F(NewBookmark, GoesAfterTheLastSelectedRowOrUnderTheOneSelected)
{
  // The outline has three chapters, so with nothing selected the new one goes to {3}. Of the three
  // rows the last is Section 1.2 at {0, 1}, which gives {0, 2}. As a child it goes after the
  // existing ones: Section 1.1 has two, giving {0, 0, 2}, and Chapter 2 has one, giving {1, 1}.
  const struct {
    const char* name;
    QStringList selected;
    bool child;
    BmPosition made;
  } cases[] = {
      {"nothing selected", {}, false, {3}},
      {"three rows", {"Item 1.1.1", "Item 1.1.2", "Section 1.2"}, false, {0, 2}},
      {"a top-level row", {"Chapter 1"}, false, {1}},
      {"child of a row with children", {"Section 1.1"}, true, {0, 0, 2}},
      {"child of a closed row", {"Chapter 2"}, true, {1, 1}},
  };
  int file = 0;
  for (const auto& c : cases) {
    // Each case opens its own copy, because a bookmark made in an earlier case would shift the
    // expected positions.
    YSDoc* doc = openPath(outlineFile("outline" + std::to_string(++file) + ".pdf"));
    settle();
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->pdDoc();
    auto panel = shownPanel(doc);
    select(*panel, c.selected);
    ASSERT_EQ(panel->canNewBookmark(c.child), true) << c.name;
    const int64_t undos = doc->undoList()->count();

    panel->newBookmark(c.child);
    settle();
    const DDBookmark made = at(pd, c.made);
    EXPECT_EQ(GetBookmarkTitle(made), panel->untitledName()) << c.name;
    // Creating the bookmark must be one undo step, even though its title is still being edited.
    EXPECT_EQ(doc->undoList()->count(), undos + 1) << c.name;
    // The new row is the one selected, and its title is being edited.
    const QList<YSBmItem*> selected = panel->selectedItems();
    ASSERT_EQ(selected.size(), 1) << c.name;
    EXPECT_TRUE(DDBookmarkEqual(selected.first()->pdBookmark(), made)) << c.name;
    EXPECT_TRUE(panel->outline()->isEditing()) << c.name;
    // Ends the edit before the panel goes out of scope.
    panel->completeEditingTitle(false);
  }
}

TEST_F(NewBookmark, AnEmptyOutlineGetsItsFirstBookmarkAndUndoRemovesIt)
{
  YSDoc* doc = openOutline({});
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  panel->newBookmark(false);
  settle();
  EXPECT_EQ(GetBookmarkTitle(at(pd, {0})), panel->untitledName());
  EXPECT_EQ(panel->model()->rowCount(), 1);
  panel->completeEditingTitle(false);

  ASSERT_EQ(doc->undoList()->undo(1), 1);
  settle();
  // A null QString equals an empty one, so this expects an outline with nothing in it.
  EXPECT_EQ(describe(pd), QString());
  EXPECT_EQ(panel->model()->rowCount(), 0);
}

TEST_F(NewBookmark, TakesTheDefaultAppearanceOfThePreferences)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  DVAppSetPrefNSColor("Bookmark", "TextColor", QColor(255, 0, 0));
  DVAppSetPrefBool("Bookmark", "BoldText", 1);
  panel->newBookmark(false);
  // Preferences are global to the application, so they are removed as soon as the bookmark exists.
  // It must keep the appearance it was given.
  DVAppRemovePref("Bookmark");
  panel->completeEditingTitle(false);
  const DDBookmark made = at(doc->pdDoc(), {3});
  EXPECT_EQ(GetBookmarkTextColor(made), QColor(255, 0, 0));
  // Both start as the opposite of what is expected, so the checks fail if the call leaves either
  // one unwritten.
  bool bold = false, italic = true;
  GetBookmarkTextStyle(made, &bold, &italic);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
}

TEST_F(NewBookmark, DisabledWhileTheDocumentOrTheApplicationForbidsIt)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DVDoc dv = doc->dvDoc();
  auto panel = shownPanel(doc);
  // Only its address is used, as selection data that is not null.
  static int freeText = 0;
  const struct {
    const char* name;
    std::function<void()> set;
    std::function<void()> reset;
  } cases[] = {
      {"read-only", [&] { DVDocSetReadOnly(dv, 1); }, [&] { DVDocSetReadOnly(dv, 0); }},
      {"FreeText selection", [&] { DVDocSetSelection(dv, atom("FreeText"), &freeText, 0); },
       [&] { DVDocClearSelection(dv, 0); }},
      {"no create permission", [] { DVSetDocPermCheck(&refuseBookmarkCreate); },
       [] { DVSetDocPermCheck(nullptr); }},
      {"full screen", [&] { DVWindowBeginFullScreen(DVDocGetDVWindow(dv)); },
       [&] { DVWindowEndFullScreen(DVDocGetDVWindow(dv)); }},
  };
  select(*panel, {"Chapter 1"});
  for (const auto& c : cases) {
    // Checked before each case too, which proves that the previous reset enabled the command
    // again.
    ASSERT_TRUE(panel->canNewBookmark(false)) << c.name;
    c.set();
    settle();
    EXPECT_FALSE(panel->canNewBookmark(false)) << c.name;
    EXPECT_FALSE(panel->canNewBookmark(true)) << c.name;
    c.reset();
    settle();
  }

  // A child needs exactly one selected row.
  EXPECT_TRUE(panel->canNewBookmark(true));
  select(*panel, {"Chapter 1", "Chapter 3"});
  EXPECT_TRUE(panel->canNewBookmark(false));
  EXPECT_FALSE(panel->canNewBookmark(true));
  select(*panel, {});
  EXPECT_FALSE(panel->canNewBookmark(true));
}

} // namespace
