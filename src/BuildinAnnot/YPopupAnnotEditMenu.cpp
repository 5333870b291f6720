// The note editor's spelling marks and the edit items it adds to the page
// view's context menu.
#include "BuildinAnnot/NoteSpeller.h"
#include "BuildinAnnot/YPopupAnnotBaseViewController.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocPerm.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"

#include <folvane/hft.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>

namespace {

// Position passed for each new item. The items' order in the menu therefore rests on the order of
// the addItem calls below.
constexpr int32_t kMenuEnd = 9999;

// Either callback may be null, and then it is not set on the item. clientData is handed over as a
// bare pointer, so whatever it points to has to outlive the menu item.
void addItem(YSMenu* menu, const QString& title, const QByteArray& name, DVExecuteProc execute,
             DVComputeStateProc enabled, void* clientData)
{
  const QByteArray utf8 = title.toUtf8();
  _t_DVMenuItem item =
      DVMenuItemNew(utf8.constData(), name.constData(), nullptr, 0, 0, 0, nullptr, gExtensionID);
  if (execute)
    DVMenuItemSetExecuteProc(item, execute, clientData);
  if (enabled)
    DVMenuItemSetComputeEnabledProc(item, enabled, clientData);
  DVMenuAddMenuItem(menu, item, kMenuEnd);
  // Drops the reference that DVMenuItemNew returned. This comes last because the item is still
  // needed for the callbacks and for the call that adds it to the menu.
  DVMenuItemRelease(item);
}

void addSeparator(YSMenu* menu, const char* name)
{
  addItem(menu, QStringLiteral("-"), name, nullptr, nullptr, nullptr);
}

// Turns the client data set by appendWordAlterMenu back into its record. Null means there is
// nothing to act on, and the three word commands below then do nothing.
WordAlterData* record(void* clientData)
{
  auto* data = static_cast<WordAlterData*>(clientData);
  return data && data->pCtrl ? data : nullptr;
}

void ReplaceWordExecute(void* clientData)
{
  if (WordAlterData* data = record(clientData))
    data->pCtrl->replaceCharactersInRange(data->start, data->length, data->strWord);
}

// The dictionary changes first, because addWaveLines asks the speller again for the whole text and
// so shows the marks as they stand with the word added.
void AddWordExecute(void* clientData)
{
  if (WordAlterData* data = record(clientData)) {
    NoteSpellAddWord(data->strWord);
    data->pCtrl->addWaveLines();
  }
}

void RemoveWordExecute(void* clientData)
{
  if (WordAlterData* data = record(clientData)) {
    NoteSpellRemoveWord(data->strWord);
    data->pCtrl->addWaveLines();
  }
}

// Called by the spelling check with a range [start, end), while the editor takes a start and a
// length: 4 and 7 replace the three characters at 4, 5 and 6.
int32_t RTFChanged(void*, DUText text, int32_t start, int32_t end, void* clientData)
{
  auto* editor = static_cast<YPopupAnnotBaseViewController*>(clientData);
  editor->replaceCharactersInRange(start, end - start, NSStringFromASText(text));
  return 1;
}

void CheckSpellingExecute(void* clientData)
{
  auto* editor = static_cast<YPopupAnnotBaseViewController*>(clientData);
  QPointer<YPopupAnnotBaseViewController> held(editor);
  if (held && held->contentEdit())
    NoteSpellCheck(DVAppGetActiveDoc(), held->contentEdit()->toPlainText(), &RTFChanged, editor);
}

DUBool CheckSpellingEnabled(void* clientData)
{
  return !static_cast<YPopupAnnotBaseViewController*>(clientData)->isReadOnly();
}

QTextEdit* textView(void* clientData)
{
  return static_cast<QTextEdit*>(clientData);
}

bool hasSelection(QTextEdit* view)
{
  return view->textCursor().hasSelection();
}

void UndoTextChangeExecute(void* c)
{
  textView(c)->undo();
}
void RedoTextChangeExecute(void* c)
{
  textView(c)->redo();
}
void CutTextExecute(void* c)
{
  textView(c)->cut();
}
void CopyTextExecute(void* c)
{
  textView(c)->copy();
}
void PasteTextExecute(void* c)
{
  textView(c)->paste();
}
// textCursor() returns a copy, but the removal works on the shared document, so the view shows it
// and undo can bring the text back.
void DeleteTextExecute(void* c)
{
  textView(c)->textCursor().removeSelectedText();
}

DUBool UndoTextChangeEnabled(void* c)
{
  return !textView(c)->isReadOnly() && textView(c)->document()->isUndoAvailable();
}
DUBool RedoTextChangeEnabled(void* c)
{
  return !textView(c)->isReadOnly() && textView(c)->document()->isRedoAvailable();
}
// Serves both Cut and Delete, which change the text and so need a writable view as well as a
// selection. Copy has its own test, which leaves it usable in a read-only note.
DUBool EditSelectionEnabled(void* c)
{
  return !textView(c)->isReadOnly() && hasSelection(textView(c));
}
DUBool CopyTextEnabled(void* c)
{
  return hasSelection(textView(c));
}
DUBool PasteTextEnabled(void* c)
{
  return !textView(c)->isReadOnly() && !QApplication::clipboard()->text().isEmpty();
}

} // namespace

