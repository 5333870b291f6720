/*
 * Serves the Edit commands for menus, tool bars and lookups by name from one set of procedures.
 * Clipboard commands go through clipEnabled and clipExecute, which send them to the focused text
 * field of the active frame or else to the active document. Select, deselect, undo and redo go
 * straight to the document. The target is looked up anew on each call, so no state is kept between
 * the enabled test and the execution.
 */
#include "CommandUI/YSEditCommands.h"

#include "BuildinTool/CropTool.h"
#include "CommandUI/YSCommandTable.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

#include <cstring>
#include <iterator>

namespace {

constexpr int16_t kCommand = 4;

// The operations that share one path; the helpers below switch on this value instead of having a
// function for each operation and target.
enum class Clip { Cut, Copy, Paste, Delete };

YSDoc* activeDoc()
{
  return YSDoc::fromDVDoc(DVAppGetActiveDoc());
}

// Null without an active document, so callers test it before asking for a title or a step.
YSDocUndoList* activeUndoList()
{
  DVDocImpl* impl = DVDocToImpl(DVAppGetActiveDoc());
  return impl ? impl->undoList() : nullptr;
}

// The focused widget of the active frame window, when it is a text field
// with its own clipboard actions.
QWidget* focusedTextField()
{
  DVFrame* frame = DVActiveFrame();
  QWidget* window = frame ? frame->window() : nullptr;
  QWidget* focus = QApplication::focusWidget();
  // A field in another window, such as a dialog, does not count; the command then goes to the
  // document.
  if (!window || !focus || focus->window() != window)
    return nullptr;
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      qobject_cast<QPlainTextEdit*>(focus))
    return focus;
  return nullptr;
}

// The selection state is passed in because QLineEdit reports it directly while the other two
// editors report it through their text cursor. Paste asks only whether the field can be written
// to, not what the clipboard holds.
template <class Edit> bool editCan(const Edit* edit, bool hasSelection, Clip clip)
{
  switch (clip) {
  case Clip::Copy:
    return hasSelection;
  case Clip::Paste:
    return !edit->isReadOnly();
  case Clip::Cut:
  case Clip::Delete:
    return hasSelection && !edit->isReadOnly();
  }
  return false;
}

bool fieldCan(QWidget* field, Clip clip)
{
  if (auto* line = qobject_cast<QLineEdit*>(field))
    return editCan(line, line->hasSelectedText(), clip);
  if (auto* text = qobject_cast<QTextEdit*>(field))
    return editCan(text, text->textCursor().hasSelection(), clip);
  // The last candidate is tested after the cast, so a widget of any other class can do nothing.
  auto* plain = qobject_cast<QPlainTextEdit*>(field);
  return plain && editCan(plain, plain->textCursor().hasSelection(), clip);
}

// QTextEdit and QPlainTextEdit share no base class with these calls, hence the template.
template <class Edit> void textEditDo(Edit* edit, Clip clip)
{
  switch (clip) {
  case Clip::Cut:
    edit->cut();
    break;
  case Clip::Copy:
    edit->copy();
    break;
  case Clip::Paste:
    edit->paste();
    break;
  case Clip::Delete: {
    // textCursor() returns a copy. Removing through it changes the text, and setting it back moves
    // the editor's own cursor to where the removal ended.
    QTextCursor cursor = edit->textCursor();
    cursor.removeSelectedText();
    edit->setTextCursor(cursor);
    break;
  }
  }
}

void fieldDo(QWidget* field, Clip clip)
{
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    switch (clip) {
    case Clip::Cut:
      line->cut();
      break;
    case Clip::Copy:
      line->copy();
      break;
    case Clip::Paste:
      line->paste();
      break;
    case Clip::Delete:
      // Without a selection del() removes the character to the right of the cursor; the test for a
      // selection is in editCan, not here.
      line->del();
      break;
    }
  } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
    textEditDo(text, clip);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    textEditDo(plain, clip);
  }
}

bool docCan(Clip clip)
{
  YSDoc* doc = activeDoc();
  if (!doc)
    return false;
  switch (clip) {
  case Clip::Cut:
    return doc->canCut();
  case Clip::Copy:
    return doc->canCopy();
  case Clip::Paste:
    return doc->canPaste();
  case Clip::Delete:
    return doc->canDelete();
  }
  return false;
}

