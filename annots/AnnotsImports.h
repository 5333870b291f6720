// What the annotation services need of the engine and the viewer, taken
// entry by entry from the served tables when the bundle loads. Each import
// has the type of the function it names; tests and benchmarks that link
// the application fill them from the functions themselves.
#pragma once

#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/DVSysInput.h"
#include "DVAPI/DVTool.h"
#include "History/DVUndo.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <cstdint>

// Engine imports: X(table, selector, function), the engine's published
// numbers. Viewer imports: X(list, function), numbered by the viewer's own
// entry lists (zodediva: "ZodeDiva", quorelview: "QuorelView").
#define ANNOTS_ENGINE_IMPORTS(X)                                                                   \
  X("Core", 5, DUAtomFromString)                                                                   \
  X("Core", 7, DUAtomGetString)                                                                    \
  X("Core", 10, DUGetHFTByNameAndVersion)                                                          \
  X("AcroSupport", 1, DUmalloc)                                                                    \
  X("AcroSupport", 3, DUfree)                                                                      \
  X("AcroSupport", 6, HFTServerNew)                                                                \
  X("AcroSupport", 7, HFTServerDestroy)                                                            \
  X("AcroSupport", 8, HFTNew)                                                                      \
  X("AcroSupport", 9, HFTDestroy)                                                                  \
  X("AcroSupport", 25, DUFileSysReleasePath)                                                       \
  X("AcroSupport", 27, DUPathFromPlatformPath)                                                     \
  X("AcroSupport", 28, DUGetDefaultFileSys)                                                        \
  X("Cos", 1, DabDocGetRoot)                                                                       \
  X("Cos", 3, DabObjGetDoc)                                                                        \
  X("Cos", 5, DabNewNull)                                                                          \
  X("Cos", 6, DabNewBoolean)                                                                       \
  X("Cos", 10, DabNewName)                                                                         \
  X("Cos", 11, DabNewString)                                                                       \
  X("Cos", 12, DabNewDict)                                                                         \
  X("Cos", 15, DabObjGetType)                                                                      \
  X("Cos", 18, DabObjEqual)                                                                        \
  X("Cos", 19, DabIntegerValue)                                                                    \
  X("Cos", 21, DabBooleanValue)                                                                    \
  X("Cos", 20, DabFixedValue)                                                                      \
  X("Cos", 22, DabNameValue)                                                                       \
  X("Cos", 23, DabStringValue)                                                                     \
  X("Cos", 24, DabDictGet)                                                                         \
  X("Cos", 26, DabDictPut)                                                                         \
  X("Cos", 27, DabDictRemove)                                                                      \
  X("Cos", 31, DabArrayLength)                                                                     \
  X("Cos", 32, DabArrayGet)                                                                        \
  X("PDModel", 7, DDDocGetDabDoc)                                                                  \
  X("PDModel", 8, DDDocFromDabDoc)                                                                 \
  X("PDModel", 36, DDDocGetFlags)                                                                  \
  X("PDModel", 37, DDDocSetFlags)                                                                  \
  X("PDModel", 38, DDDocClearFlags)                                                                \
  X("PDModel", 39, DDDocGetNumPages)                                                               \
  X("PDModel", 83, DDDocAcquirePage)                                                               \
  X("PDModel", 84, DDPageRelease)                                                                  \
  X("PDModel", 85, DDPageGetDoc)                                                                   \
  X("PDModel", 86, DDPageGetNumber)                                                                \
  X("PDModel", 87, DDPageGetDabObj)                                                                \
  X("PDModel", 90, DDPageGetCropBox)                                                               \
  X("PDModel", 158, DDPageGetNumAnnots)                                                            \
  X("PDModel", 159, DDPageGetAnnot)                                                                \
  X("PDModel", 160, DDPageGetAnnotIndex)                                                           \
  X("PDModel", 162, DDPageAddNewAnnot)                                                             \
  X("PDModel", 163, DDPageAddAnnot)                                                                \
  X("PDModel", 164, DDPageRemoveAnnot)                                                             \
  X("PDModel", 167, DDAnnotFromDabObj)                                                             \
  X("PDModel", 168, DDAnnotGetDabObj)                                                              \
  X("PDModel", 169, DDAnnotIsValid)                                                                \
  X("PDModel", 171, DDAnnotGetSubtype)                                                             \
  X("PDModel", 172, DDAnnotGetFlags)                                                               \
  X("PDModel", 174, DDAnnotGetRect)                                                                \
  X("PDModel", 181, DDAnnotSetDate)                                                                \
  X("PDModel", 183, DDLinkAnnotGetAction)                                                          \
  X("PDModel", 188, DDActionIsValid)                                                               \
  X("PDModel", 189, DDActionFromDabObj)                                                            \
  X("PDModel", 190, DDActionGetDabObj)                                                             \
  X("PDModel", 191, DDActionGetSubtype)                                                            \
  X("PDModel", 193, DDActionNewFromDest)                                                           \
  X("PDModel", 195, DDActionGetDest)                                                               \
  X("PDModel", 202, DDViewDestIsValid)                                                             \
  X("PDModel", 203, DDViewDestFromDabObj)                                                          \
  X("PDModel", 204, DDViewDestGetDabObj)                                                           \
  X("PDModel", 205, DDViewDestResolve)                                                             \
  X("PDModel", 206, DDViewDestGetAttr)