// The marks are extra selections, which lie over the text without being part of it. Clearing them
// changes neither the note's text nor its undo history.
void YPopupAnnotBaseViewController::removeWaveLines()
{
  if (contentEdit_)
    contentEdit_->setExtraSelections({});
}

// Rebuilds the marks from scratch over the whole text instead of adjusting the old ones, so it can
// be called after any change of text or dictionary.
void YPopupAnnotBaseViewController::addWaveLines()
{
  if (!contentEdit_ || !InitSpellerHFT() || !NoteSpellMarksOn())
    return;
  removeWaveLines();
  const QString text = contentEdit_->toPlainText();
  if (text.isEmpty())
    return;
  QTextCharFormat format;
  format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  format.setUnderlineColor(NoteSpellMarkColor());
  QList<QTextEdit::ExtraSelection> marks;
  const DVDoc doc = DVAppGetActiveDoc();
  int32_t start = 0;
  int32_t end = 0;
  const int32_t length = int32_t(text.size());
  while (NoteSpellNextMisspelled(doc, text, &start, &end)) {
    // A table that does not move on would hold the loop for ever.
    if (end <= start || end > length)
      break;
    QTextEdit::ExtraSelection mark;
    // Positions in the plain text serve directly as cursor positions, since both count UTF-16
    // units and a paragraph break takes one in each. A word at [4, 7) is selected by placing the
    // anchor at 4 and the caret at 7.
    mark.cursor = QTextCursor(contentEdit_->document());
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(end, QTextCursor::KeepAnchor);
    mark.format = format;
    marks.append(mark);
    // The next search starts where this word ended, so the same word is not reported twice.
    start = end;
    if (end >= length)
      break;
  }
  contentEdit_->setExtraSelections(marks);
}

// An editor without the focus keeps the marks it has.
void YPopupAnnotBaseViewController::onSpellDictChange()
{
  if (contentEdit_ && contentEdit_->hasFocus())
    addWaveLines();
}

QString YPopupAnnotBaseViewController::currentWord(QPoint screen, int32_t* start,
                                                   int32_t* end) const
{
  *start = 0;
  *end = 0;
  if (!contentEdit_)
    return {};
  const QString text = contentEdit_->toPlainText();
  // cursorForPosition expects viewport coordinates, which differ from the text view's own by its
  // frame and margins, so the screen point is mapped through the viewport.
  const int32_t index =
      contentEdit_->cursorForPosition(contentEdit_->viewport()->mapFromGlobal(screen)).position();
  int32_t s = 0;
  int32_t e = 0;
  while (NoteSpellNextWord(text, &s, &e)) {
    if (e <= s && e != 0)
      break;
    // Both ends count as inside, so a point just behind the last letter still finds the word. In
    // "red car" with "red" at [0, 3), index 3 returns "red", and index 5 goes on to "car" at [4,
    // 7).
    if (s <= index && index <= e) {
      *start = s;
      *end = e;
      return text.mid(s, e - s);
    }
    if (e >= text.size() || e <= s)
      break;
    s = e;
  }
  return {};
}

// Menu items hold pointers into these records, so clear them only when no item of the earlier menu
// can run any more.
void YPopupAnnotBaseViewController::clearWordAlterData()
{
  vWordAlterData_.clear();
}