void docDo(Clip clip)
{
  YSDoc* doc = activeDoc();
  if (!doc)
    return;
  switch (clip) {
  case Clip::Cut:
    doc->cut();
    break;
  case Clip::Copy:
    doc->copy();
    break;
  case Clip::Paste:
    doc->paste();
    break;
  case Clip::Delete:
    doc->deleteCommand();
    break;
  }
}

// A focused field settles the answer alone. If it has no selection, Copy is off even when the
// document has something to copy. This must choose the target in the same way as clipExecute, or
// an item would be enabled for one target and act on the other.
DUBool clipEnabled(Clip clip)
{
  if (QWidget* field = focusedTextField())
    return fieldCan(field, clip) ? 1 : 0;
  return docCan(clip) ? 1 : 0;
}

void clipExecute(Clip clip)
{
  if (QWidget* field = focusedTextField())
    fieldDo(field, clip);
  else
    docDo(clip);
}

// Uses the title of the step that would be undone or redone, and falls back to the general help
// text when there is no list or the title is empty. The text is made here and handed over to the
// caller.
DUText undoTooltip(bool undo)
{
  YSDocUndoList* list = activeUndoList();
  const QString title = list ? (undo ? list->getUndoTitle() : list->getRedoTitle()) : QString();
  return ASTextFromString(title.isEmpty() ? YSLocalized(undo ? "help_undo" : "help_redo") : title);
}

DUBool GetActiveDoc_Enable(void*)
{
  return DVAppGetActiveDoc() ? 1 : 0;
}

void activateTool(const char* name)
{
  DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString(name)), 1);
}

void SnapshotTool_Execute(void*)
{
  activateTool("Snapshot");
}

void SelectEditTool_Execute(void*)
{
  activateTool("SelecEditTool");
}

DUBool CropToolButton_Enabled(void* clientData)
{
  return CropToolEnabled(clientData);
}

void CropToolButton_Execute(void* clientData)
{
  CropToolExecute(clientData);
}

// The order is fixed: the Add...MenuItem functions below take rows by index, from 0 for Cut to 5
// for DeselectAll. A row inserted in between would give context menus the wrong command.
const YSMenuRow kEditMenu[] = {
    {"Cut", "title_edit_cut", 'x', kCommand, &CutEnabled, &CutExecute},
    {"Copy", "title_edit_copy", 'c', kCommand, &CopyEnabled, &CopyExecute},
    {"Paste", "title_edit_paste", 'v', kCommand, &PasteEnabled, &PasteExecute},
    {"Delete", "title_edit_delete", 0, 0, &DeleteEnabled, &DeleteExecute},
    {"SelectAll", "title_edit_selectall", 'a', kCommand, &SelectAllEnabled, &SelectAllExecute},
    {"DeselectAll", "title_edit_deselectall", 'A', kCommand, &DeselectAllEnabled,
     &DeselectAllExecute, &DeselectAllVisible},
};

// A command without title or shortcut; AddActionMenuItem supplies the empty values.
struct Hidden {
  const char* name;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
};

// Undo and Redo have no row in kEditMenu, so in the Edit menu they are found by name only.
const Hidden kHiddenEdit[] = {
    {"SelectArea", &GetActiveDoc_Enable, &SnapshotTool_Execute},
    {"EditObject", &GetActiveDoc_Enable, &SelectEditTool_Execute},
    {"Crop", &CropToolButton_Enabled, &CropToolButton_Execute},
    {"Undo", &UndoEnabled, &UndoExecute},
    {"Redo", &RedoEnabled, &RedoExecute},
};

// Buttons for floating bars: 16-point icons.
const YSButtonRow kByName[] = {
    {"Cut", "cut_16", "label_cut", "help_cut", &CutEnabled, &CutExecute},
    {"Copy", "copy_16", "label_copy", "help_copy", &CopyEnabled, &CopyExecute},
    {"Paste", "paste_16", "label_paste", "help_paste", &PasteEnabled, &PasteExecute},
    {"Delete", "icon_delete_16", "label_delete", "help_delete", &DeleteEnabled, &DeleteExecute},
    {"SelectAll", "select_all_16", "IDS_LABEL_SELECT_ALL", "IDS_HELP_SELECT_ALL", &SelectAllEnabled,
     &SelectAllExecute},
    {"DeSelectAll", "deselect_all_16", "IDS_LABEL_DESELECT_ALL", "IDS_HELP_DESELECT_ALL",
     &DeselectAllEnabled, &DeselectAllExecute},
};
// The names floating bars ask for, row by row of kByName.
const char* const kRequestNames[] = {"Cut", "Copy", "Paste", "Delete", "SelectAll", "DeselectAll"};