// Each line names an entry list and a function, and the list name does two jobs in
// AnnotsImportFromTables: as a namespace it finds the function's number, and as text it selects
// the table, "ZodeDiva" for zodediva and "QuorelView" for anything else. A new import needs a
// function declared by one of the headers above and an entry of the same name in that list, or the
// build stops. It also becomes a requirement at load time: if the viewer's table lacks it, the
// whole import fails. The order of the lines here does not affect which entry is taken.
#define ANNOTS_VIEWER_IMPORTS(X)                                                                   \
  X(zodediva, DVAlertNote)                                                                         \
  X(zodediva, DVAppRegisterAnnotHandler)                                                           \
  X(zodediva, DVAppRegisterForPageViewDrawing)                                                     \
  X(zodediva, DVAppRegisterForPageViewKeyDown)                                                     \
  X(zodediva, DVAppUnregisterForPageViewDrawing)                                                   \
  X(zodediva, DVAppUnregisterForPageViewKeyDown)                                                   \
  X(zodediva, DVAppGetActiveTool)                                                                  \
  X(zodediva, DVAppGetActionHandlerByType)                                                         \
  X(zodediva, DVAppRegisterActionHandler)                                                          \
  X(zodediva, DVAppGetMenubar)                                                                     \
  X(zodediva, DVMenubarAcquireMenuItemByName)                                                      \
  X(zodediva, DVMenuItemIsEnabled)                                                                 \
  X(zodediva, DVMenuItemExecute)                                                                   \
  X(zodediva, DVMenuItemRelease)                                                                   \
  X(zodediva, DVMenuNew)                                                                           \
  X(zodediva, DVMenuRelease)                                                                       \
  X(zodediva, DVMenuAddMenuItem)                                                                   \
  X(zodediva, DVMenuItemNew)                                                                       \
  X(zodediva, DVMenuItemSetExecuteProc)                                                            \
  X(zodediva, DVPageViewDoPopupMenu)                                                               \
  X(zodediva, DVDocOpenPopupAnnot)                                                                 \
  X(zodediva, DVDocAnnotPopupOpen)                                                                 \
  X(zodediva, DVPageViewAppendPopupAnnotEditMenuItems)                                             \
  X(zodediva, DVAppGetToolBar)                                                                     \
  X(zodediva, DVToolBarGetButtonByName)                                                            \
  X(zodediva, DVToolButtonIsEnabled)                                                               \
  X(zodediva, DVToolButtonExecute)                                                                 \
  X(zodediva, DVPageViewGoTo)                                                                      \
  X(zodediva, DVToolGetType)                                                                       \
  X(zodediva, DVDocGetDDDoc)                                                                       \
  X(zodediva, DVDocFromDDDoc)                                                                      \
  X(zodediva, DVDocGetPageView)                                                                    \
  X(zodediva, DVDocPerformAction)                                                                  \
  X(zodediva, DVDocOpenFromFile)                                                                   \
  X(zodediva, DVDocSetSelection)                                                                   \
  X(zodediva, DVDocGetSelection)                                                                   \
  X(zodediva, DVDocGetSelectionType)                                                               \
  X(zodediva, DVDocClearSelection)                                                                 \
  X(zodediva, DVPageViewGetDVDoc)                                                                  \
  X(zodediva, DVPageViewGetPageNum)                                                                \
  X(zodediva, DVPageViewGetVisibleAnnotPage)                                                       \
  X(zodediva, DVPageViewPointToDevice)                                                             \
  X(zodediva, DVPageViewGetAnnotRectRZ)                                                            \
  X(zodediva, DVPageViewIsAnnotAtPoint)                                                            \
  X(zodediva, DVPageViewInvalidateRect)                                                            \
  X(zodediva, DVPageViewDrawNow)                                                                   \
  X(zodediva, DVPageViewDrawRect)                                                                  \
  X(zodediva, DVPageViewDrawRectOutline)                                                           \
  X(zodediva, DVPageViewDrawDabObj)                                                                \
  X(zodediva, DVPageViewInsetRect)                                                                 \
  X(zodediva, DVPageViewInvertRect)                                                                \
  X(zodediva, DVPageViewSetColor)                                                                  \
  X(zodediva, DVPageViewDragOutNewRect)                                                            \
  X(zodediva, DVSysMouseIsStillDown)                                                               \
  X(zodediva, DVSysGetStandardCursor)                                                              \
  X(zodediva, DVSysSetCursor)                                                                      \
  X(zodediva, DVUndoNew)                                                                           \
  X(zodediva, DVUndoGetData)                                                                       \
  X(zodediva, DVUndoGetDVDoc)                                                                      \
  X(quorelview, OVPageViewSetToolTip)                                                              \
  X(quorelview, OVPageViewDrawAnnot)

