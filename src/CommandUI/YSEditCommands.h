// The Edit commands: the Edit menu of the viewer menu bar, the edit buttons
// of the application tool bar and of floating bars, the edit items of
// context menus and the hidden named commands every built-in set-up adds.
// Clipboard commands serve a focused text field of the active frame
// window first, else the active document.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

class QAction;
class QMenu;
class QString;

void InitEditMenu();
void InitEditToolBar();
// A command found and run only by name: empty title, no shortcut, flags 4.
// Without an enabled procedure it is always enabled.
void AddActionMenuItem(_t_DVMenu menu, const char* name, DVComputeStateProc enabled,
                       DVExecuteProc execute, void* enabledData, void* executeData);

void AddCutMenuItem(_t_DVMenu menu);
void AddCopyMenuItem(_t_DVMenu menu);
void AddPasteMenuItem(_t_DVMenu menu);
void AddDeleteMenuItem(_t_DVMenu menu);
// A null or empty title takes the default one.
void AddSelectAllMenuItem(_t_DVMenu menu, const char* title);
void AddDeselectAllMenuItem(_t_DVMenu menu, const char* title);
void AddSelectMenuItem(_t_DVMenu menu);
void AddEndSelectGroupMenuItem(_t_DVMenu menu);

// An edit button for a floating bar ("Cut", "Copy", "Paste", "Delete",
// "SelectAll", "DeselectAll", exactly); null for any other name.
_t_DVToolButton CreateToolButtonByName(const char* name);

// The first action of menu (its submenus searched depth first after its
// own actions) that sends action, e.g. "cut:"; null when none.
QAction* findMenuItem(QMenu* menu, const QString& action);
// The property under which a visible menu action keeps its action name.
inline constexpr const char* kYSActionProperty = "ysAction";

DUBool CutEnabled(void*);
void CutExecute(void*);
DUBool CopyEnabled(void*);
void CopyExecute(void*);
DUBool PasteEnabled(void*);
void PasteExecute(void*);
DUBool DeleteEnabled(void*);
void DeleteExecute(void*);
DUBool SelectAllEnabled(void*);
void SelectAllExecute(void*);
DUBool DeselectAllEnabled(void*);
DUBool DeselectAllVisible(void*);
void DeselectAllExecute(void*);
DUBool UndoEnabled(void*);
// Undoes or redoes one step of the document's list.
void StepUndoList(DVDoc doc, bool undo);
void UndoExecute(void*);
DUBool RedoEnabled(void*);
void RedoExecute(void*);
DUText UndoToolTip(void*, DUBool enabled);
DUText RedoToolTip(void*, DUBool enabled);