// Undo and Redo carry a tooltip procedure so that the tip can name the next step; the nullptr
// before it fills the marked field.
const YSButtonRow kEditButtons[] = {
    {"Cut", "icon_cut_32", "label_cut", "help_cut", &CutEnabled, &CutExecute},
    {"Copy", "icon_copy_32", "label_copy", "help_copy", &CopyEnabled, &CopyExecute},
    {"Paste", "icon_paste_32", "label_paste", "help_paste", &PasteEnabled, &PasteExecute},
    {"Delete", "icon_delete_32", "label_delete", "help_delete", &DeleteEnabled, &DeleteExecute},
    {"Undo", "icon_undo_32", "label_undo", "help_undo", &UndoEnabled, &UndoExecute, nullptr,
     &UndoToolTip},
    {"Redo", "icon_redo_32", "label_redo", "help_redo", &RedoEnabled, &RedoExecute, nullptr,
     &RedoToolTip},
    {"SelectAll", "icon_select_all_32", "label_select_all", "help_select_all", &SelectAllEnabled,
     &SelectAllExecute},
    {"DeselectAll", "icon_deselect_all_32", "label_deselect_all", "help_deselect_all",
     &DeselectAllEnabled, &DeselectAllExecute},
};

// Null must be tested before the first character is read. Either case falls back to the row's
// localised title.
void appendWithTitle(_t_DVMenu menu, const YSMenuRow& row, const char* title)
{
  if (!title || !*title)
    YSAppendMenuRow(menu, row);
  else
    YSAppendMenuItem(menu, row, title);
}

} // namespace

DUBool CutEnabled(void*)
{
  return clipEnabled(Clip::Cut);
}

void CutExecute(void*)
{
  clipExecute(Clip::Cut);
}

DUBool CopyEnabled(void*)
{
  return clipEnabled(Clip::Copy);
}

void CopyExecute(void*)
{
  clipExecute(Clip::Copy);
}

DUBool PasteEnabled(void*)
{
  return clipEnabled(Clip::Paste);
}

void PasteExecute(void*)
{
  clipExecute(Clip::Paste);
}

DUBool DeleteEnabled(void*)
{
  return clipEnabled(Clip::Delete);
}

void DeleteExecute(void*)
{
  clipExecute(Clip::Delete);
}

DUBool SelectAllEnabled(void*)
{
  YSDoc* doc = activeDoc();
  // The conditional applies to the whole of the && expression, so a missing document gives 0.
  return doc && doc->canSelectAll() ? 1 : 0;
}

void SelectAllExecute(void*)
{
  if (YSDoc* doc = activeDoc())
    doc->selectAll();
}

DUBool DeselectAllEnabled(void*)
{
  YSDoc* doc = activeDoc();
  return doc && doc->canDeselectAll() ? 1 : 0;
}

DUBool DeselectAllVisible(void*)
{
  return 1;
}

void DeselectAllExecute(void*)
{
  if (YSDoc* doc = activeDoc())
    doc->deselectAll();
}

DUBool UndoEnabled(void*)
{
  YSDocUndoList* list = activeUndoList();
  return list && list->canUndo() ? 1 : 0;
}

// Takes the document as an argument, so it can step one that is not active. Nothing happens for a
// null document or one without an undo list. Whether a step exists is asked by UndoEnabled and
// RedoEnabled, not here.
void StepUndoList(DVDoc doc, bool undo)
{
  DVDocImpl* impl = doc ? DVDocToImpl(doc) : nullptr;
  YSDocUndoList* list = impl ? impl->undoList() : nullptr;
  if (!list)
    return;
  // The step comes before the saved-state test, which must see the new position. If the file was
  // saved after step 3, both an undo from 4 and a redo from 2 arrive at 3 and clear the modified
  // flag.
  undo ? list->undo() : list->redo();
  // Back at the saved state the document is as on disk again.
  if (list->isAtSavedState())
    CallInEngineFrame([&] { DDDocClearFlags(DVDocGetDDDoc(doc), DD_DOC_MODIFIED); });
  if (YSDoc* shown = YSDoc::fromDVDoc(doc))
    shown->isModified();
}