// Holds one function pointer for each import, under the function's own name, so that a call reads
// as gAnn.DabObjGetType(obj). The pointers start out null and are not checked at the calls, so
// AnnotsImportFromTables, or a test that fills them itself, must have done its work before the
// bundle uses them. Both lists feed this one struct, so a name may stand in just one of them and
// once; a repeat would declare the same member twice. Copying the struct copies plain pointers,
// which is how a finished set is put into gAnn.
struct AnnotsImports {
// For DabObjGetType this expands to decltype(&::DabObjGetType) DabObjGetType = nullptr; the type
// comes from the function's declaration, so a changed signature reaches the calls through gAnn
// without an edit here. The leading :: is needed because the member has the same name as the
// function and would otherwise be found in its place. Nothing is evaluated, so the function need
// not be linked in. Table and selector are unused at this point; they are parameters because the
// list passes them.
#define ANNOTS_ENGINE_FIELD(table, selector, name) decltype(&::name) name = nullptr;
// Does the same for the viewer's functions, so DVUndoNew becomes a member of that name and of the
// function's pointer type. The list name is dropped here: numbers matter when the tables are read,
// which spares users of this header the viewer's entry lists. An overloaded function could not be
// imported this way, since taking its address would not settle on one type.
#define ANNOTS_VIEWER_FIELD(ns, name) decltype(&::name) name = nullptr;
  // The same two lists are expanded here and in AnnotsImportFromTables, so a member and the lookup
  // that fills it cannot drift apart. The field macros are removed straight after use and do not
  // reach the files that include this header, while the two lists stay defined because the import
  // code needs them.
  ANNOTS_ENGINE_IMPORTS(ANNOTS_ENGINE_FIELD)
  ANNOTS_VIEWER_IMPORTS(ANNOTS_VIEWER_FIELD)
#undef ANNOTS_ENGINE_FIELD
#undef ANNOTS_VIEWER_FIELD
};

// The imports every part of the bundle calls through.
extern AnnotsImports gAnn;

// Fills gAnn from the tables that getTable answers by name and version
// (null when absent); false when a table or an entry is missing.
using AnnotsGetTable = HFT (*)(const char* name, uint32_t version);
// Must succeed before any other part of the bundle runs, as the members of gAnn are null until
// then. It is all or nothing: on false gAnn keeps what it held, even if a single entry was
// missing. getTable is called once for each import rather than once for each table, so it has to
// give the same answer repeatedly, and it must not be null itself. The tables are indexed without
// a length check, so a table that is returned has to reach at least as far as the highest number
// asked of it.
bool AnnotsImportFromTables(AnnotsGetTable getTable);
