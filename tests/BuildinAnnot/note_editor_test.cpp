// The note editor's text rules, its spelling marks and the items it adds to
// the page view's context menu, with and without the "Spell" table.
#include "NoteFixtures.h"

#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <QApplication>
#include <QTest>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace note_test;

namespace {

// "Spell": every "teh" (or the word set) is misspelled; words are runs of
// letters.
class FakeSpellTable {
public:
  // The served entries are plain functions that get no object, so they reach this one through
  // current(), which is set before the entries go in. Only one instance can serve at a time.
  FakeSpellTable()
  {
    current() = this;
    table_.set(2, &misspelled);
    table_.set(3, &suggest);
    table_.set(11, &addWord);
    table_.set(12, &addWord);
    table_.set(19, &nextWord);
    table_.set(31, &marksOn);
    table_.set(32, &markColor);
  }
  ~FakeSpellTable() { current() = nullptr; }

  // Entry 2 answers a word that does not move on.
  bool stuck = false;
  QString misspelledWord = QStringLiteral("teh");
  std::vector<std::string> added;

private:
  static FakeSpellTable*& current()
  {
    static FakeSpellTable* table = nullptr;
    return table;
  }
  static QString text(DUText t) { return NSStringFromASText(t); }
  // Fills the range [*start, *end) and returns 0 for a find, 1 for no more. In "teh and teh" a
  // search from 0 gives 0 to 3, from 3 gives 8 to 11, and from 11 returns 1. It is a substring
  // search, so the word inside a longer one counts too.
  static int16_t misspelled(DVDoc, DUText t, int32_t* start, int32_t* end, void*, void*)
  {
    // Reports a find with an empty range at the same place, so a caller that resumes at *end would
    // ask the same question forever unless it checks for progress.
    if (current()->stuck) {
      *end = *start;
      return 0;
    }
    const QString& word = current()->misspelledWord;
    const int32_t at = int32_t(text(t).indexOf(word, *start));
    if (at < 0)
      return 1;
    *start = at;
    *end = at + int32_t(word.size());
    return 0;
  }
  // The results run opposite to misspelled(): 1 is a word found, 0 the end of the text, with
  // *start and *end left alone. From 3 in "teh cat" the space is skipped and the range becomes 4
  // to 7.
  static int16_t nextWord(DUText t, int32_t* start, int32_t* end, void*)
  {
    const QString s = text(t);
    int32_t i = *start;
    while (i < s.size() && !s[i].isLetter())
      ++i;
    if (i >= s.size())
      return 0;
    int32_t j = i;
    while (j < s.size() && s[j].isLetter())
      ++j;
    *start = i;
    *end = j;
    return 1;
  }
  // The array and its strings are separate DUmalloc blocks that nothing here frees: they pass to
  // the caller. Four bytes hold three letters and the closing null.
  static int16_t suggest(DVDoc, const char*, void*, void*, char*** list, int32_t* count)
  {
    const char* words[] = {"the", "tea", "ten"};
    *list = static_cast<char**>(DUmalloc(sizeof(char*) * 3));
    for (int i = 0; i < 3; ++i) {
      (*list)[i] = static_cast<char*>(DUmalloc(4));
      std::memcpy((*list)[i], words[i], 4);
    }
    *count = 3;
    return 0;
  }
  static void addWord(const char* word) { current()->added.emplace_back(word); }
  static int16_t marksOn() { return 1; }
  // Red sits in the low byte: the wave test expects this value to arrive as QColor(255, 0, 0).
  static uint32_t markColor() { return 0x000000FF; }

  // Entry 32 is the highest one set, so the table needs 33. As a member it is built before the
  // constructor body, which fills it.
  ServedTable table_{"Spell", 33};
};

class NoteEditor : public NoteTest {
protected:
  // Drawing makes the window, so it must come before the lookup. Returns null when the document or
  // the window is missing, which the tests check before going on.
  YPopupAnnotViewController* openedNote(const char* text)
  {
    if (!openNotes())
      return nullptr;
    drawAnnots(view_);
    YPageViewPopup::Entry* entry = map()->find(annot(kPopup));
    YPopupAnnotViewController* note = entry ? entry->second.data() : nullptr;
    if (note) {
      // Drops the loaded "Note text", so character positions in the tests count from the typed
      // text alone.
      note->contentEdit()->clear();
      QTest::keyClicks(note->contentEdit(), QString::fromLatin1(text));
    }
    return note;
  }

  static std::vector<std::string> itemNames(YSMenu* menu)
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
      _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
      names.emplace_back(DUAtomGetString(DVMenuItemGetName(item)));
      DVMenuItemRelease(item);
    }
    return names;
  }

  // The screen point over a character of the note's text.
  static QPoint overCharacter(YPopupAnnotBaseViewController* editor, int position)
  {
    // A separate cursor measures the place, which leaves the editor's own caret and selection
    // where they are.
    QTextCursor cursor(editor->contentEdit()->document());
    cursor.setPosition(position);
    const QRect at = editor->contentEdit()->cursorRect(cursor);
    // cursorRect() answers in viewport coordinates, so the viewport does the mapping. The two
    // pixels to the right move the point off the gap before the character and onto it.
    return editor->contentEdit()->viewport()->mapToGlobal(at.center() + QPoint(2, 0));
  }
};

const std::vector<std::string> kTextItems = {
    "ynok:note:UndoTextChange", "ynok:note:RedoTextChange", "ynok:note:UndoTextChangeEnd",
    "ynok:note:CutText",        "ynok:note:CopyText",       "ynok:note:PasteText",
    "ynok:note:DeleteText"};

} // namespace