// Adds the suggestions, a separator and then one item to add or remove the word. An unknown "teh"
// with two suggestions gives word0, word1, WordListEnd and AddWord, backed by three records. A
// read-only note gets just the last item, since the suggestions would change its text.
void YPopupAnnotBaseViewController::appendWordAlterMenu(YSMenu* menu, const QString& word,
                                                        int32_t start, int32_t end)
{
  if (word.isEmpty())
    return;
  bool known = false;
  const QStringList suggestions = NoteSpellSuggestions(DVAppGetActiveDoc(), word, &known);
  clearWordAlterData();
  // Kept in place while the menu lives: items point into the records.
  vWordAlterData_.reserve(size_t(suggestions.size()) + 1);
  if (!suggestions.isEmpty() && !isReadOnly()) {
    for (int i = 0; i < suggestions.size(); ++i) {
      vWordAlterData_.push_back({this, start, end - start, suggestions[i]});
      addItem(menu, suggestions[i], "ynok:note:word" + QByteArray::number(i), &ReplaceWordExecute,
              nullptr, &vWordAlterData_.back());
    }
    addSeparator(menu, "ynok:note:WordListEnd");
  }
  // This record carries the word itself instead of a replacement. It takes the extra slot reserved
  // above, so the push does not move the records that the suggestion items point to.
  vWordAlterData_.push_back({this, start, end - start, word});
  if (known)
    addItem(menu, YSLocalizedFormat("IDS_NOTE_SPELL_REMOVEWORD", {word}), "ynok:note:RemoveWord",
            &RemoveWordExecute, nullptr, &vWordAlterData_.back());
  else
    addItem(menu, YSLocalizedFormat("IDS_NOTE_SPELL_ADDWORD", {word}), "ynok:note:AddWord",
            &AddWordExecute, nullptr, &vWordAlterData_.back());
}

void YPopupAnnotBaseViewController::appendEditMenuItems(YSMenu* menu, QPoint screen)
{
  if (!menu || !contentEdit_)
    return;
  const DVDoc active = DVAppGetActiveDoc();
  // The spelling part depends on the speller, the marks setting and the active document's
  // permission. When one of them is missing, the text items further down are still added.
  if (InitSpellerHFT() && NoteSpellMarksOn() && active && DVDocPermRequest(active, 6, 4)) {
    int32_t start = 0;
    int32_t end = 0;
    const QString word = currentWord(screen, &start, &end);
    // With no word under the point this adds nothing, yet the spelling check item still follows,
    // as it works on the whole text.
    appendWordAlterMenu(menu, word, start, end);
    addItem(menu, LocalizedString::Lookup(QStringLiteral("IDS_NOTE_SPELLCHECKING")),
            "ynok:note:SpellChecking", &CheckSpellingExecute, &CheckSpellingEnabled, this);
    addSeparator(menu, "ynok:note:SpellCheckEnd");
  }
  struct TextItem {
    const char* title;
    const char* name;
    DVExecuteProc execute;
    DVComputeStateProc enabled;
  };
  // A row without a title becomes a separator. The other rows get the text view as client data,
  // unlike the spelling check item above, which gets the controller, so a callback must not be
  // moved from one group to the other.
  static const TextItem items[] = {
      {"IDS_TITLE_UNDO_TEXT_CHANGE", "ynok:note:UndoTextChange", &UndoTextChangeExecute,
       &UndoTextChangeEnabled},
      {"IDS_TITLE_REDO_TEXT_CHANGE", "ynok:note:RedoTextChange", &RedoTextChangeExecute,
       &RedoTextChangeEnabled},
      {nullptr, "ynok:note:UndoTextChangeEnd", nullptr, nullptr},
      {"IDS_TITLE_CUT_TEXT", "ynok:note:CutText", &CutTextExecute, &EditSelectionEnabled},
      {"IDS_TITLE_COPY_TEXT", "ynok:note:CopyText", &CopyTextExecute, &CopyTextEnabled},
      {"IDS_TITLE_PASTE_TEXT", "ynok:note:PasteText", &PasteTextExecute, &PasteTextEnabled},
      {"IDS_TITLE_DELETE_TEXT", "ynok:note:DeleteText", &DeleteTextExecute, &EditSelectionEnabled},
  };
  for (const TextItem& item : items) {
    if (!item.title)
      addSeparator(menu, item.name);
    else
      addItem(menu, LocalizedString::Lookup(QString::fromLatin1(item.title)), item.name,
              item.execute, item.enabled, contentEdit_);
  }
}