void UndoExecute(void*)
{
  StepUndoList(DVAppGetActiveDoc(), true);
}

DUBool RedoEnabled(void*)
{
  YSDocUndoList* list = activeUndoList();
  return list && list->canRedo() ? 1 : 0;
}

void RedoExecute(void*)
{
  StepUndoList(DVAppGetActiveDoc(), false);
}

DUText UndoToolTip(void*, DUBool)
{
  return undoTooltip(true);
}

DUText RedoToolTip(void*, DUBool)
{
  return undoTooltip(false);
}

// Takes separate data for the two procedures, which a YSMenuRow with its single clientData cannot
// express.
void AddActionMenuItem(_t_DVMenu menu, const char* name, DVComputeStateProc enabled,
                       DVExecuteProc execute, void* enabledData, void* executeData)
{
  if (!menu)
    return;
  _t_DVMenuItem item = DVMenuItemNew("", name, nullptr, 0, 0, kCommand, nullptr, {});
  // The client data differ from the rows' null, so the item is made here.
  if (enabled)
    DVMenuItemSetComputeEnabledProc(item, enabled, enabledData);
  DVMenuItemSetExecuteProc(item, execute, executeData);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

// The visible rows come first and the hidden commands after them. The menu reference acquired here
// is released at the end, whether the menu was found or newly made.
void InitEditMenu()
{
  _t_DVMenu menu = YSAcquireMenubarMenu("Edit", QStringLiteral("Edit"));
  YSAppendMenuRows(menu, kEditMenu);
  for (const Hidden& row : kHiddenEdit)
    AddActionMenuItem(menu, row.name, row.enabled, row.execute, nullptr, nullptr);
  DVMenuRelease(menu);
}

void InitEditToolBar()
{
  YSAddToolButtons(kEditButtons);
}

// Makes a new item from the Edit menu's row, so title, shortcut and procedures stay the same in
// both places.
void AddCutMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kEditMenu[0]);
}

void AddCopyMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kEditMenu[1]);
}

void AddPasteMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kEditMenu[2]);
}

void AddDeleteMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kEditMenu[3]);
}

void AddSelectAllMenuItem(_t_DVMenu menu, const char* title)
{
  appendWithTitle(menu, kEditMenu[4], title);
}

void AddDeselectAllMenuItem(_t_DVMenu menu, const char* title)
{
  appendWithTitle(menu, kEditMenu[5], title);
}

void AddSelectMenuItem(_t_DVMenu menu)
{
  // The null title selects the default from the table.
  AddSelectAllMenuItem(menu, nullptr);
  AddDeselectAllMenuItem(menu, nullptr);
}

void AddEndSelectGroupMenuItem(_t_DVMenu menu)
{
  // The "-" is passed as a finished title, so it never goes through the localisation lookup. The
  // row has no procedures and serves as a named marker.
  static const YSMenuRow kEndGroup{"endSelectGroup", "-", 0, 0, nullptr, nullptr};
  YSAppendMenuItem(menu, kEndGroup, "-");
}

_t_DVToolButton CreateToolButtonByName(const char* name)
{
  if (!name)
    return nullptr;
  // The index ties the two arrays together, so they must keep the same length and order. The
  // request name is compared rather than the row's name because they can differ: "DeselectAll"
  // yields the button named "DeSelectAll".
  for (size_t i = 0; i < std::size(kRequestNames); ++i)
    if (std::strcmp(name, kRequestNames[i]) == 0)
      return YSMakeToolButton(kByName[i]);
  return nullptr;
}

QAction* findMenuItem(QMenu* menu, const QString& action)
{
  if (!menu)
    return nullptr;
  const QList<QAction*> actions = menu->actions();
  // The actions of this level are searched before any submenu is entered, so a match here wins
  // even if it stands after a submenu that also holds one.
  for (QAction* item : actions)
    if (item->property(kYSActionProperty).toString() == action)
      return item;
  // An action without a submenu passes null, which the test at the top turns into no match; this
  // ends the recursion.
  for (QAction* item : actions)
    if (QAction* found = findMenuItem(item->menu(), action))
      return found;
  return nullptr;
}