TEST_F(NoteEditor, TextIsLoadedWithEveryLineEndAsCrLf)
{
  ASSERT_TRUE(openNotes());
  DabDoc dab = DabObjGetDoc(DDAnnotGetDabObj(annot(kNote)));
  struct Case {
    const char* name;
    const char* contents; // null: no "Contents"
    const char* rich;     // null: no "RC"
    std::optional<QString> shown;
  };
  // In the first case "\n\r" counts as one line end, and a lone "\r" or "\n" as one each. An empty
  // "Contents" that is present gives no text at all instead of falling back to "RC".
  const Case cases[] = {
      {"mixed line ends", "a\n\rb\rc\nd", nullptr, QStringLiteral("a\r\nb\r\nc\r\nd")},
      {"empty contents wins over rich text", "", "<body><p>rich</p></body>", std::nullopt},
      {"rich text alone", nullptr, "<body><p>ri</p><p>ch</p></body>", QStringLiteral("rich")},
      {"neither", nullptr, nullptr, std::nullopt},
  };
  const DDAnnot note = annot(kNote);
  for (const Case& c : cases) {
    // The cases share one annotation. Without these removals the empty "Contents" of the second
    // case would still hide the rich text of the third.
    DabDictRemove(DDAnnotGetDabObj(note), atom("Contents"));
    DabDictRemove(DDAnnotGetDabObj(note), atom("RC"));
    if (c.contents)
      putString(dab, note, "Contents", c.contents);
    if (c.rich)
      putString(dab, note, "RC", c.rich);
    EXPECT_EQ(YPopupAnnotBaseViewController::getAnnotContent(note), c.shown) << c.name;
  }
}

TEST_F(NoteEditor, WithSpellTheMenuListsSuggestionsSpellingAndTextItemsInOrder)
{
  FakeSpellTable spell;
  YPopupAnnotViewController* note = openedNote("teh cat");
  ASSERT_NE(note, nullptr);
  YSMenu* menu = DVMenuNew("Context", "Context", gExtensionID);
  // Position 1 lies inside "teh", which covers 0 to 3, so the three words from suggest() come
  // first.
  note->appendEditMenuItems(menu, overCharacter(note, 1));
  std::vector<std::string> expected = {"ynok:note:word0",        "ynok:note:word1",
                                       "ynok:note:word2",        "ynok:note:WordListEnd",
                                       "ynok:note:AddWord",      "ynok:note:SpellChecking",
                                       "ynok:note:SpellCheckEnd"};
  expected.insert(expected.end(), kTextItems.begin(), kTextItems.end());
  EXPECT_EQ(itemNames(menu), expected);

  // The first suggestion replaces the word.
  _t_DVMenuItem first = DVMenuAcquireMenuItemByIndex(menu, 0);
  DVMenuItemExecute(first);
  DVMenuItemRelease(first);
  EXPECT_EQ(note->contentEdit()->toPlainText(), QStringLiteral("the cat"));
  // A replacement from the menu counts as an edit, just as typing does.
  EXPECT_TRUE(note->changed());
  DVMenuRelease(menu);
}

TEST_F(NoteEditor, WithoutSpellOnlyTheTextItemsAreAdded)
{
  YPopupAnnotViewController* note = openedNote("teh cat");
  ASSERT_NE(note, nullptr);
  YSMenu* menu = DVMenuNew("Context", "Context", gExtensionID);
  // The point is again over "teh", so the missing table alone accounts for the shorter menu.
  note->appendEditMenuItems(menu, overCharacter(note, 1));
  EXPECT_EQ(itemNames(menu), kTextItems);
  DVMenuRelease(menu);
  note->addWaveLines();
  EXPECT_TRUE(note->contentEdit()->extraSelections().isEmpty());
}

TEST_F(NoteEditor, MisspelledWordsGetRedWavesAndATableThatDoesNotMoveOnStopsTheLoop)
{
  FakeSpellTable spell;
  YPopupAnnotViewController* note = openedNote("teh and teh");
  ASSERT_NE(note, nullptr);
  note->addWaveLines();
  const QList<QTextEdit::ExtraSelection> marks = note->contentEdit()->extraSelections();
  ASSERT_EQ(marks.size(), 2);
  EXPECT_EQ(marks[1].cursor.selectionStart(), 8);
  EXPECT_EQ(marks[1].format.underlineStyle(), QTextCharFormat::WaveUnderline);
  EXPECT_EQ(marks[1].format.underlineColor(), QColor(255, 0, 0));

  // The table now answers with an empty range at once. The two earlier marks must go as well, so
  // the list ends up empty.
  spell.stuck = true;
  note->addWaveLines();
  EXPECT_TRUE(note->contentEdit()->extraSelections().isEmpty());
}

TEST_F(NoteEditor, ADictionaryChangeMarksTheTextBeingEditedAgain)
{
  FakeSpellTable spell;
  YPopupAnnotViewController* note = openedNote("teh cat");
  ASSERT_NE(note, nullptr);
  QApplication::setActiveWindow(note->contentEdit()->window());
  note->contentEdit()->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(note->contentEdit()->hasFocus());
  // The test has not called addWaveLines() itself: typing and focus have already brought the mark
  // for "teh".
  ASSERT_EQ(note->contentEdit()->extraSelections().size(), 1);

  // The user's dictionary now takes "teh" and the spelling service says so.
  spell.misspelledWord = QStringLiteral("cat");
  DVAppNotificationEx(DUAtomFromString("SpellDictChange"), 0, nullptr);
  const QList<QTextEdit::ExtraSelection> marks = note->contentEdit()->extraSelections();
  // One mark, at 4 where "cat" starts, shows that the old mark at 0 was replaced and not added to.
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.selectionStart(), 4);
}
